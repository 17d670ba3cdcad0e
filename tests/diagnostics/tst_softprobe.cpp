// Latency reports: the probe SDK stand-in's record of calls (texts GBK-encoded, checked with Python's
// codec) and the alarm records as the local HTTPS service receives them.
#include "DiagEnv.h"
#include "AppLog.h"
#include "DialupProbe/SoftProbeReport.h"
#include "PellixSDKControl.h"
#include "ReportPaths.h"
#include "StrayInstallationAddresses.h"
#include "Tools/crypto/ReportSigner.h"
#include "Tools/net/HttpRequrest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTest>

namespace {
const QString kAlarm = QStringLiteral("/middle/client/v2/soft-probe/collect/alarm-info");

// The reporter under test, made with the test's clock.
SoftProbeReport*& theReporter()
{
    // Returned by reference so that initTestCase can store the reporter here. It is null until
    // then, so no helper may use it earlier.
    static SoftProbeReport* reporter = nullptr;
    return reporter;
}

HttpRequrest* reporterRequest() { return theReporter()->findChild<HttpRequrest*>(); }

// The GBK bytes of a text by Python's own codec.
QByteArray pythonGbk(const QString& text)
{
    // The text goes in as UTF-8 and comes back through Python's binary streams, which keeps
    // newline and locale conversion out of the bytes. Using a second codec means the reporter's
    // own conversion is not checked against itself.
    QByteArray out;
    TestEnv::runPython({QStringLiteral("-c"), QStringLiteral("import sys; sys.stdout.buffer.write(sys.stdin.buffer.read().decode('utf-8').encode('gbk'))")},
                       &out, nullptr, text.toUtf8());
    return out;
}

// Builds a list in the shape of a recorded call. Each value is present, so an empty text here
// matches an empty string but not an argument recorded as absent. The size is passed on so that
// the bytes are copied by length and not up to the first zero.
std::vector<std::optional<std::string>> args(std::initializer_list<QByteArray> values)
{
    std::vector<std::optional<std::string>> result;
    for (const QByteArray& v : values)
        result.emplace_back(std::string(v.constData(), size_t(v.size())));
    return result;
}
}

// Time is under the tests' control: the reporter asks a callback that returns m_now, so moving
// this field between beginEvent and endEvent sets the measured latency to the millisecond without
// waiting. Each finished event can show up in two places, the recorded calls of the probe SDK and
// an alarm request at the local service, and the tests compare both with the same begin and end
// times.
class TstSoftProbe : public QObject
{
    Q_OBJECT
private:
    DiagEnv m_env;
    // Set to the real time before each test, then moved by the test itself.
    QDateTime m_now;

    // The C locale keeps the digits independent of the system's settings. Milliseconds follow a
    // colon, as in 2024-01-04 13:00:00:250.
    static QString millis(const QDateTime& t) { return QLocale::c().toString(t, QStringLiteral("yyyy-MM-dd hh:mm:ss:zzz")); }

    // Leaves out the calls for start, basic information and exit, so the tests can count the event
    // messages alone.
    std::vector<PellixCall> messages() const
    {
        std::vector<PellixCall> result;
        for (const PellixCall& call : pellixRecordedCalls()) {
            if (call.function == "PellixShortProcessClientMsg")
                result.push_back(call);
        }
        return result;
    }

    // Ends a test only when its answers are in. A request still open would otherwise be counted by
    // the next test's pendingCount() checks.
    void waitUntilIdle() { QTRY_COMPARE_WITH_TIMEOUT(reporterRequest()->pendingCount(), 0, TestWaits::kEventMs); }

private slots:
    void initTestCase()
    {
        AppLog::open();
        QString error;
        QVERIFY2(m_env.start(&error), qPrintable(error));
        // The lambda reads m_now at each call, so later changes to the field reach the reporter.
        theReporter() = new SoftProbeReport(this, [this] { return m_now; });
    }

    void init()
    {
        pellixResetControl();
        m_env.service.clearRequests();
        // Logs in again each time because loggedOutIsSigned leaves the session logged out.
        m_env.login(QStringLiteral("loc-probe"));
        m_now = QDateTime::currentDateTime();
    }

    void initialisesTheSdk()
    {
        // The Chinese characters make the encoding visible, since ASCII digits have the same bytes
        // in UTF-8 and GBK.
        const QString account = QStringLiteral("账号13800000001");
        theReporter()->init(account, QStringLiteral("loc-probe"));
        const std::vector<PellixCall> calls = pellixRecordedCalls();
        QCOMPARE(calls.size(), size_t(2));
        QCOMPARE(calls[0].function, std::string("PellixInit"));
        QVERIFY(calls[0].arguments == args({DiagEnv::probeCode().toUtf8(), "prod"}));
        QCOMPARE(calls[1].function, std::string("PellixSetBasicInfo"));
        // Of the six arguments only the account, in GBK, and the version are filled. The others
        // must be present as empty strings.
        QVERIFY(calls[1].arguments == args({pythonGbk(account), "", "", "", "2.4.2", ""}));

        // A failed start sets no basic information.
        pellixResetControl();
        pellixSetInitResult(7);
        theReporter()->init(m_env.account(), QStringLiteral("loc-probe"));
        // The single call is the failed PellixInit itself, with no PellixSetBasicInfo after it.
        QCOMPARE(pellixRecordedCalls().size(), size_t(1));
        pellixResetControl();
        // Starts the SDK successfully again, so that the exit below follows a working start and
        // not the failed one.
        theReporter()->init(m_env.account(), QStringLiteral("loc-probe"));

        theReporter()->exitProbe();
        QCOMPARE(pellixRecordedCalls().back().function, std::string("PellixExit"));
    }

