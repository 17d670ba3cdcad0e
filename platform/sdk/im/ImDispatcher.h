#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// The SDK's one callback thread: runs posted work in order of due time, then of posting. Work posted
// during an SDK call waits until that call has returned (its gate opens), so a result never arrives
// before the call that caused it is over. Work runs without any lock held.
class ImDispatcher
{
public:
    using Gate = std::shared_ptr<std::atomic<bool>>;

    ImDispatcher();
    ~ImDispatcher();

    void post(std::function<void()> work, int delayMs = 0, Gate gate = nullptr);
    void openGate(const Gate& gate);
    bool onThread() const { return std::this_thread::get_id() == m_thread.get_id(); }
    // True once nothing is queued within `horizonMs` and nothing runs; false after `timeoutMs`.
    bool waitIdle(int timeoutMs, int horizonMs);
    // Drops queued work (reset of the test control).
    void clear();

private:
    struct Work
    {
        std::chrono::steady_clock::time_point due;
        uint64_t order;
        std::function<void()> fn;
        Gate gate;
    };
    void run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Work> m_queue;
    uint64_t m_nextOrder = 0;
    bool m_running = false;
    bool m_stop = false;
    std::thread m_thread;
};

// Opens its gate when the SDK call that made it returns.
class ImCallGate
{
public:
    explicit ImCallGate(ImDispatcher& dispatcher)
        : m_dispatcher(dispatcher), m_gate(std::make_shared<std::atomic<bool>>(false)) {}
    ~ImCallGate() { m_dispatcher.openGate(m_gate); }
    const ImDispatcher::Gate& gate() const { return m_gate; }

private:
    ImDispatcher& m_dispatcher;
    ImDispatcher::Gate m_gate;
};
