#pragma once

#include "UniqueFd.h"

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace CrashProtocol { struct CrashReport; }

// The handler process: serves one client (the process that started it) over the socket it was
// handed, and on a crash report captures that process and stores a minidump in the database.
class CrashHandler
{
public:
    // Reads the command line; false (with a message on stderr) when it is not usable.
    bool parseArguments(int argc, char** argv);
    // Confirms to the client, then serves it until it goes away.
    int run();

private:
    bool handle(const CrashProtocol::CrashReport& report, ssize_t size) const;
    bool storeDump(const std::vector<uint8_t>& dump) const;

    std::string m_database;
    UniqueFd m_socket;
    pid_t m_client = 0;
};
