#pragma once

#include "V2TIMManager.h"

// Writes the IM SDK's own log lines to the application log: SDK levels 3 to 6 as DEBUG, INFO, WARN and
// ERROR; other levels are dropped.
class LogListener : public V2TIMLogListener
{
public:
    ~LogListener() override;
    void OnLog(int level, const V2TIMString& text) override;
};
