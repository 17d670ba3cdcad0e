#include "Meet.h"

#include "platform/bridge/StandInCalls.h"

Meet::Meet(QWidget* parent) : QWidget(parent) {}

// The panels arrive with the meeting page itself; until then the call is only recorded.
void Meet::hideStartPanels() { StandInCalls::record(QStringLiteral("Meet::hideStartPanels")); }

// The schedule hint arrives with the meeting page itself; until then the call is only recorded.
void Meet::requestScheduleHint() { StandInCalls::record(QStringLiteral("Meet::requestScheduleHint")); }
