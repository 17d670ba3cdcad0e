/*
 * Turns one JSON object of the recording list into a RecordListItem, with MeetJson converting the
 * values apart from the url count. Nothing is rejected here, so even an empty object gives an
 * item.
 */
#include "Record/RecordListItem.h"

#include "Model/MeetJson.h"

#include <QJsonArray>

RecordListItem RecordListItem::fromJson(const QJsonObject& json)
{
    RecordListItem item;
    item.confUUID = MeetJson::text(json.value(QLatin1String("confUUID")));
    item.confID = MeetJson::text(json.value(QLatin1String("confID")));
    item.rcdTime = MeetJson::number(json.value(QLatin1String("rcdTime")));
    item.rcdSize = MeetJson::number(json.value(QLatin1String("rcdSize")));
    item.subject = MeetJson::text(json.value(QLatin1String("subject")));
    item.startTime = MeetJson::text(json.value(QLatin1String("startTime")));
    item.scheduserName = MeetJson::text(json.value(QLatin1String("scheduserName")));
    item.urls = MeetJson::textList(json.value(QLatin1String("url")));
    // Counts the elements of the raw array, whatever textList makes of them; a "url" that is no
    // array gives 0.
    item.urlCount = json.value(QLatin1String("url")).toArray().size();
    item.isDecodeFinish = MeetJson::flag(json.value(QLatin1String("isDecodeFinish")));
    item.linkType = MeetJson::text(json.value(QLatin1String("linkType")));
    return item;
}
