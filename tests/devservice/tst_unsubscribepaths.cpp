// The local service's cancellation paths over the client's own request layer (TLS, body envelope, the
// bearer token): a cancellation only after a code check of the same account, never while a subscription
// renews itself; an accepted one ends the token and marks the account until its next login.
#include "OneTimeTokens.h"
#include "RequestTestService.h"
#include "SeedData.h"
#include "Tools/net/HttpRequrest.h"
#include "VerificationCodes.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {
const QString kSend = QStringLiteral("/middle/auth/unsubscribe/verify/send");
const QString kCheck = QStringLiteral("/middle/auth/unsubscribe/validate");
const QString kCancel = QStringLiteral("/middle/auth/unsubscribe");

// What one request came back with, so a test can compare a success and a refusal in the same way.
struct Answer
{
    int status = 0; // 0 for a success answer, else the HTTP status
    QJsonObject body;
    // Goes through QVariant so that a numeric 0 and a text such as NOT_VALIDATED both come out as
    // strings. An answer without a code gives an empty string.
    QString code() const { return body.value(QStringLiteral("code")).toVariant().toString(); }
};
} // namespace

class TstUnsubscribePaths : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;

    LocalService& service() { return m_service.service; }

    // Makes the asynchronous request synchronous: it posts, then keeps the event loop turning
    // until one of the two signals has filled the answer.
    Answer send(const QString& path, const QJsonObject& body, const QString& bearer)
    {
        HttpRequrest requester;
        Answer answer;
        bool done = false;
        // One handler serves both signals, so the status alone tells success from failure. It
        // writes to locals by reference; the connections end with the requester, which is local
        // too.
        const auto take = [&](int status, QByteArray data, QString, QVariantMap) {
            answer.status = status;
            answer.body = QJsonDocument::fromJson(data).object();
            done = true;
        };
        connect(&requester, &HttpRequrest::response, this, take);
        connect(&requester, &HttpRequrest::requestFail, this, take);
        auto* options = new QVariantMap{{QStringLiteral("_HTTP_401_NOPOP_"), true}};
        auto* headers = new HttpRequrest::Headers{{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + bearer}};
        requester.post(m_service.url(path), body, path, false, options, headers);
        // A timeout gets a value that is neither 0 nor an HTTP status, so it fails a comparison
        // instead of passing for an answer.
        if (!QTest::qWaitFor([&] { return done; }, TestWaits::kEventMs))
            answer.status = -99;
        return answer;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.startSession(&error), qPrintable(error));
        // The rows run back to back and two of them name 15800000004 in a send. Without a gap, an
        // earlier row cannot decide a later row's answer by its timing.
        service().codes().setResendGapMs(0);
    }

    void cancellationRules_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("checkedAs"); // the account the code check names; empty: no check
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::newRow("checked") << "13900000002" << "13900000002" << 0 << "0";
        QTest::newRow("paid, checked") << "15800000004" << "15800000004" << 0 << "0";
        QTest::newRow("no code check") << "13900000002" << "" << 400 << "NOT_VALIDATED";
        // The login is 13900000002 but the send names 15800000004: the send is refused, no code is
        // checked, and the cancellation then fails as if no check had been tried.
        QTest::newRow("check for another account") << "13900000002" << "15800000004" << 400 << "NOT_VALIDATED";
        QTest::newRow("renews itself") << "15800000003" << "15800000003" << 400 << "AUTO_RENEW_ON";
    }
    void cancellationRules()
    {
        QFETCH(QString, mobile);
        QFETCH(QString, checkedAs);
        QFETCH(int, status);
        QFETCH(QString, code);
        SeedData& data = service().data();
        // Each row logs in for a token of its own, since an accepted cancellation ends the token
        // it was sent with.
        const QString token = data.loginAnswer(mobile).value(QStringLiteral("accessToken")).toString();
        if (!checkedAs.isEmpty()) {
            const Answer sent = send(kSend, {{QStringLiteral("tokenX"), service().captchaTokens().issue()},
                                             {QStringLiteral("account"), checkedAs}}, token);
            if (checkedAs == mobile) {
                QCOMPARE(sent.status, 0);
                // The code is read straight from the service's store, so this has to follow the
                // accepted send.
                const Answer checked = send(kCheck, {{QStringLiteral("account"), mobile},
                                                     {QStringLiteral("validateCode"), service().codes().lastCode(QStringLiteral("unsubscribe"), mobile)}},
                                            token);
                QCOMPARE(checked.status, 0);
                // The code check succeeds for a self-renewing account too and only reports the
                // renewal; the refusal comes with the cancellation itself.
                QCOMPARE(checked.body.value(QStringLiteral("isContinuousUser")).toBool(), code == QLatin1String("AUTO_RENEW_ON"));
            } else {
                QCOMPARE(sent.code(), QStringLiteral("ACCOUNT_MISMATCH"));
            }
        }
        const Answer cancelled = send(kCancel, {}, token);
        QCOMPARE(cancelled.status, status);
        QCOMPARE(cancelled.code(), code);
        // Token and mark move in opposite directions: status 0 means token ended and account
        // marked, 400 means token still valid and no mark.
        QCOMPARE(data.isValidToken(token), status != 0);
        QCOMPARE(data.section(QStringLiteral("unsubscribe")).contains(mobile), status == 0);
        // A login withdraws the application.
        data.loginAnswer(mobile);
        // This also leaves the account unmarked for later rows, as 13900000002 is used by three of
        // them.
        QVERIFY(!data.section(QStringLiteral("unsubscribe")).contains(mobile));
    }

    // A log-out ends the token it names, and only that one.
    void logoutEndsToken()
    {
        SeedData& data = service().data();
        const QString ended = data.loginAnswer(QStringLiteral("13900000002")).value(QStringLiteral("accessToken")).toString();
        // A second login of the same account must not displace the first token, or the isAlive
        // check on it below would get 401.
        const QString other = data.loginAnswer(QStringLiteral("13900000002")).value(QStringLiteral("accessToken")).toString();
        QCOMPARE(send(QStringLiteral("/middle/auth/logout"), {}, ended).status, 0);
        QCOMPARE(send(QStringLiteral("/middle/client/client/isAlive"), {}, ended).status, 401);
        QCOMPARE(send(QStringLiteral("/middle/client/client/isAlive"), {}, other).status, 0);
        // The ended token no longer authorises even a log-out, so repeating it gives 401 rather
        // than a second success.
        QCOMPARE(send(QStringLiteral("/middle/auth/logout"), {}, ended).status, 401);
    }
};

QTEST_MAIN(TstUnsubscribePaths)
#include "tst_unsubscribepaths.moc"
