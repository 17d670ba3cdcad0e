// The service's SMS-code login paths, spoken to by the independent Python client: once against the
// service in this process, once against the program tessaly-local-service (the code read from its console,
// the captcha token asked for at its console). The same table of exchanges runs on both.
#include "LocalService.h"
#include "OneTimeTokens.h"
#include "SeedData.h"
#include "SmsLoginPaths.h"
#include "TestEnv.h"
#include "VerificationCodes.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

namespace {
const QString kSend = QStringLiteral("/middle/auth/login/verify/send");
const QString kLogin = QStringLiteral("/middle/auth/verify/login");
const QString kInfo = QStringLiteral("/middle/auth/login/info");
const QString kUser = QStringLiteral("13800000001");   // the built-in account
const QString kSecond = QStringLiteral("13900000002"); // the seeded second account
const QString kNew = QStringLiteral("13700000003");    // no account yet

// A running service as the test sees it: where it is, and its console.
class Target
{
public:
    virtual ~Target() = default;
    virtual bool start(int codeLifetimeMs, int tokenLifetimeMs, int resendGapMs = -1) = 0;
    virtual QString tokenX() = 0;
    // The code the console showed for the number since the last call; empty when none came within
    // `waitMs` (a program's console is read through a pipe).
    virtual QString consoleCode(const QString& mobile, int waitMs) = 0;
    QString base;
    QString ca;
    QString keyLine;

    QJsonObject ask(const QJsonObject& request) const
    {
        const QJsonObject plan{{QStringLiteral("base"), base},
                               {QStringLiteral("ca"), ca},
                               {QStringLiteral("key"), keyLine},
                               {QStringLiteral("requests"), QJsonArray{request}}};
        QByteArray out;
        QByteArray err;
        if (TestEnv::runPython({QStringLiteral(TESSALY_TEST_DIR "/service_client.py")}, &out, &err,
                               QJsonDocument(plan).toJson()) != 0)
            qWarning("%s", err.constData());
        return QJsonDocument::fromJson(out).array().at(0).toObject();
    }
};

QString codeInLine(const QString& line, const QString& mobile)
{
    const QString prefix = SmsLoginPaths::noticeLine(mobile, QString());
    return line.startsWith(prefix) ? line.mid(prefix.size()).trimmed() : QString();
}

class InProcess : public Target
{
public:
    explicit InProcess(const QString& stateDir) : stateDir_(stateDir) {}
    bool start(int codeLifetimeMs, int tokenLifetimeMs, int resendGapMs = -1) override
    {
        LocalService::Options o;
        o.certDir = stateDir_ + QStringLiteral("/certs");
        o.rsaKeyFile = stateDir_ + QStringLiteral("/key.pem");
        service = std::make_unique<LocalService>(o);
        if (codeLifetimeMs >= 0)
            service->codes().setLifetimeMs(codeLifetimeMs);
        if (tokenLifetimeMs >= 0)
            service->captchaTokens().setLifetimeMs(tokenLifetimeMs);
        if (resendGapMs >= 0)
            service->codes().setResendGapMs(resendGapMs);
        if (!service->start())
            return false;
        base = service->baseUrl();
        ca = service->caFile();
        keyLine = QString::fromLatin1(service->publicKeyLine());
        return true;
    }
    QString tokenX() override { return service->captchaTokens().issue(); }
    QString consoleCode(const QString& mobile, int) override
    {
        const QStringList lines = service->notices();
        QString code;
        for (int i = seen_; i < lines.size(); ++i)
            if (!codeInLine(lines.at(i), mobile).isEmpty())
                code = codeInLine(lines.at(i), mobile);
        seen_ = lines.size();
        // What the console showed is what the service keeps.
        if (!code.isEmpty() && code != service->codes().lastCode(QStringLiteral("login"), mobile))
            return QStringLiteral("console and service differ");
        return code;
    }
    std::unique_ptr<LocalService> service;

private:
    QString stateDir_;
    int seen_ = 0;
};

class Program : public Target
{
public:
    explicit Program(const QString& stateDir) : stateDir_(stateDir) {}
    ~Program() override
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            process_.waitForFinished(20000);
        }
    }
    bool start(int codeLifetimeMs, int tokenLifetimeMs, int resendGapMs = -1) override
    {
        QStringList args{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--state-dir"), stateDir_,
                         QStringLiteral("--quiet")};
        if (codeLifetimeMs >= 0)
            args << QStringLiteral("--code-lifetime-ms") << QString::number(codeLifetimeMs);
        if (tokenLifetimeMs >= 0)
            args << QStringLiteral("--tokenx-lifetime-ms") << QString::number(tokenLifetimeMs);
        if (resendGapMs >= 0)
            args << QStringLiteral("--code-resend-gap-ms") << QString::number(resendGapMs);
        process_.start(QStringLiteral(TESSALY_LOCAL_SERVICE_PROGRAM), args);
        keyLine = waitForLine(QStringLiteral("rsa_public_key: "));
        base = QStringLiteral("https://127.0.0.1:%1").arg(valueOf(QStringLiteral("port: ")));
        ca = valueOf(QStringLiteral("ca: "));
        return !keyLine.isEmpty();
    }
    QString tokenX() override
    {
        process_.write("sms-tokenx\n");
        return waitForLine(QStringLiteral("tokenX: "));
    }
    QString consoleCode(const QString& mobile, int waitMs) override
    {
        return waitForLine(SmsLoginPaths::noticeLine(mobile, QString()), waitMs);
    }

