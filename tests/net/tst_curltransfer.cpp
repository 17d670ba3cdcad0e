/*
 * Drives the transfer worker against local TLS servers that give scripted answers, and checks the
 * outcome it reports for each kind of success and failure. Most cases follow one path: script an
 * answer for a path, start a worker through runOperation(), wait for it, then compare kind, code,
 * body and log lines. HTTP statuses arrive as Response, failed transfers as Fail with a libcurl
 * code, and requestHeader() reports as Header either way. The service, the installation settings
 * and the log outlive a single case, so scripts and requests are cleared before each one, changed
 * time limits are emptied again, and log lines are told apart by uuid or by counting.
 */
#include "InstallationSettings.h"
#include "LocalService.h"
#include "NetTestSupport.h"
#include "TestEnv.h"
#include "AppLog.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Outcomes of the transfer worker over real TLS: answers of every status, refused certificates, time
// limits, broken connections, cancellation, the reachability probes and the phase-time log line.
class TestCurlTransfer : public QObject
{
    Q_OBJECT
private:
    // Besides the service's own files it holds ca.pem and ca-key.pem, with which otherHostName()
    // signs another certificate.
    QTemporaryDir m_certDir;
    std::unique_ptr<LocalService> m_service;
    const QString m_uuid = QStringLiteral("fedcba9876543210fedcba9876543210");

    QString url(const QString& path) const { return m_service->baseUrl() + path; }

    // Runs `op` ("post", "get", "request" or "sendFile") against `target` and waits for its outcome.
    static void runOperation(WorkerRun& run, const QString& op, const QString& target, QVariantMap* option)
    {
        run.start([op, target, option](CurlUtil* w) {
            if (op == QLatin1String("post"))
                w->post(RequestContext{"trace", "module", "tag", {}, {}}, target, QByteArray("{}"), option, nullptr);
            else if (op == QLatin1String("get"))
                w->get(RequestContext{"trace", "module", "tag", {}, {}}, target, option);
            else if (op == QLatin1String("request"))
                w->request(QStringLiteral("PUT"), RequestContext{"trace", "module", "tag", {}, {}}, target,
                           QByteArray("{}"), option);
            else
                w->sendFile(RequestContext{"trace", "module", "tag", {}, {}}, target,
                            new QMap<QString, QString>{{"field", "value"}}, option);
        });
    }

    // Shared data table, kept outside the slots so that Qt Test does not run it as a case of its
    // own.
    static void operations()
    {
        QTest::addColumn<QString>("op");
        for (const char* op : {"post", "get", "request", "sendFile"})
            QTest::newRow(op) << QString::fromLatin1(op);
    }

private slots:
    void initTestCase()
    {
        AppLog::open();
        m_service = startTrustedService(m_certDir.path());
        QVERIFY(m_service);
    }

    // Several cases use scriptPersistent() or expect an exact request count, so neither answers
    // nor requests may carry over from the case or data row before.
    void init()
    {
        m_service->clearScripts();
        m_service->clearRequests();
    }

    // Every HTTP answer is a response with its status, body and header text; redirects are not followed.
    void statuses_data()
    {
        QTest::addColumn<int>("status");
        for (int status : {200, 201, 302, 401, 402, 404, 500})
            QTest::newRow(qPrintable(QString::number(status))) << status;
    }

