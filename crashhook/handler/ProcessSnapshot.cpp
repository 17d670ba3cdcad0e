/*
 * Copies what a dump needs out of another process while its threads are held under ptrace. capture
 * stops the threads, reads the /proc texts and parses the mappings, then collects registers,
 * stacks and modules, which depend on those mappings. Memory is read through /proc/PID/mem by
 * readMemory. The crashing thread's registers come from the report, those of the other threads
 * from ptrace. The attachments are local to capture, so the threads are let go when it returns,
 * whether or not it succeeded.
 */
#include "ProcessSnapshot.h"

#include "CrashProtocol.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <elf.h>
#include <fcntl.h>
#include <memory>
#include <set>
#include <sstream>
#include <sys/ptrace.h>
#include <sys/wait.h>

namespace {

// The x86-64 System V ABI lets a function use 128 bytes below its stack pointer without moving it.
constexpr uint64_t kRedZone = 128;
// The kernel's default gap below a growing stack.
constexpr uint64_t kGuardGap = 1024 * 1024;
// Limit for one thread, not for the whole process.
constexpr int kStopWaitMs = 2000;

// Reads until the end because files under /proc do not report their length beforehand. A file that
// cannot be opened gives an empty string, and a later read error keeps what came before it.
std::string readWholeFile(const std::string& path)
{
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    std::string text;
    if (!fd.valid())
        return text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, size_t(n));
    }
    return text;
}

std::vector<pid_t> listThreads(pid_t pid)
{
    std::vector<pid_t> tids;
    DIR* dir = opendir(("/proc/" + std::to_string(pid) + "/task").c_str());
    if (!dir)
        return tids;
    while (dirent* entry = readdir(dir)) {
        char* end = nullptr;
        const long tid = strtol(entry->d_name, &end, 10);
        // Drops "." and "..", which do not parse as a positive number.
        if (tid > 0 && end && *end == '\0')
            tids.push_back(pid_t(tid));
    }
    closedir(dir);
    std::sort(tids.begin(), tids.end());
    return tids;
}

// One thread held stopped under ptrace; detached (with any signal it was about to take) when destroyed.
class Attachment
{
public:
    explicit Attachment(pid_t tid) : m_tid(tid)
    {
        // Seizing does not stop the thread, so the interrupt request below is needed as well.
        if (ptrace(PTRACE_SEIZE, tid, nullptr, nullptr) != 0)
            return;
        m_seized = true;
        if (ptrace(PTRACE_INTERRUPT, tid, nullptr, nullptr) != 0)
            return;
        timespec pause{0, 200 * 1000};
        // 2000 * 5 polls of 200 microseconds add up to the 2000 ms limit.
        for (int waited = 0; waited < kStopWaitMs * 5; ++waited) {
            int status = 0;
            // __WALL is needed to wait for threads that are not ordinary children, and WNOHANG
            // lets the loop keep its time limit.
            const pid_t r = waitpid(tid, &status, __WALL | WNOHANG);
            if (r == tid) {
                if (WIFSTOPPED(status)) {
                    m_stopped = true;
                    // A signal-delivery stop: hand the signal back when we let go.
                    if ((status >> 16) == 0 && WSTOPSIG(status) != SIGTRAP)
                        m_pendingSignal = WSTOPSIG(status);
                } else {
                    // Clearing this keeps the destructor from detaching a thread that no longer
                    // exists.
                    m_seized = false; // it ended
                }
                return;
            }
            if (r < 0 && errno != EINTR)
                return;
            nanosleep(&pause, nullptr);
        }
    }
    ~Attachment()
    {
        // The last argument is the signal to deliver on resuming; 0 delivers none.
        if (m_seized)
            ptrace(PTRACE_DETACH, m_tid, nullptr, reinterpret_cast<void*>(intptr_t(m_pendingSignal)));
    }
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    pid_t tid() const { return m_tid; }
    bool stopped() const { return m_stopped; }

private:
    pid_t m_tid;
    bool m_seized = false;
    bool m_stopped = false;
    int m_pendingSignal = 0;
};

