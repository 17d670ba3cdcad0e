/*
 * Runs HTTPS posts and probes of the transfer worker against a local service, through local HTTP
 * and SOCKS5 proxies, and checks which way the traffic went. post() scripts an answer, builds the
 * option map and the URL, runs a worker with the given settings snapshot and returns its outcome.
 * The cases compare that outcome with the proxy's tunnel count or event lines and with the
 * service's request count. Service, HTTP proxies and log are shared between cases, so tunnel
 * counts are compared with a value read beforehand, and the log is searched for passwords at the
 * very end.
 */
#include "Tools/net/CurlShare.h"
#include "AppLog.h"
#include "LocalService.h"
#include "NetTestSupport.h"
#include "TestEnv.h"
#include "TinyProxy.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The test's own SOCKS5 proxy (tests/net/socks5_server.py).
class Socks5Proxy
{
public:
    // Waits after the kill, 5 seconds at the longest, so that the QProcess member is not destroyed
    // while its process is still running.
    ~Socks5Proxy()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // Succeeds once the script has printed its port as the first line of output. A line that is
    // not a number, or no line in time, makes toInt() return 0, which counts as a failed start.
    // Must run before events(), which would otherwise take the port line for an event.
    bool start(const QString& user = QString(), const QString& password = QString())
    {
        // The macro has to expand to a string literal, because it is joined to the file name at
        // compile time.
        QStringList args{QStringLiteral(TESSALY_TEST_DIR "/socks5_server.py")};
        if (!user.isEmpty())
            args << QStringLiteral("--user") << user << QStringLiteral("--password") << password;
        m_process.start(QStringLiteral("/usr/bin/python3"), args);
        if (!m_process.waitForStarted(TestWaits::kEventMs))
            return false;
        QElapsedTimer timer;
        timer.start();
        // Waits in slices of 100 ms until a whole line is there, since a single wake-up may bring
        // just part of one.
        while (!m_process.canReadLine() && timer.elapsed() < TestWaits::kEventMs)
            m_process.waitForReadyRead(100);
        m_port = m_process.readLine().trimmed().toInt();
        return m_port > 0;
    }
    int port() const { return m_port; }
    // Returns the event lines since the start, not just the new ones: each call appends to
    // m_events what has arrived. Lines already buffered are read even when the 300 ms wait brings
    // nothing new.
    QStringList events()
    {
        m_process.waitForReadyRead(300);
        while (m_process.canReadLine())
            m_events << QString::fromUtf8(m_process.readLine().trimmed());
        return m_events;
    }

private:
    QProcess m_process;
    int m_port = 0;
    QStringList m_events;
};
}  // namespace

// Transfers through a proxy: the request's own proxy text, or the application proxy when switched on;
// HTTP proxies tunnel with CONNECT, SOCKS5 proxies resolve the host name themselves. Proxy passwords
// reach the proxy and never the log.
class TestCurlProxy : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_certDir;
    std::unique_ptr<LocalService> m_service;
    TinyProxy m_open;      // no credentials
    TinyProxy m_guarded;   // user "user", password "Secr3tPw"
    // Serves both as the password of the guarded proxy and as the text that cleanupTestCase()
    // looks for in the log.
    const QString m_password = QStringLiteral("Secr3tPw");

    // One post to `path` through whatever `snapshot` and `proxyText` choose.
    TransferOutcome post(const QString& path, const RequestSnapshot& snapshot, const QString& proxyText,
                         const QString& uuid = QStringLiteral("22222222222222222222222222222222"),
                         const QString& host = QStringLiteral("127.0.0.1"))
    {
        m_service->script(path, ScriptedAnswer::ok().unenciphered());
        QVariantMap option{{"_uuid_", uuid}};
        // Tests for null, not for empty: QString() leaves the "_proxy_" key out, while QString("")
        // puts it in with an empty value. choice_data() has a row for either.
        if (!proxyText.isNull())
            option.insert(QStringLiteral("_proxy_"), proxyText);
        WorkerRun run(snapshot);
        const QString url = QStringLiteral("https://%1:%2%3").arg(host).arg(m_service->port()).arg(path);
        // The worker gets the map by address, so the map has to outlive the exchange; wait() below
        // keeps this function from returning early.
        run.start([&](CurlUtil* w) { w->post(RequestContext(), url, QByteArray("{}"), &option, nullptr); });
        if (!run.wait())
            return {};
        return run.outcome();
    }

    static RequestSnapshot appProxy(bool enabled, const QNetworkProxy& proxy)
    {
        RequestSnapshot s;
        s.proxyEnabled = enabled;
        s.appProxy = proxy;
        return s;
    }

