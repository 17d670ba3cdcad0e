/*
 * Reads one cloud-record entry of a meeting detail key by key in the initializer list; a missing
 * fileName or playUrl ends up as an empty string, because toString() of an undefined value is
 * empty.
 */
#include "Model/RecordFileRecord.h"

#include "Model/MeetJson.h"

RecordFileRecord::RecordFileRecord(const QJsonObject& json)
    : index(MeetJson::number(json.value(QLatin1String("index"))))
    , fileName(json.value(QLatin1String("fileName")).toString())
    , beginTime(MeetJson::longNumber(json.value(QLatin1String("beginTime"))))
    , endTime(MeetJson::longNumber(json.value(QLatin1String("endTime"))))
    , duration(MeetJson::longNumber(json.value(QLatin1String("duration"))))
    , fileSize(MeetJson::longNumber(json.value(QLatin1String("fileSize"))))
    , playUrl(json.value(QLatin1String("playUrl")).toString())
{
}
