// Operation, error and timing reports as the local HTTPS service receives them: fields and types of the
// bodies, the signed envelope checked against the openssl command, and the timing window.
#include "DiagEnv.h"
#include "AppLog.h"
#include "ReportPaths.h"
#include "Tools/crypto/ReportSigner.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/report/LogReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSysInfo>
#include <QTest>

namespace {
// Operation and error reports go to the first path, the login report among them; the second path
// takes the timing reports, whatever their event. The tests wait on one of the two, so a report
// sent to the wrong path shows up as a timeout.
const QString kNormal = QStringLiteral("/middle/client/log/normal");
const QString kLogin = QStringLiteral("/middle/client/log/login");

// Tells signedReports() which reporter call a data row needs. The calls differ in their
// parameters, so a row carries this value rather than the arguments themselves.
enum Action { Login, CreateFailed, EndFailed, CameraOn, MicrophoneOffFailed, Board, Six, SdkStatus, Denoise, Fraud };

// HMAC-SHA256 by the openssl command.
QString opensslHmac(const QString& key, const QString& text)
{
    // The text goes in on standard input. The digest is what follows the last "= " of the output,
    // so the label that openssl prints before it does not matter: "(stdin)= ab12" gives "ab12",
    // with the line end trimmed off.
    QByteArray out;
    const int code = TestEnv::runProgram(QStringLiteral("openssl"),
                                         {QStringLiteral("dgst"), QStringLiteral("-sha256"), QStringLiteral("-hmac"), key},
                                         &out, nullptr, text.toUtf8());
    // A text that can't equal a hex digest, so the comparison in the caller fails and its message
    // shows the cause.
    if (code != 0)
        return QStringLiteral("openssl failed");
    return QString::fromLatin1(out.mid(out.lastIndexOf("= ") + 2).trimmed());
}

// The reporter under test, made with the test's clock.
LogReport*& theReporter()
{
    // Null until initTestCase() assigns it. The function returns a reference to the pointer so
    // that the assignment there reaches this static.
    static LogReport* reporter = nullptr;
    return reporter;
}

// Finds the reporter's request object among its QObject children. The callers use the result
// unchecked, so the reporter has to keep that object as its child. Its pending count shows right
// after a call whether something was sent.
HttpRequrest* reporterRequest() { return theReporter()->findChild<HttpRequrest*>(); }
}

// Needed for addColumn<Action>() and QFETCH, which pass the value through a QVariant. It has to
// stand at global scope, after the enum and outside the unnamed namespace.
Q_DECLARE_METATYPE(Action)

class TstLogReport : public QObject
{
    Q_OBJECT
private:
    // Shared by all the cases: the local service, the installation settings and the login state.
    // What one case changes here is still in force in the next, unless init() or the case itself
    // sets it anew.
    DiagEnv m_env;
    // The time the reporter sees. A case moves it by assignment, so an interval of 30 seconds is
    // tested without waiting for it.
    QDateTime m_now;

    // Request number `index` (from 0) to `path`.
    RecordedRequest next(const QString& path, int index)
    {
        // Counting starts again at each init(), which clears the recorded requests. On a timeout
        // the caller gets an empty record, so the comparisons that follow fail instead of an empty
        // result being dereferenced.
        const auto r = m_env.service.waitForRequest(path, TestWaits::kEventMs, index);
        return r ? *r : RecordedRequest();
    }

    static void verifyAllStrings(const QJsonObject& body)
    {
        // Numbers and time stamps must be JSON strings as well. QVERIFY2 returns from this helper
        // alone: the failure is recorded under the key's name, but the calling test runs on.
        for (auto it = body.begin(); it != body.end(); ++it)
            QVERIFY2(it.value().isString(), qPrintable(it.key()));
    }

private slots:
    void initTestCase()
    {
        TestEnv::prepare();
        // Opened before the reporter is made; unsignedInstallation() and timingWindow() read the
        // lines back.
        AppLog::open();
        QString error;
        QVERIFY2(m_env.start(&error), qPrintable(error));
        // The clock reads m_now at the time of the call, so a later assignment to m_now reaches
        // the reporter. One reporter serves the whole run, which is why pending events, trace ids
        // and the once-per-run agenda mark carry over between cases.
        theReporter() = new LogReport(this, [this] { return m_now; });
    }