    // Events 0 to 3 map to codes 10 to 13. The rows show two limits: 10000 ms still goes to the
    // SDK while 15000 ms gives the alarm record alone, and at 30000 ms nothing is sent. A negative
    // time is dropped as well.
    void measured_data()
    {
        QTest::addColumn<int>("event");
        QTest::addColumn<int>("elapsed");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("exceptionCode");
        QTest::addColumn<QString>("exceptionMsg");
        QTest::addColumn<int>("sdkMessages");
        QTest::addColumn<bool>("alarm");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");

        QTest::newRow("join in 1.5 s") << 2 << 1500 << "1" << "" << "" << 2 << true << "12" << "加入会议时延";
        QTest::newRow("login failed") << 0 << 800 << "2" << "E1024" << "密码错误，请重试" << 2 << true << "10" << "APP登录时延";
        QTest::newRow("booking at 10 s") << 3 << 10000 << "1" << "" << "" << 2 << true << "13" << "预约会议时延";
        QTest::newRow("start in 15 s") << 1 << 15000 << "1" << "" << "" << 0 << true << "11" << "召开会议时延";
        QTest::newRow("30 s is too long") << 2 << 30000 << "1" << "" << "" << 0 << false << "" << "";
        QTest::newRow("clock went back") << 2 << -10 << "1" << "" << "" << 0 << false << "" << "";
    }

    void measured()
    {
        QFETCH(int, event);
        QFETCH(int, elapsed);
        QFETCH(QString, status);
        QFETCH(QString, exceptionCode);
        QFETCH(QString, exceptionMsg);
        QFETCH(int, sdkMessages);
        QFETCH(bool, alarm);
        QFETCH(QString, code);
        QFETCH(QString, name);

        SoftProbeReport* reporter = theReporter();
        const QDateTime begin = m_now;
        reporter->beginEvent(event);
        QCOMPARE(reporter->beginTime(event), begin);
        reporter->addTraceId(QStringLiteral("t1"));
        reporter->addTraceId(QStringLiteral("t2"));
        // The repeated id must not be added again, so the record is expected to carry t1;t2;t3 in
        // the order of first appearance.
        reporter->addTraceId(QStringLiteral("t1"));
        reporter->addTraceId(QStringLiteral("t3"));
        m_now = begin.addMSecs(elapsed);
        reporter->endEvent(event, status, exceptionCode, exceptionMsg);
        // Ending an event clears its begin time and the collected ids even when nothing is
        // reported, as in the 30 s row.
        QVERIFY(!reporter->beginTime(event).isValid());
        QVERIFY(reporter->pendingTraceIds().isEmpty());

        const std::vector<PellixCall> sent = messages();
        QCOMPARE(int(sent.size()), sdkMessages);
        if (sdkMessages == 2) {
            const QByteArray gbkName = pythonGbk(name);
            // A question mark would point to characters lost in conversion, and the comparisons
            // below would then rest on damaged bytes.
            QVERIFY(!gbkName.contains('?'));
            // An event is reported as a pair once it has ended: "1" with the begin time, a fixed
            // status "1" and no exception, then "2" with the end time and the real outcome.
            QVERIFY(sent[0].arguments == args({code.toUtf8(), gbkName, "1", millis(begin).toUtf8(), "1", "", ""}));
            QVERIFY(sent[1].arguments == args({code.toUtf8(), gbkName, "2", millis(m_now).toUtf8(), status.toUtf8(),
                                               exceptionCode.toUtf8(), pythonGbk(exceptionMsg)}));
        }
        // Read straight after endEvent, before the event loop runs again, so the request must be
        // counted as pending from the moment it is made.
        QCOMPARE(reporterRequest()->pendingCount(), alarm ? 1 : 0);
        if (!alarm)
            return;
        const auto r = m_env.service.waitForRequest(kAlarm, TestWaits::kEventMs);
        QVERIFY(r);
        // Compared as a whole object, so a missing or additional key fails as much as a wrong
        // value.
        const QJsonObject want{{"apiTime", ""},
                               {"businessCode", DiagEnv::probeCode()},
                               {"clientId", m_env.account()},
                               {"eventCode", code},
                               {"eventName", name},
                               {"eventStatus", status},
                               {"eventType", "2"},
                               {"eventValue", ""},
                               {"exceptionCode", exceptionCode},
                               {"exceptionMsg", exceptionMsg},
                               {"env", "loc-probe"},
                               {"traceId", "t1;t2;t3"},
                               {"beginTime", millis(begin)},
                               {"endTime", millis(m_now)}};
        QCOMPARE(r->json(), want);
        // The parsed comparison ignores layout, so the indented form is checked on the raw body.
        // apiTime comes first because QJsonObject keeps its keys sorted.
        QVERIFY(r->body.contains("{\n    \"apiTime\""));
        // Logged in: the user's token, no signed envelope.
        QCOMPARE(r->bearerToken(), m_env.user.accessToken);
        QVERIFY(!r->hasHeader("appId"));
        QVERIFY(!r->hasHeader("authType"));
        waitUntilIdle();
    }

