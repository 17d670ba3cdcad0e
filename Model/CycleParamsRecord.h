#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// The recurrence of a meeting ("cycleParams" of a meeting detail).
struct CycleParamsRecord
{
    QString startDate;
    QString endDate;
    QString cycle;
    int interval = 0;
    QList<int> point;
    int perRemindDays = 0;

    // Each key converted only when present; numbers arrive as strings of digits.
    static CycleParamsRecord fromJson(const QJsonObject& cycleParams);
};
