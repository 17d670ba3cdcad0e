#pragma once

#include <QBasicTimer>
#include <QHash>
#include <QObject>
#include <QPointer>

// One clock for everything on screen that moves by itself (the notice line, the AI entry's animation):
// each tick wakes the program once for all of them, where a timer each would wake it for every one.
// A member joins with the pace it asks (0: any) and receives, on every tick, a QTimerEvent carrying the
// id join() returned, so that it steps in its own timerEvent as with a timer of its own. The clock ticks
// at the shortest pace asked, or every kDefaultPaceMs when nobody asks one, and only while it has
// members; a change of pace gives its events a new id, so members compare against id(). A member that
// goes leaves by itself. GUI thread only.
class FrameClock : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultPaceMs = 300;

    // The program's clock (made on first use, owned by the application object).
    static FrameClock* instance();

    // `member` receives the clock's ticks from now on, asking for a tick every `paceMs` (0: any pace);
    // joining again changes its pace. Returns the id its QTimerEvents carry.
    int join(QObject* member, int paceMs = 0);
    void leave(QObject* member);
    bool isMember(const QObject* member) const { return m_members.contains(const_cast<QObject*>(member)); }
    // The time between ticks now; 0 while the clock rests.
    int pace() const { return m_timer.isActive() ? m_pace : 0; }
    // The id its ticks carry; -1 while it rests.
    int id() const { return m_timer.isActive() ? m_timer.timerId() : -1; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    explicit FrameClock(QObject* parent);
    void retime();

    QBasicTimer m_timer;
    int m_pace = 0;
    // Members and the pace each asks for.
    QHash<QObject*, int> m_members;
};
