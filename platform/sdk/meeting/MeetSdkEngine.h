#pragma once

// Inside of the meeting SDK stand-in: the agent's thread and what its meeting window asks of it.

#include "MeetSdkAgent.h"

#include <functional>
#include <string>

namespace meetsdkengine {

// Runs `task` on the agent's thread `delayMs` after the current agent call returns (at once when no call
// is running on this thread).
void post(int delayMs, std::function<void()> task);
// Calls the notification interface on the agent's thread.
void raise(std::function<void(meetsdkagent::MeetAgentNotify*)> notification);
// Ends the running meeting on the agent's thread with the end reason.
void endMeeting(int reason);

} // namespace meetsdkengine
