/*
 * Loads a meeting participant's rights and states from one JSON object. Construction and later
 * refreshes share fromJson(), which assigns each member without regard to its old value, so it
 * needs the complete object: keys left out of a partial one would fall back to false or empty
 * text.
 */
#include "Meet/AttendeeListDetailInfo.h"

#include "Model/MeetJson.h"

AttendeeListDetailInfo::AttendeeListDetailInfo(QObject* parent) : QObject(parent) {}

AttendeeListDetailInfo::AttendeeListDetailInfo(const QJsonObject& json, QObject* parent) : QObject(parent)
{
    fromJson(json);
}

// No change signal goes out, so whoever displays the participant must read the members again
// afterwards.
void AttendeeListDetailInfo::fromJson(const QJsonObject& json)
{
    auto text = [&json](const char* key) { return json.value(QLatin1String(key)).toString(); };
    // Only a JSON boolean counts; 1 or "true" clears a flag that was set.
    auto flag = [&json](const char* key) { return json.value(QLatin1String(key)).toBool(false); };
    assistDisplay = flag("assistDisplay");
    assistStatus = flag("assistStatus");
    account = text("account");
    attendeeId = text("attendeeId");
    userName = text("userName");
    attendeeRole = text("attendeeRole");
    attendeeStatus = flag("attendeeStatus");
    broadcastDisplay = flag("broadcastDisplay");
    broadcastStatus = flag("broadcastStatus");
    businessKeys = MeetJson::textList(json.value(QLatin1String("businessKeys")));
    deviceType = text("deviceType");
    listenDisplay = flag("listenDisplay");
    listenStatus = flag("listenStatus");
    rollCallDisplay = flag("rollCallDisplay");
    rollCallStatus = flag("rollCallStatus");
    speakDisplay = flag("speakDisplay");
    speakStatus = flag("speakStatus");
    switchChairmanDisplay = flag("switchChairmanDisplay");
    appVideoStatus = flag("appVideoStatus");
    memberUri = text("memberUri");
    userId = text("userId");
    handUp = flag("handUp");
    canSpeak = flag("canSpeak");
    audioStatus = flag("audioStatus");
    mediaType = text("mediaType");
}
