#include "Tools/net/TransferThreads.h"

#include <QCoreApplication>

#include <pthread.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace {
// Names as /proc and debuggers show them (at most 15 characters). A new thread would otherwise carry the
// name of the thread that started it.
void nameThisThread(const char* name) { pthread_setname_np(pthread_self(), name); }

void stopAtAppEnd() { TransferThreads::instance()->stop(); }

// The kernel's scheduling attributes (struct sched_attr, its first version); the C library has no
// wrapper for sched_setattr.
struct SchedAttr
{
    std::uint32_t size;
    std::uint32_t policy;
    std::uint64_t flags;
    std::int32_t nice;
    std::uint32_t priority;
    std::uint64_t runtime;
    std::uint64_t deadline;
    std::uint64_t period;
};

// Asks for the shortest time slice for this thread. A transfer thread runs for moments between waits on
// the network; with a short slice the scheduler lets it in at once when it wakes on a processor that is
// busy (as all are under load), instead of after the running thread's whole slice. A kernel
// without slices of choice ignores the request; a refused one leaves the thread as it was.
void askForShortSlices()
{
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);  // this thread's
    if (nice == -1 && errno != 0)
        return;
    SchedAttr attr{};
    attr.size = sizeof attr;
    attr.policy = SCHED_OTHER;
    attr.nice = nice;
    attr.runtime = 100 * 1000;  // nanoseconds: the least the kernel takes
    syscall(SYS_sched_setattr, 0, &attr, 0);
}

}  // namespace

TransferThreads* TransferThreads::instance()
{
    static TransferThreads threads;
    return &threads;
}

TransferThreads::TransferThreads()
{
    // Runs before the post routines registered earlier (the logger's among them), while the application
    // and its log still work.
    if (QCoreApplication::instance())
        qAddPostRoutine(&stopAtAppEnd);
}

TransferThreads::~TransferThreads() { stop(); }

void TransferThreads::setIdleTask(std::function<void()> task, std::function<bool()> wanted)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_idleTask = std::move(task);
    m_idleTaskWanted = std::move(wanted);
}

void TransferThreads::run(Job job, Lane lane)
{
    std::vector<std::thread> ended;
    std::thread starter;  // done starting the shared threads
    Slot* woken = nullptr;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ended = takeEnded();
        if (!m_started && !m_stopping)
            startShared();
        else if (!m_starting && !m_stopping && m_starter.joinable())
            starter = std::move(m_starter);
        if (lane == Lane::Short && !m_stopping && !m_idle.empty()) {
            Slot* slot = m_idle.back();
            m_idle.pop_back();
            slot->job = std::move(job);
            slot->hasJob = true;
            woken = slot;
        } else if (lane == Lane::Short && !m_stopping && m_starting) {
            // The first exchanges too go to shared threads, without waiting here for them to start.
            m_waiting.push_back(std::move(job));
        } else {
            startOwn(std::move(job));
        }
    }
    // Outside the lock: a thread woken while it is held would at once wait for it again.
    if (woken)
        woken->wake.notify_one();
    for (std::thread& thread : ended)
        thread.join();
    if (starter.joinable())
        starter.join();
}

void TransferThreads::startShared()
{
    m_started = true;
    m_starting = true;
    m_shared.reserve(SharedThreads);
    for (int i = 0; i < SharedThreads; ++i)
        m_slots.push_back(std::make_unique<Slot>());
    m_starter = std::thread([this] { starterLoop(); });
}

