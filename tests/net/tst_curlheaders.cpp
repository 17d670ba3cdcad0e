/*
 * Sends requests through CurlUtil over TLS and checks what arrives. Each transfer builds a
 * RequestSnapshot, queues a post or get on a WorkerRun, waits for the result and then looks at
 * what the receiving side saw. One LocalService is started in initTestCase() and shared, with its
 * recorded requests cleared before each test. The wire server uses the certificates from the same
 * directory, so the service has to be started first. The option map is handed over by pointer and
 * is therefore declared before the WorkerRun that uses it.
 */
#include "Tools/crypto/AesHelper.h"
#include "AppLog.h"
#include "DataCenter.h"
#include "InstallationSettings.h"
#include "LocalService.h"
#include "Model/LoginInfoBean.h"
#include "NetTestSupport.h"
#include "TestEnv.h"
#include "Tools/crypto/CryptoRSA.h"
#include "Tools/util/Utils.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

// The request headers and GET queries of the transfer worker as they arrive over TLS: at the local
// service (values, envelope, decoded query) and at a raw Python server (names and order on the wire).
class TestCurlHeaders : public QObject
{
    Q_OBJECT
private:
    // Declared before the service, so the directory with its certificates is removed only after
    // the service has been destroyed.
    QTemporaryDir m_certDir;
    std::unique_ptr<LocalService> m_service;
    // Travels in the option map as "_uuid_" and comes out as the traceId header.
    const QString m_uuid = QStringLiteral("0123456789abcdef0123456789abcdef");

    // Builds a session by hand, without touching DataCenter, so each test fixes exactly the fields
    // it is about. A loginStatus of 1 counts as logged in; the tables below treat 0 and 2 as
    // logged out. The public key comes from the service, which must already run.
    RequestSnapshot snapshot(int loginStatus, const QString& token = QString(), const QString& location = QString(),
                             const QString& language = QStringLiteral("zh-CN")) const
    {
        RequestSnapshot s;
        s.languageCode = language;
        s.loginStatus = loginStatus;
        s.accessToken = token;
        s.locationTag = location;
        s.webOrigin = QStringLiteral("https://meet.example.test");
        s.rsaPublicKey = QString::fromLatin1(m_service->publicKeyLine());
        return s;
    }

    // Posts to the wire server and returns what it saw.
    QJsonObject postToWire(const RequestSnapshot& s, QVariantMap option, QMap<QString, QString>* extra = nullptr)
    {
        WireServer wire;
        if (!wire.start(m_certDir.path()))
            return {};
        // Declared after the wire server, so the worker is stopped before its server is killed.
        WorkerRun run(s);
        const QString url = wire.baseUrl() + QStringLiteral("/middle/x");
        // The lambda captures by reference. option is this function's own copy and stays alive
        // until the WorkerRun has gone.
        run.start([&](CurlUtil* w) { w->post(RequestContext(), url, QByteArray("{}"), &option, extra); });
        // No answer gives an empty object, which the callers check first. The log gets the result
        // code and what the Python server wrote to its error output.
        if (!run.wait() || run.outcome().kind != TransferOutcome::Response) {
            qWarning("no answer: %d %s", run.outcome().code, qPrintable(wire.errorOutput()));
            return {};
        }
        return QJsonDocument::fromJson(run.outcome().body).object();
    }

private slots:
    void initTestCase()
    {
        // The log is opened before the first transfer because maskedHeaderLog() reads its lines
        // back.
        AppLog::open();
        m_service = startTrustedService(m_certDir.path());
        // If this fails, QTest does not run the tests, so they can use m_service without a check
        // of their own.
        QVERIFY(m_service);
    }

    void init() { m_service->clearRequests(); }

