#pragma once

#include "../logon/CaptchaDouble.h"
#include "DataCenter.h"
#include "LoggedInFixture.h"
#include "Services/CodeRequestFlow.h"
#include "ShownToUser.h"
#include "Tools/net/HttpRequrest.h"
#include "VerificationCodes.h"

#include <QJsonObject>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// Where an account window test starts: the local service over TLS, the main window, a seeded account
// logged in, captchas solved with tokens the service issued, codes read from the service's console.
class AccountEnv
{
public:
    LoggedInFixture fixture;
    QPointer<CaptchaDouble> captcha;

    static constexpr const char* kNetCheck = "/middle/auth/net/check";
    static QString networkToast() { return QStringLiteral("当前网络连接中断，请检查网络或切换\nWi-Fi/移动数据后重试"); }

    bool start(QString* error)
    {
        if (!fixture.start(error))
            return false;
        useCaptchaDoubles(service().captchaTokens(), captcha);
        service().codes().setResendGapMs(0);
        return true;
    }
    void stop()
    {
        CaptchaFactory::setMaker({});
        fixture.stop();
    }

    LocalService& service() { return fixture.service.service; }

    // The seeded account `mobile` logged in with `email` bound (empty: none) and no change of name yet.
    void logIn(const QString& mobile, const QString& email)
    {
        service().data().updateAccount(mobile, {{QStringLiteral("email"), email}});
        service().data().setSection(QStringLiteral("accountChanges"), {});
        fixture.logIn(mobile);
    }

    // The code the service printed last for `to` (an address or a number); empty when none.
    QString sentCode(const QString& to) const
    {
        const QStringList notices = const_cast<AccountEnv*>(this)->service().notices();
        for (int i = notices.size() - 1; i >= 0; --i) {
            for (const QString& kind : {QStringLiteral("mail code for "), QStringLiteral("SMS code for ")}) {
                const QString head = kind + to + QStringLiteral(": ");
                if (notices.at(i).startsWith(head))
                    return notices.at(i).mid(head.size());
            }
        }
        return {};
    }

    void networkDown() { service().script(QString::fromLatin1(kNetCheck), ScriptedAnswer::dropConnection()); }

    // Requests of `window` (its own and its code flow's) still in flight.
    static int pending(QWidget* window)
    {
        int n = DataCenter::instance()->requester->pendingCount();
        for (HttpRequrest* r : window->findChildren<HttpRequrest*>())
            n += r->pendingCount();
        return n;
    }

    // Clicks the get-code button and waits until the code request has ended.
    static void askForCode(QPushButton* getCode, CodeRequestFlow* flow)
    {
        QSignalSpy sent(flow, &CodeRequestFlow::codeSent);
        QSignalSpy refused(flow, &CodeRequestFlow::codeRefused);
        QTRY_VERIFY(getCode->isEnabled()); // the double-click guard of an earlier click
        QTest::mouseClick(getCode, Qt::LeftButton);
        QTRY_COMPARE(sent.size() + refused.size(), 1);
    }

    // The countdown from 59 to its end, one tick at a time as the timer would give them.
    static void runCountdown(QPushButton* getCode, QPushButton* countdown, CodeRequestFlow* flow)
    {
        QCOMPARE(countdown->text(), QStringLiteral("重新发送(59s)"));
        QVERIFY(countdown->isVisible());
        QVERIFY(!getCode->isVisible());
        QVERIFY(flow->countdownTimer()->isActive());
        QCOMPARE(flow->countdownTimer()->interval(), 1000);
        flow->countdownTimer()->stop(); // the ticks are given from here
        for (int shown = 58; shown >= 0; --shown) {
            flow->tick();
            QCOMPARE(countdown->text(), QStringLiteral("重新发送(%1s)").arg(shown));
        }
        QVERIFY(!countdown->isVisible());
        QVERIFY(getCode->isVisible());
        QCOMPARE(getCode->text(), QStringLiteral("重新发送"));
    }

    // Types `text` one character at a time as key presses (QTest::keyClicks takes ASCII only).
    static void typeText(QWidget* field, const QString& text)
    {
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    // Answers the open message boxes and forgets the toasts.
    static void clearScreen()
    {
        for (TipsWidget* box : ShownToUser::openBoxes())
            ShownToUser::pressButton(box);
        ShownToUser::clear();
    }
};
