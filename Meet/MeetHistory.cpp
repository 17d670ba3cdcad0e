#include "MeetHistory.h"

#include "platform/bridge/StandInCalls.h"

MeetHistory::MeetHistory(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MeetHistory"));
}

void MeetHistory::initData(bool quiet)
{
    StandInCalls::record(QStringLiteral("MeetHistory::initData(%1)").arg(quiet ? QStringLiteral("true") : QStringLiteral("false")));
}

void MeetHistory::resetTabs() { StandInCalls::record(QStringLiteral("MeetHistory::resetTabs")); }

void MeetHistory::hideDetail() { StandInCalls::record(QStringLiteral("MeetHistory::hideDetail")); }