    void init()
    {
        // init() runs before each data row too, so index 0 in next() means the first request of
        // that row.
        m_env.service.clearRequests();
        m_env.service.clearScripts();
        // Back to the wall clock, because the timing cases leave this shifted by their own
        // interval.
        m_now = QDateTime::currentDateTime();
    }

    // Runs first: the reporter holds no login record yet.
    void beforeFirstLogin()
    {
        // Qt Test runs the slots in the order of their declaration. This case has to stay above
        // signedReports(), whose login would give the reporter a record.
        m_env.noRecord();
        LogReport* reporter = theReporter();
        reporter->reportLogin();
        reporter->reportMeetingFailure(QStringLiteral("t"), QStringLiteral("COMMON"), 0);
        reporter->reportMeetingOperation(2, true, QStringLiteral("t"));
        reporter->reportSdkStatus(true, true);
        // Checked at once, without waiting: a request counts as pending as soon as the call
        // returns, as the count of 1 in timingWindow() shows.
        QCOMPARE(reporterRequest()->pendingCount(), 0);

        // The operation events go out all the same, with empty account and user id.
        reporter->reportOperationEvent(12, QStringLiteral("trace-12"), QString());
        const RecordedRequest r = next(kNormal, 0);
        const QJsonObject body = r.json();
        QCOMPARE(body.value(QStringLiteral("account")).toString(), QString());
        QCOMPARE(body.value(QStringLiteral("userId")).toString(), QString());
        QCOMPARE(body.value(QStringLiteral("userOperation")).toString(), QStringLiteral("LOGIN"));
        QCOMPARE(body.value(QStringLiteral("erroLog")).toString(), QStringLiteral("登录阻断"));
        // The header comes with a login that has a location; signedReports() logs in with "loc-9"
        // and expects it.
        QVERIFY(!r.hasHeader("X-Location"));
        QTRY_COMPARE(reporterRequest()->pendingCount(), 0);
        // Counted after the queue has drained. The one request is the event above, so the four
        // calls before it sent nothing late either.
        QCOMPARE(m_env.service.requestCount(kNormal), 1);
    }

    void signedReports_data()
    {
        QTest::addColumn<Action>("action");
        // The comparison covers the whole object, so a row must name each field apart from those
        // listed here and the login's "internalIP". A field too many in the body fails as well.
        QTest::addColumn<QJsonObject>("expected"); // without "timestamp", "account", "userId"

        // The test adds the ids a1, b2, a1 and expects "a1;b2": a repeated id is dropped, the
        // others keep their order and are joined by semicolons.
        const QJsonObject login{{"deviceManufacturer", "Windows"},
                                {"deviceModel", QSysInfo::productType()},
                                {"deviceVersion", QSysInfo::productVersion()},
                                {"userOperation", "LOGIN"},
                                {"traceId", "a1;b2"}};
        QTest::newRow("login") << Login << login;
        // The id of the failed call comes first, then the collected ones. "confUri" is left out
        // although the test sets a current conference, whereas the row for a failed ending has it.
        QTest::newRow("create failed") << CreateFailed
                                       << QJsonObject{{"traceId", "failed-1;c1;c2"}, {"erroLog", "创建会议失败"},
                                                      {"meetingSort", "SEMINAR"}, {"userOperation", "CREATE"}};
        QTest::newRow("end failed") << EndFailed
                                    << QJsonObject{{"traceId", "failed-2;c1;c2"}, {"confUri", "conf-77"}, {"erroLog", "结束会议失败"},
                                                   {"meetingSort", "SEMINAR"}, {"userOperation", "END"}};
        QTest::newRow("camera on") << CameraOn
                                   << QJsonObject{{"confUri", "conf-77"}, {"traceId", "op-1"}, {"userOperation", "OPER_CAMERA"},
                                                  {"erroLog", "打开摄像头"}};
        QTest::newRow("microphone off failed") << MicrophoneOffFailed
                                               << QJsonObject{{"confUri", "conf-77"}, {"traceId", "op-2"},
                                                              {"userOperation", "OPER_MICROPHONE"}, {"erroLog", "关闭麦克风失败"}};
        // The test passes the trace id "ignored", and the body must have no "traceId" for this
        // operation.
        QTest::newRow("board") << Board
                               << QJsonObject{{"confUri", "conf-77"}, {"userOperation", "STRAT_BOARD"},
                                              {"erroLog", "共享白板失败，无错误码"}};
        // Operation 6 has neither an operation name nor a text; the report still goes out with the
        // conference and the common fields.
        QTest::newRow("operation 6") << Six << QJsonObject{{"confUri", "conf-77"}};
        // The two flags are written into the text as words, audio and video first: (true, false)
        // gives "true" and then "false".
        QTest::newRow("sdk status") << SdkStatus
                                    << QJsonObject{{"confUri", "conf-77"}, {"userOperation", "SDK_STATUS"},
                                                   {"erroLog", "会前检测重新登录后：音视频SDK状态：true; 协作共享SDK状态:false"}};
        QTest::newRow("denoise") << Denoise
                                 << QJsonObject{{"confUri", "conf-77"}, {"traceId", "dn"}, {"userOperation", "TURN_ON_DENOISE"},
                                                {"erroLog", "打开降噪"}};
        // The account in the row stands for the one passed to the call. It takes the place of the
        // logged-in account, while the user id stays that of the session.
        QTest::newRow("fraud, other account") << Fraud
                                              << QJsonObject{{"confUri", "conf-77"}, {"traceId", "fr"}, {"account", "other"},
                                                             {"userOperation", "INTERCEPT_FRAUD"}, {"erroLog", "入会阻断"}};
    }

