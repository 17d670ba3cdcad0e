#pragma once

// Receiver of the meeting engine's notifications.
class notifyProc
{
public:
    notifyProc() = default;
    virtual ~notifyProc() = default;
    notifyProc(const notifyProc&) = delete;
    notifyProc& operator=(const notifyProc&) = delete;
};
