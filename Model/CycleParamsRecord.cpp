/*
 * Reads a meeting's recurrence from JSON into a record that starts with empty texts, zeros and an
 * empty list; there is no writing direction here.
 */
#include "Model/CycleParamsRecord.h"

#include "Model/MeetJson.h"

CycleParamsRecord CycleParamsRecord::fromJson(const QJsonObject& cycleParams)
{
    CycleParamsRecord r;
    MeetJson::readIfPresent(cycleParams, QLatin1String("startDate"), r.startDate, MeetJson::text);
    MeetJson::readIfPresent(cycleParams, QLatin1String("endDate"), r.endDate, MeetJson::text);
    MeetJson::readIfPresent(cycleParams, QLatin1String("cycle"), r.cycle, MeetJson::text);
    MeetJson::readIfPresent(cycleParams, QLatin1String("interval"), r.interval, MeetJson::numberInText);
    // The list is built apart and then stored whole, keeping the array's order and duplicates:
    // ["1","3"] gives 1 and 3. A value that is not an array gives an empty list.
    MeetJson::readIfPresent(cycleParams, QLatin1String("point"), r.point, [](const QJsonValue& value) {
        QList<int> points;
        for (const QJsonValue& element : value.toArray())
            points.append(MeetJson::numberInText(element));
        return points;
    });
    MeetJson::readIfPresent(cycleParams, QLatin1String("perRemindDays"), r.perRemindDays, MeetJson::numberInText);
    return r;
}
