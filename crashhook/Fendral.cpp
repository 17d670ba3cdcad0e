#include "Fendral.h"

#include "CrashClient.h"
#include "CrashProtocol.h"
#include "ThreadStacks.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How long start-up may wait for the handler to confirm before going on without crash dumps.
constexpr std::chrono::milliseconds kHandlerStartWait{5000};

// wchar_t is UTF-32 here. False for text that is not valid Unicode.
bool toUtf8(const wchar_t* text, std::string* out)
{
    for (; *text; ++text) {
        const auto c = static_cast<uint32_t>(*text);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        if (c < 0x80) {
            out->push_back(char(c));
        } else if (c < 0x800) {
            out->push_back(char(0xC0 | (c >> 6)));
            out->push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out->push_back(char(0xE0 | (c >> 12)));
            out->push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out->push_back(char(0x80 | (c & 0x3F)));
        } else {
            out->push_back(char(0xF0 | (c >> 18)));
            out->push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out->push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out->push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return true;
}

// Folder of the running executable, empty when it cannot be read.
std::string programFolder()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    const std::string exe(path, size_t(n));
    const auto slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

bool isExecutableFile(const std::string& path)
{
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool makeFolder(const std::string& path)
{
    if (mkdir(path.c_str(), 0700) == 0)
        return true;
    struct stat st{};
    return errno == EEXIST && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The database: the folder itself (with missing parents), "reports" where finished dumps go
// and "new" where the handler writes a dump before moving it into "reports".
bool makeDatabase(const std::string& folder)
{
    for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
        if (!makeFolder(folder.substr(0, slash)))
            return false;
    }
    return makeFolder(folder) && makeFolder(folder + "/reports") && makeFolder(folder + "/new");
}

// A dump is written under "new" and moved into "reports" whole; one still there after a minute was cut
// short (the handler killed or the machine stopped while writing) and would otherwise stay for ever.
// Younger ones may belong to a handler of another instance that is writing right now.
constexpr time_t kUnfinishedDumpAge = 60;

void removeUnfinishedDumps(const std::string& database)
{
    const std::string folder = database + "/new";
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    const time_t now = time(nullptr);
    while (const dirent* entry = readdir(dir)) {
        const size_t length = strlen(entry->d_name);
        if (length <= 4 || strcmp(entry->d_name + length - 4, ".dmp") != 0)
            continue;
        struct stat st{};
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (now - st.st_mtime > kUnfinishedDumpAge)
            unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

} // namespace

extern "C" CrashClient* fnFendral(const wchar_t* databaseFolder)
{
    static std::mutex lock;
    static CrashClient* client = nullptr;
    try {
        std::lock_guard<std::mutex> guard(lock);
        if (client)
            return client;
        std::string database;
        if (!databaseFolder || !*databaseFolder || !toUtf8(databaseFolder, &database))
            return nullptr;
        const std::string handler = programFolder() + "/" + CrashProtocol::kHandlerName;
        if (!isExecutableFile(handler))
            return nullptr;
        if (!makeDatabase(database))
            return nullptr;
        removeUnfinishedDumps(database);
        client = CrashClient::start(handler, database, kHandlerStartWait);
        // From now on every new thread gets its own stack for the crash handler.
        if (client)
            ThreadStacks::enable();
        return client;
    } catch (...) {
        return nullptr;
    }
}
