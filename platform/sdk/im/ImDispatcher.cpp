/*
 * Runs posted work on one thread from a queue kept in due order, with one mutex guarding the queue
 * and both flags. post() inserts, openGate() frees held work, and run() sleeps on the condition
 * variable until the head is both ungated and due. waitIdle() watches the same state from other
 * threads.
 */
#include "ImDispatcher.h"

#include <pthread.h>

#include <algorithm>

ImDispatcher::ImDispatcher() : m_thread([this] { run(); }) {}

ImDispatcher::~ImDispatcher()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void ImDispatcher::post(std::function<void()> work, int delayMs, Gate gate)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A negative delay counts as 0. The order number settles ties, so two posts due at the
        // same instant run in posting order.
        Work w{std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, delayMs)), m_nextOrder++,
               std::move(work), std::move(gate)};
        // Keep the queue sorted by (due, order).
        auto at = std::upper_bound(m_queue.begin(), m_queue.end(), w, [](const Work& a, const Work& b) {
            return a.due < b.due || (a.due == b.due && a.order < b.order);
        });
        m_queue.insert(at, std::move(w));
    }
    m_changed.notify_all();
}

void ImDispatcher::openGate(const Gate& gate)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Stored under the mutex; otherwise run() could see the gate closed, miss this
        // notification and sleep on.
        gate->store(true);
    }
    m_changed.notify_all();
}

void ImDispatcher::run()
{
    pthread_setname_np(pthread_self(), "im sdk");
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // Tested before the queue, so work still waiting at destruction is dropped, not run.
        if (m_stop)
            return;
        if (m_queue.empty()) {
            m_changed.wait(lock);
            continue;
        }
        Work& head = m_queue.front();
        // A closed gate at the head also holds back the work behind it, which keeps results in
        // order.
        if (head.gate && !head.gate->load()) {
            m_changed.wait(lock);
            continue;
        }
        if (head.due > std::chrono::steady_clock::now()) {
            m_changed.wait_until(lock, head.due);
            continue;
        }
        std::function<void()> fn = std::move(head.fn);
        m_queue.pop_front();
        m_running = true;
        lock.unlock();
        fn();
        // Destroys the captured objects while the mutex is still free.
        fn = nullptr;
        lock.lock();
        m_running = false;
        m_changed.notify_all();
    }
}

bool ImDispatcher::waitIdle(int timeoutMs, int horizonMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        const auto horizon = std::chrono::steady_clock::now() + std::chrono::milliseconds(horizonMs);
        const bool idle = !m_running && (m_queue.empty() || m_queue.front().due > horizon);
        if (idle)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // Wakes at least every 20 ms because the horizon moves with the clock.
        m_changed.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(20)));
    }
}

void ImDispatcher::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.clear();
}