    void signedReports()
    {
        QFETCH(Action, action);
        QFETCH(QJsonObject, expected);
        // The location given here must come back in the "X-Location" header.
        m_env.login(QStringLiteral("loc-9"));
        DataCenter* center = DataCenter::instance();
        center->currentConfId = QStringLiteral("conf-77");
        center->currentMeeting.inviteInfo.webinar = true;
        LogReport* reporter = theReporter();
        reporter->startEvent(LogReport::EventContactLoad, m_now); // empties both trace lists
        switch (action) {
        case Login:
            reporter->addLoginTraceId(QStringLiteral("a1"));
            reporter->addLoginTraceId(QStringLiteral("b2"));
            reporter->addLoginTraceId(QStringLiteral("a1"));
            reporter->reportLogin();
            // The ids are used up when the report is made, not when its answer arrives; nothing
            // has been waited for yet.
            QVERIFY(reporter->pendingLoginTraceIds().isEmpty());
            break;
        case CreateFailed:
        case EndFailed:
            reporter->addCollectTraceId(QStringLiteral("c1"));
            reporter->addCollectTraceId(QStringLiteral("c2"));
            reporter->addCollectTraceId(QStringLiteral("c1"));
            // The last argument picks the failed step: 0 is creating the meeting, 1 is ending it.
            reporter->reportMeetingFailure(action == CreateFailed ? QStringLiteral("failed-1") : QStringLiteral("failed-2"),
                                           QStringLiteral("SEMINAR"), action == CreateFailed ? 0 : 1);
            QVERIFY(reporter->pendingCollectTraceIds().isEmpty());
            break;
        // The number names both device and direction, the flag the outcome. 2 with true is "camera
        // opened"; 5 with false, in the next case, is "closing the microphone failed".
        case CameraOn: reporter->reportMeetingOperation(2, true, QStringLiteral("op-1")); break;
        case MicrophoneOffFailed: reporter->reportMeetingOperation(5, false, QStringLiteral("op-2")); break;
        case Board: reporter->reportMeetingOperation(7, false, QStringLiteral("ignored")); break;
        case Six: reporter->reportMeetingOperation(6, true, QStringLiteral("ignored")); break;
        case SdkStatus: reporter->reportSdkStatus(true, false); break;
        case Denoise: reporter->reportOperationEvent(9, QStringLiteral("dn"), QString()); break;
        case Fraud: reporter->reportOperationEvent(11, QStringLiteral("fr"), QStringLiteral("other")); break;
        }
        const RecordedRequest r = next(kNormal, 0);
        QVERIFY(r.enciphered);
        const QJsonObject body = r.json();
        verifyAllStrings(body);

        // The body: the expected fields plus account, user id and a time stamp of now.
        QJsonObject rest = body;
        // take() removes the field, so that what can't be predicted is checked by itself and the
        // rest can be compared as a whole.
        const qint64 stamp = rest.take(QStringLiteral("timestamp")).toString().toLongLong();
        QVERIFY(qAbs(stamp - QDateTime::currentSecsSinceEpoch()) < 60);
        if (action == Login) {
            const QString ip = rest.take(QStringLiteral("internalIP")).toString();
            // Empty is accepted for a machine without a network address. Otherwise it must be an
            // IPv4 address other than 127.0.0.1.
            QVERIFY(ip.isEmpty() || (QHostAddress(ip).protocol() == QAbstractSocket::IPv4Protocol && ip != QLatin1String("127.0.0.1")));
        }
        QJsonObject want = expected;
        // A row with its own account, as the fraud row has, keeps it; the others get the account
        // of the session.
        if (!want.contains(QStringLiteral("account")))
            want.insert(QStringLiteral("account"), m_env.account());
        want.insert(QStringLiteral("userId"), m_env.userId());
        QCOMPARE(rest, want);
        // Indented serialisation, keys in ascending order.
        QVERIFY(r.body.contains("{\n    \"account\""));

        // The envelope, its signature recomputed by openssl.
        QCOMPARE(r.header("appId"), DiagEnv::appId().toUtf8());
        QCOMPARE(r.header("authType"), QByteArray("APP_ID_AUTH"));
        // The envelope has a time stamp of its own in the header, and this one is signed, not the
        // one in the body.
        const QString timestamp = QString::fromUtf8(r.header("timestamp"));
        QVERIFY(qAbs(timestamp.toLongLong() - QDateTime::currentSecsSinceEpoch()) < 60);
        // The signed text is the app id, a colon and the header's time stamp; the body is not part
        // of it. Changing the separator or the order breaks the match with the service.
        QCOMPARE(QString::fromUtf8(r.header("Authorization")),
                 QStringLiteral("HMAC-SHA256 signature=") + opensslHmac(DiagEnv::signingKey(), DiagEnv::appId() + QLatin1Char(':') + timestamp));
        QCOMPARE(r.header("X-Location"), QByteArray("loc-9"));
        // The service's own check must accept the request that openssl has just confirmed.
        QVERIFY(!ReportPaths::refuseBadSignature(m_env.service.data(), r));
        // Waits for the answer, so that no request of this row is still open when the next one
        // counts its own.
        QTRY_COMPARE(reporterRequest()->pendingCount(), 0);
        // DataCenter is shared by the whole process, so the flag is put back for the cases that
        // follow.
        center->currentMeeting.inviteInfo.webinar = false;
    }

