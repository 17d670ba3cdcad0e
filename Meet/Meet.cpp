#include "Meet.h"

#include "platform/bridge/StandInCalls.h"

Meet::Meet(QWidget* parent) : QWidget(parent) {}

// The panels arrive with the meeting page itself; until then the call is only recorded.
void Meet::hideStartPanels() { StandInCalls::record(QStringLiteral("Meet::hideStartPanels")); }

void Meet::showJoinMeet() { StandInCalls::record(QStringLiteral("Meet::showJoinMeet")); }

// Until the page's buttons exist, the places their design gives them on the 960 × 640 window.
QRect Meet::buttonRect(int step) const
{
    return (step == 0 || step == 2) ? QRect(40, 120, 120, 120) : QRect(200, 120, 120, 120);
}

// The schedule hint arrives with the meeting page itself; until then the call is only recorded.
void Meet::requestScheduleHint() { StandInCalls::record(QStringLiteral("Meet::requestScheduleHint")); }

void Meet::refreshOnShow() { StandInCalls::record(QStringLiteral("Meet::refreshOnShow")); }
