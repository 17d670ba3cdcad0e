// What the service keeps from one start to the next in its state file: logins made over real TLS by the
// independent Python client stay valid after a restart, accounts keep their ids, seeded data is seeded
// afresh, a file that is not a kept state gives the seed with a line on the console, and a second
// service on the same file writes nothing.
#include "LocalService.h"
#include "OneTimeTokens.h"
#include "SeedData.h"
#include "TestEnv.h"
#include "VerificationCodes.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
const QString kInfo = QStringLiteral("/middle/auth/login/info");
const QString kUser = QStringLiteral("13800000001"); // the built-in account
const QString kNew = QStringLiteral("13700000003");  // no account in the seed
const QString kOther = QStringLiteral("13700000004");
const QString kSeededToken = QStringLiteral("local-access-token-10001");

class Service
{
public:
    Service(const QTemporaryDir& dir, const QString& stateFile)
    {
        LocalService::Options o;
        o.certDir = dir.filePath(QStringLiteral("certs"));
        o.rsaKeyFile = dir.filePath(QStringLiteral("key.pem"));
        o.stateFile = stateFile;
        service = std::make_unique<LocalService>(o);
        started = service->start();
    }

    QJsonObject ask(const QJsonObject& request) const
    {
        const QJsonObject plan{{QStringLiteral("base"), service->baseUrl()},
                               {QStringLiteral("ca"), service->caFile()},
                               {QStringLiteral("key"), QString::fromLatin1(service->publicKeyLine())},
                               {QStringLiteral("requests"), QJsonArray{request}}};
        QByteArray out;
        QByteArray err;
        if (TestEnv::runPython({QStringLiteral(TESSALY_TEST_DIR "/service_client.py")}, &out, &err, QJsonDocument(plan).toJson()) != 0)
            qWarning("%s", err.constData());
        return QJsonDocument::fromJson(out).array().at(0).toObject();
    }

    // An SMS-code login of `mobile`: its login answer (with the new token), empty when refused.
    QJsonObject logIn(const QString& mobile) const
    {
        const QJsonObject send{{QStringLiteral("account"), mobile}, {QStringLiteral("tokenX"), service->captchaTokens().issue()}};
        if (ask({{QStringLiteral("path"), QStringLiteral("/middle/auth/login/verify/send")}, {QStringLiteral("account"), mobile},
                 {QStringLiteral("json"), send}})
                .value(QStringLiteral("status")).toInt() != 200)
            return {};
        const QJsonObject login{{QStringLiteral("mobile"), mobile},
                                {QStringLiteral("smsCode"), service->codes().lastCode(QStringLiteral("login"), mobile)},
                                {QStringLiteral("deviceId"), QStringLiteral("d1")}};
        const QJsonObject answer = ask({{QStringLiteral("path"), QStringLiteral("/middle/auth/verify/login")},
                                        {QStringLiteral("account"), mobile}, {QStringLiteral("json"), login}});
        return answer.value(QStringLiteral("status")).toInt() == 200 ? answer.value(QStringLiteral("json")).toObject() : QJsonObject();
    }

    // The status of a signed-in request with `token`, and the account it answered for.
    QPair<int, QString> info(const QString& token) const
    {
        const QJsonObject answer = ask({{QStringLiteral("path"), kInfo}, {QStringLiteral("token"), token}});
        return {answer.value(QStringLiteral("status")).toInt(),
                answer.value(QStringLiteral("json")).toObject().value(QStringLiteral("account")).toString()};
    }

    bool noticed(const QString& text) const
    {
        for (const QString& line : service->notices())
            if (line.contains(text))
                return true;
        return false;
    }

    std::unique_ptr<LocalService> service;
    bool started = false;
};

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(data), qint64(data.size()));
}
} // namespace

class TstServiceState : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir; // certificates and key, made once