    void statuses()
    {
        QFETCH(int, status);
        // The redirect points to a path that is checked for zero requests at the end. The other
        // statuses, 200 included, are built by the same call, so the body differs just by the
        // number in it.
        const ScriptedAnswer answer = status == 302
            ? ScriptedAnswer::redirect("/middle/elsewhere")
            : ScriptedAnswer::error(status, status, QStringLiteral("answer %1").arg(status)).unenciphered();
        m_service->script(QStringLiteral("/middle/status"), answer);
        QVariantMap option{{"_uuid_", m_uuid}};
        WorkerRun run;
        runOperation(run, QStringLiteral("post"), url(QStringLiteral("/middle/status")), &option);
        QVERIFY(run.wait());
        QCOMPARE(run.outcome().kind, TransferOutcome::Response);
        QCOMPARE(run.outcome().code, status);
        QCOMPARE(run.outcome().ctx.tag, QStringLiteral("tag"));
        QCOMPARE(run.outcome().ctx.module, QStringLiteral("module"));
        QCOMPARE(run.outcome().ctx.traceId, QStringLiteral("trace"));
        // Compares addresses: the outcome must carry the caller's own map, not a copy with equal
        // contents.
        QCOMPARE(run.outcome().option, &option);
        QCOMPARE(run.outcome().body, answer.body());
        // For 404 the text must begin with "HTTP/1.1 404 " and end with the empty line that closes
        // the headers, so no part of the body may be in it.
        QVERIFY(run.outcome().headerText.startsWith(QStringLiteral("HTTP/1.1 %1 ").arg(status)));
        QVERIFY(run.outcome().headerText.endsWith(QStringLiteral("\r\n\r\n")));
        QCOMPARE(m_service->requestCount(QStringLiteral("/middle/elsewhere")), 0);
    }

    // A service whose certificate comes from a CA that is not trusted is refused before any request.
    void unknownAuthority()
    {
        // Started directly rather than through startTrustedService(), so this server's certificate
        // is one the client has no reason to accept.
        LocalService stranger;
        QString error;
        QVERIFY2(stranger.start(&error), qPrintable(error));
        QVariantMap option{{"_uuid_", m_uuid}};
        WorkerRun run;
        runOperation(run, QStringLiteral("post"), stranger.baseUrl() + QStringLiteral("/middle/x"), &option);
        QVERIFY(run.wait());
        QCOMPARE(run.outcome().kind, TransferOutcome::Fail);
        QCOMPARE(run.outcome().code, int(CURLE_PEER_FAILED_VERIFICATION));
        QVERIFY(run.outcome().body.isEmpty());
        // The handshake fails before any HTTP is sent, so the server must not have seen the path
        // or the body.
        QCOMPARE(stranger.requestCount(), 0);
        QVERIFY(!CurlUtil::probeUrl(stranger.baseUrl() + QStringLiteral("/"), 5));

        WorkerRun probe;
        probe.start([&](CurlUtil* w) { w->requestHeader(RequestContext(), stranger.baseUrl(), nullptr); });
        QVERIFY(probe.wait());
        // The same refusal looks different here: post() reports it as Fail, requestHeader() as
        // Header with the libcurl code in place of a status. A caller must check the code, not the
        // kind, to learn whether a probe succeeded.
        QCOMPARE(probe.outcome().kind, TransferOutcome::Header);
        QCOMPARE(probe.outcome().code, int(CURLE_PEER_FAILED_VERIFICATION));
    }

    // A certificate of the trusted CA for another host name is refused too.
    void otherHostName()
    {
        QTemporaryDir dir;
        const QString key = dir.path() + QStringLiteral("/server-key.pem");
        const QString cert = dir.path() + QStringLiteral("/server.pem");
        QByteArray err;
        // Signing with the key of the trusted CA keeps the chain valid, so the host name is left
        // as the reason for the refusal. Both the common name and the alternative name are
        // other.invalid, which does not match the address that is contacted.
        QCOMPARE(TestEnv::runProgram(QStringLiteral("openssl"),
                                     {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                                      "-days", "2", "-subj", "/CN=other.invalid", "-addext",
                                      "subjectAltName=DNS:other.invalid", "-CA", m_certDir.path() + "/ca.pem",
                                      "-CAkey", m_certDir.path() + "/ca-key.pem"},
                                     nullptr, &err),
                 0);
        // The server is given just the directory, so the two file names above are part of the
        // arrangement.
        WireServer wire;
        QVERIFY(wire.start(dir.path()));
        QVariantMap option{{"_uuid_", m_uuid}};
        WorkerRun run;
        runOperation(run, QStringLiteral("post"), wire.baseUrl() + QStringLiteral("/middle/x"), &option);
        QVERIFY(run.wait());
        QCOMPARE(run.outcome().kind, TransferOutcome::Fail);
        QCOMPARE(run.outcome().code, int(CURLE_PEER_FAILED_VERIFICATION));
    }

