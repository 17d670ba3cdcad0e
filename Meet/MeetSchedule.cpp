#include "Meet/MeetSchedule.h"

#include "platform/bridge/StandInCalls.h"

MeetSchedule::MeetSchedule(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("MeetSchedule")); }

void MeetSchedule::refreshList() { StandInCalls::record(QStringLiteral("MeetSchedule::refreshList")); }

void MeetSchedule::refreshIfPlan(const QString& type)
{
    StandInCalls::record(QStringLiteral("MeetSchedule::refreshIfPlan(%1)").arg(type));
}
