#pragma once

#include <chrono>
#include <string>
#include <signal.h>
#include <sys/types.h>

// The in-process half of crash reporting: starts the handler process, keeps the socket to it and
// turns a crash signal into a report that the handler captures as a minidump before the process dies.
class CrashClient
{
public:
    // Starts `handlerPath` for the crash database `database` and waits at most `wait` for it to confirm.
    // Returns null (and leaves no handler running) when it does not confirm; the process then has no
    // crash reporting. The client is never freed: a crash late in exit must still be reported.
    static CrashClient* start(const std::string& handlerPath, const std::string& database,
                              std::chrono::milliseconds wait);

    // Longest time a crashing thread waits for the handler to write its dump.
    static constexpr std::chrono::milliseconds kDumpWait{30000};

    CrashClient(const CrashClient&) = delete;
    CrashClient& operator=(const CrashClient&) = delete;

private:
    explicit CrashClient(int socket);

    bool installHandlers();
    void report(int signo, siginfo_t* info, void* context);
    static void onCrashSignal(int signo, siginfo_t* info, void* context);

    const int m_socket;
    const pid_t m_pid;
};