    // Names in sorted order (upper-case before lower-case), empty values left off, nothing added by libcurl
    // but Host, Accept and Content-Length.
    void wireOrder_data()
    {
        QTest::addColumn<int>("loginStatus");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("dkey");
        QTest::addColumn<QStringList>("expected");

        // The order is that of the code units: "OSModel" and "OSVersion" stand before "Origin"
        // because 'S' (0x53) is less than 'r' (0x72), and "X-Location" stands before "dkey"
        // because upper case comes first.
        const QStringList loggedIn = {"Accept-Language", "Authorization", "Connection", "Content-Type", "OSModel",
                                      "OSVersion", "Origin", "X-Location", "dkey", "from", "newWin", "traceId",
                                      "version"};
        // An account is given here too, but no X-Account is expected: a logged-in request
        // identifies itself by its token.
        QTest::newRow("logged in with location") << 1 << "gz-01" << "zh-CN" << "13800000000" << "k" << loggedIn;
        QStringList noLocation = loggedIn;
        noLocation.removeAll(QStringLiteral("X-Location"));
        QTest::newRow("logged in, empty location") << 1 << "" << "en-US" << "" << "k" << noLocation;
        QStringList loggedOut = noLocation;
        // The logged-out lists start from the one without X-Location, because the location is not
        // sent then even when the session has one, as in the row with "gz-01".
        loggedOut.removeAll(QStringLiteral("Authorization"));
        QStringList withAccount = loggedOut;
        // Inserting just before "dkey" keeps the list sorted, since "X-Account" comes after
        // "Origin" and before the lower-case names.
        withAccount.insert(withAccount.indexOf(QStringLiteral("dkey")), QStringLiteral("X-Account"));
        QTest::newRow("logged out with account") << 0 << "gz-01" << "zh-TW" << "13800000000" << "k" << withAccount;
        // Status 2 with an empty account: neither Authorization nor X-Account may appear.
        QTest::newRow("logged out, no account") << 2 << "" << "zh-CN" << "" << "k" << loggedOut;
        QStringList bare = loggedOut;
        bare.removeAll(QStringLiteral("Accept-Language"));
        bare.removeAll(QStringLiteral("dkey"));
        QTest::newRow("no language, no dkey") << 0 << "" << "" << "" << "" << bare;
    }

    void wireOrder()
    {
        QFETCH(int, loginStatus);
        QFETCH(QString, location);
        QFETCH(QString, language);
        QFETCH(QString, account);
        QFETCH(QString, dkey);
        QFETCH(QStringList, expected);

        // The account is put in even when it is empty, so the worker itself has to leave the empty
        // header off. An empty dkey, in contrast, is not put in at all.
        QVariantMap option{{"_uuid_", m_uuid}, {"account", account}};
        if (!dkey.isEmpty())
            option.insert(QStringLiteral("dkey"), dkey);
        const QJsonObject seen = postToWire(snapshot(loginStatus, QStringLiteral("tok"), location, language), option);
        QVERIFY(!seen.isEmpty());
        QStringList names = wireHeaderNames(seen);
        // removeAll() returns how many it took out, so this checks that each of libcurl's own
        // headers came exactly once and clears them away for the comparison below.
        for (const char* own : {"Host", "Accept", "Content-Length"})
            QCOMPARE(names.removeAll(QString::fromLatin1(own)), 1);
        // Compares the whole list, so a missing header, an extra one or a changed order fails the
        // test.
        QCOMPARE(names, expected);
        QCOMPARE(seen.value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
    }

    // Caller headers replace common ones of the same name; a lower-case name is a line of its own; an empty
    // value is not sent and removes a header libcurl would add itself.
    void callerHeaders()
    {
        // QMap compares its keys with case, so "Content-Type" and "content-type" are two entries.
        // The empty "Accept" is there to suppress the line that libcurl would send by itself.
        auto* extra = new QMap<QString, QString>{{"Content-Type", "application/json"},
                                                 {"content-type", "text/plain"},
                                                 {"X-Empty", ""},
                                                 {"Accept", ""},
                                                 {"Zed", "last"}};
        const QJsonObject seen = postToWire(snapshot(1, QStringLiteral("tok"), QStringLiteral("sh")),
                                            {{"_uuid_", m_uuid}, {"dkey", "k"}}, extra);
        QVERIFY(!seen.isEmpty());
        QStringList names = wireHeaderNames(seen);
        // Accept is deliberately not taken out here, because its absence is checked below.
        names.removeAll(QStringLiteral("Host"));
        names.removeAll(QStringLiteral("Content-Length"));
        QCOMPARE(wireHeader(seen, QStringLiteral("Content-Type")), QStringLiteral("application/json"));
        QCOMPARE(wireHeader(seen, QStringLiteral("content-type")), QStringLiteral("text/plain"));
        QVERIFY(!names.contains(QStringLiteral("X-Empty")));
        QVERIFY(!names.contains(QStringLiteral("Accept")));
        // Sorted by code unit: "Zed" < "content-type" < "dkey".
        const int lower = names.indexOf(QStringLiteral("content-type"));
        // The value check above has already shown that "content-type" is present, so lower is not
        // -1. Its neighbours prove the order: 'Z' (0x5A), 'c' (0x63), 'd' (0x64).
        QCOMPARE(names.at(lower - 1), QStringLiteral("Zed"));
        QCOMPARE(names.at(lower + 1), QStringLiteral("dkey"));
    }

    // The values at the service, with a real envelope: the service unwraps "dkey" and the account.
    void valuesAtService_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("logged in") << true;
        QTest::newRow("logged out") << false;
    }

