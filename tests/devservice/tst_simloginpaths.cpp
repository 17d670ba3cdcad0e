// The local service's SIM login paths in-process, asked by the client's request layer (TLS, enciphered
// bodies, X-Account): the token request's checks, the poll in each state of the phone, one record per
// confirmation, new numbers, the lifetime; the phone's side through the control paths (curl, plain JSON)
// and the console words; the help page.
#include "DataCenter.h"
#include "RequestTestService.h"
#include "Tools/net/HttpRequrest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {
const QString kTokenPath = QStringLiteral("/middle/auth/sim/auth/token");
const QString kPollPath = QStringLiteral("/middle/auth/sim/login");
const QString kDevice = QStringLiteral("a1b2c3d4");

struct Answer
{
    int status = -2; // 0 for HTTP 200, else the HTTP status; -1 transfer failure
    QByteArray body;
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    QString code() const { return json().value(QStringLiteral("code")).toString(); }
};

// Plain JSON over curl, trusting the service's test CA; the HTTP status and the body.
QPair<int, QByteArray> curl(const LocalService& service, const QString& path, const QByteArray& body = QByteArray())
{
    QStringList args{QStringLiteral("-s"), QStringLiteral("--cacert"), service.caFile(), QStringLiteral("-w"),
                     QStringLiteral("\n%{http_code}")};
    if (!body.isNull())
        args << QStringLiteral("-H") << QStringLiteral("Content-Type: application/json") << QStringLiteral("--data-binary")
             << QString::fromUtf8(body);
    args << service.baseUrl() + path;
    QByteArray out;
    TestEnv::runProgram(QStringLiteral("curl"), args, &out);
    const int cut = out.lastIndexOf('\n');
    return {out.mid(cut + 1).toInt(), out.left(cut)};
}
}

