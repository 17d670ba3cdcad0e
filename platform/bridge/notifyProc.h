#pragma once

#include "MeetSdkAgent.h"

// Receiver of the meeting engine's notifications; handed to the engine at initialisation.
class notifyProc : public meetsdkagent::MeetAgentNotify
{
public:
    notifyProc() = default;
    ~notifyProc() override = default;
    notifyProc(const notifyProc&) = delete;
    notifyProc& operator=(const notifyProc&) = delete;
};