    void valuesAtService()
    {
        QFETCH(bool, loggedIn);
        m_service->scriptPersistent(QStringLiteral("/middle/echo"), ScriptedAnswer::ok());
        // Sixteen ASCII characters make up one AES-128 key. The body is enciphered with it, and
        // the key itself travels in "dkey", wrapped with the service's public key, so that the
        // service can open the body.
        const QString aesKey = QStringLiteral("0123456789abcdef");
        const QString publicKey = QString::fromLatin1(m_service->publicKeyLine());
        QVariantMap option{{"_uuid_", m_uuid},
                           {"account", "user@example.test"},
                           {"dkey", CryptoRSA::publicEncrypt(aesKey, publicKey)}};
        const QByteArray plain = R"({"a":"b"})";
        WorkerRun run(snapshot(loggedIn ? 1 : 0, QStringLiteral("token-value"), QStringLiteral("bj-2")));
        const QString url = m_service->baseUrl() + QStringLiteral("/middle/echo");
        run.start([&](CurlUtil* w) {
            w->post(RequestContext(), url, aesEcbEncrypt(plain, aesKey, 16), &option, nullptr);
        });
        QVERIFY(run.wait());
        QCOMPARE(run.outcome().kind, TransferOutcome::Response);
        QCOMPARE(run.outcome().code, 200);
        // The pointer must come back unchanged, since it is the caller's own map and not a copy.
        QCOMPARE(run.outcome().option, &option);

        const auto seen = m_service->waitForRequest(QStringLiteral("/middle/echo"));
        QVERIFY(seen);
        // The service notes what it finds wrong with a request's headers. Joining the notes puts
        // them into the failure message.
        QVERIFY2(seen->headerProblems.isEmpty(), qPrintable(seen->headerProblems.join("; ")));
        QVERIFY(seen->enciphered);
        // The service's body is the deciphered one, so equality shows that key and body fitted
        // together.
        QCOMPARE(seen->body, plain);
        QCOMPARE(seen->header("traceId"), m_uuid.toUtf8());
        QCOMPARE(seen->header("from"), QByteArray("PC_WIN"));
        QCOMPARE(seen->header("version"), QByteArray("2.4.2"));
        QCOMPARE(seen->header("Origin"), QByteArray("https://meet.example.test"));
        QCOMPARE(seen->header("Connection"), QByteArray("keep-alive"));
        QCOMPARE(seen->header("Content-Type"), QByteArray("application/octet-stream"));
        // These two depend on the machine the test runs on, so the expected values are computed
        // here instead of written down.
        QCOMPARE(seen->header("OSVersion"), QSysInfo::kernelVersion().toUtf8());
        QCOMPARE(seen->header("OSModel"), Utils::windowsVersionText().toUtf8());
        QCOMPARE(seen->header("newWin"), QByteArray("1"));
        // The two states exclude each other's headers. Logged in, token and location are sent and
        // the account is not. Logged out, the account goes instead, and the service gives it back
        // in unwrapped form.
        if (loggedIn) {
            QCOMPARE(seen->bearerToken(), QStringLiteral("token-value"));
            QCOMPARE(seen->header("X-Location"), QByteArray("bj-2"));
            QVERIFY(!seen->hasHeader("X-Account"));
        } else {
            QCOMPARE(seen->account, QStringLiteral("user@example.test"));
            QVERIFY(!seen->hasHeader("Authorization"));
            QVERIFY(!seen->hasHeader("X-Location"));
        }
    }

