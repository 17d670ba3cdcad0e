// Where the bytes of requests travel: against the local HTTPS service, whose connection and handshake
// counts tell new connections and full TLS handshakes from reused ones. Sequential and concurrent requests
// reuse kept-alive connections; logout and a change of the proxy settings start on fresh ones; a proxied
// connection (Debian's tinyproxy) and a direct one are never mixed up; a cancelled transfer, a restarted
// service and a server with an unknown CA on a known address do not disturb or loosen the next request.
#include "Tools/net/CurlShare.h"
#include "AppLog.h"
#include "InstallationSettings.h"
#include "RequestTestService.h"
#include "TinyProxy.h"
#include "Tools/net/CurlUtil.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestSnapshot.h"
#include "Tools/net/TlsTrust.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <openssl/x509.h>

#include <memory>
#include <thread>

namespace {
const QString kEcho = QStringLiteral("/middle/test/echo");
const QString kSlow = QStringLiteral("/middle/test/slow");
const QString kUpload = QStringLiteral("/middle/test/upload");

using Counts = LocalService::ConnectionCounts;

void echoOn(LocalService& service)
{
    service.setHandler(QStringLiteral("POST"), kEcho, [](const RecordedRequest& r) {
        return ScriptedAnswer::ok({{QStringLiteral("echo"), r.json()}});
    });
    service.setHandler(QStringLiteral("POST"), kSlow, [](const RecordedRequest& r) {
        return ScriptedAnswer::ok({{QStringLiteral("echo"), r.json()}}).delayed(3000);
    });
    service.setHandler(QStringLiteral("POST"), kUpload, [](const RecordedRequest& r) {
        return ScriptedAnswer::ok({{QStringLiteral("parts"), r.parts.size()}});
    });
}

// What one request object delivered, by the number each request carried.
struct Answers
{
    QMap<int, int> echoed;   // number sent -> number echoed back (-1: failed)
    int failures = 0;

    void watch(HttpRequrest* requester, QObject* context)
    {
        QObject::connect(requester, &HttpRequrest::response, context, [this](int code, QByteArray body, QString tag) {
            const int echoed = QJsonDocument::fromJson(body).object().value(QStringLiteral("echo")).toObject()
                                   .value(QStringLiteral("n")).toInt(-1);
            this->echoed.insert(tag.toInt(), code == 0 ? echoed : -1);
        });
        QObject::connect(requester, &HttpRequrest::requestFail, context, [this](int, QByteArray, QString tag) {
            ++failures;
            echoed.insert(tag.toInt(), -1);
        });
    }
};

// Runs one worker operation on the test's thread and keeps its outcome.
struct DirectRun
{
    CurlUtil worker{RequestSnapshot::capture()};
    bool answered = false;
    int code = 0;   // HTTP status, or the libcurl result code of a failure
    QByteArray body;

    DirectRun()
    {
        QObject::connect(&worker, &CurlUtil::response, [this](int status, QByteArray b) {
            answered = true;
            code = status;
            body = b;
        });
        QObject::connect(&worker, &CurlUtil::requestFail, [this](int curlCode) {
            answered = false;
            code = curlCode;
        });
    }
};

int freePort()
{
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}
}  // namespace

