// The body envelope: the per-request key, what goes over the wire (read back with the openssl command
// under the service's private key), and answers that are plain, broken or under another key.
#include "Tools/crypto/AesHelper.h"
#include "AppLog.h"
#include "RequestTestService.h"
#include "Tools/crypto/BodyCipher.h"
#include "Tools/crypto/BodyKeyStock.h"
#include "Tools/net/HttpRequrest.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <ctime>

namespace {
struct Answer
{
    bool ok = false;
    int code = 0;
    QByteArray body;
    QVariantMap option;
};

// Runs one request and returns what its owner received (nothing: ok false, code 0, empty body).
template <typename Start>
QList<Answer> run(Start start)
{
    HttpRequrest requester;
    QList<Answer> answers;
    QObject::connect(&requester, &HttpRequrest::response,
                     [&](int c, QByteArray b, QString, QVariantMap o) { answers.append({true, c, b, o}); });
    QObject::connect(&requester, &HttpRequrest::requestFail,
                     [&](int c, QByteArray b, QString, QVariantMap o) { answers.append({false, c, b, o}); });
    start(requester);
    if (!QTest::qWaitFor([&] { return requester.pendingCount() == 0; }, TestWaits::kEventMs))
        qWarning("request did not finish");
    return answers;
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}
}