class TstSimLoginPaths : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;
    HttpRequrest* m_request = nullptr;

    LocalService& service() { return m_service.service; }

    Answer call(const QString& path, const QJsonObject& body, const QString& account = QString())
    {
        QSignalSpy ok(m_request, &HttpRequrest::response);
        QSignalSpy failed(m_request, &HttpRequrest::requestFail);
        auto* options = new QVariantMap;
        if (!account.isEmpty())
            options->insert(QStringLiteral("account"), account);
        options->insert(QStringLiteral("_HTTP_NET_EXCEPTION_CALLBACK_"), true);
        options->insert(QStringLiteral("_net_failed_hide_common"), true);
        m_request->post(m_service.url(path), body, QStringLiteral("T"), true, options);
        Answer answer;
        if (!QTest::qWaitFor([&] { return ok.count() + failed.count() > 0; }, TestWaits::kEventMs))
            return answer;
        const QList<QVariant> args = ok.isEmpty() ? failed.first() : ok.first();
        answer.status = args.at(0).toInt();
        answer.body = args.at(1).toByteArray();
        return answer;
    }

    QString askToken(const QString& mobile, const QString& device = kDevice)
    {
        const Answer a = call(kTokenPath, {{QStringLiteral("mobile"), mobile}, {QStringLiteral("deviceId"), device}}, mobile);
        return a.status == 0 ? QString::fromUtf8(a.body) : QString();
    }

    Answer poll(const QString& token, const QString& device = kDevice, const QString& account = QString())
    {
        return call(kPollPath, {{QStringLiteral("tempToken"), token}, {QStringLiteral("deviceId"), device}}, account);
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.startSession(&error), qPrintable(error));
        m_request = new HttpRequrest(this);
    }

    void init()
    {
        service().runConsoleLine(QStringLiteral("sim-lifetime 120"));
        // Requests left waiting by earlier cases are refused so that "last" means this case's.
        while (service().runConsoleLine(QStringLiteral("sim-refuse last")).contains(QStringLiteral("refused"))) {}
    }

    void tokenRequest_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("code"); // empty: a token
        QTest::newRow("a mainland number") << "13900000002" << "13900000002" << kDevice << "";
        QTest::newRow("a number without an account") << "15800000009" << "15800000009" << kDevice << "";
        QTest::newRow("not a mainland number") << "12000000000" << "12000000000" << kDevice << "SIM_MOBILE_INVALID";
        QTest::newRow("ten digits") << "1390000000" << "1390000000" << kDevice << "SIM_MOBILE_INVALID";
        QTest::newRow("X-Account of another number") << "13900000002" << "13800000001" << kDevice << "SIM_ACCOUNT_MISMATCH";
        QTest::newRow("no X-Account") << "13900000002" << "" << kDevice << "SIM_ACCOUNT_MISMATCH";
        QTest::newRow("no device") << "13900000002" << "13900000002" << "" << "SIM_DEVICE_MISSING";
    }

    void tokenRequest()
    {
        QFETCH(QString, mobile);
        QFETCH(QString, account);
        QFETCH(QString, device);
        QFETCH(QString, code);
        const int notices = service().notices().size();
        const Answer a = call(kTokenPath, {{QStringLiteral("mobile"), mobile}, {QStringLiteral("deviceId"), device}}, account);
        if (code.isEmpty()) {
            QCOMPARE(a.status, 0);
            // The bare token: 48 hexadecimal digits, no JSON around it.
            QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{48}$")).match(QString::fromUtf8(a.body)).hasMatch(), a.body.constData());
            QCOMPARE(service().notices().size(), notices + 1);
            QVERIFY(service().notices().last().contains(QStringLiteral("sim-confirm ") + mobile));
            QVERIFY(!service().notices().last().contains(QString::fromUtf8(a.body)));
            QCOMPARE(poll(QString::fromUtf8(a.body)).json(), QJsonObject());
        } else {
            QCOMPARE(a.status, 400);
            QCOMPARE(a.code(), code);
            QVERIFY(!a.json().value(QStringLiteral("msg")).toString().isEmpty());
            QCOMPARE(service().notices().size(), notices);
        }
    }

    void pollByPhoneState_data()
    {
        QTest::addColumn<QString>("phone");    // what the phone does, and how
        QTest::addColumn<QString>("pollDevice");
        QTest::addColumn<QString>("code");     // empty: the record; "{}": still waiting
        QTest::addColumn<QString>("thenCode"); // the next poll of the same token
        QTest::newRow("nothing yet") << "" << kDevice << "{}" << "{}";
        QTest::newRow("confirmed at the console") << "console-confirm" << kDevice << "" << "SIM_TOKEN_INVALID";
        QTest::newRow("confirmed by control path") << "path-confirm" << kDevice << "" << "SIM_TOKEN_INVALID";
        QTest::newRow("refused at the console") << "console-refuse" << kDevice << "SIM_LOGIN_REFUSED" << "SIM_TOKEN_INVALID";
        QTest::newRow("refused by control path") << "path-refuse" << kDevice << "SIM_LOGIN_REFUSED" << "SIM_TOKEN_INVALID";
        QTest::newRow("past its lifetime") << "expire" << kDevice << "SIM_LOGIN_EXPIRED" << "SIM_TOKEN_INVALID";
        QTest::newRow("asked from another device") << "console-confirm" << "other" << "SIM_DEVICE_MISMATCH" << "";
    }

    void pollByPhoneState()
    {
        QFETCH(QString, phone);
        QFETCH(QString, pollDevice);
        QFETCH(QString, code);
        QFETCH(QString, thenCode);
        const QString mobile = QStringLiteral("13900000002");
        if (phone == QLatin1String("expire"))
            QCOMPARE(service().runConsoleLine(QStringLiteral("sim-lifetime 1")), QStringLiteral("SIM login requests live 1 s"));
        const QString token = askToken(mobile);
        QVERIFY(!token.isEmpty());
        if (phone == QLatin1String("console-confirm"))
            QCOMPARE(service().runConsoleLine(QStringLiteral("sim-confirm ") + mobile), QStringLiteral("SIM login of %1 confirmed").arg(mobile));
        if (phone == QLatin1String("console-refuse"))
            QCOMPARE(service().runConsoleLine(QStringLiteral("sim-refuse last")), QStringLiteral("SIM login of %1 refused").arg(mobile));
        if (phone.startsWith(QLatin1String("path-"))) {
            const QString action = phone.mid(5);
            const auto r = curl(service(), QStringLiteral("/local/sim/") + action, QByteArray("{\"mobile\":\"last\"}"));
            QCOMPARE(r.first, 200);
            QCOMPARE(QJsonDocument::fromJson(r.second).object().value(QStringLiteral("state")).toString(),
                     action == QLatin1String("confirm") ? QStringLiteral("confirmed") : QStringLiteral("refused"));
        }
        if (phone == QLatin1String("expire"))
            QTest::qWait(1100);

        auto check = [&](const Answer& a, const QString& expected) {
            if (expected == QLatin1String("{}")) {
                QCOMPARE(a.status, 0);
                QCOMPARE(a.json(), QJsonObject());
            } else if (expected.isEmpty()) {
                QCOMPARE(a.status, 0);
                const QJsonObject record = a.json();
                QCOMPARE(record.value(QStringLiteral("account")).toString(), mobile);
                const QString accessToken = record.value(QStringLiteral("accessToken")).toString();
                QVERIFY(!accessToken.isEmpty());
                QVERIFY(service().data().isValidToken(accessToken));
                QCOMPARE(service().data().accountOfToken(accessToken), mobile);
            } else {
                QCOMPARE(a.status, 400);
                QCOMPARE(a.code(), expected);
            }
        };
        check(poll(token, pollDevice), code);
        if (!thenCode.isEmpty() || pollDevice != kDevice)
            check(poll(token), thenCode.isEmpty() ? QString() : thenCode);
    }

    void unknownToken()
    {
        QCOMPARE(poll(QStringLiteral("0123456789abcdef")).code(), QStringLiteral("SIM_TOKEN_INVALID"));
        QCOMPARE(poll(QString()).code(), QStringLiteral("SIM_TOKEN_INVALID"));
    }

    void newNumberGetsAccount()
    {
        const QString mobile = QStringLiteral("18600000007");
        QVERIFY(!service().data().hasAccount(mobile));
        const QString token = askToken(mobile);
        QVERIFY(!token.isEmpty());
        QVERIFY(service().runConsoleLine(QStringLiteral("sim-confirm ") + mobile).contains(QStringLiteral("confirmed")));
        const QJsonObject record = poll(token).json();
        QCOMPARE(record.value(QStringLiteral("account")).toString(), mobile);
        QVERIFY(record.value(QStringLiteral("isNewRegisteredUser")).toBool());
        QVERIFY(service().data().hasAccount(mobile));
    }

    void confirmPicksNewestOfNumber()
    {
        const QString first = askToken(QStringLiteral("13900000002"));
        const QString other = askToken(QStringLiteral("13800000001"));
        const QString second = askToken(QStringLiteral("13900000002"));
        QVERIFY(service().runConsoleLine(QStringLiteral("sim-confirm 13900000002")).contains(QStringLiteral("confirmed")));
        QCOMPARE(poll(first).json(), QJsonObject());
        QCOMPARE(poll(other).json(), QJsonObject());
        QVERIFY(poll(second).json().contains(QStringLiteral("accessToken")));
        // "last" is the newest waiting request of any number.
        const QString third = askToken(QStringLiteral("15800000009"));
        QVERIFY(service().runConsoleLine(QStringLiteral("sim-confirm last")).contains(QStringLiteral("15800000009")));
        QVERIFY(poll(third).json().contains(QStringLiteral("accessToken")));
    }

    void listsAndConsole()
    {
        QCOMPARE(service().runConsoleLine(QStringLiteral("sim-confirm 13700000001")),
                 QStringLiteral("no waiting SIM login request for 13700000001"));
        QVERIFY(service().runConsoleLine(QStringLiteral("sim-list")).contains(QStringLiteral("refused"))
                || service().runConsoleLine(QStringLiteral("sim-list")) == QLatin1String("no live SIM login requests"));
        QVERIFY(!askToken(QStringLiteral("13900000002")).isEmpty());
        const auto list = curl(service(), QStringLiteral("/local/sim/list"));
        QCOMPARE(list.first, 200);
        const QJsonArray requests = QJsonDocument::fromJson(list.second).array();
        QVERIFY(!requests.isEmpty());
        const QJsonObject newest = requests.last().toObject();
        QCOMPARE(newest.value(QStringLiteral("mobile")).toString(), QStringLiteral("13900000002"));
        QCOMPARE(newest.value(QStringLiteral("state")).toString(), QStringLiteral("waiting"));
        QCOMPARE(newest.value(QStringLiteral("deviceId")).toString(), kDevice);
        QVERIFY(newest.value(QStringLiteral("secondsLeft")).toInt() > 100);
        // The list never shows the tokens.
        QVERIFY(!list.second.contains("Token") && !list.second.contains("token"));
        QVERIFY(service().runConsoleLine(QStringLiteral("sim-list")).contains(QStringLiteral("13900000002 waiting")));
        // A control request for nothing waiting fails the service's way.
        QVERIFY(service().runConsoleLine(QStringLiteral("sim-refuse last")).contains(QStringLiteral("refused")));
        const auto none = curl(service(), QStringLiteral("/local/sim/confirm"), QByteArray("{\"mobile\":\"last\"}"));
        QCOMPARE(none.first, 400);
        QCOMPARE(QJsonDocument::fromJson(none.second).object().value(QStringLiteral("code")).toString(), QStringLiteral("SIM_NO_REQUEST"));
        // The words are listed by help; a bad lifetime is refused.
        const QString help = service().runConsoleLine(QStringLiteral("help"));
        for (const char* word : {"sim-confirm", "sim-refuse", "sim-list", "sim-lifetime"})
            QVERIFY2(help.contains(QLatin1String(word)), word);
        QCOMPARE(service().runConsoleLine(QStringLiteral("sim-lifetime soon")), QStringLiteral("sim-lifetime takes a number of seconds"));
    }

    void helpPage()
    {
        const auto page = curl(service(), QStringLiteral("/simpub/simquick/?isHideReturnBtn=true"));
        QCOMPARE(page.first, 200);
        QVERIFY(page.second.contains("sim-confirm"));
    }
};

QTEST_MAIN(TstSimLoginPaths)
#include "tst_simloginpaths.moc"
