/*
 * Builds the dump in one growing byte vector, where an offset into the vector is also the offset
 * in the file. The constructor reserves the header and the stream directory, write appends the
 * data, and addStream fills the next directory slot. Data that a record points at is appended
 * before the record, because its offset must be known by then. The header is patched in last, when
 * the streams have been counted.
 */
#include "MinidumpWriter.h"

#include "MinidumpFormat.h"
#include "ProcessSnapshot.h"

#include <cpuid.h>
#include <cstring>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

Minidump::ContextAmd64 contextOf(const ThreadSnapshot& thread)
{
    // Zeroed first, so the debug registers and vectorRegister stay zero; the SSE registers are
    // carried in the FXSAVE image.
    Minidump::ContextAmd64 c{};
    const user_regs_struct& r = thread.regs;
    c.contextFlags = Minidump::kContextFull;
    c.mxCsr = thread.fpregs.mxcsr;
    c.segCs = uint16_t(r.cs);
    c.segDs = uint16_t(r.ds);
    c.segEs = uint16_t(r.es);
    c.segFs = uint16_t(r.fs);
    c.segGs = uint16_t(r.gs);
    c.segSs = uint16_t(r.ss);
    c.eFlags = uint32_t(r.eflags);
    c.rax = r.rax;
    c.rcx = r.rcx;
    c.rdx = r.rdx;
    c.rbx = r.rbx;
    c.rsp = r.rsp;
    c.rbp = r.rbp;
    c.rsi = r.rsi;
    c.rdi = r.rdi;
    c.r8 = r.r8;
    c.r9 = r.r9;
    c.r10 = r.r10;
    c.r11 = r.r11;
    c.r12 = r.r12;
    c.r13 = r.r13;
    c.r14 = r.r14;
    c.r15 = r.r15;
    c.rip = r.rip;
    static_assert(sizeof c.fltSave == sizeof thread.fpregs, "fxsave area");
    memcpy(c.fltSave, &thread.fpregs, sizeof c.fltSave);
    return c;
}

// The lead byte picks the sequence length: E2 82 AC gives 0x2000 + 0x80 + 0x2C, which is U+20AC. A
// stray continuation byte or a sequence cut off by the end of the text becomes U+FFFD and moves on
// by one byte.
std::u16string toUtf16(const std::string& utf8)
{
    std::u16string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        uint32_t c = 0xFFFD;
        size_t len = 1;
        if (b < 0x80) {
            c = b;
        } else if ((b >> 5) == 0x6 && i + 1 < utf8.size()) {
            c = ((b & 0x1Fu) << 6) | (utf8[i + 1] & 0x3F);
            len = 2;
        } else if ((b >> 4) == 0xE && i + 2 < utf8.size()) {
            c = ((b & 0x0Fu) << 12) | ((utf8[i + 1] & 0x3Fu) << 6) | (utf8[i + 2] & 0x3F);
            len = 3;
        } else if ((b >> 3) == 0x1E && i + 3 < utf8.size()) {
            c = ((b & 0x07u) << 18) | ((utf8[i + 1] & 0x3Fu) << 12) | ((utf8[i + 2] & 0x3Fu) << 6) | (utf8[i + 3] & 0x3F);
            len = 4;
        }
        i += len;
        if (c >= 0x10000) {
            // Code points above U+FFFF need two units: U+1F600 leaves 0xF600, whose upper bits
            // give 0xD83D and whose lower ten bits give 0xDE00.
            c -= 0x10000;
            out.push_back(char16_t(0xD800 | (c >> 10)));
            out.push_back(char16_t(0xDC00 | (c & 0x3FF)));
        } else {
            out.push_back(char16_t(c));
        }
    }
    return out;
}

