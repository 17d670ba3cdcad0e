#pragma once

class StepQueue;

// The queue a session start runs from: DataCenter::startSession and a login's completion add their
// steps, which run one per event-loop turn in the order added, so that the GUI thread never stalls for
// all of them; a logout (DataCenter::appLogoutCommon) drops the steps not yet run. GUI thread only.
class SessionSteps
{
public:
    static StepQueue* queue();
    // A session start has steps left that a logout would drop.
    static bool starting();
};