    void signature_data()
    {
        QTest::addColumn<QString>("appId");
        QTest::addColumn<QString>("key");
        // The other rows each change one of the two inputs, which shows that both enter the
        // digest.
        QTest::newRow("test values") << DiagEnv::appId() << DiagEnv::signingKey();
        QTest::newRow("other key") << DiagEnv::appId() << QStringLiteral("00000000000000000000000000000000");
        QTest::newRow("other app id") << QStringLiteral("9999999999999999999") << DiagEnv::signingKey();
    }

    void signature()
    {
        QFETCH(QString, appId);
        QFETCH(QString, key);
        // A fixed time stamp, so that the digests depend on the app id and the key alone. With it
        // the signed text is the app id followed by ":1700000000".
        const QString stamp = QStringLiteral("1700000000");
        // The key is used as the bytes of its text, without hex decoding; the -hmac option of
        // openssl takes it the same way.
        const QString digest = ReportSigner::signature(appId, stamp, key.toUtf8());
        QCOMPARE(digest, opensslHmac(key, appId + QLatin1Char(':') + stamp));
        // The row with the test's own values is left out, since it would compare the digest with
        // itself.
        if (appId != DiagEnv::appId() || key != DiagEnv::signingKey())
            QVERIFY(digest != ReportSigner::signature(DiagEnv::appId(), stamp, DiagEnv::signingKey().toUtf8()));
    }

