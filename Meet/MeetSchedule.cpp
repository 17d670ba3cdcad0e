#include "MeetSchedule.h"

#include "platform/bridge/StandInCalls.h"

MeetSchedule::MeetSchedule(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("MeetSchedule")); }

void MeetSchedule::refreshList() { StandInCalls::record(QStringLiteral("MeetSchedule::refreshList")); }
