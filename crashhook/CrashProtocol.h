#pragma once

#include <cstdint>
#include <signal.h>
#include <sys/types.h>
#include <sys/ucontext.h>

// What the crash client inside the program and its handler process say to each other over the
// SOCK_SEQPACKET pair that the client opens when it starts the handler. One message per packet.
namespace CrashProtocol {

constexpr uint32_t kMagic = 0x444e4546; // "FEND"
constexpr uint32_t kVersion = 1;

// The handler program's file name beside the executable, and the option that hands it its end of the pair.
constexpr const char kHandlerName[] = "crashpad_handler";
constexpr const char kClientFdOption[] = "--initial-client-fd=";

// Handler -> client once it is ready: the pid that will trace the client.
struct Hello
{
    uint32_t magic;
    uint32_t version;
    int32_t handlerPid;
};

// Client -> handler from the crash signal handler. The floating-point state is copied out of the
// signal frame because `context.uc_mcontext.fpregs` points into the client's memory.
struct CrashReport
{
    uint32_t magic;
    uint32_t version;
    int32_t pid;
    int32_t tid;
    siginfo_t siginfo;
    ucontext_t context;
    uint8_t fpState[512];
    uint32_t hasFpState;
};

// Handler -> client once the dump is in the reports folder (or could not be written).
struct Done
{
    uint32_t magic;
    int32_t written;
};

} // namespace CrashProtocol
