/*
 * Writes the five option fields under keys spelled like the members, unchecked and unfiltered, so
 * a default block still gives a complete object.
 */
#include "Services/CreateMeetingOptions.h"

QJsonObject CreateMeetingOptions::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("allowGuestStartConf"), allowGuestStartConf);
    o.insert(QStringLiteral("callInRestriction"), callInRestriction);
    o.insert(QStringLiteral("enableWaitingRoom"), enableWaitingRoom);
    o.insert(QStringLiteral("isGuestFreePwd"), isGuestFreePwd);
    o.insert(QStringLiteral("guestPwd"), guestPwd);
    return o;
}