private:
    // The rest of the first line from the reading position on that begins with `prefix`.
    QString waitForLine(const QString& prefix, int timeoutMs = TestWaits::kEventMs)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            const QStringList lines = QString::fromUtf8(out_).split(QLatin1Char('\n'));
            for (int i = read_; i + 1 < lines.size(); ++i) {
                if (lines.at(i).startsWith(prefix)) {
                    read_ = i + 1;
                    return lines.at(i).mid(prefix.size()).trimmed();
                }
            }
            if (timer.elapsed() > timeoutMs || process_.state() == QProcess::NotRunning)
                return QString();
            process_.waitForReadyRead(100);
            out_ += process_.readAllStandardOutput();
        }
    }
    QString valueOf(const QString& prefix) const
    {
        for (const QString& line : QString::fromUtf8(out_).split(QLatin1Char('\n')))
            if (line.startsWith(prefix))
                return line.mid(prefix.size()).trimmed();
        return QString();
    }
    QString stateDir_;
    QProcess process_;
    QByteArray out_;
    int read_ = 0;
};

QJsonObject step(const QString& op, const QString& mobile, const QJsonObject& more = {})
{
    QJsonObject s = more;
    s.insert(QStringLiteral("op"), op);
    s.insert(QStringLiteral("mobile"), mobile);
    return s;
}
QJsonObject send(const QString& mobile, const QString& token, int status, const QString& code = QString(), const QJsonObject& more = {})
{
    QJsonObject s = step(QStringLiteral("send"), mobile, more);
    s.insert(QStringLiteral("token"), token);
    s.insert(QStringLiteral("status"), status);
    s.insert(QStringLiteral("code"), code);
    return s;
}
QJsonObject login(const QString& mobile, const QString& which, int status, const QString& code = QString(), const QJsonObject& more = {})
{
    QJsonObject s = step(QStringLiteral("login"), mobile, more);
    s.insert(QStringLiteral("smsCode"), which);
    s.insert(QStringLiteral("status"), status);
    s.insert(QStringLiteral("code"), code);
    return s;
}
QJsonObject info(const QString& mobile) { return step(QStringLiteral("info"), mobile); }
QJsonObject wait(int ms) { return step(QStringLiteral("wait"), QString(), {{QStringLiteral("ms"), ms}}); }

QString otherCode(const QString& code)
{
    return QStringLiteral("%1").arg((code.toInt() + 1) % 1000000, 6, 10, QLatin1Char('0'));
}
} // namespace