    // Without an app id or a key nothing is signed and nothing is sent; the key never reaches the log.
    void unsignedInstallation()
    {
        m_env.login();
        // This installation has an app id but no signing key, so the report below must be dropped
        // before a request is made.
        TestEnv::writeInstallation({{QStringLiteral("service/ca_bundle"), m_env.service.caFile()},
                                    {QStringLiteral("service/rsa_public_key"), QString::fromLatin1(m_env.service.publicKeyLine())},
                                    {QStringLiteral("service/web_origin"), m_env.service.baseUrl()},
                                    {QStringLiteral("report/app_id"), DiagEnv::appId()}});
        theReporter()->reportLogin();
        QCOMPARE(reporterRequest()->pendingCount(), 0);
        // The same settings with the key and the probe code added. The reporter isn't made anew,
        // so this also shows that it takes up changed settings on the next report. The complete
        // set then stays in place for the later cases.
        TestEnv::writeInstallation({{QStringLiteral("service/ca_bundle"), m_env.service.caFile()},
                                    {QStringLiteral("service/rsa_public_key"), QString::fromLatin1(m_env.service.publicKeyLine())},
                                    {QStringLiteral("service/web_origin"), m_env.service.baseUrl()},
                                    {QStringLiteral("report/app_id"), DiagEnv::appId()},
                                    {QStringLiteral("report/signing_key"), DiagEnv::signingKey()},
                                    {QStringLiteral("probe/app_code"), DiagEnv::probeCode()}});
        theReporter()->reportLogin();
        const RecordedRequest r = next(kNormal, 0);
        QTRY_COMPARE(reporterRequest()->pendingCount(), 0);
        // Takes everything after the first "=" of "HMAC-SHA256 signature=...". SHA-256 gives 32
        // bytes, hence 64 hex digits.
        const QString signature = QString::fromUtf8(r.header("Authorization")).section(QLatin1Char('='), 1);
        QCOMPARE(signature.size(), 64);
        for (const QString& line : AppLog::lines()) {
            QVERIFY2(!line.contains(DiagEnv::signingKey()), qPrintable(line));
            QVERIFY2(!line.contains(signature), qPrintable(line));
        }
    }

    void timingWindow_data()
    {
        QTest::addColumn<int>("event");
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<bool>("sent");
        // The window is 0 < elapsed <= 30000 ms. The rows sit on both sides of each limit: 0 is
        // refused and 1 sent, 30000 is sent and 30001 refused, and a negative interval is refused
        // like zero.
        QTest::newRow("same millisecond") << 4 << qint64(0) << false;
        QTest::newRow("1 ms") << 4 << qint64(1) << true;
        QTest::newRow("30000 ms") << 4 << qint64(30000) << true;
        QTest::newRow("30001 ms") << 4 << qint64(30001) << false;
        QTest::newRow("clock went back") << 4 << qint64(-5) << false;
        QTest::newRow("sms login") << 1 << qint64(1500) << true;
        QTest::newRow("booking") << 7 << qint64(2500) << true;
    }

    void timingWindow()
    {
        QFETCH(int, event);
        QFETCH(qint64, elapsed);
        QFETCH(bool, sent);
        m_env.logout(); // sent whether or not a user is logged in
        LogReport* reporter = theReporter();
        const QDateTime start = QDateTime::currentDateTime();
        // Has to come before the trace ids are added, because startEvent() empties the lists.
        reporter->startEvent(event, start);
        reporter->addCollectTraceId(QStringLiteral("x1"));
        reporter->addCollectTraceId(QStringLiteral("x2"));
        reporter->addCollectTraceId(QStringLiteral("x3"));
        m_now = start.addMSecs(elapsed);
        reporter->reportUserCollect(event);
        QCOMPARE(reporterRequest()->pendingCount(), sent ? 1 : 0);
        // A sent event is taken off the pending list; one outside the window stays on it.
        QCOMPARE(reporter->isEventPending(event), !sent);
        if (!sent) {
            // Takes the refused event out of the shared reporter, where it would otherwise stay
            // pending.
            reporter->removeEvent(event);
            return;
        }
        const RecordedRequest r = next(kLogin, 0);
        // Timing reports go out without the signed envelope.
        QVERIFY(!r.hasHeader("appId"));
        QVERIFY(!r.hasHeader("authType"));
        const QJsonObject body = r.json();
        verifyAllStrings(body);
        const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");
        // Both times are local and keep their milliseconds, so their difference is the interval of
        // the row: for 1500 ms the end lies 1.5 seconds after the start.
        QJsonObject want{{"startTime", QLocale::c().toString(start, format)},
                         {"endTime", QLocale::c().toString(m_now, format)},
                         {"traceId", "x1;x2;x3"},
                         {"eventType", event == 1 ? "LOGIN" : event == 7 ? "PRECONTRACT_MEETING" : "CONTACT_LOAD"}};
        // The login type belongs to the SMS login event; a body for another event that had it
        // would fail the comparison.
        if (event == 1)
            want.insert(QStringLiteral("loginType"), QStringLiteral("SMS_CODE"));
        QCOMPARE(body, want);
        QVERIFY(reporter->pendingCollectTraceIds().isEmpty());
        QTRY_COMPARE(reporterRequest()->pendingCount(), 0);
        // Start time, end time and event make the line unique to this row, so exactly one match is
        // right even though the log holds the earlier rows too.
        QVERIFY(AppLog::count(QStringLiteral("LogReport::reportUserCollect start:%1, end:%2[%3]")
                                  .arg(want.value("startTime").toString(), want.value("endTime").toString())
                                  .arg(event))
                == 1);
    }