    // An end without a begin sends nothing but still drops the collected ids. Removing event 0,
    // which is not running, leaves the ids of event 1 alone, and removing event 1 clears them
    // together with its begin time.
    void notRunning()
    {
        SoftProbeReport* reporter = theReporter();
        reporter->addTraceId(QStringLiteral("lost"));
        reporter->endEvent(1, QStringLiteral("1"), QString(), QString());
        QVERIFY(reporter->pendingTraceIds().isEmpty());
        QVERIFY(messages().empty());
        QCOMPARE(reporterRequest()->pendingCount(), 0);

        reporter->beginEvent(1);
        reporter->addTraceId(QStringLiteral("kept"));
        reporter->removeEvent(0);
        QCOMPARE(reporter->pendingTraceIds(), QStringList{QStringLiteral("kept")});
        reporter->removeEvent(1);
        QVERIFY(reporter->pendingTraceIds().isEmpty());
        QVERIFY(!reporter->beginTime(1).isValid());
    }

    // A begin and end without new trace ids sends an empty "traceId".
    void traceIdsDoNotCarryOver()
    {
        SoftProbeReport* reporter = theReporter();
        reporter->beginEvent(3);
        // 300 ms is inside the reported range, so an alarm record is sure to be due.
        m_now = m_now.addMSecs(300);
        reporter->endEvent(3, QStringLiteral("1"), QString(), QString());
        const auto r = m_env.service.waitForRequest(kAlarm, TestWaits::kEventMs);
        QVERIFY(r);
        QCOMPARE(r->json().value(QStringLiteral("traceId")).toString(), QString());
        waitUntilIdle();
    }

    // Logged out, the record carries the signed envelope, without X-Location.
    void loggedOutIsSigned()
    {
        // Undoes the login made by init() before the event begins, so the whole measurement runs
        // without a session.
        m_env.logout();
        SoftProbeReport* reporter = theReporter();
        reporter->beginEvent(0);
        m_now = m_now.addMSecs(1200);
        reporter->endEvent(0, QStringLiteral("2"), QStringLiteral("401"), QStringLiteral("失败"));
        const auto r = m_env.service.waitForRequest(kAlarm, TestWaits::kEventMs);
        QVERIFY(r);
        QCOMPARE(r->header("appId"), DiagEnv::appId().toUtf8());
        QCOMPARE(r->header("authType"), QByteArray("APP_ID_AUTH"));
        const QString timestamp = QString::fromUtf8(r->header("timestamp"));
        // The signing time cannot be predicted, so the expected signature is computed from the
        // timestamp the request itself carries.
        QCOMPARE(QString::fromUtf8(r->header("Authorization")),
                 QStringLiteral("HMAC-SHA256 signature=") + ReportSigner::signature(DiagEnv::appId(), timestamp, DiagEnv::signingKey().toUtf8()));
        QVERIFY(!r->hasHeader("X-Location"));
        QVERIFY(r->bearerToken().isEmpty());
        QVERIFY(!ReportPaths::refuseBadSignature(m_env.service.data(), *r));
        waitUntilIdle();
        // The end time in milliseconds singles out this event's log line among those of other
        // tests. The 0 in brackets is the event number.
        QCOMPARE(AppLog::count(QStringLiteral("SoftProbeReport::dataEventAfterReport:%1[0] code=[401] msg=[失败]").arg(millis(m_now))), 1);
    }

    // The record goes to the session's service, whatever the installation's own addresses hold.
    void sentToTheSessionService()
    {
        // Stays in scope to the end of the test, so the other addresses are in effect while the
        // event is measured and while it is sent.
        const StrayInstallationAddresses stray;
        SoftProbeReport* reporter = theReporter();
        reporter->beginEvent(3);
        m_now = m_now.addMSecs(300);
        reporter->endEvent(3, QStringLiteral("1"), QString(), QString());
        QVERIFY(m_env.service.waitForRequest(kAlarm, TestWaits::kEventMs));
        waitUntilIdle();
        // Counted after the reporter is idle, so a second copy of the record would show here.
        QCOMPARE(m_env.service.requestCount(kAlarm), 1);
    }

    void cleanupTestCase() { m_env.service.stop(); }
};

int main(int argc, char** argv)
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    TstSoftProbe test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_softprobe.moc"
