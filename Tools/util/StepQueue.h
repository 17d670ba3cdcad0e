#pragma once

#include <QObject>

#include <deque>
#include <functional>

// Work split into steps that run one per event-loop turn, in the order they were added, so that what
// arrives meanwhile (input, timers, answers) waits for one step, not for all of them. A step may add
// steps; one that runs a local event loop keeps the next step waiting until it returns.
class StepQueue : public QObject
{
    Q_OBJECT
public:
    explicit StepQueue(QObject* parent = nullptr);

    void append(std::function<void()> step);
    // A step that runs in its turn even when the queue is cleared before it.
    void appendKept(std::function<void()> step);
    // Drops the steps not yet run, apart from the kept ones.
    void clear();
    // Whether steps that clear() would drop are still to run.
    bool hasDroppable() const;
    // Whether any step is still to run or running.
    bool busy() const { return m_running || !m_steps.empty(); }

signals:
    // The last step has run (none is left).
    void drained();

private:
    struct Step
    {
        std::function<void()> run;
        bool kept = false;
    };
    void schedule();
    void runNext();

    std::deque<Step> m_steps;
    bool m_scheduled = false;
    bool m_running = false;
};
