#pragma once

// Test control of the IM SDK stand-in: scripted results and delays, injected messages, connection events
// and log lines, the service it talks to, and the record of every call with its parameters.
// Not part of the SDK's interface; only tests include it.

#include "V2TIMManager.h"

#include <functional>
#include <string>
#include <vector>

struct V2TIMRecordedCall
{
    std::string function;               // "Login", "JoinGroup", ...
    std::vector<std::string> arguments; // each parameter as text: bytes of strings, numbers in decimal,
                                        // a bool as "true"/"false"
};

// The result of the next call of `function` ("Login", "Logout", "JoinGroup", "QuitGroup",
// "CallExperimentalAPI"), first in first out; it replaces what the service would answer.
struct V2TIMScriptedResult
{
    int code = 0;          // 0: OnSuccess, else OnError(code, desc)
    std::string desc;
    int delayMs = 0;       // before the callback runs
};

struct V2TIMInjectedElem
{
    int type = V2TIM_ELEM_TYPE_TEXT;
    std::string text;
};

struct V2TIMInjectedMessage
{
    std::string msgID;
    int64_t timestamp = 0;
    uint64_t seq = 0;
    std::string sender;
    std::string userID;
    std::string groupID;
    std::vector<V2TIMInjectedElem> elements;
};

enum class V2TIMConnectionEvent { Connecting, Connected, Failed, KickedOffline, UserSigExpired };

// Every call since the last reset, oldest first.
V2TIM_API std::vector<V2TIMRecordedCall> v2timRecordedCalls();
V2TIM_API void v2timClearRecordedCalls();
// Called on the calling thread for every recorded call, right as it is recorded (empty: none).
V2TIM_API void v2timSetCallObserver(std::function<void(const V2TIMRecordedCall&)> observer);
// Forgets calls and scripts, ends the session (status "logged out", no polling) and restores the
// service and timing defaults. Registered listeners stay.
V2TIM_API void v2timResetControl();
V2TIM_API void v2timScript(const std::string& function, const V2TIMScriptedResult& result);
// The service to log in at: its base URL and an extra CA file; empty values: read from the
// installation file (TESSALY_INSTALLATION, else the system's file when it exists, else installation.ini
// beside the program) at InitSDK.
V2TIM_API void v2timSetService(const std::string& baseUrl, const std::string& caFile);
// How long one poll waits at the service, and the pause before a new attempt after a failure.
V2TIM_API void v2timSetPollTiming(int pollWaitMs, int retryMs);
// Delivered on the SDK thread to the advanced listeners / SDK listeners / log listener.
V2TIM_API void v2timInjectMessage(const V2TIMInjectedMessage& message);
V2TIM_API void v2timInjectConnectionEvent(V2TIMConnectionEvent event, int code = 0, const std::string& text = {});
V2TIM_API void v2timInjectLog(int level, const std::string& text);
// Waits until the SDK thread has nothing due within `horizonMs` and runs nothing; false on time-out.
V2TIM_API bool v2timWaitIdle(int timeoutMs = 5000, int horizonMs = 0);
// Whether the polling of a logged-in session is running.
V2TIM_API bool v2timPolling();