    // A server that never answers ends the exchange with the time-limit code.
    void timeLimit_data() { operations(); }

    void timeLimit()
    {
        QFETCH(QString, op);
        // The limit of 1200 ms lies well below the delay of 8000 ms, so a run that ends with an
        // answer shows that the limit was not applied to this operation.
        InstallationSettings::instance()->setValue(QStringLiteral("net/timeout_ms"), QStringLiteral("1200"));
        m_service->scriptPersistent(QStringLiteral("/middle/slow"), ScriptedAnswer::ok().delayed(8000));
        QVariantMap option{{"_uuid_", m_uuid}};
        WorkerRun run;
        runOperation(run, op, url(QStringLiteral("/middle/slow")), &option);
        const bool done = run.wait(TestWaits::kEventMs);
        // Emptied before the checks, because a failing QVERIFY returns from the function at once
        // and would leave the short limit in force for the cases that follow.
        InstallationSettings::instance()->setValue(QStringLiteral("net/timeout_ms"), QString());
        QVERIFY(done);
        QCOMPARE(run.outcome().kind, TransferOutcome::Fail);
        QCOMPARE(run.outcome().code, int(CURLE_OPERATION_TIMEDOUT));
        QVERIFY(run.outcome().body.isEmpty());
    }

    // "noTimeout" on an upload lifts the overall limit.
    void uploadWithoutLimit()
    {
        InstallationSettings::instance()->setValue(QStringLiteral("net/timeout_ms"), QStringLiteral("500"));
        m_service->script(QStringLiteral("/middle/slowupload"), ScriptedAnswer::ok().delayed(1500));
        // The value is false, yet the upload is expected to outlast the limit: the answer comes
        // after 1500 ms with 500 ms allowed. What the case pins down is therefore the presence of
        // the key, not its value.
        QVariantMap option{{"_uuid_", m_uuid}, {"noTimeout", false}};
        WorkerRun run;
        runOperation(run, QStringLiteral("sendFile"), url(QStringLiteral("/middle/slowupload")), &option);
        const bool done = run.wait(TestWaits::kEventMs);
        InstallationSettings::instance()->setValue(QStringLiteral("net/timeout_ms"), QString());
        QVERIFY(done);
        QCOMPARE(run.outcome().kind, TransferOutcome::Response);
        QCOMPARE(run.outcome().code, 200);
    }

    void probeTimeLimit()
    {
        // Probes have a setting of their own, apart from net/timeout_ms: 800 ms here against an
        // answer delayed by 5000 ms.
        InstallationSettings::instance()->setValue(QStringLiteral("net/probe_timeout_ms"), QStringLiteral("800"));
        m_service->script(QStringLiteral("/middle/slowprobe"), ScriptedAnswer::ok().delayed(5000));
        WorkerRun run;
        QVariantMap option;
        run.start([&](CurlUtil* w) { w->requestHeader(RequestContext(), url(QStringLiteral("/middle/slowprobe")), &option); });
        const bool done = run.wait(TestWaits::kEventMs);
        InstallationSettings::instance()->setValue(QStringLiteral("net/probe_timeout_ms"), QString());
        QVERIFY(done);
        // A probe that runs out of time still reports as Header and still hands back the caller's
        // map; the code is what marks the failure.
        QCOMPARE(run.outcome().kind, TransferOutcome::Header);
        QCOMPARE(run.outcome().code, int(CURLE_OPERATION_TIMEDOUT));
        QCOMPARE(run.outcome().option, &option);
    }

