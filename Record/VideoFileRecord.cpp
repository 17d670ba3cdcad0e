/*
 * Turns one JSON object into a VideoFileRecord through MeetJson's converters. It reports no error,
 * so an empty object still gives a record, and a caller that depends on a field has to check it
 * itself.
 */
#include "Record/VideoFileRecord.h"

#include "Model/MeetJson.h"

VideoFileRecord VideoFileRecord::fromJson(const QJsonObject& json)
{
    VideoFileRecord file;
    file.beginTime = MeetJson::number(json.value(QLatin1String("beginTime")));
    file.endTime = MeetJson::number(json.value(QLatin1String("endTime")));
    file.duration = MeetJson::number(json.value(QLatin1String("duration")));
    file.fileSize = MeetJson::number(json.value(QLatin1String("fileSize")));
    file.playUrl = MeetJson::text(json.value(QLatin1String("playUrl")));
    file.fileName = MeetJson::text(json.value(QLatin1String("fileName")));
    file.index = MeetJson::number(json.value(QLatin1String("index")));
    return file;
}
