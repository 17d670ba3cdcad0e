#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The threads that requests run their transfers on. Starting a thread for every request made each one
// wait for the thread and pay a cold first transfer; these threads live as long as the program.
//
// Short exchanges share a small fixed set of threads, all started on first use by a thread of their own
// (starting a thread costs the caller most of a millisecond; the first request need not wait for eight),
// so the number of threads stays the same afterwards. An exchange goes to the thread that became idle
// last, which is still warm (often still busy delivering the outcome that prompted this exchange); a
// thread that ran the idle task goes back below the others, so that one request after another keeps to
// one thread. A short exchange that comes while they start waits for the first one free; one that finds
// none of them idle later gets a thread of its own rather than wait behind another one. A long exchange
// (an upload, one without a time limit) always gets a thread of its own, so that it never holds up the
// short ones. Threads of their own end with their exchange.
//
// The shared threads ask the kernel for short time slices, so that one waking on a busy processor gets
// in at once (see askForShortSlices in the source).
//
// At the end of the application (a post routine of QCoreApplication) every running exchange is cancelled
// and every thread joined. An exchange started later gets a thread of its own and is cancelled at its
// start (nothing would take its answer); those threads are joined at the process's exit.
class TransferThreads
{
public:
    enum class Lane { Short, Long };

    // One exchange. `transfer` blocks until the exchange is over; `cancel` (any thread, may be empty)
    // makes it end soon and is called only while `transfer` runs; `deliver` runs on the same thread right
    // after, when `cancel` is no longer called.
    struct Job
    {
        std::function<void()> transfer;
        std::function<void()> cancel;
        std::function<void()> deliver;
    };

    static TransferThreads* instance();

    // Returns at once.
    void run(Job job, Lane lane);

    // Runs after exchanges on a shared thread that has nothing else to do (never the one that will take
    // the next exchange), on one thread at a time; it should return soon. With `wanted`, only when it
    // says there is enough to do to be worth waking a thread; it is asked at the end of exchanges with
    // the threads' lock held, so it must be quick and must not start exchanges.
    void setIdleTask(std::function<void()> task, std::function<bool()> wanted = {});

    // How many shared threads there are.
    static constexpr int SharedThreads = 8;

    // Cancels what runs and joins every thread. Called at the application's end; the destructor does it
    // too.
    void stop();

    ~TransferThreads();
    TransferThreads(const TransferThreads&) = delete;
    TransferThreads& operator=(const TransferThreads&) = delete;

private:
    // One shared thread's mailbox.
    struct Slot
    {
        std::condition_variable wake;
        Job job;
        bool hasJob = false;
        bool idleTask = false;
    };

    TransferThreads();
    // Starts the starter thread, which starts the shared threads. Called with the lock held.
    void startShared();
    void starterLoop();
    void sharedLoop(Slot& slot);
    // Waits for work once the thread is on the idle stack. Called and returns with `lock` held.
    void waitForWork(Slot& slot, std::unique_lock<std::mutex>& lock);
    // Gives the idle task to the idle thread that has been idle longest, unless only one is idle; returns
    // that thread, to be woken once the lock is released, or null. Called with the lock held.
    Slot* dispatchIdleTask();
    void startOwn(Job job);
    // Runs `job`, with its cancel reachable by stop() while the transfer runs. A shared thread (`slot`)
    // is available again once the transfer is over.
    void execute(Job& job, Slot* slot);
    // Gives a shared thread the first waiting exchange, or puts it on the idle stack: on top, or at the
    // bottom for one that is not warm for exchanges. Called with the lock held.
    void makeAvailable(Slot& slot, bool atBottom = false);
    // Takes the threads of their own that have ended, to be joined outside the lock (which is held).
    std::vector<std::thread> takeEnded();

    std::mutex m_mutex;
    std::vector<std::unique_ptr<Slot>> m_slots;
    std::vector<std::thread> m_shared;
    std::vector<Slot*> m_idle;  // idle shared threads, the one idle last at the back
    std::thread m_starter;
    bool m_starting = false;       // the shared threads are being started
    std::vector<Job> m_waiting;    // short exchanges that came meanwhile, for the first shared thread free
    bool m_started = false;
    bool m_stopping = false;
    bool m_idleTaskRunning = false;
    bool m_idleTaskDue = false;  // an exchange ended since the idle task last ran
    std::function<void()> m_idleTask;
    std::function<bool()> m_idleTaskWanted;
    // Cancels of the transfers running now, by a running number.
    std::map<std::uint64_t, std::function<void()>> m_running;
    std::uint64_t m_nextRun = 0;
    // Threads of their own, by a number; ended ones wait in m_ended to be joined.
    std::map<std::uint64_t, std::thread> m_own;
    std::vector<std::uint64_t> m_ended;
    std::uint64_t m_nextOwn = 0;
    std::condition_variable m_ownEnded;
};
