#include "CrashClient.h"

#include "AltSignalStack.h"
#include "CrashProtocol.h"
#include "UniqueFd.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};

// The signal handler reaches the client through this; set once the handlers are installed.
std::atomic<CrashClient*> g_client{nullptr};
// Thread id of the thread that is reporting a crash, 0 while none is.
std::atomic<pid_t> g_reportingThread{0};

int64_t monotonicMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Waits until `fd` is readable or `deadlineMs` (monotonic) has passed. Async-signal-safe.
bool waitReadable(int fd, int64_t deadlineMs)
{
    for (;;) {
        const int64_t left = deadlineMs - monotonicMs();
        if (left <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        const int r = poll(&p, 1, int(left));
        if (r > 0)
            return true;
        if (r < 0 && errno != EINTR)
            return false;
    }
}

void reap(pid_t pid)
{
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
}

void* reapHandler(void* pid)
{
    reap(pid_t(reinterpret_cast<intptr_t>(pid)));
    return nullptr;
}

// The handler is our child: when it dies while we run (killed, or crashed itself), something must collect
// it or it stays a zombie until we end. A small detached thread waits for exactly that pid, with every
// signal blocked so that the program's own signals never land on it.
bool startReaper(pid_t handler)
{
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const int rc = pthread_create(&thread, &attr, &reapHandler, reinterpret_cast<void*>(intptr_t(handler)));
    pthread_attr_destroy(&attr);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return rc == 0;
}

// Ends the thread's handling: the default action comes back and the signal is raised again, so the
// process dies of it as it would have without us (the signal stays blocked until the handler returns).
void dieOf(int signo)
{
    struct sigaction dfl{};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(signo, &dfl, nullptr);
    syscall(SYS_tgkill, getpid(), pid_t(syscall(SYS_gettid)), signo);
}

} // namespace

CrashClient::CrashClient(int socket)
    : m_socket(socket), m_pid(getpid())
{
}

CrashClient* CrashClient::start(const std::string& handlerPath, const std::string& database,
                                std::chrono::milliseconds wait)
{
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
        return nullptr;
    UniqueFd mine(pair[0]);
    UniqueFd theirs(pair[1]);
    // The handler's end arrives as a fixed descriptor without close-on-exec.
    const int childFd = theirs.get() == 3 ? 4 : 3;

    std::vector<std::string> args = {
        handlerPath,
        "--database=" + database,
        "--annotation=format=minidump",
        "--annotation=product=",
        "--annotation=version=",
        "--no-rate-limit",
        std::string(CrashProtocol::kClientFdOption) + std::to_string(childFd),
    };
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_adddup2(&actions, theirs.get(), childFd);
    // The handler starts with no blocked signals and every signal at its default, whatever the caller set.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t spawned = -1;
    const int rc = posix_spawn(&spawned, handlerPath.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0)
        return nullptr;
    theirs.reset();

    CrashProtocol::Hello hello{};
    ssize_t got = -1;
    if (waitReadable(mine.get(), monotonicMs() + wait.count())) {
        do {
            got = recv(mine.get(), &hello, sizeof hello, MSG_DONTWAIT);
        } while (got < 0 && errno == EINTR);
    }
    const bool confirmed = got == ssize_t(sizeof hello) && hello.magic == CrashProtocol::kMagic
                           && hello.version == CrashProtocol::kVersion && hello.handlerPid == spawned;
    if (!confirmed) {
        // Never confirmed in time (or died): make sure it is gone rather than half started.
        kill(spawned, SIGKILL);
        reap(spawned);
        return nullptr;
    }
    // Under Yama's restricted ptrace only an ancestor may trace us, and the handler is our child: it needs
    // our leave. Without Yama this fails with EINVAL and is not needed (nor for root).
    prctl(PR_SET_PTRACER, static_cast<unsigned long>(spawned), 0, 0, 0);

    // Lives until the process ends; the signal handler may use it at any moment, even during exit.
    auto* client = new CrashClient(mine.release());
    g_client.store(client);
    if (!client->installHandlers()) {
        g_client.store(nullptr);
        close(client->m_socket); // the handler sees its client gone and ends
        delete client;
        reap(spawned);
        return nullptr;
    }
    // Without a reaper a dead handler would only linger as a zombie; crash reporting still works.
    startReaper(spawned);
    return client;
}

bool CrashClient::installHandlers()
{
    // An alternate stack for this thread, so that a stack overflow can still be reported; kept, like the client.
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        AltSignalStack stack;
        if (!stack.install())
            return false;
        stack.release();
    }
    struct sigaction action{};
    action.sa_sigaction = &CrashClient::onCrashSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigfillset(&action.sa_mask);
    for (int signo : kCrashSignals) {
        if (sigaction(signo, &action, nullptr) != 0)
            return false;
    }
    return true;
}

void CrashClient::onCrashSignal(int signo, siginfo_t* info, void* context)
{
    if (CrashClient* client = g_client.load())
        client->report(signo, info, context);
    dieOf(signo);
}

// Runs inside the signal handler: async-signal-safe calls only, nothing allocated.
void CrashClient::report(int signo, siginfo_t* info, void* context)
{
    const pid_t tid = pid_t(syscall(SYS_gettid));
    pid_t expected = 0;
    if (!g_reportingThread.compare_exchange_strong(expected, tid)) {
        if (expected == tid)
            return; // crashed again while reporting: just die
        // Another thread is reporting; it ends the process when done. Wait for that, bounded.
        const int64_t deadline = monotonicMs() + kDumpWait.count() + 1000;
        while (monotonicMs() < deadline) {
            timespec ts{0, 50 * 1000 * 1000};
            nanosleep(&ts, nullptr);
        }
        return;
    }
    // A child forked from this process shares the socket but is not the process the handler serves.
    if (getpid() != m_pid)
        return;

    CrashProtocol::CrashReport message;
    memset(&message, 0, sizeof message);
    message.magic = CrashProtocol::kMagic;
    message.version = CrashProtocol::kVersion;
    message.pid = m_pid;
    message.tid = tid;
    if (info)
        memcpy(&message.siginfo, info, sizeof message.siginfo);
    else
        message.siginfo.si_signo = signo;
    if (context) {
        const auto* uc = static_cast<const ucontext_t*>(context);
        memcpy(&message.context, uc, sizeof message.context);
        if (uc->uc_mcontext.fpregs) {
            static_assert(sizeof(*uc->uc_mcontext.fpregs) == sizeof message.fpState, "fxsave area");
            memcpy(message.fpState, uc->uc_mcontext.fpregs, sizeof message.fpState);
            message.hasFpState = 1;
        }
    }

    ssize_t sent;
    do {
        sent = send(m_socket, &message, sizeof message, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent != ssize_t(sizeof message))
        return; // the handler is gone

    const int64_t deadline = monotonicMs() + kDumpWait.count();
    while (waitReadable(m_socket, deadline)) {
        CrashProtocol::Done done{};
        const ssize_t got = recv(m_socket, &done, sizeof done, MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        break; // the answer, or the handler closed: either way the dump is as done as it gets
    }
}
