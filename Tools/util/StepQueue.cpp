/*
 * Runs queued steps one at a time through posted calls to runNext. m_scheduled keeps at most one
 * such call pending, and m_running holds back new ones while a step runs.
 */
#include "Tools/util/StepQueue.h"

#include <QPointer>

#include <algorithm>
#include <utility>

StepQueue::StepQueue(QObject* parent) : QObject(parent) {}

void StepQueue::append(std::function<void()> step)
{
    m_steps.push_back({std::move(step), false});
    schedule();
}

void StepQueue::appendKept(std::function<void()> step)
{
    m_steps.push_back({std::move(step), true});
    schedule();
}

void StepQueue::clear()
{
    m_steps.erase(std::remove_if(m_steps.begin(), m_steps.end(), [](const Step& s) { return !s.kept; }), m_steps.end());
}

bool StepQueue::hasDroppable() const
{
    return std::any_of(m_steps.begin(), m_steps.end(), [](const Step& s) { return !s.kept; });
}

void StepQueue::schedule()
{
    // A step running now (perhaps in a local event loop) schedules the next one when it returns.
    if (m_scheduled || m_running || m_steps.empty())
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(this, &StepQueue::runNext, Qt::QueuedConnection);
}

void StepQueue::runNext()
{
    m_scheduled = false;
    // clear() may have emptied the queue after this call was posted; drained is not emitted then.
    if (m_steps.empty())
        return;
    // Taken out before it runs, so the step itself may append steps or clear the queue.
    const std::function<void()> step = std::move(m_steps.front().run);
    m_steps.pop_front();
    // The step may delete this queue; no member may be touched afterwards in that case.
    QPointer<StepQueue> self(this);
    m_running = true;
    if (step)
        step();
    if (!self)
        return;
    m_running = false;
    if (m_steps.empty())
        emit drained();
    else
        schedule();
}
