/*
 * Holds one attendee and turns it into a log text, two JSON objects or, through
 * ParticipantConversion, a modify-request participant. Construction reads the application key from
 * the installation settings, so each default-built object depends on that singleton. Neither JSON
 * form carries appId, isMute or the engine flags.
 */
#include "Model/AttendeeParam.h"

#include "InstallationSettings.h"
#include "Model/BusinessTypes.h"
#include "Model/ParticipantConversion.h"

AttendeeParam::AttendeeParam() { setDefaults(); }

void AttendeeParam::setDefaults()
{
    appId = InstallationSettings::instance()->value(QStringLiteral("meeting/app_key"));
    role = 0;
    isMute = false;
    engineFlag1 = false;
    engineFlag2 = false;
}

QString AttendeeParam::toString() const
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside a name stays as it
    // is.
    return QStringLiteral("{name=%1, accountId=%2}").arg(name, accountId);
}

QJsonObject AttendeeParam::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("accountId"), accountId);
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("role"), role);
    o.insert(QStringLiteral("corpId"), corpId);
    o.insert(QStringLiteral("sms"), sms.isEmpty() ? phone : sms);
    o.insert(QStringLiteral("email"), email);
    // The value is JSON text held in a string, not a nested object: type DESKTOP_CLIENT gives
    // {"btype":"6"}.
    o.insert(QStringLiteral("extendedField"), BusinessTypes::extendedField(type));
    return o;
}

QJsonObject AttendeeParam::toShortJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("accountId"), accountId);
    o.insert(QStringLiteral("name"), name);
    return o;
}

void AttendeeParam::toParticipantInfo(ParticipantInfoRecord& out) const
{
    ParticipantConversion::toParticipant(*this, out);
}
