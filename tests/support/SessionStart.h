#pragma once

// A session start (DataCenter::startSession, a login's completion) returns at once and runs its steps in
// later event-loop turns: a test that checks what a step did waits for the last step first.

#include "Services/SessionSteps.h"
#include "Tools/util/StepQueue.h"

#include <QTest>

namespace SessionStart {
// True once every step queued so far has run (false on time-out).
inline bool waitRun()
{
    return QTest::qWaitFor([] { return !SessionSteps::queue()->busy(); }, TestWaits::kEventMs);
}
} // namespace SessionStart
