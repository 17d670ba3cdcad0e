/*
 * Gives each new attendee its defaults, reading the application key from the installation settings
 * every time one is constructed.
 */
#include "AttendeeParam.h"

#include "InstallationSettings.h"

AttendeeParam::AttendeeParam() { setDefaults(); }

void AttendeeParam::setDefaults()
{
    appId = InstallationSettings::instance()->value(QStringLiteral("meeting/app_key"));
    role = 0;
    isMute = false;
}

QString AttendeeParam::toString() const
{
    return QStringLiteral("{name=%1, accountId=%2}").arg(name, accountId);
}