// Describes the machine the handler runs on, which the client shares as its parent process. The
// four outputs are written only when uname succeeds, so the caller must initialise the numbers.
Minidump::SystemInfo systemInfo(uint32_t* major, uint32_t* minor, uint32_t* build, std::string* description)
{
    Minidump::SystemInfo info{};
    info.processorArchitecture = Minidump::kArchitectureAmd64;
    const long cpus = sysconf(_SC_NPROCESSORS_CONF);
    // Kept within 1 to 255: 256 processors are stored as 255, and a failed query, which returns
    // -1, as 1.
    info.numberOfProcessors = uint8_t(cpus > 255 ? 255 : (cpus > 0 ? cpus : 1));
    info.platformId = Minidump::kPlatformLinux;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(0, &eax, &ebx, &ecx, &edx)) {
        // CPUID leaf 0 spreads the vendor text over EBX, EDX and ECX in that order.
        info.vendorId[0] = ebx;
        info.vendorId[1] = edx;
        info.vendorId[2] = ecx;
    }
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
        info.versionInformation = eax;
        info.featureInformation = edx;
        const unsigned family = (eax >> 8) & 0xF;
        const unsigned model = (eax >> 4) & 0xF;
        // The extended family is added only to family 15: 0x00800F11 gives 15 + 8 = 23.
        info.processorLevel = uint16_t(family == 0xF ? family + ((eax >> 20) & 0xFF) : family);
        // Model in the high byte, stepping in the low one. For eax 0x000906EA the family is 6, the
        // model is 0x9E from extended model 9 and model 14, and the stepping is 10, so the result
        // is 0x9E0A.
        info.processorRevision = uint16_t((((family == 0x6 || family == 0xF) ? (((eax >> 16) & 0xF) << 4) : 0) | model) << 8
                                          | (eax & 0xF));
    }
    if (__get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx))
        info.amdExtendedCpuFeatures = edx;
    utsname u{};
    if (uname(&u) == 0) {
        unsigned a = 0, b = 0, c = 0;
        // Parsing stops at the first mismatch: "6.8.0-45-generic" gives 6, 8 and 0, and parts that
        // are absent stay 0.
        sscanf(u.release, "%u.%u.%u", &a, &b, &c);
        *major = a;
        *minor = b;
        *build = c;
        *description = std::string(u.sysname) + " " + u.release + " " + u.version + " " + u.machine;
    }
    return info;
}

} // namespace

MinidumpWriter::MinidumpWriter(uint32_t streamCount)
{
    // Ten streams reserve 32 + 10 * 12 = 152 zero bytes, and the first data goes after them.
    // streamCount must cover every later addStream call, or a directory entry would overwrite that
    // data.
    m_bytes.resize(sizeof(Minidump::Header) + streamCount * sizeof(Minidump::Directory));
}

// Returns the offset at which the data begins. The source must lie outside m_bytes, because the
// insertion may move the buffer.
uint32_t MinidumpWriter::appendBytes(const void* data, size_t size)
{
    const auto rva = uint32_t(m_bytes.size());
    const auto* p = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + size);
    return rva;
}

// MINIDUMP_STRING: byte length, UTF-16 text, a terminating zero not counted in the length.
uint32_t MinidumpWriter::appendString(const std::string& utf8)
{
    align(4);
    std::u16string text = toUtf16(utf8);
    // The length goes in before the terminator is added, so "ab" records 4 and is followed by 6
    // bytes of text.
    const uint32_t rva = append(uint32_t(text.size() * 2));
    text.push_back(u'\0');
    appendBytes(text.data(), text.size() * 2);
    return rva;
}

// Rounds the size up to a multiple of the boundary with zero bytes: 153 becomes 156 for 4 and 160
// for 16.
void MinidumpWriter::align(size_t boundary)
{
    m_bytes.resize((m_bytes.size() + boundary - 1) / boundary * boundary, 0);
}

// Overwrites bytes that must already exist, and does not grow the buffer. memcpy is used because
// the offset need not be aligned for T.
template <typename T> void MinidumpWriter::patch(uint32_t rva, const T& value)
{
    memcpy(m_bytes.data() + rva, &value, sizeof value);
}

void MinidumpWriter::addStream(uint32_t type, uint32_t rva, uint32_t size)
{
    // The location holds the size first, the reverse of the parameter order. The third call writes
    // its entry at 32 + 2 * 12 = 56.
    Minidump::Directory entry{type, {size, rva}};
    patch(uint32_t(sizeof(Minidump::Header) + m_streamsAdded * sizeof entry), entry);
    ++m_streamsAdded;
}

