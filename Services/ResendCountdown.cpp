/*
 * Switches a page between its two buttons and counts the seconds in between with a one-second
 * timer. start() sets the count, tick() shows and lowers it, and reset() can end it early.
 */
#include "Services/ResendCountdown.h"

#include "translation/translateText.h"

#include <QPushButton>
#include <QTimer>

ResendCountdown::ResendCountdown(QPushButton* getCode, QPushButton* countdown, QObject* parent)
    : QObject(parent), m_getCode(getCode), m_countdown(countdown), m_timer(new QTimer(parent))
{
    m_timer->setObjectName(QStringLiteral("resendTimer"));
    connect(m_timer, &QTimer::timeout, this, &ResendCountdown::tick);
    m_countdown->hide();
}

void ResendCountdown::start()
{
    m_getCode->hide();
    m_getCode->setText(translateText(QStringLiteral("获取验证码")));
    m_countdown->show();
    m_count = 59;
    m_running = true;
    m_timer->start(1000);
    showCount();
    // 59 is already on the button, so the first tick shows 58 and the 59th finds 0 and ends the
    // countdown.
    --m_count;
}

void ResendCountdown::tick()
{
    showCount();
    if (m_count == 0) {
        m_countdown->hide();
        m_getCode->setText(translateText(QStringLiteral("重新发送")));
        m_getCode->show();
        m_timer->stop();
        m_running = false;
    }
    --m_count;
}

void ResendCountdown::reset()
{
    m_timer->stop();
    m_running = false;
    m_getCode->setText(translateText(QStringLiteral("获取验证码")));
    m_getCode->show();
    m_countdown->hide();
}

void ResendCountdown::showCount()
{
    m_countdown->setText(translateText(QStringLiteral("重新发送(%1s)")).arg(m_count));
}
