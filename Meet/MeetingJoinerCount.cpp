/*
 * Copies the joiner counters of a meeting detail from JSON into a plain struct, key by key under
 * the same names.
 */
#include "Meet/MeetingJoinerCount.h"

#include "Model/MeetJson.h"

MeetingJoinerCount MeetingJoinerCount::fromJson(const QJsonObject& o)
{
    // A missing key gives an undefined value, which number() turns into 0, so an empty object
    // yields all zeros.
    auto n = [&o](const char* key) { return MeetJson::number(o.value(QLatin1String(key))); };
    MeetingJoinerCount c;
    c.appCurrentCount = n("appCurrentCount");
    c.appCurrentOnlineCount = n("appCurrentOnlineCount");
    c.appTotalLimit = n("appTotalLimit");
    c.hdCurrentCount = n("hdCurrentCount");
    c.hdCurrentOnlineCount = n("hdCurrentOnlineCount");
    c.hdTotalLimit = n("hdTotalLimit");
    c.joinerCurrentCount = n("joinerCurrentCount");
    c.joinerCurrentOnlineCount = n("joinerCurrentOnlineCount");
    c.joinerTotalLimit = n("joinerTotalLimit");
    // From here on the groups have a current count and a limit, but no online count.
    c.audienceCurrentCount = n("audienceCurrentCount");
    c.audienceTotalLimit = n("audienceTotalLimit");
    c.attendeeCurrentCount = n("attendeeCurrentCount");
    c.attendeeTotalLimit = n("attendeeTotalLimit");
    c.queuerCurrentCount = n("queuerCurrentCount");
    c.queuerTotalLimit = n("queuerTotalLimit");
    return c;
}