// The general registers of the signal frame, in ptrace's layout.
void registersFromContext(const ucontext_t& uc, user_regs_struct* regs)
{
    // Fields not assigned here, such as fs_base, keep what ptrace read.
    const greg_t* g = uc.uc_mcontext.gregs;
    regs->r8 = g[REG_R8];
    regs->r9 = g[REG_R9];
    regs->r10 = g[REG_R10];
    regs->r11 = g[REG_R11];
    regs->r12 = g[REG_R12];
    regs->r13 = g[REG_R13];
    regs->r14 = g[REG_R14];
    regs->r15 = g[REG_R15];
    regs->rdi = g[REG_RDI];
    regs->rsi = g[REG_RSI];
    regs->rbp = g[REG_RBP];
    regs->rbx = g[REG_RBX];
    regs->rdx = g[REG_RDX];
    regs->rax = g[REG_RAX];
    regs->rcx = g[REG_RCX];
    regs->rsp = g[REG_RSP];
    regs->rip = g[REG_RIP];
    regs->eflags = g[REG_EFL];
    // One 64-bit slot packs several 16-bit selectors, lowest first: cs, gs, fs. The value 0x33
    // therefore means cs 0x33 with gs and fs zero.
    const auto csgsfs = uint64_t(g[REG_CSGSFS]);
    regs->cs = csgsfs & 0xffff;
    regs->gs = (csgsfs >> 16) & 0xffff;
    regs->fs = (csgsfs >> 32) & 0xffff;
    if (!regs->ss)
        regs->ss = 0x2b; // the user data selector; the signal frame does not carry it
}

} // namespace

bool ProcessSnapshot::capture(const CrashProtocol::CrashReport& report)
{
    m_pid = report.pid;
    m_crashTid = report.tid;
    m_signo = report.siginfo.si_signo;
    m_code = report.siginfo.si_code;
    // si_addr means the faulting address only for signals the kernel raised for a fault.
    const bool fault = m_code > 0 && (m_signo == SIGSEGV || m_signo == SIGBUS || m_signo == SIGILL
                                      || m_signo == SIGFPE || m_signo == SIGTRAP);
    // An abort() raises SIGABRT through tgkill with a negative code, so the address recorded is
    // the instruction pointer. A SIGSEGV sent with kill has code 0 and is treated the same way.
    m_address = fault ? uint64_t(uintptr_t(report.siginfo.si_addr))
                      : uint64_t(report.context.uc_mcontext.gregs[REG_RIP]);

    const std::string proc = "/proc/" + std::to_string(m_pid);
    // Stop every thread; threads started meanwhile are picked up by the next round.
    std::vector<std::unique_ptr<Attachment>> attached;
    // Keeps a thread found in an earlier round from being attached twice.
    std::set<pid_t> seen;
    // A thread not yet stopped can still start another one. If the first round finds three threads
    // and the second a fourth, the third finds none and ends the loop; five rounds are the limit.
    for (int round = 0; round < 5; ++round) {
        bool added = false;
        for (pid_t tid : listThreads(m_pid)) {
            if (seen.insert(tid).second) {
                attached.push_back(std::make_unique<Attachment>(tid));
                added = true;
            }
        }
        if (!added)
            break;
    }
    m_mem.reset(open((proc + "/mem").c_str(), O_RDONLY | O_CLOEXEC));
    // Leaving here destroys the attachments, so the threads run on.
    if (!m_mem.valid())
        return false;

    m_maps = readWholeFile(proc + "/maps");
    m_status = readWholeFile(proc + "/status");
    m_cmdline = readWholeFile(proc + "/cmdline");
    m_auxv = readWholeFile(proc + "/auxv");
    // Must come before the stack and module steps, which look addresses up in the parsed mappings.
    parseMaps();

    bool haveCrashingThread = false;
    for (const auto& a : attached) {
        ThreadSnapshot thread;
        thread.tid = a->tid();
        // Registers can be read only from a stopped thread; one that did not stop in time has no
        // context at this point.
        if (a->stopped()) {
            thread.hasContext = ptrace(PTRACE_GETREGS, thread.tid, nullptr, &thread.regs) == 0;
            if (ptrace(PTRACE_GETFPREGS, thread.tid, nullptr, &thread.fpregs) != 0)
                memset(&thread.fpregs, 0, sizeof thread.fpregs);
        }
        // The crashing thread is kept even when ptrace gave nothing, because the report supplies
        // its registers.
        if (thread.tid == m_crashTid)
            haveCrashingThread = true;
        else if (!thread.hasContext)
            continue; // ended, or not ours to trace
        m_threads.push_back(thread);
    }
    // The crashing thread was not in the task list, so an entry is made for it and the report
    // fills it in.
    if (!haveCrashingThread) {
        ThreadSnapshot thread;
        thread.tid = m_crashTid;
        m_threads.insert(m_threads.begin(), thread);
    }
    for (auto& thread : m_threads) {
        if (thread.tid == m_crashTid) {
            // By now this thread has moved on into its signal handling, so what ptrace read is
            // replaced by the state at the moment of the signal.
            registersFromContext(report.context, &thread.regs);
            static_assert(sizeof thread.fpregs == sizeof report.fpState, "fxsave area");
            // Without a saved floating-point state the one read through ptrace stays.
            if (report.hasFpState)
                memcpy(&thread.fpregs, report.fpState, sizeof thread.fpregs);
            thread.hasContext = true;
        }
        // Has to follow the register replacement, because the stack range is worked out from rsp.
        captureStack(thread);
    }
    captureModules();
    return true;
}