    // Dropped connections and bytes that are not HTTP end in a failure code; a garbage body is an answer.
    void brokenAnswers_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("kind");
        for (const char* op : {"post", "get", "sendFile"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 dropped").arg(op))) << QString::fromLatin1(op) << 0;
            QTest::newRow(qPrintable(QStringLiteral("%1 garbage wire").arg(op))) << QString::fromLatin1(op) << 1;
            QTest::newRow(qPrintable(QStringLiteral("%1 garbage body").arg(op))) << QString::fromLatin1(op) << 2;
        }
    }

    void brokenAnswers()
    {
        QFETCH(QString, op);
        QFETCH(int, kind);
        // Kind 0 drops the connection, 1 sends bytes that are no HTTP, and 2 sends a proper answer
        // with 61 meaningless bytes as its body.
        const ScriptedAnswer answer = kind == 0 ? ScriptedAnswer::dropConnection()
            : kind == 1                         ? ScriptedAnswer::garbageWire()
                                                : ScriptedAnswer::garbageBody(61);
        m_service->script(QStringLiteral("/middle/broken"), answer);
        QVariantMap option{{"_uuid_", m_uuid}};
        WorkerRun run;
        runOperation(run, op, url(QStringLiteral("/middle/broken")), &option);
        QVERIFY(run.wait());
        // The worker does not judge the contents of a body, so garbage inside a valid answer
        // counts as a success, with its full length kept.
        if (kind == 2) {
            QCOMPARE(run.outcome().kind, TransferOutcome::Response);
            QCOMPARE(run.outcome().code, 200);
            QCOMPARE(run.outcome().body.size(), 61);
            return;
        }
        QCOMPARE(run.outcome().kind, TransferOutcome::Fail);
        QVERIFY(run.outcome().code != 0);
        QVERIFY(run.outcome().body.isEmpty());
        // Asks for at least one line instead of an exact number, since earlier rows may have
        // logged the same code.
        QVERIFY(AppLog::count(QStringLiteral("curl request %1 error").arg(run.outcome().code)) > 0);
    }

    // Cancelling a transfer that waits for the server ends it with 42 and one error line.
    void cancelWhileWaiting_data()
    {
        QTest::addColumn<QString>("op");
        for (const char* op : {"post", "get", "sendFile"})
            QTest::newRow(op) << QString::fromLatin1(op);
    }

    void cancelWhileWaiting()
    {
        QFETCH(QString, op);
        m_service->script(QStringLiteral("/middle/wait"), ScriptedAnswer::ok().delayed(20000));
        // The log keeps the lines of earlier rows, so the new one is found by difference: with 2
        // lines before, there must be 3 afterwards.
        const int before = AppLog::count(QStringLiteral("curl request 42 error"));
        QVariantMap option{{"_uuid_", m_uuid}};
        WorkerRun run;
        runOperation(run, op, url(QStringLiteral("/middle/wait")), &option);
        // Cancelling before the request has reached the server would test the early abort that
        // cancelFlag() covers. The delay of 20 seconds leaves time to cancel before the answer
        // comes.
        QVERIFY(m_service->waitForRequest(QStringLiteral("/middle/wait"), TestWaits::kEventMs));
        run.worker()->cancel();
        QVERIFY(run.wait(TestWaits::kEventMs));
        QCOMPARE(run.outcome().kind, TransferOutcome::Fail);
        QCOMPARE(run.outcome().code, int(CURLE_ABORTED_BY_CALLBACK));
        QCOMPARE(AppLog::count(QStringLiteral("curl request 42 error")), before + 1);
    }

