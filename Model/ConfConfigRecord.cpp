/*
 * Converts the meeting option block between JSON and a plain record. Reading starts from the
 * defaults in the struct and overwrites them key by key through MeetJson, each with a converter
 * for its type. Writing puts out the full set, so a partial block that is read and written again
 * comes back completed with defaults.
 */
#include "Model/ConfConfigRecord.h"

#include "Model/MeetJson.h"

ConfConfigRecord ConfConfigRecord::fromJson(const QJsonObject& o)
{
    // The member initialisers supply the values for absent keys: an empty object gives
    // isGuestFreePwd true, vmrIDType 1, and false, 0 or empty text elsewhere.
    ConfConfigRecord r;
    MeetJson::readIfPresent(o, QLatin1String("isSendNotify"), r.isSendNotify, MeetJson::flag);
    MeetJson::readIfPresent(o, QLatin1String("isSendSms"), r.isSendSms, MeetJson::flag);
    MeetJson::readIfPresent(o, QLatin1String("isSendCalendar"), r.isSendCalendar, MeetJson::flag);
    MeetJson::readIfPresent(o, QLatin1String("isAutoMute"), r.isAutoMute, MeetJson::flag);
    MeetJson::readIfPresent(o, QLatin1String("isHardTerminalAutoMute"), r.isHardTerminalAutoMute, MeetJson::flag);
    MeetJson::readIfPresent(o, QLatin1String("isGuestFreePwd"), r.isGuestFreePwd, MeetJson::flag);
    MeetJson::readIfPresent(o, QLatin1String("callInRestriction"), r.callInRestriction, MeetJson::number);
    MeetJson::readIfPresent(o, QLatin1String("allowGuestStartConf"), r.allowGuestStartConf, MeetJson::flag);
    MeetJson::readIfPresent(o, QLatin1String("guestPwd"), r.guestPwd, MeetJson::text);
    MeetJson::readIfPresent(o, QLatin1String("vmrIDType"), r.vmrIDType, MeetJson::number);
    MeetJson::readIfPresent(o, QLatin1String("prolongLength"), r.prolongLength, MeetJson::number);
    MeetJson::readIfPresent(o, QLatin1String("enableWaitingRoom"), r.enableWaitingRoom, MeetJson::flag);
    MeetJson::readIfPresent(o, QLatin1String("isHostCameraOn"), r.isHostCameraOn, MeetJson::flag);
    MeetJson::readIfPresent(o, QLatin1String("isGuestCameraOn"), r.isGuestCameraOn, MeetJson::flag);
    return r;
}

// The keys have to match those in fromJson letter for letter, or an option falls back to its
// default when read again. A new option needs a line in both methods as well as a member. Flags go
// out as JSON booleans and the three int members as JSON numbers.
QJsonObject ConfConfigRecord::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("isSendNotify"), isSendNotify);
    o.insert(QStringLiteral("isSendSms"), isSendSms);
    o.insert(QStringLiteral("isSendCalendar"), isSendCalendar);
    o.insert(QStringLiteral("isAutoMute"), isAutoMute);
    o.insert(QStringLiteral("isHardTerminalAutoMute"), isHardTerminalAutoMute);
    o.insert(QStringLiteral("isGuestFreePwd"), isGuestFreePwd);
    o.insert(QStringLiteral("callInRestriction"), callInRestriction);
    o.insert(QStringLiteral("allowGuestStartConf"), allowGuestStartConf);
    o.insert(QStringLiteral("guestPwd"), guestPwd);
    o.insert(QStringLiteral("vmrIDType"), vmrIDType);
    o.insert(QStringLiteral("prolongLength"), prolongLength);
    o.insert(QStringLiteral("enableWaitingRoom"), enableWaitingRoom);
    o.insert(QStringLiteral("isHostCameraOn"), isHostCameraOn);
    o.insert(QStringLiteral("isGuestCameraOn"), isGuestCameraOn);
    return o;
}