class TstRequestEnvelope : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.startSession(&error), qPrintable(error));
    }

    void init()
    {
        m_service.service.clearScripts();
        m_service.service.clearRequests();
    }

    void keyIsUuidDigitsThenDayAndTime()
    {
        const QDateTime at(QDate(2024, 5, 3), QTime(9, 5, 7));
        const QString first = BodyCipher::makeKey(at);
        const QString second = BodyCipher::makeKey(at);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{8}03090507$")).match(first).hasMatch());
        QCOMPARE(second.right(8), first.right(8));
        QVERIFY(second.left(8) != first.left(8));
        QCOMPARE(BodyCipher::makeKey(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58))).right(8), QStringLiteral("31235958"));
    }

    // A key of now carries the local day and time of the zone the program last read, as Qt shows it.
    void keyOfNowCarriesTheLocalTime_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("UTC") << QByteArray("UTC");
        QTest::newRow("Shanghai") << QByteArray("Asia/Shanghai");
        QTest::newRow("New York") << QByteArray("America/New_York");
        QTest::newRow("Kathmandu") << QByteArray("Asia/Kathmandu");
    }

    void keyOfNowCarriesTheLocalTime()
    {
        QFETCH(QByteArray, zone);
        const QByteArray saved = qgetenv("TZ");
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", zone);
        tzset();
        const QString before = QDateTime::currentDateTime().toString(QStringLiteral("ddhhmmss"));
        const QString key = BodyCipher::makeKey();
        const QString after = QDateTime::currentDateTime().toString(QStringLiteral("ddhhmmss"));
        if (hadZone)
            qputenv("TZ", saved);
        else
            qunsetenv("TZ");
        tzset();
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{8}[0-9]{8}$")).match(key).hasMatch(), qPrintable(key));
        QVERIFY2(key.right(8) == before || key.right(8) == after, qPrintable(key + QLatin1Char(' ') + before));
        QVERIFY(BodyCipher::makeKey().left(8) != key.left(8));
    }

    // The stock is topped up once half of it is used, not after every request, and back to full.
    void stockIsToppedUpWhenHalfIsUsed()
    {
        BodyKeyStock* stock = BodyKeyStock::instance();
        const QString publicKey = QString::fromLatin1(m_service.service.publicKeyLine());
        stock->take(publicKey);
        stock->topUp();
        QCOMPARE(stock->waiting(), BodyKeyStock::Size);
        QVERIFY(!stock->runningLow());
        QSet<QString> taken;
        for (int i = 0; i < BodyKeyStock::Size / 2 - 1; ++i)
            taken.insert(stock->take(publicKey).text);
        QVERIFY(!stock->runningLow());
        taken.insert(stock->take(publicKey).text);
        QVERIFY(stock->runningLow());
        QCOMPARE(taken.size(), BodyKeyStock::Size / 2);

        // A request's end with the stock low has an idle transfer thread fill it; the requests after it
        // take from the stock without a top-up until it is low again.
        const QString path = QStringLiteral("/middle/test/stock");
        m_service.service.setHandler(QStringLiteral("POST"), path, [](const RecordedRequest& r) {
            return ScriptedAnswer::json(QJsonObject{{QStringLiteral("echo"), r.json()}});
        });
        const auto request = [&] {
            const QList<Answer> answers = run([&](HttpRequrest& r) { r.post(m_service.url(path), QJsonObject(), QStringLiteral("s"), true); });
            return answers.size() == 1 && answers.at(0).ok && answers.at(0).code == 0;
        };
        QVERIFY(request());
        QTRY_COMPARE(stock->waiting(), BodyKeyStock::Size);
        for (int i = 1; i < BodyKeyStock::Size / 2; ++i) {
            QVERIFY(request());
            QCOMPARE(stock->waiting(), BodyKeyStock::Size - i);
        }
    }

    void cipherLengthRoundsUpToWholeBlocks_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<int>("size");
        QTest::newRow("empty object, indented") << QJsonDocument(QJsonObject()).toJson() << 16;
        QTest::newRow("one block exactly") << QByteArray(16, 'x') << 32;
        QTest::newRow("seventeen") << QByteArray(17, 'x') << 32;
    }

    void cipherLengthRoundsUpToWholeBlocks()
    {
        QFETCH(QByteArray, plain);
        QFETCH(int, size);
        QVariantMap option;
        const QByteArray cipher = BodyCipher::encrypt(plain, &option, QString::fromLatin1(m_service.service.publicKeyLine()));
        QCOMPARE(cipher.size(), size);
        QCOMPARE(option.value(QStringLiteral("_aeskey_")).toString().size(), 16);
        QCOMPARE(option.value(QStringLiteral("dkey")).toString().size(), 172);
        QCOMPARE(BodyCipher::decrypt(cipher, option), plain);
    }

    void unusableServiceKeySendsNoDkey()
    {
        QVariantMap option;
        BodyCipher::encrypt("{}", &option, QStringLiteral("not a key"));
        QVERIFY(option.value(QStringLiteral("dkey")).toString().isEmpty());
        QCOMPARE(option.value(QStringLiteral("_aeskey_")).toString().size(), 16);
    }

    // What the client sends comes apart with standard tools: the key with openssl's RSA decryption under
    // the service's private key, the body with openssl's AES-128-ECB.
    void opensslReadsTheEnvelope()
    {
        const QString path = QStringLiteral("/middle/test/envelope");
        m_service.service.script(path, ScriptedAnswer::ok());
        const QJsonObject body{{QStringLiteral("meetingTheme"), QStringLiteral("周会 weekly")},
                               {QStringLiteral("attendees"), QJsonArray{1, 2, 3}},
                               {QStringLiteral("nested"), QJsonObject{{QStringLiteral("a"), true}}}};
        const QList<Answer> answers = run([&](HttpRequrest& r) { r.post(m_service.url(path), body, QStringLiteral("e"), true); });
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers.at(0).code, 0);
        const QString key = answers.at(0).option.value(QStringLiteral("_aeskey_")).toString();

        const RecordedRequest sent = m_service.service.requests(path).at(0);
        QVERIFY(sent.enciphered);
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/octet-stream"));
        const QString dir = TestEnv::root();
        QVERIFY(writeFile(dir + QStringLiteral("/dkey.bin"), QByteArray::fromBase64(sent.header("dkey"))));
        QVERIFY(writeFile(dir + QStringLiteral("/body.bin"), sent.rawBody));

        QByteArray out;
        QByteArray err;
        QCOMPARE(TestEnv::runProgram(QStringLiteral("openssl"),
                                     {QStringLiteral("pkeyutl"), QStringLiteral("-decrypt"), QStringLiteral("-inkey"),
                                      RequestTestService::keyFile(), QStringLiteral("-pkeyopt"), QStringLiteral("rsa_padding_mode:pkcs1"),
                                      QStringLiteral("-in"), dir + QStringLiteral("/dkey.bin")},
                                     &out, &err),
                 0);
        QCOMPARE(QString::fromLatin1(out), key);

        QCOMPARE(TestEnv::runProgram(QStringLiteral("openssl"),
                                     {QStringLiteral("enc"), QStringLiteral("-d"), QStringLiteral("-aes-128-ecb"), QStringLiteral("-K"),
                                      QString::fromLatin1(out.toHex()), QStringLiteral("-in"), dir + QStringLiteral("/body.bin")},
                                     &out, &err),
                 0);
        // The indented serialisation of the body, byte for byte.
        QCOMPARE(out, QJsonDocument(body).toJson());
    }

    // Idle transfer threads wrap keys ahead; still every request, also in bursts, has a key of its own,
    // and the service reads each body under the key its header carries and answers under it.
    void keysMadeAheadServeOneRequestEach()
    {
        const QString path = QStringLiteral("/middle/test/keys");
        m_service.service.setHandler(QStringLiteral("POST"), path, [](const RecordedRequest& r) {
            return ScriptedAnswer::json(QJsonObject{{QStringLiteral("echo"), r.json()}});
        });
        run([&](HttpRequrest& r) { r.post(m_service.url(path), QJsonObject(), QStringLiteral("k"), true); });
        QTRY_VERIFY(BodyKeyStock::instance()->waiting() > 0);

        constexpr int kRounds = 3;
        constexpr int kBurst = 12;
        QSet<QString> keys;
        QSet<QString> wrapped;
        for (int round = 0; round < kRounds; ++round) {
            const QList<Answer> answers = run([&](HttpRequrest& r) {
                for (int i = 0; i < kBurst; ++i)
                    r.post(m_service.url(path), QJsonObject{{QStringLiteral("n"), round * kBurst + i}}, QStringLiteral("k"), true);
            });
            QCOMPARE(answers.size(), kBurst);
            for (const Answer& a : answers) {
                QVERIFY(a.ok);
                QCOMPARE(a.code, 0);
                QVERIFY(QJsonDocument::fromJson(a.body).object().value(QStringLiteral("echo")).toObject().contains(QStringLiteral("n")));
                keys.insert(a.option.value(QStringLiteral("_aeskey_")).toString());
                wrapped.insert(a.option.value(QStringLiteral("dkey")).toString());
            }
        }
        QCOMPARE(keys.size(), kRounds * kBurst);
        QCOMPARE(wrapped.size(), kRounds * kBurst);
        const auto seen = m_service.service.requests(path);
        QSet<QByteArray> sentKeys;
        for (const RecordedRequest& r : seen)
            sentKeys.insert(r.header("dkey"));
        QCOMPARE(sentKeys.size(), seen.size());
    }

    // An answer to a request that was not enciphered is handed on as received, even when it would happen
    // to decipher under a key of zero bytes.
    void plainAnswersPassThrough()
    {
        const QString path = QStringLiteral("/middle/test/plain");
        const QByteArray lookalike = aesEcbEncrypt(R"({"code":0,"msg":"hidden"})", QString(), 16);
        m_service.service.script(path, ScriptedAnswer::status(200, lookalike, "application/octet-stream").unenciphered());
        const QList<Answer> answers = run([&](HttpRequrest& r) { r.get(m_service.url(path), QJsonObject(), QStringLiteral("p"), true); });
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers.at(0).code, 0);
        QCOMPARE(answers.at(0).body, lookalike);

        // A gateway's plain error page to an enciphered request passes through too.
        m_service.service.script(path, ScriptedAnswer::status(502, "<html>Bad Gateway</html>", "text/html").unenciphered());
        const QList<Answer> failed = run([&](HttpRequrest& r) { r.post(m_service.url(path), QJsonObject(), QStringLiteral("p"), true); });
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.at(0).code, 502);
        QCOMPARE(failed.at(0).body, QByteArray("<html>Bad Gateway</html>"));
    }

    // A plain text answer of whole blocks deciphers under about one key in 256 with a padding that looks
    // valid; what comes out is no text, and the answer is handed on as received.
    void plainTextOfWholeBlocksIsNotDeciphered()
    {
        const QByteArray plain = QByteArray("x").repeated(1 << 16);
        int lookalikes = 0;
        for (int i = 0; i < 16384 && lookalikes < 3; ++i) {
            const QString key = BodyCipher::makeKey(QDateTime::currentDateTime());
            if (aesEcbDecrypt(plain, key, 16) == plain)
                continue; // the usual case: the padding is refused
            ++lookalikes;
            QCOMPARE(BodyCipher::decrypt(plain, QVariantMap{{BodyCipher::aesKeyOption, key}}), plain);
            // An enciphered answer under that key still comes apart.
            QVariantMap option;
            const QByteArray cipher = BodyCipher::encryptUnder(plain, &option, key, QString());
            QCOMPARE(BodyCipher::decrypt(cipher, option), plain);
        }
        QCOMPARE(lookalikes, 3);
    }

    void brokenAnswers_data()
    {
        QTest::addColumn<int>("kind"); // 0 dropped, 1 garbage wire, 2 garbage body, 3 wrong key
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("code");
        QTest::newRow("dropped connection") << 0 << false << -1;
        QTest::newRow("garbage instead of HTTP") << 1 << false << -1;
        QTest::newRow("garbage body") << 2 << true << 0;
        QTest::newRow("answer under another key") << 3 << true << 0;
    }

    void brokenAnswers()
    {
        QFETCH(int, kind);
        QFETCH(bool, ok);
        QFETCH(int, code);
        const QString path = QStringLiteral("/middle/test/broken");
        const QJsonObject plain{{QStringLiteral("code"), 0}, {QStringLiteral("msg"), QStringLiteral("success")}};
        const ScriptedAnswer answers[] = {ScriptedAnswer::dropConnection(), ScriptedAnswer::garbageWire(),
                                          ScriptedAnswer::garbageBody(61), ScriptedAnswer::json(plain).underWrongKey()};
        m_service.service.script(path, answers[kind]);
        const QList<Answer> got = run([&](HttpRequrest& r) {
            r.post(m_service.url(path), QJsonObject{{QStringLiteral("x"), 1}}, QStringLiteral("b"), true,
                   new QVariantMap{{QStringLiteral("_HTTP_NET_EXCEPTION_CALLBACK_"), true}, {QStringLiteral("_net_failed_hide_"), true}});
        });
        QCOMPARE(got.size(), 1);
        QCOMPARE(got.at(0).ok, ok);
        QCOMPARE(got.at(0).code, code);
        if (ok) {
            // What does not decipher reaches the owner as it came, and it is no answer object.
            QVERIFY(!QJsonDocument::fromJson(got.at(0).body).isObject());
            QVERIFY(!got.at(0).body.isEmpty());
        } else {
            QCOMPARE(QJsonDocument::fromJson(got.at(0).body).object().value(QStringLiteral("code")).toString(), QStringLiteral("-1"));
        }
    }
};

QTEST_MAIN(TstRequestEnvelope)
#include "tst_requestenvelope.moc"