    // A cancel before the start aborts at the first progress call; resetCancel() clears it again; the
    // exchanges without a progress callback run to their end.
    void cancelFlag()
    {
        // Several of the exchanges below use this path, so the answer has to serve more than once.
        m_service->scriptPersistent(QStringLiteral("/middle/ok"), ScriptedAnswer::ok().unenciphered());
        QVariantMap option{{"_uuid_", m_uuid}};
        {
            // Each block has a WorkerRun of its own, so a flag set in one does not reach the next.
            // The flag is set on the worker before the operation starts, and starting must not
            // clear it.
            WorkerRun run;
            run.worker()->cancel();
            runOperation(run, QStringLiteral("post"), url(QStringLiteral("/middle/ok")), &option);
            QVERIFY(run.wait());
            QCOMPARE(run.outcome().code, int(CURLE_ABORTED_BY_CALLBACK));
        }
        {
            WorkerRun run;
            run.worker()->cancel();
            run.worker()->resetCancel();
            runOperation(run, QStringLiteral("post"), url(QStringLiteral("/middle/ok")), &option);
            QVERIFY(run.wait());
            QCOMPARE(run.outcome().kind, TransferOutcome::Response);
        }
        {
            // The custom-method request ignores the flag: it has to come back with the server's
            // 200 although the worker was cancelled beforehand.
            WorkerRun run;
            run.worker()->cancel();
            runOperation(run, QStringLiteral("request"), url(QStringLiteral("/middle/ok")), &option);
            QVERIFY(run.wait());
            QCOMPARE(run.outcome().kind, TransferOutcome::Response);
            QCOMPARE(run.outcome().code, 200);
        }
        {
            // The probe ignores the flag too. Its success shows as code 0, not as the HTTP status
            // 200.
            WorkerRun run;
            run.worker()->cancel();
            run.start([&](CurlUtil* w) { w->requestHeader(RequestContext(), url(QStringLiteral("/middle/ok")), &option); });
            QVERIFY(run.wait());
            QCOMPARE(run.outcome().kind, TransferOutcome::Header);
            QCOMPARE(run.outcome().code, 0);
        }
    }

    // The custom method is sent with the body up to its first zero byte.
    void customMethod()
    {
        m_service->script(QStringLiteral("/middle/put"), ScriptedAnswer::ok().unenciphered());
        QVariantMap option{{"_uuid_", m_uuid}};
        WorkerRun run;
        // The length of 7 is given explicitly, because QByteArray would otherwise stop at the zero
        // byte itself and the case would prove nothing. Of "abc", the zero byte and "def", just
        // the first 3 bytes may arrive.
        run.start([&](CurlUtil* w) {
            w->request(QStringLiteral("PATCH"), RequestContext(), url(QStringLiteral("/middle/put")),
                       QByteArray("abc\0def", 7), &option);
        });
        QVERIFY(run.wait());
        const auto seen = m_service->waitForRequest(QStringLiteral("/middle/put"));
        QVERIFY(seen);
        QCOMPARE(seen->method, QStringLiteral("PATCH"));
        QCOMPARE(seen->rawBody, QByteArray("abc"));
    }