    // The header log line lists every line in wire order with the token masked; the token is nowhere in
    // the log.
    void maskedHeaderLog()
    {
        const QString token = QStringLiteral("secret-token-4711");
        const RequestSnapshot s = snapshot(1, token, QStringLiteral("gz"));
        QVariantMap option{{"_uuid_", m_uuid}, {"dkey", "wrapped"}};
        // This worker sends nothing. It only builds the common headers, so the expected line
        // follows the code when a header is added, and the test stays about the log's format and
        // masking.
        CurlUtil expectedHeaders(s);
        QMap<QString, QString> map = expectedHeaders.buildHeaders(m_uuid, QString());
        // buildHeaders() is not given the option map, so the dkey that the request will carry is
        // added by hand.
        map.insert(QStringLiteral("dkey"), QStringLiteral("wrapped"));
        QStringList lines;
        // QMap iterates in ascending key order, which is also the order on the wire.
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            lines << it.key() + QStringLiteral(": ")
                    + (it.key() == QLatin1String("Authorization") ? QStringLiteral("******") : it.value());
        const QString expected = QStringLiteral("http headers: ") + lines.join(QLatin1Char(','));

        WorkerRun run(s);
        const QString url = m_service->baseUrl() + QStringLiteral("/middle/log");
        run.start([&](CurlUtil* w) { w->post(RequestContext(), url, QByteArray(), &option, nullptr); });
        QVERIFY(run.wait());
        const auto seen = m_service->waitForRequest(QStringLiteral("/middle/log"));
        QVERIFY(seen);
        // The service must still receive the real token: the masking concerns the log line and not
        // the header sent.
        QCOMPARE(seen->bearerToken(), token);

        const QStringList log = AppLog::lines();
        // Exactly one line may match. The token check below then covers all lines of the log, not
        // just this one.
        QVERIFY2(log.filter(expected).size() == 1, qPrintable(log.filter("http headers").join('\n')));
        QVERIFY(log.filter(token).isEmpty());
    }

    // The worker works from the session as it was when the request started: a logout, a new token or a
    // language switch on the GUI thread while the transfer runs changes nothing in its headers.
    void snapshotAtStart()
    {
        DataCenter* center = DataCenter::instance();
        LoginInfoBean user;
        user.accessToken = QStringLiteral("token-at-start");
        user.setProperty("xlocation", QStringLiteral("sz-9"));
        // DataCenter holds a plain pointer to this local object. It is set to null further down,
        // before the object goes out of scope.
        center->userInfo = &user;
        center->setLoginStatus(1);
        center->languageCode = QStringLiteral("en-US");
        center->serverInfo.serverBaseUrl = QString();   // falls back to the installation's web origin
        center->proxyEnabled = true;
        center->appProxy = QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 9);
        InstallationSettings::instance()->setValue(QStringLiteral("service/web_origin"), QStringLiteral("https://origin.test"));

        WorkerRun run(RequestSnapshot::capture());   // as the worker's default argument does, on this thread
        // No operation has been queued yet, so the worker is idle while its snapshot is read from
        // this thread.
        const RequestSnapshot& s = run.worker()->snapshot();
        QCOMPARE(s.accessToken, QStringLiteral("token-at-start"));
        QCOMPARE(s.locationTag, QStringLiteral("sz-9"));
        QCOMPARE(s.loginStatus, 1);
        QCOMPARE(s.languageCode, QStringLiteral("en-US"));
        QCOMPARE(s.webOrigin, QStringLiteral("https://origin.test"));
        QCOMPARE(s.clientVersion, QStringLiteral("2.4.2"));
        QCOMPARE(s.rsaPublicKey, QString::fromLatin1(m_service->publicKeyLine()));
        QVERIFY(s.proxyEnabled);
        QCOMPARE(s.appProxy.port(), quint16(9));