std::vector<uint8_t> MinidumpWriter::write(const ProcessSnapshot& snapshot, uint32_t timeStamp)
{
    struct TextStream { uint32_t type; const std::string* text; };
    // These point into the snapshot, which must outlive the call.
    const TextStream texts[] = {{Minidump::LinuxMaps, &snapshot.maps()},
                                {Minidump::LinuxProcStatus, &snapshot.status()},
                                {Minidump::LinuxCmdLine, &snapshot.commandLine()},
                                {Minidump::LinuxAuxv, &snapshot.auxv()}};
    // Six streams are built one by one below: threads, modules, memory, exception, system and
    // misc. Adding another means raising this number.
    MinidumpWriter w(6 + uint32_t(std::size(texts)));

    // Thread contexts and stacks first; the thread list and the memory list point at them.
    const auto& threads = snapshot.threads();
    // Entries are collected here while contexts and stacks go into the buffer, because the
    // finished list must be one unbroken array.
    std::vector<Minidump::Thread> threadEntries;
    std::vector<Minidump::MemoryDescriptor> memory;
    Minidump::LocationDescriptor crashContext{};
    for (const auto& t : threads) {
        Minidump::Thread entry{};
        entry.threadId = uint32_t(t.tid);
        // The thread block address on Linux x86-64 is the FS base, so it takes the place of the
        // TEB.
        entry.teb = t.regs.fs_base;
        w.align(16);
        const Minidump::ContextAmd64 context = contextOf(t);
        entry.threadContext = {uint32_t(sizeof context), w.append(context)};
        // The exception stream reuses this location, so the crashing thread's context is stored
        // once.
        if (t.tid == snapshot.crashingThread())
            crashContext = entry.threadContext;
        // A thread with no captured stack stays in the thread list with a zero descriptor and is
        // left out of the memory list.
        if (!t.stack.bytes.empty()) {
            w.align(16);
            entry.stack.startOfMemoryRange = t.stack.start;
            entry.stack.memory = {uint32_t(t.stack.bytes.size()), w.appendBytes(t.stack.bytes.data(), t.stack.bytes.size())};
            // The memory list refers to the same bytes as the thread entry, with no second copy.
            memory.push_back(entry.stack);
        }
        threadEntries.push_back(entry);
    }
    w.align(4);
    // The stream is a count followed directly by the entries: two threads take 4 + 2 * 48 = 100
    // bytes.
    uint32_t rva = w.append(uint32_t(threadEntries.size()));
    for (const auto& e : threadEntries)
        w.append(e);
    w.addStream(Minidump::ThreadListStream, rva, uint32_t(w.m_bytes.size() - rva));

    std::vector<Minidump::Module> moduleEntries;
    for (const auto& m : snapshot.modules()) {
        Minidump::Module entry{};
        entry.baseOfImage = m.base;
        entry.sizeOfImage = uint32_t(m.size);
        // Appended now, while the entry is still held aside, so names and build ids end up ahead
        // of the module list.
        entry.moduleNameRva = w.appendString(m.path);
        if (!m.buildId.empty()) {
            w.align(4);
            const uint32_t cv = w.append(Minidump::kCodeViewElf);
            w.appendBytes(m.buildId.data(), m.buildId.size());
            // The record is the 4-byte signature plus the id, so a 20-byte build id gives 24.
            // Without an id the location stays zero.
            entry.cvRecord = {uint32_t(4 + m.buildId.size()), cv};
        }
        moduleEntries.push_back(entry);
    }
    // A name or build id may end at an odd offset, so the list needs realigning.
    w.align(4);
    rva = w.append(uint32_t(moduleEntries.size()));
    for (const auto& e : moduleEntries)
        w.append(e);
    w.addStream(Minidump::ModuleListStream, rva, uint32_t(w.m_bytes.size() - rva));

    // No alignment is needed: the module list begins on a multiple of 4, and its size of 4 + 108 *
    // n keeps it there.
    rva = w.append(uint32_t(memory.size()));
    for (const auto& d : memory)
        w.append(d);
    w.addStream(Minidump::MemoryListStream, rva, uint32_t(w.m_bytes.size() - rva));

    Minidump::ExceptionStreamData exception{};
    exception.threadId = uint32_t(snapshot.crashingThread());
    // The signal number takes the place of the exception code and si_code that of the flags, so
    // SIGSEGV appears as 11.
    exception.exceptionRecord.exceptionCode = uint32_t(snapshot.signalNumber());
    exception.exceptionRecord.exceptionFlags = uint32_t(snapshot.signalCode());
    exception.exceptionRecord.exceptionAddress = snapshot.faultAddress();
    exception.threadContext = crashContext;
    rva = w.append(exception);
    w.addStream(Minidump::ExceptionStream, rva, sizeof exception);

    uint32_t major = 0, minor = 0, build = 0;
    std::string description;
    Minidump::SystemInfo info = systemInfo(&major, &minor, &build, &description);
    info.majorVersion = major;
    info.minorVersion = minor;
    info.buildNumber = build;
    // Must come before info is appended, since info carries the offset of this string.
    info.csdVersionRva = w.appendString(description);
    rva = w.append(info);
    w.addStream(Minidump::SystemInfoStream, rva, sizeof info);

    // Only the process id is marked as valid; the three times stay zero.
    Minidump::MiscInfo misc{sizeof(Minidump::MiscInfo), Minidump::kMiscProcessId, uint32_t(snapshot.pid()), 0, 0, 0};
    rva = w.append(misc);
    w.addStream(Minidump::MiscInfoStream, rva, sizeof misc);

    for (const auto& t : texts) {
        // Raw bytes with no terminator; the length is in the directory entry. A text that could
        // not be read gives a stream of size 0.
        rva = w.appendBytes(t.text->data(), t.text->size());
        w.addStream(t.type, rva, uint32_t(t.text->size()));
    }

    Minidump::Header header{Minidump::kSignature, Minidump::kVersion, w.m_streamsAdded,
                            uint32_t(sizeof(Minidump::Header)), 0, timeStamp, 0};
    w.patch(0, header);
    // The move is needed because a member of a local object is not moved by itself on return, and
    // the whole dump would be copied.
    return std::move(w.m_bytes);
}