class TstConnectionReuse : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;

    // One request through a request object of its own (as pages have); the number echoed back.
    int echo(int n, QVariantMap* option = nullptr, const QString& base = QString())
    {
        HttpRequrest requester;
        Answers answers;
        answers.watch(&requester, this);
        requester.post((base.isEmpty() ? m_service.service.baseUrl() : base) + kEcho,
                       QJsonObject{{QStringLiteral("n"), n}}, QString::number(n), true, option);
        if (!QTest::qWaitFor([&] { return answers.echoed.contains(n); }, TestWaits::kEventMs))
            return -2;
        return answers.echoed.value(n);
    }

    Counts counts() const { return m_service.service.connectionCounts(); }

    // Starts from an empty pool and zero counts.
    void freshStart()
    {
        CurlShare::instance()->dropConnections();
        QTRY_COMPARE(m_service.service.openConnections(), 0);
        m_service.service.resetConnectionCounts();
    }

    // A service of its own on a fixed port, with the certificates of `certDir` (the main service's CA is
    // trusted by the installation when certDir is its folder).
    static std::unique_ptr<LocalService> serviceOnPort(int port, const QString& certDir, int keepAliveSeconds = 5)
    {
        LocalService::Options o = RequestTestService::options();
        o.port = port;
        o.certDir = certDir;
        o.keepAliveSeconds = keepAliveSeconds;
        auto service = std::make_unique<LocalService>(o);
        QString error;
        if (!service->start(&error)) {
            qWarning("service on port %d: %s", port, qPrintable(error));
            return nullptr;
        }
        echoOn(*service);
        return service;
    }

    QString trustedCertDir() const { return QFileInfo(m_service.service.caFile()).absolutePath(); }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.startSession(&error), qPrintable(error));
        echoOn(m_service.service);
    }

    void init()
    {
        DataCenter::instance()->proxyEnabled = false;
        m_service.service.clearRequests();
        freshStart();
    }

    void sequentialRequestsUseOneConnection()
    {
        for (int n = 0; n < 20; ++n)
            QCOMPARE(echo(n), n);
        const Counts c = counts();
        QCOMPARE(c.accepted, 1);
        QCOMPARE(c.fullHandshakes, 1);
        QCOMPARE(c.resumedHandshakes, 0);
        QCOMPARE(m_service.service.requestCount(kEcho), 20);
    }

    // Requests that take turns between two servers keep one connection to each: a handle is only taken
    // again for the server it is connected to.
    void serversTakingTurnsKeepTheirConnections()
    {
        std::unique_ptr<LocalService> other = serviceOnPort(freePort(), trustedCertDir());
        QVERIFY(other);
        const QString mine = m_service.service.baseUrl();
        for (int n = 0; n < 12; ++n)
            QCOMPARE(echo(n, nullptr, n % 2 ? other->baseUrl() : mine), n);
        QCOMPARE(counts().accepted, 1);
        QCOMPARE(other->connectionCounts().accepted, 1);
        QCOMPARE(m_service.service.requestCount(kEcho), 6);
        QCOMPARE(other->requestCount(kEcho), 6);
    }

    void concurrentRequestsUseNoMoreConnectionsThanInFlight()
    {
        constexpr int kCount = 20;
        QCOMPARE(echo(-5), -5);
        HttpRequrest requester;
        Answers answers;
        answers.watch(&requester, this);
        for (int n = 0; n < kCount; ++n)
            requester.post(m_service.url(kEcho), QJsonObject{{QStringLiteral("n"), n}}, QString::number(n), true);
        QTRY_COMPARE_WITH_TIMEOUT(answers.echoed.size(), kCount, 30000);
        for (int n = 0; n < kCount; ++n)
            QCOMPARE(answers.echoed.value(n), n);
        const Counts c = counts();
        QVERIFY2(c.accepted >= 1 && c.accepted <= kCount, qPrintable(QString::number(c.accepted)));
        // Every connection made a handshake the service saw through; sessions held by the pool may be
        // resumed (libcurl keeps one per host, and TLS 1.3 tickets are meant for one use, so connections
        // opened at the same moment may not all resume).
        QCOMPARE(c.fullHandshakes + c.resumedHandshakes, c.accepted);

        // The next burst finds the connections kept alive.
        const int before = c.accepted;
        for (int n = kCount; n < 2 * kCount; ++n)
            requester.post(m_service.url(kEcho), QJsonObject{{QStringLiteral("n"), n}}, QString::number(n), true);
        QTRY_COMPARE_WITH_TIMEOUT(answers.echoed.size(), 2 * kCount, 30000);
        for (int n = kCount; n < 2 * kCount; ++n)
            QCOMPARE(answers.echoed.value(n), n);
        QVERIFY(counts().accepted <= before + kCount);
        QCOMPARE(answers.failures, 0);
    }

    void logoutStartsOnFreshConnections()
    {
        QCOMPARE(echo(1), 1);
        QCOMPARE(echo(2), 2);
        QCOMPARE(counts().accepted, 1);
        DataCenter::instance()->appLogoutCommon({});
        QCOMPARE(echo(3), 3);
        const Counts c = counts();
        QCOMPARE(c.accepted, 2);
        // The TLS sessions went too: the new connection makes a full handshake.
        QCOMPARE(c.fullHandshakes, 2);
        QCOMPARE(c.resumedHandshakes, 0);
    }

    // A request through the proxy (option "_proxy_" or the application proxy) and a direct one each find
    // their own connection; the service sees one connection per route.
    void proxiedAndDirectNeverShare()
    {
        TinyProxy proxy;
        QVERIFY(proxy.start());
        const int port = m_service.service.port();
        auto viaProxy = [&] { return new QVariantMap{{QStringLiteral("_proxy_"), proxy.text()}}; };

        QCOMPARE(echo(1), 1);
        QCOMPARE(echo(2, viaProxy()), 2);
        QCOMPARE(proxy.tunnelsTo(port), 1);
        QCOMPARE(counts().accepted, 2);
        QCOMPARE(echo(3), 3);
        QCOMPARE(echo(4, viaProxy()), 4);
        QCOMPARE(echo(5), 5);
        // Each route kept its own connection: no further tunnel and no further connection at the service.
        QCOMPARE(proxy.tunnelsTo(port, 2), 1);
        QCOMPARE(counts().accepted, 2);

        // The application proxy switched on: a changed setting drops the pool, so even the tunnel is new.
        DataCenter* center = DataCenter::instance();
        center->appProxy = QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), quint16(proxy.port()));
        center->proxyEnabled = true;
        QCOMPARE(echo(6), 6);
        QCOMPARE(proxy.tunnelsTo(port, 2), 2);
        QCOMPARE(counts().accepted, 3);
        QCOMPARE(echo(7), 7);
        QCOMPARE(counts().accepted, 3);
        // And switched off again: a direct connection, made afresh with a full handshake.
        center->proxyEnabled = false;
        QCOMPARE(echo(8), 8);
        QCOMPARE(counts().accepted, 4);
        QCOMPARE(counts().fullHandshakes, 3);
        QCOMPARE(proxy.tunnelsTo(port, 3), 2);
    }

    void cancelledTransferLeavesNothingBehind_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::newRow("upload cancelled mid-way") << true;
        QTest::newRow("cancelled while the answer is awaited") << false;
    }

    // The cancelled transfer's connection is closed, so the next request neither reads the stale answer
    // nor writes into a half-sent body.
    void cancelledTransferLeavesNothingBehind()
    {
        QFETCH(bool, upload);
        // The file is written first: written between the first request and the upload, on a busy machine
        // it could outlast the service's keep-alive, which would close the connection the upload reuses.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("big.dmp"));
        if (upload) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QVERIFY(out.write(QByteArray(24 * 1024 * 1024, 'x')) > 0);
        }
        QCOMPARE(echo(1), 1);
        QCOMPARE(counts().accepted, 1);

        DirectRun run;
        if (upload) {
            CurlUtil* worker = &run.worker;
            QObject::connect(worker, &CurlUtil::uploadProgress, [worker](qlonglong sent, qlonglong total) {
                if (sent > 0 && sent < total)
                    worker->cancel();
            });
            run.worker.sendFile(RequestContext(), m_service.url(kUpload),
                                new QMap<QString, QString>{{QStringLiteral("file"), file}}, nullptr);
        } else {
            std::thread canceller([&] {
                if (m_service.service.waitForRequest(kSlow, TestWaits::kEventMs))
                    run.worker.cancel();
            });
            run.worker.post(RequestContext(), m_service.url(kSlow), QByteArray("{\"n\":99}"), nullptr, nullptr);
            canceller.join();
        }
        QVERIFY(!run.answered);
        QCOMPARE(run.code, int(CURLE_ABORTED_BY_CALLBACK));

        QCOMPARE(echo(2), 2);
        QCOMPARE(echo(3), 3);
        QCOMPARE(m_service.service.requestCount(kUpload), 0);
        // One connection for the request before, one for the cancelled transfer (the first one's, or a new
        // one) and one new for the requests after.
        QVERIFY2(counts().accepted <= 3 && counts().accepted >= 2, qPrintable(QString::number(counts().accepted)));
        const QList<RecordedRequest> echoes = m_service.service.requests(kEcho);
        QCOMPARE(echoes.size(), 3);
        QCOMPARE(echoes.last().json().value(QStringLiteral("n")).toInt(), 3);
    }

    void droppedRequestIsNotSentTwice_data()
    {
        QTest::addColumn<QString>("op");
        for (const char* op : {"post", "get", "sendFile"})
            QTest::newRow(op) << QString::fromLatin1(op);
    }

    // The server takes the request on a kept-alive connection and hangs up without an answer. libcurl would
    // send it again on a new connection; the request fails instead, and the server saw it once.
    void droppedRequestIsNotSentTwice()
    {
        QFETCH(QString, op);
        const QString path = QStringLiteral("/middle/test/dropped");
        QCOMPARE(echo(1), 1);
        QCOMPARE(counts().accepted, 1);
        m_service.service.script(path, ScriptedAnswer::dropConnection());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("small.log"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write("log line\n") > 0);
        out.close();

        DirectRun run;
        const QString target = m_service.url(path);
        if (op == QLatin1String("post"))
            run.worker.post(RequestContext(), target, QByteArray("{}"), nullptr, nullptr);
        else if (op == QLatin1String("get"))
            run.worker.get(RequestContext(), target, nullptr);
        else
            run.worker.sendFile(RequestContext(), target, new QMap<QString, QString>{{QStringLiteral("file"), file}}, nullptr);
        QVERIFY(!run.answered);
        QCOMPARE(run.code, int(CURLE_GOT_NOTHING));
        QCOMPARE(m_service.service.requestCount(path), 1);
        QCOMPARE(echo(2), 2);
    }

    void closedConnectionIsReplaced_data()
    {
        QTest::addColumn<bool>("restart");
        QTest::newRow("service restarted") << true;
        QTest::newRow("keep-alive expired") << false;
    }

    // A kept-alive connection that the server has closed in between: the next request still succeeds,
    // on a new connection.
    void closedConnectionIsReplaced()
    {
        QFETCH(bool, restart);
        const int port = freePort();
        std::unique_ptr<LocalService> service = serviceOnPort(port, trustedCertDir(), restart ? 5 : 1);
        QVERIFY(service);
        const QString base = service->baseUrl();
        QCOMPARE(echo(1, nullptr, base), 1);
        QCOMPARE(echo(2, nullptr, base), 2);
        QCOMPARE(service->connectionCounts().accepted, 1);
        if (restart) {
            service->stop();
            QString error;
            QVERIFY2(service->start(&error), qPrintable(error));
            QCOMPARE(service->baseUrl(), base);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(service->openConnections(), 0, TestWaits::kEventMs);
        }
        QCOMPARE(echo(3, nullptr, base), 3);
        QCOMPARE(service->connectionCounts().accepted, 2);
        QCOMPARE(service->requestCount(kEcho), 3);
    }

    // After the pool holds a connection and a TLS session for an address, a server there with a
    // certificate from an unknown CA is refused all the same.
    void unknownCaRefusedOnKnownAddress()
    {
        const int port = freePort();
        std::unique_ptr<LocalService> trusted = serviceOnPort(port, trustedCertDir());
        QVERIFY(trusted);
        const QString base = trusted->baseUrl();
        QCOMPARE(echo(1, nullptr, base), 1);
        QCOMPARE(echo(2, nullptr, base), 2);
        QVERIFY(CurlShare::instance()->idleHandles() > 0);
        trusted->stop();
        trusted.reset();

        QTemporaryDir strangerCerts;
        std::unique_ptr<LocalService> stranger = serviceOnPort(port, strangerCerts.path());
        QVERIFY(stranger);
        QCOMPARE(stranger->baseUrl(), base);
        for (int attempt = 0; attempt < 2; ++attempt) {
            DirectRun run;
            run.worker.post(RequestContext(), base + kEcho, QByteArray("{\"n\":3}"), nullptr, nullptr);
            QVERIFY(!run.answered);
            QCOMPARE(run.code, int(CURLE_PEER_FAILED_VERIFICATION));
        }
        QCOMPARE(stranger->requestCount(), 0);
        QCOMPARE(stranger->connectionCounts().resumedHandshakes, 0);
        // The trusted service again: requests go through as before.
        stranger->stop();
        stranger.reset();
        trusted = serviceOnPort(port, trustedCertDir());
        QVERIFY(trusted);
        QCOMPARE(echo(4, nullptr, base), 4);
    }

    // The trusted CAs are parsed into one store that every connection shares, and parsed again only when
    // the installation's CA file changes: a CA added to that file is trusted from then on.
    void trustStoreBuiltOnceAndOnChange()
    {
        const auto sameStore = [] {
            X509_STORE* first = TlsTrust::store();
            X509_STORE* second = TlsTrust::store();
            const bool same = first && first == second;
            X509_STORE_free(first);
            X509_STORE_free(second);
            return same;
        };
        QVERIFY(sameStore());

        QTemporaryDir dir;
        QTemporaryDir strangerCerts;
        const QString caFile = dir.filePath(QStringLiteral("ca.pem"));
        QVERIFY(QFile::copy(m_service.service.caFile(), caFile));
        const QString trustedCa = m_service.service.caFile();
        const auto trust = [](const QString& file) {
            TestEnv::writeInstallation({{QStringLiteral("service/ca_bundle"), file},
                                        {QStringLiteral("service/rsa_public_key"),
                                         InstallationSettings::instance()->value(QStringLiteral("service/rsa_public_key"))},
                                        {QStringLiteral("service/web_origin"),
                                         InstallationSettings::instance()->value(QStringLiteral("service/web_origin"))}});
        };
        trust(caFile);
        X509_STORE* before = TlsTrust::store();
        QVERIFY(before);
        QVERIFY(sameStore());

        std::unique_ptr<LocalService> stranger = serviceOnPort(freePort(), strangerCerts.path());
        QVERIFY(stranger);
        DirectRun refused;
        refused.worker.get(RequestContext(), stranger->baseUrl() + kEcho, nullptr);
        QCOMPARE(refused.code, int(CURLE_PEER_FAILED_VERIFICATION));

        QFile file(caFile);
        QVERIFY(file.open(QIODevice::Append));
        QVERIFY(file.write("\n" + stranger->caPem()) > 0);
        file.close();
        X509_STORE* after = TlsTrust::store();
        QVERIFY(after && after != before);
        X509_STORE_free(before);
        X509_STORE_free(after);
        // A new connection: the one that was refused is gone, and the pool's others are not the stranger's.
        CurlShare::instance()->dropConnections();
        DirectRun accepted;
        accepted.worker.get(RequestContext(), stranger->baseUrl() + kEcho, nullptr);
        QVERIFY(accepted.answered);
        trust(trustedCa);
        QCOMPARE(echo(1), 1);
    }
};

QTEST_MAIN(TstConnectionReuse)
#include "tst_connectionreuse.moc"
