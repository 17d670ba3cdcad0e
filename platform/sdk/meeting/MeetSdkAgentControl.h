#pragma once

// Test control of the meeting SDK stand-in: scripted return codes, results, reason texts and delays,
// injected results and notifications, and the record of every call with a byte copy of its blocks.
// Not part of the agent's interface; only tests include it.
// Tests of whole processes set MEETSDK_INIT_RECORD to a file: Init appends its record there as one JSON
// line {"appKey", "logPath", "dataPath"}.

#include "MeetSdkAgent.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace meetsdkcontrol {

struct RecordedCall
{
    std::string function;                    // "Login", "CreateConf", ...
    std::vector<std::vector<char>> blocks;   // byte copies of the blocks passed, in argument order
    std::vector<long long> values;           // the scalar arguments, in order
    std::string text;                        // a text argument (Config, SetGuaranteedIpAddresses, ...)
};

// How one call of an operation goes. Scripts of a function are used one per call, oldest first; without
// one the stand-in behaves as its running default.
struct Script
{
    int returnCode = 0;           // what the call returns; not 0: refused, no result follows
    int resultCode = 0;           // code of the result reported later
    std::string reason;           // the result's reason text
    int delayMs = 0;              // time between the call's return and its result
    bool noResult = false;        // accepted, but the result never comes
    bool resultDuringCall = false; // the result is reported before the call returns
    std::string text;             // create: the new meeting's id; save folder: the folder
};

MEETSDK_API void reset();   // forgets scripts, records and state; the meeting window stays off
MEETSDK_API void script(const std::string& function, const Script& script);
// The calls since the last reset, oldest first (the newest 10000 to 20000 of a long run).
MEETSDK_API std::vector<RecordedCall> calls();
MEETSDK_API std::vector<RecordedCall> calls(const std::string& function);
MEETSDK_API void clearCalls();

// State the queries report.
MEETSDK_API void setUserState(int state);
MEETSDK_API void setLoginState(int state);
MEETSDK_API void setAttendees(const std::vector<meetsdkagent::MeetAttendeeInfo>& attendees);
MEETSDK_API void setSavePath(const std::string& folder);
// GetErrorMessage for one code: a text (possibly empty) that it returns with 0, or nullopt: refused.
MEETSDK_API void setErrorText(int code, const std::optional<std::string>& text);
// Shows the meeting window of the running default (on for the program, off after reset()).
MEETSDK_API void setMeetingWindowEnabled(bool enabled);
// The open meeting window (GUI thread), or null. It carries the engine's window-class name as its
// "windowClass" property; its labels and buttons are named "subject", "number", "watermark", "toast",
// "invite", "share", "info" and "leave". Its companions are top-level widgets with the same property:
// "ConfMaskWnd" (hidden, with the meeting window) and "ParticipantWnd" (while a share runs).
MEETSDK_API QWidget* meetingWindow();

// Runs on the agent's thread after `delayMs`, with the interface objects handed over at Init (nothing
// runs when Init has not been called).
MEETSDK_API void deliver(const std::function<void(meetsdkagent::MeetAgentCallback*)>& result, int delayMs = 0);
MEETSDK_API void notify(const std::function<void(meetsdkagent::MeetAgentNotify*)>& notification, int delayMs = 0);
// Waits until nothing is due on the agent's thread any more; false after `timeoutMs`.
MEETSDK_API bool waitIdle(int timeoutMs = 5000);
// Whether the calling thread is the agent's.
MEETSDK_API bool onAgentThread();

} // namespace meetsdkcontrol
