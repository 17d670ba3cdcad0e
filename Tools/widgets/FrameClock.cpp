/*
 * Keeps a single timer and hands its ticks to the joined objects. Joining, leaving and a member's
 * destruction change the member table and then call retime, which picks the pace or stops the
 * timer. timerEvent walks a snapshot of the table and sends members their ticks directly.
 */
#include "Tools/widgets/FrameClock.h"

#include <QCoreApplication>
#include <QTimerEvent>

FrameClock::FrameClock(QObject* parent) : QObject(parent) {}

FrameClock* FrameClock::instance()
{
    static QPointer<FrameClock> clock;
    if (!clock)
        clock = new FrameClock(QCoreApplication::instance());
    return clock;
}

int FrameClock::join(QObject* member, int paceMs)
{
    if (!member)
        return -1;
    // Connected on the first join only; joining again to change the pace would otherwise stack a
    // second connection.
    if (!m_members.contains(member))
        connect(member, &QObject::destroyed, this, [this](QObject* gone) {
            m_members.remove(gone);
            retime();
        });
    m_members.insert(member, qMax(0, paceMs));
    retime();
    return m_timer.timerId();
}

void FrameClock::leave(QObject* member)
{
    if (!m_members.remove(member))
        return;
    disconnect(member, &QObject::destroyed, this, nullptr);
    retime();
}

void FrameClock::retime()
{
    if (m_members.isEmpty()) {
        m_timer.stop();
        return;
    }
    // Zero paces do not compete: 0, 200 and 500 give 200.
    int pace = 0;
    for (int asked : qAsConst(m_members)) {
        if (asked > 0 && (pace == 0 || asked < pace))
            pace = asked;
    }
    if (pace == 0)
        pace = kDefaultPaceMs;
    // A running clock keeps its phase (and its id) unless its pace changes.
    if (m_timer.isActive() && pace == m_pace)
        return;
    m_pace = pace;
    m_timer.start(pace, Qt::CoarseTimer, this);
}

void FrameClock::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    // A copy: a member may leave, or another join, during its step.
    const QList<QObject*> members = m_members.keys();
    for (QObject* member : members) {
        // The copied pointer may be dangling by now, so it is looked up as a key before it is
        // used.
        if (!m_members.contains(member))
            continue;
        QTimerEvent tick(m_timer.timerId());
        QCoreApplication::sendEvent(member, &tick);
    }
}