// All or nothing for the caller: false means that part of the range was unreadable, and out may
// then be partly filled. The file offset is the address in the process.
bool ProcessSnapshot::readMemory(uint64_t address, size_t size, void* out) const
{
    auto* dest = static_cast<uint8_t*>(out);
    while (size > 0) {
        const ssize_t n = pread(m_mem.get(), dest, size, off_t(address));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        dest += n;
        address += uint64_t(n);
        size -= size_t(n);
    }
    return true;
}

void ProcessSnapshot::parseMaps()
{
    std::istringstream lines(m_maps);
    std::string line;
    while (std::getline(lines, line)) {
        Mapping m;
        char perms[8] = {};
        char device[32] = {};
        int pathStart = 0;
        unsigned long long start = 0, end = 0, offset = 0, inode = 0;
        // %n stores the position of the path and is not counted in the result, so a complete line
        // gives 6. The permissions are read just to get to the fields after them.
        if (sscanf(line.c_str(), "%llx-%llx %7s %llx %31s %llu %n", &start, &end, perms, &offset, device, &inode,
                   &pathStart) < 6)
            continue;
        m.start = start;
        m.end = end;
        m.offset = offset;
        m.inode = inode;
        m.device = device;
        // An anonymous mapping has nothing after the inode, so its path stays empty. Taking the
        // rest of the line keeps spaces within a path.
        if (pathStart > 0 && size_t(pathStart) < line.size())
            m.path = line.substr(size_t(pathStart));
        m_mappings.push_back(m);
    }
}

// The end address is exclusive. The result points into m_mappings, so it is valid as long as that
// vector does not change.
const ProcessSnapshot::Mapping* ProcessSnapshot::mappingAt(uint64_t address) const
{
    for (const auto& m : m_mappings) {
        if (address >= m.start && address < m.end)
            return &m;
    }
    return nullptr;
}

// From just below the stack pointer (the red zone may hold live data) to the top of its mapping.
void ProcessSnapshot::captureStack(ThreadSnapshot& thread) const
{
    if (!thread.hasContext)
        return;
    const uint64_t sp = thread.regs.rsp;
    const Mapping* m = mappingAt(sp);
    if (!m) {
        // A stack overflow leaves the stack pointer in the guard gap below the stack: keep the stack above it.
        for (const auto& candidate : m_mappings) {
            // The mappings are in ascending order, so the first match is the nearest one above.
            // With sp at 0x7ffd0000eff0 and a mapping from 0x7ffd00010000, the distance is 0x1010,
            // well within the gap.
            if (candidate.start > sp && candidate.start - sp <= kGuardGap) {
                m = &candidate;
                break;
            }
        }
        if (!m)
            return;
    }
    // For sp 0x7ffd00001234, taking off 0x80 gives 0x7ffd000011b4, rounded down to 0x7ffd000011b0.
    // The lower bound keeps the start inside the mapping, and after a stack overflow it is the
    // mapping's own start.
    const uint64_t start = std::max(m->start, (sp - kRedZone) & ~uint64_t(15));
    // The cap counts from the low end, so a very deep stack keeps its innermost frames and loses
    // the outermost.
    const uint64_t end = std::min(m->end, start + kMaxStack);
    thread.stack.start = start;
    thread.stack.bytes.resize(size_t(end - start));
    if (!readMemory(start, thread.stack.bytes.size(), thread.stack.bytes.data()))
        thread.stack.bytes.clear();
}

