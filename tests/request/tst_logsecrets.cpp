// Logs are uploaded, so no secret of a request or an answer may reach them. This runs requests that carry
// passwords, codes, tokens, signatures and nonces both ways (and the session's own requests, the stored
// login and a logout), then reads the enciphered log files with the independent reader and looks for
// every secret value used. A second flow carries secrets in the forms that name-based masking misses
// easily: form-encoded bodies, escaped member names, JSON held in strings, addresses with a token.
#include "ConfigFile.h"
#include "AppLog.h"
#include "Model/LoginInfoBean.h"
#include "RequestTestService.h"
#include "StaticFiles.h"
#include "Tools/net/Downloader.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/report/LogRedactor.h"
#include "Tools/report/LogReport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

class TstLogSecrets : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;
    LoginInfoBean m_user;
    QStringList m_secrets;

    static void waitIdle(const HttpRequrest& requester)
    {
        QTRY_COMPARE_WITH_TIMEOUT(requester.pendingCount(), 0, TestWaits::kEventMs);
    }

    static void verifyNoLeak(const QStringList& lines, const QStringList& secrets)
    {
        for (const QString& secret : secrets) {
            QVERIFY(secret.size() >= 6);
            const QStringList leaks = lines.filter(secret);
            QVERIFY2(leaks.isEmpty(), qPrintable(secret + QStringLiteral(" in: ") + leaks.value(0)));
        }
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.startSession(&error, true), qPrintable(error));
    }

    void noSecretReachesTheLog()
    {
        const QString path = QStringLiteral("/middle/auth/login/sms");
        const QJsonObject loginBody{{QStringLiteral("account"), QStringLiteral("13800000001")},
                                    {QStringLiteral("password"), QStringLiteral("Pw-Secret-1!")},
                                    {QStringLiteral("smsCode"), QStringLiteral("834721")},
                                    {QStringLiteral("verifyCode"), QStringLiteral("552199")},
                                    {QStringLiteral("tokenX"), QStringLiteral("tkx-9f8e7d")},
                                    {QStringLiteral("newPasswd"), QStringLiteral("NewPw-2@x")}};
        const QJsonObject loginAnswer{{QStringLiteral("code"), 0},
                                      {QStringLiteral("accessToken"), QStringLiteral("acc-answer-77aa")},
                                      {QStringLiteral("userSig"), QStringLiteral("usig-66bb")},
                                      {QStringLiteral("imUserSig"), QStringLiteral("imsig-55cc")},
                                      {QStringLiteral("nonce"), QStringLiteral("nonce-44dd")},
                                      {QStringLiteral("token"), QStringLiteral("tok-33ee")}};
        m_secrets << QStringLiteral("Pw-Secret-1!") << QStringLiteral("834721") << QStringLiteral("552199")
                  << QStringLiteral("tkx-9f8e7d") << QStringLiteral("NewPw-2@x") << QStringLiteral("acc-answer-77aa")
                  << QStringLiteral("usig-66bb") << QStringLiteral("imsig-55cc") << QStringLiteral("nonce-44dd")
                  << QStringLiteral("tok-33ee");
        QStringList aesKeys;
        HttpRequrest requester;
        connect(&requester, &HttpRequrest::response, this,
                [&](int, QByteArray, QString, QVariantMap o) {
                    if (o.contains(QStringLiteral("_aeskey_")))
                        aesKeys << o.value(QStringLiteral("_aeskey_")).toString();
                });

        // Logged out: the login itself, with the account for the identity header.
        DataCenter* dc = DataCenter::instance();
        dc->userInfo = nullptr;
        dc->setLoginStatus(0);
        m_service.service.script(path, ScriptedAnswer::json(loginAnswer));
        requester.post(m_service.url(path), loginBody, QStringLiteral("LOGIN"), true,
                       new QVariantMap{{QStringLiteral("account"), QStringLiteral("13800000001")}});
        // A failure whose body holds secrets is logged with its body.
        m_service.service.script(path, ScriptedAnswer::json(QJsonObject{{QStringLiteral("msg"), QStringLiteral("bad")},
                                                                        {QStringLiteral("token"), QStringLiteral("err-token-88")}},
                                                            500));
        m_secrets << QStringLiteral("err-token-88");
        requester.post(m_service.url(path), loginBody, QStringLiteral("LOGIN"), true);
        // A GET with secrets in its query.
        m_service.service.script(QStringLiteral("/middle/test/get"), ScriptedAnswer::ok());
        requester.get(m_service.url(QStringLiteral("/middle/test/get")),
                      QJsonObject{{QStringLiteral("passwd"), QStringLiteral("GetPw-22")}, {QStringLiteral("smsCode"), QStringLiteral("661122")}},
                      QStringLiteral("GET"), true);
        m_secrets << QStringLiteral("GetPw-22") << QStringLiteral("661122");
        waitIdle(requester);

        // Logged in: the bearer token on every request, the session's own requests and their answers.
        const QJsonObject seedUser = SeedData::defaults().value(QStringLiteral("user")).toObject();
        m_user.fromJson(seedUser);
        dc->userInfo = &m_user;
        dc->setLoginStatus(1);
        dc->saveLoginInfo();
        for (const char* key : {"accessToken", "userSig", "imUserSig", "nonce"})
            m_secrets << seedUser.value(QLatin1String(key)).toString();
        QSignalSpy nonce(dc, &DataCenter::newNonceOk);
        dc->requestPortalNonce();
        dc->requestUserInfoUpdate();
        dc->checkNetwork([](bool) {});
        m_service.service.script(path, ScriptedAnswer::json(loginAnswer));
        requester.post(m_service.url(path), loginBody, QStringLiteral("CHANGE_PASSWORD"), true);
        waitIdle(requester);
        waitIdle(*dc->requester);
        QCOMPARE(nonce.size(), 1);
        m_secrets << nonce.at(0).at(0).toString();
        QVERIFY(!m_secrets.last().isEmpty());
        dc->appLogoutCommon({});

        m_secrets += aesKeys;
        QCOMPARE(aesKeys.size(), 2); // the two POSTs answered with 200
        const QStringList lines = AppLog::lines();
        // The check means something only when the requests and answers were logged at all.
        QVERIFY(lines.filter(QStringLiteral("method:POST")).size() >= 3);
        QVERIFY(lines.filter(QStringLiteral("response:")).size() >= 3);
        QVERIFY(lines.filter(QStringLiteral("http headers:")).size() >= 3);
        QVERIFY(lines.filter(QStringLiteral("******")).size() >= 3);
        verifyNoLeak(lines, m_secrets);
    }

    void secretsInOtherForms()
    {
        DataCenter* dc = DataCenter::instance();
        dc->userInfo = nullptr;
        dc->setLoginStatus(0);
        const QString path = QStringLiteral("/middle/test/forms");
        QStringList secrets;
        HttpRequrest requester;
        int answered = 0;
        QByteArray bodies;
        connect(&requester, &HttpRequrest::response, this, [&](int, QByteArray body, QString, QVariantMap) {
            ++answered;
            bodies += body;
        });

        // A form-encoded body, both ways: as the request and as a failed answer.
        m_service.service.script(path, ScriptedAnswer::status(500, "password=err-form-9965&smsCode=err-code-4410", "text/plain"));
        requester.post(m_service.url(path), QByteArray("account=13800000002&password=Form-Pw-91&smsCode=447120&pass%77d=enc-name-3308"),
                       QStringLiteral("FORM"), true);
        secrets << QStringLiteral("err-form-9965") << QStringLiteral("err-code-4410") << QStringLiteral("Form-Pw-91")
                << QStringLiteral("447120") << QStringLiteral("enc-name-3308");
        // An answer whose member names are escaped, one with JSON held in a string, and a request body
        // holding JSON in a string.
        m_service.service.script(path, ScriptedAnswer::status(200, "{\"code\":0,\"data\":{\"access\\u0054oken\":\"esc-tok-5521\",\"\\u0070assword\":\"esc-pw-6610\"}}"));
        requester.post(m_service.url(path), QJsonObject{{QStringLiteral("q"), 1}}, QStringLiteral("ESCAPED"), true);
        m_service.service.script(path, ScriptedAnswer::ok({{QStringLiteral("data"),
            QStringLiteral("{\"accessToken\":\"inner-tok-6632\",\"more\":\"{\\\"userSig\\\":\\\"inner-sig-7743\\\"}\"}")}}));
        requester.post(m_service.url(path),
                       QJsonObject{{QStringLiteral("payload"), QStringLiteral("{\"password\":\"str-pw-8854\"}")},
                                   {QStringLiteral("link"), QStringLiteral("https://h/x?token=link-tok-2290&a=1")}},
                       QStringLiteral("INNER"), true);
        secrets << QStringLiteral("esc-tok-5521") << QStringLiteral("esc-pw-6610") << QStringLiteral("inner-tok-6632")
                << QStringLiteral("inner-sig-7743") << QStringLiteral("str-pw-8854") << QStringLiteral("link-tok-2290");
        waitIdle(requester);
        QCOMPARE(answered, 2);
        QVERIFY(bodies.contains("inner-sig-7743"));   // the owner gets the answers as they were

        // A download whose address carries a token: the line keeps its form with the value masked.
        m_service.service.files().addFile(QStringLiteral("/files/secret.bin"), QByteArray(100, 's'));
        const QString target = TestEnv::root() + QStringLiteral("/secret.bin");
        Downloader downloader;
        downloader.setSaveDialog([target](const QString&, const QString&) { return target; });
        const QUrl address(m_service.url(QStringLiteral("/files/secret.bin?token=dl-tok-1177&name=secret.bin")));
        downloader.startDownload(address, QStringLiteral("secret.bin"));
        QTRY_VERIFY(QFileInfo(target).size() == 100);
        secrets << QStringLiteral("dl-tok-1177");

        // A failed request to an address with a token: the network event log is uploaded as well.
        m_user.fromJson(SeedData::defaults().value(QStringLiteral("user")).toObject());
        dc->userInfo = &m_user;
        m_service.service.script(path, ScriptedAnswer::dropConnection());
        requester.post(m_service.url(path + QStringLiteral("?token=netlog-tok-3391&id=5")), QJsonObject{}, QStringLiteral("NETLOG"), true,
                       new QVariantMap{{QStringLiteral("_net_failed_hide_common"), true}});
        waitIdle(requester);
        dc->userInfo = nullptr;
        secrets << QStringLiteral("netlog-tok-3391");
        QFile netLog(LogReport::instance()->netLogFilePath());
        QVERIFY(netLog.open(QIODevice::ReadOnly));
        const QByteArray netLogText = netLog.readAll();
        QVERIFY2(netLogText.contains(path.toUtf8() + "?token=******&id=5"), netLogText.constData());
        verifyNoLeak({QString::fromUtf8(netLogText)}, secrets);

        const QStringList lines = AppLog::lines();
        QCOMPARE(lines.filter(QStringLiteral("Download url:") + m_service.url(QStringLiteral("/files/secret.bin?token=******&name=secret.bin"))).size(), 1);
        QVERIFY(lines.filter(QStringLiteral("account=13800000002&password=******&smsCode=******&pass%77d=******")).size() == 1);
        QVERIFY(lines.filter(QStringLiteral("\"access\\u0054oken\":\"******\"")).size() == 1);
        verifyNoLeak(lines, secrets);
    }

    // What the request and answer lines keep of a body, over TLS and through the enciphered log: the code of
    // a QR login (its status poll answers the login record) is masked both ways, and a long body is cut to
    // its first few KB with its whole size named, both ways and in the failure line of an answer.
    void loggedBodies_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("hidden");  // in no line of the log
        QTest::addColumn<QStringList>("shown");  // each in a line of the request

        const QByteArray issued = "{\"code\":0,\"msg\":\"success\",\"qrCode\":\"qr-5b1e7c90d2a4\"}";
        QTest::newRow("QR code issued") << QByteArray("{}") << issued << 200 << QStringLiteral("qr-5b1e7c90d2a4")
                                        << QStringList{QStringLiteral("\"qrCode\":\"******\"")};
        QTest::newRow("QR code polled") << QByteArray("{\"qrCode\":\"qr-77c0a4e91f3b\"}")
                                        << QByteArray("{\"code\":0,\"qrStatus\":\"WAIT_SCAN\"}") << 200
                                        << QStringLiteral("qr-77c0a4e91f3b")
                                        << QStringList{QStringLiteral("{\"qrCode\":\"******\"}"), QStringLiteral("WAIT_SCAN")};

        const auto inAll = [](const QByteArray& body) { return QStringLiteral(" ...(%1 bytes in all)").arg(body.size()); };
        const QByteArray longRequest = "{\"list\":\"" + QByteArray(300000, 'r') + "\",\"end\":\"tail-request-4711\"}";
        QTest::newRow("long request") << longRequest << QByteArray("{\"code\":0}") << 200 << QStringLiteral("tail-request-4711")
                                      << QStringList{QString::fromLatin1(longRequest.left(LogRedactor::MaxBodyBytes)) + inAll(longRequest)};
        const QByteArray longAnswer = "{\"code\":0,\"data\":\"" + QByteArray(2 << 20, 'a') + "tail-answer-9923\"}";
        QTest::newRow("long answer") << QByteArray("{}") << longAnswer << 200 << QStringLiteral("tail-answer-9923")
                                     << QStringList{QString::fromLatin1(longAnswer.left(LogRedactor::MaxBodyBytes)) + inAll(longAnswer)
                                                    + QStringLiteral(". network code:200")};
        const QByteArray longFailure = "<html>" + QByteArray(100000, 'f') + "tail-failure-3390</html>";
        QTest::newRow("long failed answer") << QByteArray("{}") << longFailure << 500 << QStringLiteral("tail-failure-3390")
                                            << QStringList{QStringLiteral("response: ") + QString::fromLatin1(longFailure.left(LogRedactor::MaxBodyBytes)) + inAll(longFailure)
                                                           + QStringLiteral(". network code:500"),
                                                           QStringLiteral("errorCode: 500.response: ") + QString::fromLatin1(longFailure.left(LogRedactor::MaxBodyBytes))
                                                           + inAll(longFailure)};
    }

    void loggedBodies()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(QString, hidden);
        QFETCH(QStringList, shown);
        DataCenter::instance()->userInfo = nullptr;
        DataCenter::instance()->setLoginStatus(0);
        const QString path = QStringLiteral("/middle/test/bodies");
        m_service.service.script(path, ScriptedAnswer::status(status, answer, "application/json"));
        HttpRequrest requester;
        QString traceId;
        QByteArray heard;
        const auto record = [&](int, QByteArray body, QString, QVariantMap o) {
            traceId = o.value(QStringLiteral("_uuid_")).toString();
            heard = body;
        };
        connect(&requester, &HttpRequrest::response, this, record);
        connect(&requester, &HttpRequrest::requestFail, this, record);
        requester.post(m_service.url(path), request, QStringLiteral("BODIES"), true,
                       new QVariantMap{{QStringLiteral("_HTTP_NET_EXCEPTION_CALLBACK_"), true},
                                       {QStringLiteral("_net_failed_hide_common"), true}});
        waitIdle(requester);
        QVERIFY(!traceId.isEmpty());
        QVERIFY(heard == answer);  // the owner gets the answer whole
        QCOMPARE(m_service.service.requests(path).last().body, request);

        const QStringList lines = AppLog::lines();
        const QStringList ofRequest = lines.filter(QStringLiteral("traceId: ") + traceId);
        QVERIFY(ofRequest.filter(QStringLiteral("method:POST")).size() == 1);
        for (const QString& text : shown)
            QVERIFY2(ofRequest.filter(text).size() == 1, qPrintable(text.left(200) + QStringLiteral(" not in: ") + ofRequest.join(QLatin1Char('\n')).left(3000)));
        for (const QString& line : ofRequest)
            QVERIFY2(line.size() < LogRedactor::MaxBodyBytes + 300, qPrintable(QString::number(line.size())));
        verifyNoLeak(lines, {hidden});
    }
};

QTEST_MAIN(TstLogSecrets)
#include "tst_logsecrets.moc"
