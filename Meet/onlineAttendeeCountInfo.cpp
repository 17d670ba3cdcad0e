/*
 * Copies a JSON block of meeting counters into QString members in one pass of fromJson. The nine
 * group objects go through one lambda, then five top-level texts are read directly. The counts are
 * not parsed as numbers, and the class declares no signals, so a holder has to read the members
 * again after a refresh.
 */
#include "Meet/onlineAttendeeCountInfo.h"

onlineAttendeeCountInfo::onlineAttendeeCountInfo(QObject* parent) : QObject(parent) {}

onlineAttendeeCountInfo::onlineAttendeeCountInfo(const QJsonObject& json, QObject* parent) : QObject(parent)
{
    fromJson(json);
}

void onlineAttendeeCountInfo::fromJson(const QJsonObject& json)
{
    auto group = [&json](const char* key, QString& offlineText, QString& onlineText, QString& totalText) {
        // A missing group becomes an empty object, so its three texts are cleared instead of
        // keeping their last values. With {"online":"5"} the group ends as "", "5" and ""; a JSON
        // number 5 would give "" too, since toString() converts only JSON strings.
        const QJsonObject o = json.value(QLatin1String(key)).toObject();
        offlineText = o.value(QLatin1String("offline")).toString();
        onlineText = o.value(QLatin1String("online")).toString();
        totalText = o.value(QLatin1String("total")).toString();
    };
    group("appAttendeeOnlineDo", appAttendeeOffline, appAttendeeOnline, appAttendeeTotal);
    group("appAudienceOnlineDo", appAudienceOffline, appAudienceOnline, appAudienceTotal);
    group("appQueuerOnlineDo", appQueuerOffline, appQueuerOnline, appQueuerTotal);
    group("attendeeOnlineDo", attendeeOffline, attendeeOnline, attendeeTotal);
    group("audienceOnlineDo", audienceOffline, audienceOnline, audienceTotal);
    group("hdAttendeeOnlineDo", hdAttendeeOffline, hdAttendeeOnline, hdAttendeeTotal);
    group("hdAudienceOnlineDo", hdAudienceOffline, hdAudienceOnline, hdAudienceTotal);
    group("hdQueuerOnlineDo", hdQueuerOffline, hdQueuerOnline, hdQueuerTotal);
    group("queuerOnlineDo", queuerOffline, queuerOnline, queuerTotal);
    attendeeHandUp = json.value(QLatin1String("attendeeHandUp")).toString();
    audienceHandUp = json.value(QLatin1String("audienceHandUp")).toString();
    offline = json.value(QLatin1String("offline")).toString();
    online = json.value(QLatin1String("online")).toString();
    total = json.value(QLatin1String("total")).toString();
}