class TstSmsLoginPaths : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_state;

    void table()
    {
        QTest::addColumn<QJsonArray>("steps");
        QTest::addColumn<int>("codeLifetimeMs");  // -1: the service's default
        QTest::addColumn<int>("tokenLifetimeMs");
        QTest::addColumn<int>("resendGapMs");
        const QJsonObject toSecond{{QStringLiteral("x"), kSecond}};
        const QJsonObject noHeader{{QStringLiteral("x"), QString()}};

        QTest::newRow("code, login, the token's account")
            << QJsonArray{send(kUser, "fresh", 200), login(kUser, "sent", 200), info(kUser)} << -1 << -1 << -1;
        QTest::newRow("a new number gets an account")
            << QJsonArray{send(kNew, "fresh", 200), login(kNew, "sent", 200), info(kNew)} << -1 << -1 << -1;
        QTest::newRow("each token answers for its own account")
            << QJsonArray{send(kUser, "fresh", 200), send(kSecond, "fresh", 200), login(kSecond, "sent", 200),
                          login(kUser, "sent", 200), info(kUser), info(kSecond)}
            << -1 << -1 << -1;
        QTest::newRow("tokenX missing") << QJsonArray{send(kUser, "none", 400, "TOKENX_INVALID")} << -1 << -1 << -1;
        QTest::newRow("tokenX reused")
            << QJsonArray{send(kUser, "fresh", 200), send(kSecond, "reuse", 400, "TOKENX_INVALID")} << -1 << -1 << -1;
        QTest::newRow("tokenX expired")
            << QJsonArray{send(kUser, "stale", 400, "TOKENX_INVALID")} << -1 << 300 << -1;
        QTest::newRow("X-Account of another number")
            << QJsonArray{send(kUser, "fresh", 400, "ACCOUNT_MISMATCH", toSecond), send(kUser, "fresh", 400, "ACCOUNT_MISMATCH", noHeader),
                          send(kUser, "fresh", 200), login(kUser, "sent", 400, "ACCOUNT_MISMATCH", toSecond),
                          login(kUser, "sent", 200)}
            << -1 << -1 << -1;
        QTest::newRow("not a mainland number")
            << QJsonArray{send(QStringLiteral("12345678901"), "fresh", 400, "MOBILE_INVALID"),
                          send(QStringLiteral("1380000000"), "fresh", 400, "MOBILE_INVALID")}
            << -1 << -1 << -1;
        QTest::newRow("second send within 60 s")
            << QJsonArray{send(kUser, "fresh", 200), send(kUser, "fresh", 400, "SMS_SEND_TOO_OFTEN"),
                          send(kSecond, "fresh", 200), login(kUser, "sent", 200)}
            << -1 << -1 << -1;
        QTest::newRow("five wrong codes void the code")
            << QJsonArray{send(kUser, "fresh", 200), login(kUser, "wrong", 400, "SMS_CODE_WRONG"),
                          login(kUser, "wrong", 400, "SMS_CODE_WRONG"), login(kUser, "wrong", 400, "SMS_CODE_WRONG"),
                          login(kUser, "wrong", 400, "SMS_CODE_WRONG"), login(kUser, "wrong", 400, "SMS_CODE_WRONG"),
                          login(kUser, "sent", 400, "SMS_CODE_VOIDED")}
            << -1 << -1 << -1;
        QTest::newRow("four wrong codes, then the right one")
            << QJsonArray{send(kUser, "fresh", 200), login(kUser, "wrong", 400, "SMS_CODE_WRONG"),
                          login(kUser, "wrong", 400, "SMS_CODE_WRONG"), login(kUser, "wrong", 400, "SMS_CODE_WRONG"),
                          login(kUser, "wrong", 400, "SMS_CODE_WRONG"), login(kUser, "sent", 200)}
            << -1 << -1 << -1;
        QTest::newRow("expired code")
            << QJsonArray{send(kUser, "fresh", 200), wait(700), login(kUser, "sent", 400, "SMS_CODE_EXPIRED")} << 400 << -1 << -1;
        QTest::newRow("used code")
            << QJsonArray{send(kUser, "fresh", 200), login(kUser, "sent", 200), login(kUser, "sent", 400, "SMS_CODE_USED")}
            << -1 << -1 << -1;
        QTest::newRow("a new code replaces the earlier one")
            << QJsonArray{send(kUser, "fresh", 200), wait(500), send(kUser, "fresh", 200),
                          login(kUser, "earlier", 400, "SMS_CODE_WRONG"), login(kUser, "sent", 200)}
            << -1 << -1 << 300;
        QTest::newRow("no code sent") << QJsonArray{login(kUser, "123456", 400, "SMS_CODE_MISSING")} << -1 << -1 << -1;
    }

    void run(Target& target)
    {
        QFETCH(QJsonArray, steps);
        QFETCH(int, codeLifetimeMs);
        QFETCH(int, tokenLifetimeMs);
        QFETCH(int, resendGapMs);
        QVERIFY(target.start(codeLifetimeMs, tokenLifetimeMs, resendGapMs));
        QHash<QString, QString> codes;  // number -> code the console showed
        QHash<QString, QString> earlier; // number -> the code before it
        QHash<QString, QString> tokens; // number -> access token of its last login
        QString lastTokenX;
        for (const QJsonValue& value : steps) {
            const QJsonObject s = value.toObject();
            const QString op = s.value(QStringLiteral("op")).toString();
            const QString mobile = s.value(QStringLiteral("mobile")).toString();
            const QString x = s.contains(QStringLiteral("x")) ? s.value(QStringLiteral("x")).toString() : mobile;
            const QString label = QJsonDocument(s).toJson(QJsonDocument::Compact);
            QJsonObject request{{QStringLiteral("path"), op == QLatin1String("send") ? kSend : kLogin},
                                {QStringLiteral("account"), x}};
            if (op == QLatin1String("wait")) {
                QThread::msleep(s.value(QStringLiteral("ms")).toInt());
                continue;
            }
            if (op == QLatin1String("info")) {
                const QJsonObject answer = target.ask({{QStringLiteral("path"), kInfo}, {QStringLiteral("token"), tokens.value(mobile)}});
                QCOMPARE(answer.value(QStringLiteral("status")).toInt(), 200);
                const QJsonObject record = answer.value(QStringLiteral("json")).toObject();
                QCOMPARE(record.value(QStringLiteral("account")).toString(), mobile);
                QCOMPARE(record.value(QStringLiteral("accessToken")).toString(), tokens.value(mobile));
                continue;
            }
            if (op == QLatin1String("send")) {
                const QString token = s.value(QStringLiteral("token")).toString();
                QJsonObject body{{QStringLiteral("account"), mobile}};
                if (token == QLatin1String("fresh") || token == QLatin1String("stale"))
                    lastTokenX = target.tokenX();
                if (token == QLatin1String("stale"))
                    QThread::msleep(tokenLifetimeMs + 300);
                if (token != QLatin1String("none"))
                    body.insert(QStringLiteral("tokenX"), lastTokenX);
                request.insert(QStringLiteral("json"), body);
            } else {
                const QString which = s.value(QStringLiteral("smsCode")).toString();
                const QString code = which == QLatin1String("sent")      ? codes.value(mobile)
                                     : which == QLatin1String("earlier") ? earlier.value(mobile)
                                     : which == QLatin1String("wrong")   ? otherCode(codes.value(mobile))
                                                                         : which;
                request.insert(QStringLiteral("json"), QJsonObject{{QStringLiteral("mobile"), mobile},
                                                                   {QStringLiteral("smsCode"), code},
                                                                   {QStringLiteral("deviceId"), QStringLiteral("a1b2c3")}});
            }
            if (!x.isEmpty())
                request.insert(QStringLiteral("account"), x);
            else
                request.remove(QStringLiteral("account"));
            const QJsonObject answer = target.ask(request);
            const QJsonObject json = answer.value(QStringLiteral("json")).toObject();
            QVERIFY2(answer.value(QStringLiteral("deciphered")).toBool(), qPrintable(label));
            QCOMPARE(answer.value(QStringLiteral("status")).toInt(), s.value(QStringLiteral("status")).toInt());
            if (s.value(QStringLiteral("status")).toInt() != 200) {
                // Refusals carry their reason as text, and a message for the user.
                QVERIFY2(json.value(QStringLiteral("code")).isString(), qPrintable(label));
                QCOMPARE(json.value(QStringLiteral("code")).toString(), s.value(QStringLiteral("code")).toString());
                QVERIFY(!json.value(QStringLiteral("msg")).toString().isEmpty());
                // Nothing "sent": the refusal has been answered, so a line would be out already; the pipe
                // gets a moment.
                if (op == QLatin1String("send"))
                    QCOMPARE(target.consoleCode(mobile, 1500), QString());
                continue;
            }
            if (op == QLatin1String("send")) {
                const QString code = target.consoleCode(mobile, TestWaits::kEventMs);
                QVERIFY2(QRegularExpression(QStringLiteral("^\\d{6}$")).match(code).hasMatch(), qPrintable(code));
                if (codes.contains(mobile))
                    earlier.insert(mobile, codes.value(mobile));
                codes.insert(mobile, code);
            } else {
                QCOMPARE(json.value(QStringLiteral("account")).toString(), mobile);
                const QString token = json.value(QStringLiteral("accessToken")).toString();
                QVERIFY(!token.isEmpty());
                QVERIFY(token != tokens.value(mobile)); // every login a fresh token
                tokens.insert(mobile, token);
            }
        }
    }

