#pragma once

// The probe SDK as the client calls it. Every text is a zero-terminated 8-bit string that the SDK reads
// during the call only; the SDK keeps its own copies.

#if defined(PELLIX_BUILDING)
#define PELLIX_API __attribute__((visibility("default")))
#else
#define PELLIX_API
#endif

extern "C" {

// Starts the SDK for an application code and an environment ("prod"). 0 on success.
PELLIX_API int PellixInit(const char* applicationCode, const char* environment);

// The client's basic information: account, three reserved texts, client version, one reserved text.
PELLIX_API int PellixSetBasicInfo(const char* account, const char* reserved1, const char* reserved2,
                                  const char* reserved3, const char* clientVersion, const char* reserved4);

// One short process message: event code, event name, phase ("1" begin, "2" end), time, status,
// exception code, exception message.
PELLIX_API int PellixShortProcessClientMsg(const char* eventCode, const char* eventName, const char* phase,
                                           const char* time, const char* status, const char* exceptionCode,
                                           const char* exceptionMessage);

// Shuts the SDK down.
PELLIX_API void PellixExit();
}
