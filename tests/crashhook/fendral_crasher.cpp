// Drives the crash hook the way the program does and then crashes on purpose.
//   fendral_crasher DATABASE start   start the hook, print "client=1" or "client=0", exit normally
//   fendral_crasher DATABASE segv    ... then write through a null pointer
//   fendral_crasher DATABASE abort   ... then abort()
//   fendral_crasher DATABASE overflow ... then recurse until the stack runs out
//   fendral_crasher DATABASE orphan   ... then kill the handler (our only child) and write through null
//   fendral_crasher DATABASE thread-overflow   ... then recurse on a thread started after the hook
//   fendral_crasher DATABASE threads-overflow  ... the same on 8 threads at once
//   fendral_crasher DATABASE kill-handler      ... kill the handler without collecting it, print "reaped=1"
//                                             once it is gone from the process table ("reaped=0" after 10 s)
//   fendral_crasher DATABASE thread-churn      ... start and join 500 threads one after another, print
//                                             "mappings=N": how many more memory mappings there are afterwards
// Two idle threads run beside the crashing one so that the dump has more than one thread.
#include "Fendral.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <mutex>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::mutex idleLock;
std::condition_variable idleWake;
int idleReady = 0;

extern "C" __attribute__((noinline)) void fendralTestIdleThread()
{
    std::unique_lock<std::mutex> guard(idleLock);
    ++idleReady;
    idleWake.notify_all();
    idleWake.wait(guard, [] { return false; });
}

extern "C" __attribute__((noinline)) void fendralTestNullWrite(int value)
{
    volatile int* target = nullptr;
    *target = value;
}

extern "C" __attribute__((noinline)) void fendralTestAbort()
{
    abort();
}

volatile int recursionLimit = 1 << 30;

extern "C" __attribute__((noinline)) int fendralTestRecurse(int depth)
{
    volatile char frame[512];
    frame[depth % sizeof frame] = char(depth);
    if (depth >= recursionLimit)
        return frame[0];
    return fendralTestRecurse(depth + 1) + frame[0];
}

// Children of this process (the handler is the only one).
std::vector<pid_t> children()
{
    std::vector<pid_t> found;
    const std::string self = std::to_string(getpid());
    DIR* proc = opendir("/proc");
    while (dirent* entry = proc ? readdir(proc) : nullptr) {
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
            continue;
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::string state, parent;
        fields >> state >> parent;
        if (parent == self)
            found.push_back(pid_t(atoi(entry->d_name)));
    }
    if (proc)
        closedir(proc);
    return found;
}

// Kills and reaps every child of this process.
void killChildren()
{
    for (pid_t child : children()) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
}

// Kills every child and waits for someone else to collect it: a zombie keeps its /proc entry.
bool killedChildrenReaped()
{
    const std::vector<pid_t> killed = children();
    for (pid_t child : killed)
        kill(child, SIGKILL);
    for (int i = 0; i < 1000; ++i) {
        bool left = false;
        for (pid_t child : killed)
            left = left || access(("/proc/" + std::to_string(child)).c_str(), F_OK) == 0;
        if (!left)
            return !killed.empty();
        usleep(10 * 1000);
    }
    return false;
}

int mappingCount()
{
    std::ifstream maps("/proc/self/maps");
    int lines = 0;
    for (std::string line; std::getline(maps, line);)
        ++lines;
    return lines;
}

// Threads that overflow their stacks together, released at once.
void overflowOnThreads(int count)
{
    std::mutex lock;
    std::condition_variable wake;
    int ready = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&] {
            {
                std::unique_lock<std::mutex> guard(lock);
                ++ready;
                wake.notify_all();
                wake.wait(guard, [&] { return ready == count; });
            }
            printf("%d\n", fendralTestRecurse(0));
        });
    }
    for (auto& t : threads)
        t.join();
}

std::wstring widen(const char* utf8)
{
    std::mbstate_t state{};
    std::wstring out(strlen(utf8) + 1, L'\0');
    const char* src = utf8;
    const size_t n = mbsrtowcs(out.data(), &src, out.size(), &state);
    out.resize(n == size_t(-1) ? 0 : n);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    setlocale(LC_ALL, "C.UTF-8");
    // The system's own core dump is not what is tested here.
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);

    CrashClient* client = fnFendral(widen(argv[1]).c_str());
    printf("client=%d\n", client ? 1 : 0);
    fflush(stdout);

    const std::string action = argv[2];
    if (action == "start")
        return 0;
    if (action == "thread-churn") {
        std::thread([] {}).join(); // the thread cache and the first stack are not what is counted
        const int before = mappingCount();
        for (int i = 0; i < 500; ++i)
            std::thread([] {}).join();
        printf("mappings=%d\n", mappingCount() - before);
        return 0;
    }
    if (action == "kill-handler") {
        printf("reaped=%d\n", killedChildrenReaped() ? 1 : 0);
        return 0;
    }

    std::vector<std::thread> idle;
    for (int i = 0; i < 2; ++i)
        idle.emplace_back(fendralTestIdleThread);
    {
        std::unique_lock<std::mutex> guard(idleLock);
        idleWake.wait(guard, [] { return idleReady == 2; });
    }
    if (action == "segv")
        fendralTestNullWrite(42);
    else if (action == "abort")
        fendralTestAbort();
    else if (action == "orphan") {
        killChildren();
        fendralTestNullWrite(7);
    } else if (action == "overflow")
        printf("%d\n", fendralTestRecurse(0));
    else if (action == "thread-overflow")
        overflowOnThreads(1);
    else if (action == "threads-overflow")
        overflowOnThreads(8);
    for (auto& t : idle)
        t.detach();
    return 3;
}