private slots:
    void initTestCase()
    {
        TestEnv::prepare();
        QVERIFY(m_dir.isValid());
    }

    void loginsSurviveARestart()
    {
        QTemporaryDir home;
        const QString file = home.filePath(QStringLiteral("run/state.json"));
        QString userToken;
        QString newToken;
        QString newUserId;
        {
            Service first(m_dir, file);
            QVERIFY(first.started);
            QVERIFY(first.service->notices().isEmpty()); // no file yet: nothing to say
            const QJsonObject user = first.logIn(kUser);
            const QJsonObject created = first.logIn(kNew);
            userToken = user.value(QStringLiteral("accessToken")).toString();
            newToken = created.value(QStringLiteral("accessToken")).toString();
            newUserId = created.value(QStringLiteral("userId")).toString();
            QVERIFY(!userToken.isEmpty() && !newToken.isEmpty() && !newUserId.isEmpty());
            QVERIFY(created.value(QStringLiteral("isNewRegisteredUser")).toBool());
        }
        // Only what changed is in the file: the seeded meetings are not.
        const QJsonObject kept = QJsonDocument::fromJson(readFile(file)).object();
        QCOMPARE(kept.value(QStringLiteral("sections")).toObject().keys(), QStringList{QStringLiteral("accounts")});
        QVERIFY(kept.value(QStringLiteral("tokens")).toObject().contains(newToken));

        {
            Service second(m_dir, file);
            QVERIFY(second.started);
            QVERIFY(second.service->notices().isEmpty());
            QCOMPARE(second.info(userToken), qMakePair(200, kUser));
            QCOMPARE(second.info(newToken), qMakePair(200, kNew));
            QCOMPARE(second.info(QStringLiteral("never-issued")).first, 401);
            // The account made by the first login is the same account; the next new one gets a new id.
            const QJsonObject again = second.logIn(kNew);
            QCOMPARE(again.value(QStringLiteral("userId")).toString(), newUserId);
            const QJsonObject other = second.logIn(kOther);
            QVERIFY(!other.isEmpty());
            QVERIFY(other.value(QStringLiteral("userId")).toString() != newUserId);
            // Meetings are seeded around each start, not taken from the file.
            QCOMPARE(second.service->data().section(QStringLiteral("meetings")).keys(),
                     SeedData::defaults().value(QStringLiteral("meetings")).toObject().keys());
        }

        // Without the file (a fresh run) the tokens mean nothing.
        Service fresh(m_dir, QString());
        QVERIFY(fresh.started);
        QCOMPARE(fresh.info(newToken).first, 401);
        QCOMPARE(fresh.info(kSeededToken), qMakePair(200, kUser));
    }

    void unreadableStateStartsFromSeed_data()
    {
        QTest::addColumn<QByteArray>("content");
        const QByteArray tokens = R"("tokens": {"kept-token": "13800000001"})";
        QTest::newRow("cut short") << QByteArray(R"({"format": 1, "sections": {}, )") + tokens.left(12);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not an object") << QByteArray(R"([{"format": 1}])");
        QTest::newRow("other format") << QByteArray(R"({"format": 2, "sections": {}, "nextUserId": 20001, )") + tokens + "}";
        QTest::newRow("no sections") << QByteArray(R"({"format": 1, "nextUserId": 20001, )") + tokens + "}";
        QTest::newRow("section not an object")
            << QByteArray(R"({"format": 1, "sections": {"accounts": 7}, "nextUserId": 20001, )") + tokens + "}";
        QTest::newRow("account not a text")
            << QByteArray(R"({"format": 1, "sections": {}, "nextUserId": 20001, "tokens": {"kept-token": 1, "other": "13800000001"}})");
    }
    void unreadableStateStartsFromSeed()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir home;
        const QString file = home.filePath(QStringLiteral("state.json"));
        writeFile(file, content);
        QString token;
        {
            Service service(m_dir, file);
            QVERIFY(service.started);
            QVERIFY2(service.noticed(QStringLiteral("state file %1 is unreadable").arg(file)), qPrintable(service.service->notices().join('\n')));
            QVERIFY(service.noticed(QStringLiteral("starting from the seed")));
            // The seed, and nothing of the file.
            QCOMPARE(service.info(QStringLiteral("kept-token")).first, 401);
            QCOMPARE(service.info(kSeededToken), qMakePair(200, kUser));
            // The file is set aside as it was, and the next change is kept again.
            QCOMPARE(readFile(file + QStringLiteral(".bad")), content);
            token = service.logIn(kUser).value(QStringLiteral("accessToken")).toString();
            QVERIFY(!token.isEmpty());
        }
        Service next(m_dir, file);
        QVERIFY(next.started);
        QVERIFY(next.service->notices().isEmpty());
        QCOMPARE(next.info(token), qMakePair(200, kUser));
    }

    // Two services on one file: the second reads it, says so, and leaves it as the first writes it.
    void secondServiceWritesNothing()
    {
        QTemporaryDir home;
        const QString file = home.filePath(QStringLiteral("state.json"));
        Service first(m_dir, file);
        QVERIFY(first.started);
        const QString token = first.logIn(kUser).value(QStringLiteral("accessToken")).toString();
        QVERIFY(!token.isEmpty());

        Service second(m_dir, file);
        QVERIFY(second.started);
        QVERIFY2(second.noticed(QStringLiteral("is kept by another service")), qPrintable(second.service->notices().join('\n')));
        QCOMPARE(second.info(token).first, 200);
        const QByteArray before = readFile(file);
        const QString secondToken = second.logIn(kUser).value(QStringLiteral("accessToken")).toString();
        QVERIFY(!secondToken.isEmpty());
        QCOMPARE(readFile(file), before);
    }
};

QTEST_GUILESS_MAIN(TstServiceState)
#include "tst_servicestate.moc"