    // The agenda load is reported once per run; the second stays pending.
    void agendaOnce()
    {
        LogReport* reporter = theReporter();
        const QDateTime start = QDateTime::currentDateTime();
        // 200 ms lies well inside the window, so the second report can be held back by the
        // once-per-run rule alone. No earlier case may send event 3, or the first report here
        // would be missing.
        m_now = start.addMSecs(200);
        reporter->startEvent(3, start);
        reporter->reportUserCollect(3);
        QCOMPARE(next(kLogin, 0).json().value(QStringLiteral("eventType")).toString(), QStringLiteral("AGENDAS_LOAD"));
        QTRY_COMPARE(reporterRequest()->pendingCount(), 0);
        reporter->startEvent(3, start);
        reporter->reportUserCollect(3);
        QCOMPARE(reporterRequest()->pendingCount(), 0);
        QVERIFY(reporter->isEventPending(3));
        reporter->removeEvent(3);
    }

    void meetingEntry()
    {
        LogReport* reporter = theReporter();
        const QDateTime start = QDateTime::currentDateTime();
        m_now = start.addMSecs(900);

        // A new entry attempt drops a pending one of either kind, and both trace lists.
        reporter->startEvent(5, start);
        reporter->addCollectTraceId(QStringLiteral("j"));
        reporter->addLoginTraceId(QStringLiteral("l"));
        // Events 2 and 5 are the two ways into a meeting, and at most one of them is pending after
        // startEvent().
        reporter->startEvent(2, start);
        QVERIFY(!reporter->isEventPending(5));
        QVERIFY(reporter->isEventPending(2));
        QVERIFY(reporter->pendingCollectTraceIds().isEmpty());
        QVERIFY(reporter->pendingLoginTraceIds().isEmpty());
        // Sends whichever entry event is pending, here event 2.
        reporter->reportMeetingEntry();
        QCOMPARE(next(kLogin, 0).json().value(QStringLiteral("eventType")).toString(), QStringLiteral("QUICK_MEETING"));

        // Event 5 goes before event 2 (set directly: startEvent would drop the other).
        reporter->reportEventSince(5, start);
        QCOMPARE(next(kLogin, 1).json().value(QStringLiteral("eventType")).toString(), QStringLiteral("JOIN_MEETING"));
        QTRY_COMPARE(reporterRequest()->pendingCount(), 0);
        // Neither entry event is pending any more, so the call must send nothing.
        reporter->reportMeetingEntry();
        QCOMPARE(reporterRequest()->pendingCount(), 0);

        reporter->startEvent(5, start);
        // An event that is no meeting entry leaves the pending one alone. Naming one of the pair
        // is enough to clear the other: 2 below drops the pending 5.
        reporter->clearMeetingEntryEvents(4);
        QVERIFY(reporter->isEventPending(5));
        reporter->clearMeetingEntryEvents(2);
        QVERIFY(!reporter->isEventPending(5));
    }

    void logoutDropsPendingEvents()
    {
        LogReport* reporter = theReporter();
        const QDateTime start = QDateTime::currentDateTime();
        reporter->startEvent(4, start);
        // The reporter must react within the emit, since the checks below follow without an event
        // loop in between.
        emit DataCenter::instance()->logoutClosePopWindow();
        // 100 ms would be sent if the event were still there. That it is no longer pending tells
        // this from a refusal by the window, which keeps the event.
        m_now = start.addMSecs(100);
        reporter->reportUserCollect(4);
        QCOMPARE(reporterRequest()->pendingCount(), 0);
        QVERIFY(!reporter->isEventPending(4));
    }

    void cleanupTestCase() { m_env.service.stop(); }
};

int main(int argc, char** argv)
{
    // Written out instead of using QTEST_MAIN so that the environment is prepared before the
    // application object exists. The result of qExec() becomes the exit code, zero when all has
    // passed.
    TestEnv::prepare();
    QApplication app(argc, argv);
    TstLogReport test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_logreport.moc"
