// The local service's registration paths over the client's own request layer (TLS, body envelope,
// X-Account): the code request's rules, the registration of new and known numbers, and the pending
// token of a known number, which only one confirmation of that very login accepts.
#include "OneTimeTokens.h"
#include "RegisterPaths.h"
#include "RequestTestService.h"
#include "Tools/net/HttpRequrest.h"
#include "VerificationCodes.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

namespace {
const QString kValidate = QStringLiteral("/middle/auth/v2/app/register/validate");
const QString kAutoLogin = QStringLiteral("/middle/auth/v2/app/register/auto-login");
const QString kConfirm = QStringLiteral("/middle/auth/confirm-login");
// The tests expect this number to have an account from the start; freshNumber() gives numbers
// beginning with 177, so the two can't meet.
const QString kKnown = QStringLiteral("13900000002");

struct Answer
{
    // send() also sets -99 when no answer came in time, which equals no status expected here.
    int status = 0; // 0 for a success answer, else the HTTP status
    QJsonObject body;
    // Goes through QVariant so that a numeric 0 and the text "0" both read as "0";
    // QJsonValue::toString() would give an empty string for a number.
    QString code() const { return body.value(QStringLiteral("code")).toVariant().toString(); }
};
}

class TstRegisterPaths : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;
    // Not reset between tests, so a number registered by one test is still unknown to the next.
    int m_next = 0;

    LocalService& service() { return m_service.service; }
    // Counts up from 17700001000, then 17700001001. The 11-digit length holds for 9000 numbers, up
    // to 17700009999.
    QString freshNumber() { return QStringLiteral("1770000%1").arg(1000 + m_next++); }

    // One request as the client sends it while nobody is logged in: `account` becomes X-Account.
    Answer send(const QString& path, const QJsonObject& body, const QString& account, const QString& bearer = QString())
    {
        // Lives only for this call. Its destruction drops the connections below, so an answer
        // after the timeout can't write to the captured locals.
        HttpRequrest requester;
        Answer answer;
        bool done = false;
        // One handler serves both signals, so a refusal is returned like a success and the tests
        // tell them apart by status. A body that isn't a JSON object leaves body empty.
        const auto take = [&](int status, QByteArray data, QString, QVariantMap) {
            answer.status = status;
            answer.body = QJsonDocument::fromJson(data).object();
            done = true;
        };
        connect(&requester, &HttpRequrest::response, this, take);
        connect(&requester, &HttpRequrest::requestFail, this, take);
        auto* options = new QVariantMap{{QStringLiteral("_HTTP_401_NOPOP_"), true}};
        // An empty account leaves the option out altogether; the "no X-Account" rows depend on
        // that.
        if (!account.isEmpty())
            options->insert(QStringLiteral("account"), account);
        HttpRequrest::Headers* headers = nullptr;
        if (!bearer.isEmpty())
            headers = new HttpRequrest::Headers{{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + bearer}};
        requester.post(m_service.url(path), body, path, false, options, headers);
        // Keeps the event loop running while it waits, without which the answer's signals could
        // not arrive.
        if (!QTest::qWaitFor([&] { return done; }, TestWaits::kEventMs))
            answer.status = -99;
        return answer;
    }

    // Number and account are separate arguments so that a test can make the body and X-Account
    // disagree.
    Answer requestCode(const QString& mobile, const QString& account, const QString& token)
    {
        return send(kValidate, {{QStringLiteral("mobile"), mobile}, {QStringLiteral("tokenX"), token}}, account);
    }

    Answer registerWith(const QString& mobile, const QString& code, const QString& account)
    {
        return send(kAutoLogin, {{QStringLiteral("mobile"), mobile}, {QStringLiteral("smsCode"), code},
                                 {QStringLiteral("deviceId"), QStringLiteral("DEV1")}}, account);
    }

    // A code sent to the number; empty when the service refused.
    QString codeFor(const QString& mobile)
    {
        // Takes a fresh captcha token per call, since a spent one is refused.
        const Answer a = requestCode(mobile, mobile, service().captchaTokens().issue());
        // The code is read from the service's own store, which stands for the text message a user
        // would receive.
        return a.status == 0 ? service().codes().lastCode(QStringLiteral("register"), mobile) : QString();
    }

    // A known number's pending token and user id.
    QPair<QString, QString> pendingFor(const QString& mobile)
    {
        // Works for a number that already has an account; a new number would be registered here
        // and get a real access token. If no code was sent, the token comes back empty, which
        // callers check.
        const Answer a = registerWith(mobile, codeFor(mobile), mobile);
        return {a.body.value(QStringLiteral("accessToken")).toString(), a.body.value(QStringLiteral("userId")).toString()};
    }

    // `account` goes into the body, `header` becomes X-Account and `token` the bearer, so each can
    // be made wrong alone.
    Answer confirm(const QString& token, const QString& userId, const QString& account, const QString& header)
    {
        return send(kConfirm, {{QStringLiteral("userId"), userId}, {QStringLiteral("deviceId"), QStringLiteral("DEV1")},
                               {QStringLiteral("account"), account}}, header, token);
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.startSession(&error), qPrintable(error));
    }

    // Runs before each test and data row. Without a gap, several tests can request codes for the
    // known number in a row; it also undoes the 60 seconds set by sixtySecondsBetweenCodes().
    void init() { service().codes().setResendGapMs(0); }

    void codeRequestRules_data()
    {
        // Empty stands for a fresh number, picked when the row runs.
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("account"); // "=": the same number
        QTest::addColumn<int>("token");       // 0 none, 1 fresh, 2 spent
        QTest::addColumn<QString>("code");
        QTest::newRow("sent") << QString() << "=" << 1 << "0";
        QTest::newRow("no X-Account") << QString() << "" << 1 << "ACCOUNT_MISMATCH";
        QTest::newRow("X-Account of another number") << QString() << "13800000001" << 1 << "ACCOUNT_MISMATCH";
        // Has the right length but starts with 12. X-Account matches and the captcha token is
        // fresh, so only the number can be refused.
        QTest::newRow("not a mainland number") << "12000000000" << "=" << 1 << "MOBILE_INVALID";
        QTest::newRow("no captcha token") << QString() << "=" << 0 << "CAPTCHA_INVALID";
        QTest::newRow("spent captcha token") << QString() << "=" << 2 << "CAPTCHA_INVALID";
    }

    void codeRequestRules()
    {
        QFETCH(QString, mobile);
        QFETCH(QString, account);
        QFETCH(int, token);
        QFETCH(QString, code);
        // The number is settled before the account, because "=" copies it.
        if (mobile.isEmpty())
            mobile = freshNumber();
        if (account == QLatin1String("="))
            account = mobile;
        QString tokenX;
        if (token >= 1)
            tokenX = service().captchaTokens().issue();
        // Using the token up here leaves the request with one that was valid once, unlike the
        // "none" case, which sends an empty text.
        if (token == 2)
            QVERIFY(service().captchaTokens().consume(tokenX));
        // Remembered so that only notices added by this request are compared below.
        const int notices = service().notices().size();
        const Answer a = requestCode(mobile, account, tokenX);
        QCOMPARE(a.code(), code);
        QCOMPARE(a.status, code == QLatin1String("0") ? 0 : 400);
        const QString sent = service().codes().lastCode(QStringLiteral("register"), mobile);
        // A refused request must leave no code behind. Numbers here are fresh or never accepted,
        // so an older code can't blur the result.
        QCOMPARE(sent.isEmpty(), code != QLatin1String("0"));
        if (!sent.isEmpty()) {
            QVERIFY(QRegularExpression(QStringLiteral("^\\d{6}$")).match(sent).hasMatch());
            // Comparing the whole list also proves that one request makes exactly one notice.
            QCOMPARE(service().notices().mid(notices), QStringList{QStringLiteral("registration code for %1: %2").arg(mobile, sent)});
            QCOMPARE(service().runConsoleLine(QStringLiteral("reg-code ") + mobile), service().notices().last());
        }
    }

    void sixtySecondsBetweenCodes()
    {
        service().codes().setResendGapMs(60 * 1000);
        const QString mobile = freshNumber();
        QCOMPARE(requestCode(mobile, mobile, service().captchaTokens().issue()).status, 0);
        // Brings its own fresh captcha token, so the refusal can only come from the gap between
        // codes.
        const Answer again = requestCode(mobile, mobile, service().captchaTokens().issue());
        QCOMPARE(again.status, 400);
        QCOMPARE(again.code(), QStringLiteral("SEND_TOO_OFTEN"));
    }

    // A new number: an account and a login record with a token of its own; the code works once.
    void newNumberRegisters()
    {
        const QString mobile = freshNumber();
        const QString code = codeFor(mobile);
        QVERIFY(!code.isEmpty());
        // The right code under another number's X-Account is refused without being used up: the
        // next call succeeds with the same code.
        QCOMPARE(registerWith(mobile, code, kKnown).code(), QStringLiteral("ACCOUNT_MISMATCH"));
        const Answer a = registerWith(mobile, code, mobile);
        QCOMPARE(a.status, 0);
        QCOMPARE(a.body.value(QStringLiteral("isNewRegisteredUser")).toBool(), true);
        QCOMPARE(a.body.value(QStringLiteral("account")).toString(), mobile);
        const QString token = a.body.value(QStringLiteral("accessToken")).toString();
        QVERIFY(service().data().isValidToken(token));
        QCOMPARE(service().data().accountOfToken(token), mobile);
        QVERIFY(service().data().hasAccount(mobile));
        // By now the number has an account, yet the spent code is refused before the path for
        // known numbers is taken.
        const Answer twice = registerWith(mobile, code, mobile);
        QCOMPARE(twice.status, 400);
        QCOMPARE(twice.code(), QStringLiteral("SMS_CODE_INVALID"));
    }

    // Five wrong codes void the live one; a login code is no registration code.
    void codeChecks()
    {
        const QString mobile = freshNumber();
        const QString code = codeFor(mobile);
        // Picks a value sure to differ: 999999, or 999998 if the real code happens to be 999999.
        const QString wrong = code == QLatin1String("999999") ? QStringLiteral("999998") : QStringLiteral("999999");
        for (int i = 0; i < 5; ++i) {
            const Answer a = registerWith(mobile, wrong, mobile);
            QCOMPARE(a.status, 400);
            QCOMPARE(a.code(), QStringLiteral("SMS_CODE_INVALID"));
        }
        // The sixth try brings the right code and still fails, because the five wrong ones voided
        // it.
        const Answer voided = registerWith(mobile, code, mobile);
        QCOMPARE(voided.status, 400);
        // Compares the message because it names the voided state; the status alone would be the
        // same as for a wrong code.
        QCOMPARE(voided.body.value(QStringLiteral("msg")).toString(), VerificationCodes::message(VerificationCodes::Check::Voided));
        QVERIFY(!service().data().hasAccount(mobile));

        const QString other = freshNumber();
        // Put straight into the store under "login". The number has no registration code, so
        // success would mean the two purposes are mixed.
        const QString loginCode = service().codes().send(QStringLiteral("login"), other).code;
        QCOMPARE(registerWith(other, loginCode, other).status, 400);
    }

    // A known number gets a pending token: no access token, and one confirmation of that login only.
    void pendingTokenOfAKnownNumber()
    {
        const QString before = service().data().accountRecord(kKnown).value(QStringLiteral("userId")).toString();
        const Answer a = registerWith(kKnown, codeFor(kKnown), kKnown);
        QCOMPARE(a.status, 0);
        // The default is true, so a missing field fails the check instead of passing as false.
        QCOMPARE(a.body.value(QStringLiteral("isNewRegisteredUser")).toBool(true), false);
        QCOMPARE(a.body.value(QStringLiteral("userId")).toString(), before);
        QVERIFY(!a.body.contains(QStringLiteral("username")));
        const QString pending = a.body.value(QStringLiteral("accessToken")).toString();
        QVERIFY(!pending.isEmpty());
        // The pending token comes in the accessToken field, but the service's data must neither
        // accept it nor name an owner for it.
        QVERIFY(!service().data().isValidToken(pending));
        QVERIFY(service().data().accountOfToken(pending).isEmpty());

        // Refused everywhere else.
        for (const QString& path : {QStringLiteral("/middle/auth/login/info"), QStringLiteral("/middle/auth/login/assist")})
            QCOMPARE(send(path, {}, QString(), pending).status, 401);

        const Answer ok = confirm(pending, before, kKnown, kKnown);
        QCOMPARE(ok.status, 0);
        QCOMPARE(ok.body.value(QStringLiteral("account")).toString(), kKnown);
        const QString token = ok.body.value(QStringLiteral("accessToken")).toString();
        QVERIFY(service().data().isValidToken(token));
        QCOMPARE(service().data().accountOfToken(token), kKnown);
        // Looks at the request as the service received it, to confirm that the client's headers
        // were in order.
        QVERIFY(service().requests(kConfirm).last().headerProblems.isEmpty());

        // Repeats the very same arguments, so the 401 can only mean that the first confirmation
        // spent the token.
        const Answer second = confirm(pending, before, kKnown, kKnown);
        QCOMPARE(second.status, 401);
        QCOMPARE(second.body.value(QStringLiteral("msg")).toString(), QStringLiteral("登录确认已失效，请重新注册"));
    }

    void pendingTokenExpires()
    {
        // The lifetime is static and so shared by the whole process. It is short only while the
        // token is issued and is restored before the first check that could leave the test early.
        RegisterPaths::setPendingLifetimeMs(300);
        const auto pending = pendingFor(kKnown);
        RegisterPaths::setPendingLifetimeMs(5 * 60 * 1000);
        QVERIFY(!pending.first.isEmpty());
        // The lifetime is back at five minutes by now, so a 400 ms wait is enough only because the
        // token keeps the 300 ms it was issued with.
        QTest::qWait(400);
        QCOMPARE(confirm(pending.first, pending.second, kKnown, kKnown).status, 401);
    }

    // The token is bound to its login: another user id or account spends it without a login.
    void pendingTokenIsBound_data()
    {
        QTest::addColumn<QString>("userId");  // "=": the answer's
        QTest::addColumn<QString>("account"); // body "account"
        QTest::addColumn<QString>("header");  // X-Account
        QTest::addColumn<int>("status");
        QTest::newRow("other user id") << "10001" << kKnown << kKnown << 401;
        QTest::newRow("other account") << "=" << "13800000001" << "13800000001" << 401;
        // In the last two rows X-Account doesn't match the body, which gives 400 rather than 401;
        // whether the token survives that is not tested.
        QTest::newRow("X-Account of another number") << "=" << kKnown << "13800000001" << 400;
        QTest::newRow("no X-Account") << "=" << kKnown << "" << 400;
    }

    void pendingTokenIsBound()
    {
        QFETCH(QString, userId);
        QFETCH(QString, account);
        QFETCH(QString, header);
        QFETCH(int, status);
        // Each row needs its own token, since a failed try may have spent the one before.
        const auto pending = pendingFor(kKnown);
        QVERIFY(!pending.first.isEmpty());
        if (userId == QLatin1String("="))
            userId = pending.second;
        QCOMPARE(confirm(pending.first, userId, account, header).status, status);
        // The second try has the right user id, account and header. Its 401 shows that the token
        // is gone, not merely that the first values were wrong.
        if (status == 401) // spent by the failed try
            QCOMPARE(confirm(pending.first, pending.second, kKnown, kKnown).status, 401);
    }
};

// Creates the application object that the event loop in send() needs.
QTEST_MAIN(TstRegisterPaths)
#include "tst_registerpaths.moc"
