#pragma once

#include <QObject>
#include <QPointer>

class QPushButton;
class QTimer;

// The resend countdown of a page that asks for SMS codes: once a code has been sent the "获取验证码"
// button gives way to a countdown button reading "重新发送(59s)" down to "(0s)", after which the first
// button comes back as "重新发送". Exactly one of the two buttons shows.
class ResendCountdown : public QObject
{
    Q_OBJECT
public:
    // The timer is a child of `parent` named "resendTimer".
    ResendCountdown(QPushButton* getCode, QPushButton* countdown, QObject* parent);

    // A code was sent: 59 shows at once, then one less each second.
    void start();
    // One second of the countdown (the timer's slot; tests drive it directly).
    void tick();
    // Back to "获取验证码" with the countdown hidden and stopped.
    void reset();
    // From start() until the last tick or a reset, also while the ticks are driven by hand.
    bool running() const { return m_running; }

    QTimer* timer() const { return m_timer; }

private:
    void showCount();

    QPointer<QPushButton> m_getCode;
    QPointer<QPushButton> m_countdown;
    QTimer* m_timer = nullptr;
    int m_count = 59; // seconds shown next; ends at -1 when the countdown is over
    bool m_running = false;
};
