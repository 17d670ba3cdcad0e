#pragma once

// Receiver of the meeting engine's results.
class callbackProc
{
public:
    callbackProc() = default;
    virtual ~callbackProc() = default;
    callbackProc(const callbackProc&) = delete;
    callbackProc& operator=(const callbackProc&) = delete;
};