void TransferThreads::starterLoop()
{
    nameThisThread("transfer start");
    for (int i = 0; i < SharedThreads; ++i) {
        Slot* slot = m_slots[size_t(i)].get();
        std::thread thread([this, slot] { sharedLoop(*slot); });
        std::lock_guard<std::mutex> lock(m_mutex);
        m_shared.push_back(std::move(thread));
        // stop() joins what is in m_shared from now on, and nothing more is started.
        if (m_stopping)
            break;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_starting = false;
}

void TransferThreads::sharedLoop(Slot& slot)
{
    nameThisThread("transfer");
    askForShortSlices();
    std::unique_lock<std::mutex> lock(m_mutex);
    makeAvailable(slot);
    for (;;) {
        waitForWork(slot, lock);
        if (slot.hasJob) {
            Job job = std::move(slot.job);
            slot.job = Job();
            slot.hasJob = false;
            lock.unlock();
            execute(job, &slot);
            job = Job();
            lock.lock();
        } else if (slot.idleTask) {
            slot.idleTask = false;
            const std::function<void()> task = m_stopping ? std::function<void()>() : m_idleTask;
            lock.unlock();
            if (task)
                task();
            lock.lock();
            m_idleTaskRunning = false;
            makeAvailable(slot, true);
        } else {
            // Stopping: off the idle stack, so that nothing is handed to this thread any more.
            m_idle.erase(std::remove(m_idle.begin(), m_idle.end(), &slot), m_idle.end());
            return;
        }
    }
}

void TransferThreads::makeAvailable(Slot& slot, bool atBottom)
{
    if (!m_waiting.empty() && !m_stopping) {
        slot.job = std::move(m_waiting.front());
        m_waiting.erase(m_waiting.begin());
        slot.hasJob = true;
        return;
    }
    if (atBottom)
        m_idle.insert(m_idle.begin(), &slot);
    else
        m_idle.push_back(&slot);
}

void TransferThreads::waitForWork(Slot& slot, std::unique_lock<std::mutex>& lock)
{
    slot.wake.wait(lock, [&] { return slot.hasJob || slot.idleTask || m_stopping; });
}

TransferThreads::Slot* TransferThreads::dispatchIdleTask()
{
    if (!m_idleTaskDue || m_idleTaskRunning || !m_idleTask || m_stopping || m_idle.size() < 2)
        return nullptr;
    // Still due: a later exchange's end asks again.
    if (m_idleTaskWanted && !m_idleTaskWanted())
        return nullptr;
    Slot* slot = m_idle.front();
    m_idle.erase(m_idle.begin());
    m_idleTaskDue = false;
    m_idleTaskRunning = true;
    slot->idleTask = true;
    return slot;
}

void TransferThreads::startOwn(Job job)
{
    const std::uint64_t id = ++m_nextOwn;
    m_own.emplace(id, std::thread([this, id, job = std::move(job)]() mutable {
        nameThisThread("transfer own");
        execute(job, nullptr);
        job = Job();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ended.push_back(id);
        m_ownEnded.notify_all();
    }));
}

void TransferThreads::execute(Job& job, Slot* slot)
{
    std::uint64_t run = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        run = ++m_nextRun;
        if (job.cancel) {
            // An exchange that starts while the threads stop ends at once.
            if (m_stopping)
                job.cancel();
            m_running.emplace(run, job.cancel);
        }
    }
    if (job.transfer)
        job.transfer();
    Slot* idle = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running.erase(run);
        // Available again before the outcome goes out: the next exchange, which the outcome may prompt at
        // once, comes to this thread, still awake and warm; it waits in the mailbox for the few steps left.
        if (slot) {
            m_idleTaskDue = true;
            makeAvailable(*slot);
            idle = dispatchIdleTask();
        }
    }
    if (job.deliver)
        job.deliver();
    // Waking another thread costs a system call: only once the outcome is out.
    if (idle)
        idle->wake.notify_one();
}

std::vector<std::thread> TransferThreads::takeEnded()
{
    std::vector<std::thread> ended;
    for (const std::uint64_t id : m_ended) {
        auto found = m_own.find(id);
        if (found != m_own.end()) {
            ended.push_back(std::move(found->second));
            m_own.erase(found);
        }
    }
    m_ended.clear();
    return ended;
}

void TransferThreads::stop()
{
    std::vector<std::thread> shared;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        for (auto& running : m_running)
            running.second();
        // Exchanges still waiting for a shared thread run on threads of their own, cancelled at their start.
        for (Job& job : m_waiting)
            startOwn(std::move(job));
        m_waiting.clear();
    }
    // The starter starts no thread after it has seen the stop.
    if (m_starter.joinable())
        m_starter.join();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        shared.swap(m_shared);
        for (auto& slot : m_slots)
            slot->wake.notify_all();
    }
    // A job handed over just now still runs (cancelled at its start) before its thread ends.
    for (std::thread& thread : shared)
        thread.join();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.clear();
    for (;;) {
        std::vector<std::thread> ended = takeEnded();
        if (ended.empty() && m_own.empty())
            break;
        lock.unlock();
        for (std::thread& thread : ended)
            thread.join();
        lock.lock();
        if (m_ended.empty() && !m_own.empty())
            m_ownEnded.wait(lock, [this] { return !m_ended.empty(); });
    }
}