private slots:
    void initTestCase()
    {
        AppLog::open();
        m_service = startTrustedService(m_certDir.path());
        QVERIFY(m_service);
        QVERIFY(m_open.start());
        QVERIFY(m_guarded.start(QStringLiteral("user"), m_password));
    }

    void init()
    {
        // Runs before each data row too. Both rows of proxyText() post to the same path and expect
        // exactly one request, so the second would otherwise count 2.
        m_service->clearRequests();
        // Each case starts without pooled connections, so a request through the proxy shows as a tunnel.
        CurlShare::instance()->dropConnections();
    }

    void cleanupTestCase()
    {
        const QStringList log = AppLog::lines();
        // An empty log would let the two searches below succeed without proving anything.
        QVERIFY(!log.isEmpty());
        QVERIFY(log.filter(m_password).isEmpty());
        // This is the password from socks5_data(), spelled out again; change both together or the
        // search looks for a text that was never used.
        QVERIFY(log.filter(QStringLiteral("p%2F/s;s&x")).isEmpty());
    }

    // The request's proxy text carries the exchange, with or without credentials; the phase times of a
    // tunnelled exchange are logged like any other.
    void proxyText_data()
    {
        QTest::addColumn<bool>("guarded");
        QTest::newRow("without credentials") << false;
        QTest::newRow("with credentials") << true;
    }

    void proxyText()
    {
        QFETCH(bool, guarded);
        TinyProxy& proxy = guarded ? m_guarded : m_open;
        // The proxies live through all cases, so their counts keep growing. With 3 tunnels before
        // the post, exactly 4 are expected after it.
        const int before = proxy.tunnelsTo(m_service->port(), 0);
        const QString text = guarded ? proxy.text(QStringLiteral("user:") + m_password) : proxy.text();
        // Each row has its own uuid because the log is kept between rows, and the search below
        // must find one line, not two.
        const QString uuid = guarded ? QStringLiteral("33333333333333333333333333333333")
                                     : QStringLiteral("44444444444444444444444444444444");
        const TransferOutcome outcome = post(QStringLiteral("/middle/viaproxy"), RequestSnapshot(), text, uuid);
        QCOMPARE(outcome.kind, TransferOutcome::Response);
        QCOMPARE(outcome.code, 200);
        QCOMPARE(m_service->requestCount(QStringLiteral("/middle/viaproxy")), 1);
        QCOMPARE(proxy.tunnelsTo(m_service->port(), before + 1), before + 1);
        const QRegularExpression timed(QStringLiteral("uuid=%1,dns_resolve_ms=\\d+,tcp_connect_ms=\\d+,tls_handshake_ms=\\d+,"
                                                      "request_send_start_ms=\\d+,first_byte_ms=\\d+,total_time_ms=\\d+$")
                                           .arg(uuid));
        QCOMPARE(AppLog::lines().filter(timed).size(), 1);
    }

    // The refusal has to come from the proxy: the worker reports a failure with a nonzero code,
    // and the service sees no request at all, so there was no fallback to a direct connection.
    void wrongProxyPassword()
    {
        const TransferOutcome outcome = post(QStringLiteral("/middle/refused"), RequestSnapshot(),
                                             m_guarded.text(QStringLiteral("user:wrong")));
        QCOMPARE(outcome.kind, TransferOutcome::Fail);
        QVERIFY(outcome.code != 0);
        QCOMPARE(m_service->requestCount(), 0);
    }

    // Which proxy applies: the request's text first, then the application proxy when switched on.
    void choice_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("appType");   // QNetworkProxy::ProxyType of the application proxy
        QTest::addColumn<bool>("appIsOpenProxy");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("viaProxy");

        // Held as int because the column is declared as int and Qt Test requires the streamed type
        // to match; the casts in the rows below serve the same end.
        const int http = QNetworkProxy::HttpProxy;
        QTest::newRow("switched off, no text") << false << http << true << QString() << false;
        QTest::newRow("switched on, no text") << true << http << true << QString() << true;
        QTest::newRow("switched on, empty text") << true << http << true << QString("") << true;
        QTest::newRow("switched on, no proxy type") << true << int(QNetworkProxy::NoProxy) << true << QString() << false;
        QTest::newRow("switched on, default type") << true << int(QNetworkProxy::DefaultProxy) << true << QString() << false;
        QTest::newRow("text wins over a dead application proxy") << true << http << false << "OPEN" << true;
        QTest::newRow("text while switched off") << false << http << false << "OPEN" << true;
        // A text whose scheme is not taken as a proxy does not fail the request: it is expected to
        // go out directly and get its 200.
        QTest::newRow("text with another scheme") << false << http << false << "ftp://127.0.0.1:1" << false;
    }

    void choice()
    {
        QFETCH(bool, enabled);
        QFETCH(int, appType);
        QFETCH(bool, appIsOpenProxy);
        QFETCH(QString, text);
        QFETCH(bool, viaProxy);
        // When the application proxy is not the open one, it points to a free port without a proxy
        // of this test behind it. A request sent there by mistake would not get the expected 200.
        const QNetworkProxy app(QNetworkProxy::ProxyType(appType), QStringLiteral("127.0.0.1"),
                                quint16(appIsOpenProxy ? m_open.port() : freeLoopbackPort()));
        // The port of the open proxy is known only after initTestCase(), so the table holds a
        // marker that is replaced here.
        if (text == QLatin1String("OPEN"))
            text = m_open.text();
        const int before = m_open.tunnelsTo(m_service->port(), 0);
        const TransferOutcome outcome = post(QStringLiteral("/middle/choice"), appProxy(enabled, app), text);
        QCOMPARE(outcome.kind, TransferOutcome::Response);
        QCOMPARE(outcome.code, 200);
        // The exact count catches both mistakes: with before at 5, a proxied row must give 6, and
        // a direct row must stay at 5.
        QCOMPARE(m_open.tunnelsTo(m_service->port(), before + (viaProxy ? 1 : 0)), before + (viaProxy ? 1 : 0));
    }

    // The probe uses the proxy only when it is given an option map.
    void probeProxy()
    {
        const RequestSnapshot s = appProxy(true, QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"),
                                                               quint16(m_open.port())));
        const int before = m_open.tunnelsTo(m_service->port(), 0);
        // The map stays empty on purpose: its address alone makes the difference between the two
        // probes.
        QVariantMap option;
        WorkerRun withMap(s);
        withMap.start([&](CurlUtil* w) { w->requestHeader(RequestContext(), m_service->baseUrl(), &option); });
        QVERIFY(withMap.wait());
        QCOMPARE(withMap.outcome().code, 0);
        QCOMPARE(m_open.tunnelsTo(m_service->port(), before + 1), before + 1);

        WorkerRun withoutMap(s);
        withoutMap.start([&](CurlUtil* w) { w->requestHeader(RequestContext(), m_service->baseUrl(), nullptr); });
        QVERIFY(withoutMap.wait());
        QCOMPARE(withoutMap.outcome().code, 0);
        // The count must still be the one reached by the first probe. With before at 2, the probe
        // with a map gives 3, and a 4 here would mean that the second one was tunnelled as well.
        QCOMPARE(m_open.tunnelsTo(m_service->port(), before + 2), before + 1);
    }

    // SOCKS5: the proxy gets the host name to resolve, and the credentials as typed, characters that mean
    // something in URLs included.
    void socks5_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("without credentials") << QString() << QString();
        QTest::newRow("with credentials") << QStringLiteral("u$er") << QStringLiteral("p%2F/s;s&x");
    }

    void socks5()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        Socks5Proxy proxy;
        QVERIFY(proxy.start(user, password));
        QString text = QStringLiteral("socks5://127.0.0.1:%1").arg(proxy.port());
        if (!user.isEmpty())
            text += QStringLiteral("@%1:%2").arg(user, password);
        const TransferOutcome outcome = post(QStringLiteral("/middle/socks"), RequestSnapshot(), text,
                                             QStringLiteral("55555555555555555555555555555555"),
                                             QStringLiteral("localhost"));
        QCOMPARE(outcome.kind, TransferOutcome::Response);
        QCOMPARE(outcome.code, 200);
        QCOMPARE(proxy.events(),
                 QStringList{QStringLiteral("CONNECT 3 localhost:%1 user=%2").arg(m_service->port()).arg(user)});
    }

    void socks5WrongPassword()
    {
        Socks5Proxy proxy;
        QVERIFY(proxy.start(QStringLiteral("u"), QStringLiteral("right")));
        const TransferOutcome outcome = post(QStringLiteral("/middle/socksrefused"), RequestSnapshot(),
                                             QStringLiteral("socks5://127.0.0.1:%1@u:wrong").arg(proxy.port()));
        QCOMPARE(outcome.kind, TransferOutcome::Fail);
        QVERIFY(outcome.code != 0);
        // The only event is the failed login; a CONNECT line after it would make the lists differ.
        QCOMPARE(proxy.events(), QStringList{QStringLiteral("AUTH FAILED user=u")});
        QCOMPARE(m_service->requestCount(), 0);
    }
};

// The class with Q_OBJECT is defined in a source file, so the moc output has to be included after
// it.
NET_TEST_MAIN(TestCurlProxy)
#include "tst_curlproxy.moc"
