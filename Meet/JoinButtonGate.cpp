/*
 * Combines two reasons for disabling a join button, the meeting state and a short press lock, and
 * recomputes the button in apply after either changes.
 */
#include "Meet/JoinButtonGate.h"

#include "DataCenter.h"

#include <QAbstractButton>
#include <QTimer>

JoinButtonGate::JoinButtonGate(QAbstractButton* button) : QObject(button), m_button(button)
{
    connect(DataCenter::instance(), &DataCenter::enterMeetingBtnEnable, this, [this](bool enabled) {
        m_inMeeting = !enabled;
        apply();
    });
    refresh();
}

void JoinButtonGate::refresh()
{
    m_inMeeting = DataCenter::instance()->isInMeeting();
    apply();
}

void JoinButtonGate::lock()
{
    m_locked = true;
    apply();
    // With presses at 0 and 300 ms, the timer at 500 ms holds serial 1 against 2 and does nothing;
    // the one at 800 ms unlocks.
    const int serial = ++m_lockSerial;
    QTimer::singleShot(kLockMs, this, [this, serial] {
        // Only the latest lock ends the wait.
        if (serial != m_lockSerial)
            return;
        m_locked = false;
        apply();
    });
}

void JoinButtonGate::apply()
{
    if (m_button)
        m_button->setEnabled(!m_inMeeting && !m_locked);
}
