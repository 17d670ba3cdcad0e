/*
 * Turns crash reports arriving on a socket into dump files. parseArguments must succeed before
 * run, since it supplies the socket and the database folder. run greets the client, then loops: a
 * received packet goes to handle, which checks it, captures the process and passes the finished
 * bytes to storeDump. The outcome goes back as a Done message, and the loop ends when the socket
 * reports an end or an error.
 */
#include "CrashHandler.h"

#include "CrashProtocol.h"
#include "MinidumpWriter.h"
#include "ProcessSnapshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets rest to the text after the prefix, and leaves it alone when there is no match:
// "--database=/tmp/d" yields "/tmp/d".
bool startsWith(const char* text, const char* prefix, const char** rest)
{
    const size_t n = strlen(prefix);
    if (strncmp(text, prefix, n) != 0)
        return false;
    *rest = text + n;
    return true;
}

// A random (version 4) UUID as text; the dump's file name.
std::string newReportId()
{
    uint8_t b[16] = {};
    // Without random bytes the id is built from the clock and the process id, which together fill
    // the 16 bytes.
    if (getrandom(b, sizeof b, 0) != ssize_t(sizeof b)) {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        const uint64_t mix[2] = {uint64_t(ts.tv_sec) ^ (uint64_t(getpid()) << 32), uint64_t(ts.tv_nsec)};
        memcpy(b, mix, sizeof b);
    }
    // The version goes in the top four bits of byte 6 and the variant in the top two of byte 8:
    // 0xAB becomes 0x4B, and 0xFF becomes 0xBF.
    b[6] = uint8_t((b[6] & 0x0F) | 0x40);
    b[8] = uint8_t((b[8] & 0x3F) | 0x80);
    // 32 hex digits, 4 dashes and the terminating zero.
    char text[37];
    snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
             b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

// Creates the last path component only, so the parent must exist. An existing folder counts as
// success, an existing file of that name does not.
bool ensureFolder(const std::string& path)
{
    struct stat st{};
    return mkdir(path.c_str(), 0700) == 0 || (errno == EEXIST && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

bool writeAll(int fd, const uint8_t* data, size_t size)
{
    // write may take fewer bytes than asked, so the loop goes on from where it stopped.
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace

bool CrashHandler::parseArguments(int argc, char** argv)
{
    int fd = -1;
    for (int i = 1; i < argc; ++i) {
        const char* value = nullptr;
        if (startsWith(argv[i], "--database=", &value)) {
            m_database = value;
        } else if (startsWith(argv[i], CrashProtocol::kClientFdOption, &value)) {
            char* end = nullptr;
            const long n = strtol(value, &end, 10);
            // The whole value must be a number, and 0 to 2 are refused because they are the
            // standard streams. An empty value parses as 0 and is refused too.
            if (end && *end == '\0' && n > 2 && n < 65536)
                fd = int(n);
        } else if (startsWith(argv[i], "--annotation=", &value) || startsWith(argv[i], "--metrics-dir=", &value)
                   || startsWith(argv[i], "--url=", &value) || strcmp(argv[i], "--no-rate-limit") == 0) {
            // Nothing here uploads or keeps metrics, and every dump is a minidump: accepted, not needed.
        } else {
            fprintf(stderr, "%s: unknown argument %s\n", argv[0], argv[i]);
            return false;
        }
    }
    if (m_database.empty() || fd < 0) {
        fprintf(stderr, "usage: %s --database=FOLDER %sFD [--annotation=K=V]... [--no-rate-limit]\n", argv[0],
                CrashProtocol::kClientFdOption);
        return false;
    }
    // Ownership is taken last, so a rejected command line closes nothing.
    m_socket.reset(fd);
    return true;
}

int CrashHandler::run()
{
    // The client is the process that started us; nobody else gets traced.
    m_client = getppid();
    // Keep nothing of the client's but our socket and the standard streams.
    const unsigned fd = unsigned(m_socket.get());
    // With descriptor 7 this closes 3 to 6 and the next call closes 8 upwards. With descriptor 3
    // there is nothing below to close, and the range 3 to 2 would be invalid.
    if (fd > 3)
        close_range(3, fd - 1, 0);
    close_range(fd + 1, ~0U, 0);

    // A session of our own keeps the terminal's signals (Ctrl-C, hang-up) away from us.
    setsid();

    const CrashProtocol::Hello hello{CrashProtocol::kMagic, CrashProtocol::kVersion, int32_t(getpid())};
    // MSG_NOSIGNAL turns a vanished client into an error return; SIGPIPE would end the handler.
    if (send(m_socket.get(), &hello, sizeof hello, MSG_NOSIGNAL) != ssize_t(sizeof hello))
        return 1;

    auto report = std::make_unique<CrashProtocol::CrashReport>();
    for (;;) {
        // One byte more than a report, so that an oversized packet shows up as such.
        alignas(CrashProtocol::CrashReport) static uint8_t buffer[sizeof(CrashProtocol::CrashReport) + 1];
        const ssize_t n = recv(m_socket.get(), buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return 0; // the client has gone
        // A short packet leaves older bytes in the rest of the report. handle compares the size
        // before it reads a field, so these are not used.
        memcpy(report.get(), buffer, std::min(size_t(n), sizeof *report));
        // handle finishes before the reply is built, so a 1 means that the dump is already under
        // "reports".
        const CrashProtocol::Done done{CrashProtocol::kMagic, handle(*report, n) ? 1 : 0};
        send(m_socket.get(), &done, sizeof done, MSG_NOSIGNAL);
    }
}

bool CrashHandler::handle(const CrashProtocol::CrashReport& report, ssize_t size) const
{
    // The size test comes first because the fields mean something only in a complete report.
    if (size != ssize_t(sizeof report) || report.magic != CrashProtocol::kMagic
        || report.version != CrashProtocol::kVersion || report.pid != m_client || report.tid <= 0)
        return false;
    // An exception, such as a failed allocation, becomes a plain failure, so the client still gets
    // its reply and the loop goes on.
    try {
        ProcessSnapshot snapshot;
        if (!snapshot.capture(report))
            return false;
        return storeDump(MinidumpWriter::write(snapshot, uint32_t(time(nullptr))));
    } catch (...) {
        return false;
    }
}

// Written under "new" first and moved into "reports" whole, so a reader there never sees half a dump.
bool CrashHandler::storeDump(const std::vector<uint8_t>& dump) const
{
    const std::string newFolder = m_database + "/new";
    const std::string reports = m_database + "/reports";
    if (!ensureFolder(m_database) || !ensureFolder(newFolder) || !ensureFolder(reports))
        return false;
    const std::string name = newReportId() + ".dmp";
    const std::string temporary = newFolder + "/" + name;
    // O_EXCL makes the open fail if the name is already taken, so an existing file is not
    // overwritten.
    UniqueFd fd(open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!fd.valid())
        return false;
    // Flushed to disk before the rename, so that the final name is not given to data that has yet
    // to be written out.
    if (!writeAll(fd.get(), dump.data(), dump.size()) || fsync(fd.get()) != 0) {
        fd.reset();
        unlink(temporary.c_str());
        return false;
    }
    fd.reset();
    // Both folders lie under the database, and a rename within one file system is atomic.
    if (rename(temporary.c_str(), (reports + "/" + name).c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}