    void probeUrl_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("expected");
        QTest::newRow("204") << 204 << true;
        // A redirect counts as reachable in itself: no answer is scripted for its target, and the
        // result must still be true.
        QTest::newRow("302") << 302 << true;
        QTest::newRow("404") << 404 << false;
        QTest::newRow("500") << 500 << false;
    }

    void probeUrl()
    {
        QFETCH(int, status);
        QFETCH(bool, expected);
        m_service->script(QStringLiteral("/probe"), status == 302 ? ScriptedAnswer::redirect("/elsewhere")
                                                                   : ScriptedAnswer::status(status));
        QCOMPARE(CurlUtil::probeUrl(url(QStringLiteral("/probe")), 5), expected);
        const auto seen = m_service->waitForRequest(QStringLiteral("/probe"));
        QVERIFY(seen);
        // The probe asks with HEAD, so it needs no body from the server, yet it carries the JSON
        // content type.
        QCOMPARE(seen->method, QStringLiteral("HEAD"));
        QCOMPARE(seen->header("Content-Type"), QByteArray("application/json"));
    }

    void probeClosedPort()
    {
        // A free port without a server of this test behind it, so the connection itself fails. The
        // static probe reduces that to false, while requestHeader() keeps the libcurl code.
        const int port = freeLoopbackPort();
        QVERIFY(!CurlUtil::probeUrl(QStringLiteral("https://127.0.0.1:%1/").arg(port), 2));
        WorkerRun run;
        run.start([&](CurlUtil* w) {
            w->requestHeader(RequestContext(), QStringLiteral("https://127.0.0.1:%1/").arg(port), nullptr);
        });
        QVERIFY(run.wait());
        QCOMPARE(run.outcome().code, int(CURLE_COULDNT_CONNECT));
    }

    // One phase-time line per post, also for a transfer that never connected, before the failure line.
    void phaseTimes()
    {
        m_service->script(QStringLiteral("/middle/timed"), ScriptedAnswer::ok());
        const QString uuid = QStringLiteral("11111111111111111111111111111111");
        QVariantMap option{{"_uuid_", uuid}};
        WorkerRun run;
        runOperation(run, QStringLiteral("post"), url(QStringLiteral("/middle/timed")), &option);
        QVERIFY(run.wait());
        // The groups are numbered in the order of the line: 4 is the start of sending, 5 the first
        // byte and 6 the total. The uuid in front keeps lines of other cases from matching.
        const QRegularExpression timed(QStringLiteral(
            "uuid=%1,dns_resolve_ms=(\\d+),tcp_connect_ms=(\\d+),tls_handshake_ms=(\\d+),request_send_start_ms=(\\d+),"
            "first_byte_ms=(\\d+),total_time_ms=(\\d+)$").arg(uuid));
        QStringList lines = AppLog::lines().filter(timed);
        QCOMPARE(lines.size(), 1);
        const QRegularExpressionMatch m = timed.match(lines.first());
        // The phases must not run backwards: a send start at 12 ms, a first byte at 15 and a total
        // of 15 would pass, while a first byte at 10 would not.
        QVERIFY(m.captured(6).toLongLong() >= m.captured(5).toLongLong());
        QVERIFY(m.captured(5).toLongLong() >= m.captured(4).toLongLong());

        // A second uuid keeps the refused transfer's line apart from the one checked above.
        const QString refusedUuid = QStringLiteral("00000000000000000000000000000007");
        QVariantMap refusedOption{{"_uuid_", refusedUuid}};
        WorkerRun refused;
        runOperation(refused, QStringLiteral("post"), QStringLiteral("https://127.0.0.1:%1/").arg(freeLoopbackPort()),
                     &refusedOption);
        QVERIFY(refused.wait());
        QCOMPARE(refused.outcome().code, int(CURLE_COULDNT_CONNECT));
        const QStringList log = AppLog::lines();
        const QString line = QStringLiteral("uuid=%1,").arg(refusedUuid);
        // Finds the last line with this uuid; -1 remains if there is none, and the check after the
        // loop then stops before at() could be called with it.
        int at = -1;
        for (int i = 0; i < log.size(); ++i) {
            if (log.at(i).contains(line))
                at = i;
        }
        QVERIFY(at >= 0);
        // Phases that were never reached are logged as 0 instead of being left out. The name
        // lookup and connect times are not checked, as they may take any value here. The commas
        // make sure that 0 is the whole value.
        QVERIFY(log.at(at).contains(QStringLiteral(",tls_handshake_ms=0,request_send_start_ms=0,first_byte_ms=0,")));
        // Searches just the part of the log after the phase-time line, which is how the order of
        // the two lines is checked. The 7 is the value of CURLE_COULDNT_CONNECT.
        QVERIFY(log.mid(at + 1).filter(QStringLiteral("curl request 7 error")).size() >= 1);
    }
};

NET_TEST_MAIN(TestCurlTransfer)
#include "tst_curltransfer.moc"
