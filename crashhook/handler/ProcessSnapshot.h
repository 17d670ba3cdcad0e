#pragma once

#include "UniqueFd.h"

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <sys/user.h>
#include <vector>

namespace CrashProtocol { struct CrashReport; }

struct MemoryRange
{
    uint64_t start = 0;
    std::vector<uint8_t> bytes;
};

struct ThreadSnapshot
{
    pid_t tid = 0;
    bool hasContext = false; // registers could be read (ptrace or, for the crashing thread, the signal frame)
    user_regs_struct regs{};
    user_fpregs_struct fpregs{};
    MemoryRange stack;
};

struct ModuleSnapshot
{
    uint64_t base = 0;
    uint64_t size = 0;
    std::string path;
    std::vector<uint8_t> buildId; // empty when the module has none
};

// Everything a minidump needs from the crashed process, captured while its threads are stopped
// under ptrace. The crashing thread's registers come from the signal frame the client sent.
class ProcessSnapshot
{
public:
    // Largest amount of stack kept per thread, counted up from the stack pointer.
    static constexpr uint64_t kMaxStack = 1024 * 1024;

    // False when the process cannot be read at all (gone, or not ours to trace).
    bool capture(const CrashProtocol::CrashReport& report);

    pid_t pid() const { return m_pid; }
    pid_t crashingThread() const { return m_crashTid; }
    int signalNumber() const { return m_signo; }
    int signalCode() const { return m_code; }
    uint64_t faultAddress() const { return m_address; }
    const std::vector<ThreadSnapshot>& threads() const { return m_threads; }
    const std::vector<ModuleSnapshot>& modules() const { return m_modules; }
    const std::string& maps() const { return m_maps; }
    const std::string& status() const { return m_status; }
    const std::string& commandLine() const { return m_cmdline; }
    const std::string& auxv() const { return m_auxv; }

private:
    struct Mapping
    {
        uint64_t start = 0, end = 0, offset = 0, inode = 0;
        std::string device, path;
    };

    bool readMemory(uint64_t address, size_t size, void* out) const;
    void parseMaps();
    const Mapping* mappingAt(uint64_t address) const;
    void captureStack(ThreadSnapshot& thread) const;
    void captureModules();
    std::vector<uint8_t> buildIdAt(uint64_t base) const;

    pid_t m_pid = 0;
    pid_t m_crashTid = 0;
    int m_signo = 0;
    int m_code = 0;
    uint64_t m_address = 0;
    UniqueFd m_mem;
    std::vector<Mapping> m_mappings;
    std::vector<ThreadSnapshot> m_threads;
    std::vector<ModuleSnapshot> m_modules;
    std::string m_maps, m_status, m_cmdline, m_auxv;
};