private slots:
    void initTestCase()
    {
        TestEnv::prepare();
        QVERIFY(m_state.isValid());
    }

    void inProcess_data() { table(); }
    void inProcess()
    {
        InProcess target(m_state.path());
        run(target);
    }

    void program_data() { table(); }
    void program()
    {
        Program target(m_state.path());
        run(target);
    }

    // A first login of a number makes its account once; the next login finds it.
    void newAccountOnce()
    {
        InProcess target(m_state.path());
        QVERIFY(target.start(-1, -1));
        target.service->codes().setResendGapMs(0);
        QVERIFY(!target.service->data().hasAccount(kNew));
        QString userId;
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(target.ask({{QStringLiteral("path"), kSend}, {QStringLiteral("account"), kNew},
                                 {QStringLiteral("json"), QJsonObject{{QStringLiteral("account"), kNew}, {QStringLiteral("tokenX"), target.tokenX()}}}})
                         .value(QStringLiteral("status")).toInt(), 200);
            const QJsonObject record = target.ask({{QStringLiteral("path"), kLogin}, {QStringLiteral("account"), kNew},
                                                   {QStringLiteral("json"), QJsonObject{{QStringLiteral("mobile"), kNew},
                                                                                        {QStringLiteral("smsCode"), target.consoleCode(kNew, TestWaits::kEventMs)},
                                                                                        {QStringLiteral("deviceId"), QStringLiteral("d")}}}})
                                           .value(QStringLiteral("json")).toObject();
            QVERIFY(!record.value(QStringLiteral("userId")).toString().isEmpty());
            if (i == 0)
                userId = record.value(QStringLiteral("userId")).toString();
            else
                QCOMPARE(record.value(QStringLiteral("userId")).toString(), userId);
        }
        QVERIFY(target.service->data().hasAccount(kNew));
    }

    // The account a first SMS login made logs in to the IM channel with its own identity and signature;
    // any other identity, app or signature is refused.
    void newAccountLogsInToIm_data()
    {
        QTest::addColumn<QString>("userId");  // "own", "unknown", or a user id
        QTest::addColumn<QString>("appId");   // "own" or an app id
        QTest::addColumn<QString>("userSig"); // "own" or a signature
        QTest::addColumn<int>("code");
        QTest::newRow("own identity") << "own" << "own" << "own" << 0;
        QTest::newRow("wrong signature") << "own" << "own" << "local-im-signature" << 70003;
        QTest::newRow("another account's signature") << "10002" << "own" << "own" << 70003;
        QTest::newRow("another app") << "own" << "1400000002" << "own" << 70013;
        QTest::newRow("nobody's identity") << "30999" << "own" << "own" << 70013;
    }
    void newAccountLogsInToIm()
    {
        QFETCH(QString, userId);
        QFETCH(QString, appId);
        QFETCH(QString, userSig);
        QFETCH(int, code);
        InProcess target(m_state.path());
        QVERIFY(target.start(-1, -1));
        QCOMPARE(target.ask({{QStringLiteral("path"), kSend}, {QStringLiteral("account"), kNew},
                             {QStringLiteral("json"), QJsonObject{{QStringLiteral("account"), kNew}, {QStringLiteral("tokenX"), target.tokenX()}}}})
                     .value(QStringLiteral("status")).toInt(), 200);
        const QJsonObject record = target.ask({{QStringLiteral("path"), kLogin}, {QStringLiteral("account"), kNew},
                                               {QStringLiteral("json"), QJsonObject{{QStringLiteral("mobile"), kNew},
                                                                                    {QStringLiteral("smsCode"), target.consoleCode(kNew, TestWaits::kEventMs)},
                                                                                    {QStringLiteral("deviceId"), QStringLiteral("d")}}}})
                                       .value(QStringLiteral("json")).toObject();
        QVERIFY(record.value(QStringLiteral("isNewRegisteredUser")).toBool());
        const auto own = [&record](const QString& value, const char* member) {
            return value == QLatin1String("own") ? record.value(QLatin1String(member)).toString() : value;
        };
        const QJsonObject login{{QStringLiteral("sdkAppId"), own(appId, "imAppId").toDouble()},
                                {QStringLiteral("userID"), own(userId, "imUserId")},
                                {QStringLiteral("userSig"), own(userSig, "imUserSig")}};
        const QJsonObject answer = target.ask({{QStringLiteral("path"), QStringLiteral("/devservice/im/login")},
                                               {QStringLiteral("json"), login},
                                               {QStringLiteral("encipher"), false}});
        QCOMPARE(answer.value(QStringLiteral("status")).toInt(), 200);
        const QJsonObject json = answer.value(QStringLiteral("json")).toObject();
        QCOMPARE(json.value(QStringLiteral("code")).toInt(-1), code);
        QCOMPARE(json.value(QStringLiteral("session")).toString().isEmpty(), code != 0);
    }

    void helpPage_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("title");
        QTest::newRow("zh") << QStringLiteral("lang=zh") << QStringLiteral("收不到验证码？");
        QTest::newRow("en") << QStringLiteral("lang=en") << QStringLiteral("Not receiving the code?");
        QTest::newRow("none") << QString() << QStringLiteral("收不到验证码？");
    }
    void helpPage()
    {
        QFETCH(QString, query);
        QFETCH(QString, title);
        InProcess target(m_state.path());
        QVERIFY(target.start(-1, -1));
        const QJsonObject answer = target.ask({{QStringLiteral("method"), QStringLiteral("GET")},
                                               {QStringLiteral("path"), QStringLiteral("/VerificationCodeHelp?") + query}});
        QCOMPARE(answer.value(QStringLiteral("status")).toInt(), 200);
        QVERIFY(answer.value(QStringLiteral("content_type")).toString().startsWith(QStringLiteral("text/html")));
        const QString page = QString::fromUtf8(QByteArray::fromBase64(answer.value(QStringLiteral("raw_b64")).toString().toLatin1()));
        QVERIFY2(page.contains(QStringLiteral("<h1 id=\"title\">") + title + QStringLiteral("</h1>")), qPrintable(page));
    }
};

QTEST_GUILESS_MAIN(TstSmsLoginPaths)
#include "tst_smsloginpaths.moc"
