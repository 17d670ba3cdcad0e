/*
 * Records each probe call with copies of its arguments and lets a test read the record back. One
 * State, guarded by its mutex, serves both the SDK functions and the control functions. PellixInit
 * returns a result that can be set, while the other calls that return a value give 0.
 */
#include "PellixSDKControl.h"

#include <initializer_list>
#include <mutex>

namespace {

struct State
{
    std::mutex mutex;
    std::vector<PellixCall> calls;
    int initResult = 0;
};

State& state()
{
    static State s;
    return s;
}

void record(const char* function, std::initializer_list<const char*> arguments)
{
    PellixCall call;
    call.function = function;
    // Null is kept apart from an empty text: null becomes nullopt, "" an empty string.
    for (const char* argument : arguments)
        call.arguments.push_back(argument ? std::optional<std::string>(argument) : std::nullopt);
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.calls.push_back(std::move(call));
}

} // namespace

extern "C" {

int PellixInit(const char* applicationCode, const char* environment)
{
    record("PellixInit", {applicationCode, environment});
    State& s = state();
    // Taken only after record() has released the same mutex; it is not recursive, so calling
    // record() under this lock would hang.
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.initResult;
}

int PellixSetBasicInfo(const char* account, const char* reserved1, const char* reserved2, const char* reserved3,
                       const char* clientVersion, const char* reserved4)
{
    record("PellixSetBasicInfo", {account, reserved1, reserved2, reserved3, clientVersion, reserved4});
    return 0;
}

int PellixShortProcessClientMsg(const char* eventCode, const char* eventName, const char* phase, const char* time,
                                const char* status, const char* exceptionCode, const char* exceptionMessage)
{
    record("PellixShortProcessClientMsg", {eventCode, eventName, phase, time, status, exceptionCode, exceptionMessage});
    return 0;
}

void PellixExit() { record("PellixExit", {}); }
}

std::vector<PellixCall> pellixRecordedCalls()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The copy is made before the lock is released, so later calls do not change what the caller
    // holds.
    return s.calls;
}

void pellixResetControl()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.calls.clear();
    s.initResult = 0;
}

void pellixSetInitResult(int result)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.initResult = result;
}
