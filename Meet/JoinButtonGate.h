#pragma once

#include <QObject>
#include <QPointer>

class QAbstractButton;

// The enabled state of one "join" button of a list row or panel: off while the user is in a meeting
// (following DataCenter::enterMeetingBtnEnable, as every join button does), and off for a short lock
// after each press so that a double press joins once. The lock's end does not switch the button on in a
// meeting. The gate belongs to its button.
class JoinButtonGate : public QObject
{
    Q_OBJECT
public:
    static constexpr int kLockMs = 500;

    explicit JoinButtonGate(QAbstractButton* button);

    // Takes the meeting state now (a row filled while in a meeting starts off).
    void refresh();
    // A press: the button is off for kLockMs.
    void lock();

    bool inMeeting() const { return m_inMeeting; }
    bool locked() const { return m_locked; }

private:
    void apply();

    QPointer<QAbstractButton> m_button;
    bool m_inMeeting = false;
    bool m_locked = false;
    int m_lockSerial = 0;
};