        // All this changes after the capture but before the request is queued. A worker that asked
        // DataCenter now would send no token, or "token-later", and "zh-CN".
        center->setLoginStatus(2);
        user.accessToken = QStringLiteral("token-later");
        center->languageCode = QStringLiteral("zh-CN");
        center->userInfo = nullptr;
        center->proxyEnabled = false;
        QVariantMap option{{"_uuid_", m_uuid}, {"_proxy_", "ftp://none"}};
        const QString url = m_service->baseUrl() + QStringLiteral("/middle/snap");
        run.start([&](CurlUtil* w) { w->post(RequestContext(), url, QByteArray(), &option, nullptr); });
        QVERIFY(run.wait());
        // The web origin and the login status are put back after the transfer has ended, so that
        // later tests do not inherit them.
        InstallationSettings::instance()->setValue(QStringLiteral("service/web_origin"), QString());
        center->setLoginStatus(0);
        const auto seen = m_service->waitForRequest(QStringLiteral("/middle/snap"));
        QVERIFY(seen);
        // The values from the capture must arrive although DataCenter has held others since before
        // the start.
        QCOMPARE(seen->bearerToken(), QStringLiteral("token-at-start"));
        QCOMPARE(seen->header("Accept-Language"), QByteArray("en-US"));
        QCOMPARE(seen->header("X-Location"), QByteArray("sz-9"));
        QCOMPARE(seen->header("Origin"), QByteArray("https://origin.test"));
    }

    // Each key and value is encoded on its own, so "&", "=", "%" and spaces in a value stay in that value;
    // the service decodes exactly the pairs that were sent.
    void queryEncoding()
    {
        // The first value holds both separators, a space and non-ASCII text, the second pair has a
        // space in its key, and the third holds "%", "+" and "#".
        const QList<QPair<QString, QString>> items = {{"name", "a&b=c d 中文"}, {"x y", "1"}, {"p", "100%+#"}};
        const QString query = CurlUtil::encodeQuery(items);
        // Within a value "&" becomes %26, "=" becomes %3D and a space becomes %20, not "+". A
        // literal "+" becomes %2B. The "&" and "=" that stay bare are the ones that join the
        // pairs.
        QCOMPARE(query, QStringLiteral("name=a%26b%3Dc%20d%20%E4%B8%AD%E6%96%87&x%20y=1&p=100%25%2B%23"));
        QVariantMap option{{"_uuid_", m_uuid}};
        WorkerRun run(snapshot(1, QStringLiteral("t")));
        const QString url = m_service->baseUrl() + QStringLiteral("/middle/q?") + query;
        run.start([&](CurlUtil* w) { w->get(RequestContext(), url, &option); });
        QVERIFY(run.wait());
        QCOMPARE(run.outcome().kind, TransferOutcome::Response);
        const auto seen = m_service->waitForRequest(QStringLiteral("/middle/q"));
        QVERIFY(seen);
        QCOMPARE(seen->method, QStringLiteral("GET"));
        // The query must arrive byte for byte: a second encoding in the worker would turn %26 into
        // %2526.
        QCOMPARE(seen->query, query);
        QCOMPARE(seen->queryItems, items);
        // The option map holds no dkey, and the worker must not add one of its own.
        QVERIFY(!seen->hasHeader("dkey"));
        QVERIFY(seen->headerProblems.isEmpty());
    }

    // Characters that cannot stand in a URL are encoded by the worker; what is encoded already stays.
    void rawUrlCharacters()
    {
        QVariantMap option{{"_uuid_", m_uuid}};
        WorkerRun run(snapshot(0));
        // Mixes raw characters with a finished escape: spaces, a Chinese character, quotes and
        // angle brackets on one side, %26 on the other.
        const QString url = m_service->baseUrl() + QStringLiteral("/middle/raw?k=v w 中&e=%26&q=\"<>\"");
        run.start([&](CurlUtil* w) { w->get(RequestContext(), url, &option); });
        QVERIFY(run.wait());
        const auto seen = m_service->waitForRequest(QStringLiteral("/middle/raw"));
        QVERIFY(seen);
        // The raw space becomes %20 and the quote %22, while the given %26 stays as it is.
        // Decoded, e is therefore "&" and not "%26".
        QCOMPARE(seen->query, QStringLiteral("k=v%20w%20%E4%B8%AD&e=%26&q=%22%3C%3E%22"));
        const QList<QPair<QString, QString>> items = {{"k", "v w 中"}, {"e", "&"}, {"q", "\"<>\""}};
        QCOMPARE(seen->queryItems, items);
    }
};

// Used instead of QTEST_MAIN because libcurl's global set-up has to run once, before worker
// threads use the library.
NET_TEST_MAIN(TestCurlHeaders)
#include "tst_curlheaders.moc"