// Every mapped ELF file: based where its header is mapped, up to the end of its last mapping.
void ProcessSnapshot::captureModules()
{
    for (size_t i = 0; i < m_mappings.size(); ++i) {
        const Mapping& first = m_mappings[i];
        // Picks mappings of real files at offset 0, which leaves out anonymous memory and names
        // such as [stack] or [vdso].
        if (first.offset != 0 || first.inode == 0 || first.path.empty() || first.path[0] != '/')
            continue;
        unsigned char magic[SELFMAG];
        // A mapped data file passes the test above but lacks the ELF magic.
        if (!readMemory(first.start, SELFMAG, magic) || memcmp(magic, ELFMAG, SELFMAG) != 0)
            continue;
        ModuleSnapshot module;
        module.base = first.start;
        uint64_t end = first.end;
        for (size_t j = i + 1; j < m_mappings.size(); ++j) {
            const Mapping& next = m_mappings[j];
            // An inode number is unique only within its device, so both are compared. Mappings of
            // other files in between are passed over.
            if (next.inode == first.inode && next.device == first.device) {
                if (next.offset == 0)
                    break; // the same file mapped again: another module
                // With mappings 0x10000-0x12000, 0x12000-0x15000 and 0x16000-0x17000 of one file,
                // the end is 0x17000 and the size 0x7000, gap included.
                end = next.end;
            }
        }
        module.size = end - module.base;
        module.path = first.path;
        module.buildId = buildIdAt(module.base);
        m_modules.push_back(std::move(module));
    }
}

// The GNU build id from the module's PT_NOTE segments, read from the process's memory.
std::vector<uint8_t> ProcessSnapshot::buildIdAt(uint64_t base) const
{
    Elf64_Ehdr ehdr{};
    // The header comes from another process's memory, so its values are checked before use; the
    // limit of 256 also bounds the allocation below.
    if (!readMemory(base, sizeof ehdr, &ehdr) || ehdr.e_ident[EI_CLASS] != ELFCLASS64
        || ehdr.e_phentsize != sizeof(Elf64_Phdr) || ehdr.e_phnum == 0 || ehdr.e_phnum > 256)
        return {};
    std::vector<Elf64_Phdr> phdrs(ehdr.e_phnum);
    if (!readMemory(base + ehdr.e_phoff, phdrs.size() * sizeof(Elf64_Phdr), phdrs.data()))
        return {};
    uint64_t bias = 0;
    bool haveLoad = false;
    for (const auto& ph : phdrs) {
        if (ph.p_type == PT_LOAD) {
            // base is where file offset 0 is mapped, and p_vaddr - p_offset is the address it was
            // linked for. A fixed executable linked and loaded at 0x400000 gets 0; a shared
            // library linked at 0 gets its base.
            bias = base - (ph.p_vaddr - ph.p_offset);
            haveLoad = true;
            break;
        }
    }
    if (!haveLoad)
        return {};
    for (const auto& ph : phdrs) {
        if (ph.p_type != PT_NOTE || ph.p_filesz == 0 || ph.p_filesz > 65536)
            continue;
        std::vector<uint8_t> notes(size_t(ph.p_filesz));
        // An unreadable segment is passed over, as another note segment may still hold the id.
        if (!readMemory(bias + ph.p_vaddr, notes.size(), notes.data()))
            continue;
        size_t at = 0;
        while (at + sizeof(Elf64_Nhdr) <= notes.size()) {
            Elf64_Nhdr nh;
            memcpy(&nh, notes.data() + at, sizeof nh);
            const size_t nameAt = at + sizeof nh;
            // Name and descriptor are each padded to 4 bytes. For a note at 0 with a 4-byte name
            // and a 20-byte id, the name is at 12, the id at 16 and the next note at 36.
            const size_t descAt = nameAt + ((size_t(nh.n_namesz) + 3) & ~size_t(3));
            const size_t next = descAt + ((size_t(nh.n_descsz) + 3) & ~size_t(3));
            // Stops at a note that runs past the segment, or at sizes that would not move the
            // position forward.
            if (next > notes.size() || next <= at)
                break;
            // The length of 4 counts the zero after "GNU", and the comparison includes it.
            if (nh.n_type == NT_GNU_BUILD_ID && nh.n_namesz == 4 && memcmp(notes.data() + nameAt, "GNU", 4) == 0
                && nh.n_descsz > 0)
                return std::vector<uint8_t>(notes.begin() + long(descAt), notes.begin() + long(descAt + nh.n_descsz));
            at = next;
        }
    }
    // An empty result makes the writer leave out the CodeView record.
    return {};
}
