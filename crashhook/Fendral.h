#pragma once

#if defined(FENDRAL_LIBRARY)
#define FENDRAL_API __attribute__((visibility("default")))
#else
#define FENDRAL_API
#endif

class CrashClient;

// Starts the crash handler that lies beside the executable and points it at `databaseFolder`
// (created when needed). Returns the crash client, which lives until the process ends and is not
// the caller's to free, or null when the handler is missing or does not come up in time; the
// program then simply runs without crash dumps.
extern "C" FENDRAL_API CrashClient* fnFendral(const wchar_t* databaseFolder);
