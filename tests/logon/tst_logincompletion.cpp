// The shared login completion against the local service, with the real session start: one row per page
// variant (SMS code, SIM, QR code, registration). What is stored (login name, stored password, the
// enciphered record), the lockWarn box, the order of the completion callback within the session start,
// the trace ids in the reports the service receives, the SIM token guard, and a second answer while
// logged in.
#include "AppLog.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "DialupProbe/SoftProbeReport.h"
#include "IM/ImSDK.h"
#include "Logon/LoginCompletion.h"
#include "Model/LoginInfoBean.h"
#include "Main/MainWindow.h"
#include "Services/SessionSteps.h"
#include "Main/Tessaly.h"
#include "Meet/HomeMeetPage.h"
#include "Meet/Meet.h"
#include "MeetEngineStandIn.h"
#include "RequestTestService.h"
#include "SessionStart.h"
#include "ShownToUser.h"
#include "StandInCalls.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/report/LogReport.h"
#include "Tools/util/StepQueue.h"
#include "V2TIMControl.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

namespace {
const QString kAlive = QStringLiteral("/middle/client/client/isAlive");
const QString kNormal = QStringLiteral("/middle/client/log/normal");
const QString kLoginLog = QStringLiteral("/middle/client/log/login");
const QString kAlarm = QStringLiteral("/middle/client/v2/soft-probe/collect/alarm-info");
const QString kOtherNumber = QStringLiteral("13900000002");
const QString kNumber = QStringLiteral("13800000001");
const QString kScheduleList = QStringLiteral("/middle/meeting/list");

enum Variant { Sms, Sim, Qr, Registration };
}

class TstLoginCompletion : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;
    MainWindow* m_window = nullptr;
    Meet* m_meet = nullptr;
    int m_hintsAtCallback = -1; // the schedule hints sent when the completion callback ran
    HttpRequrest* m_requester = nullptr;

    DataCenter* dc() { return DataCenter::instance(); }
    ConfigFile* config() { return ConfigFile::instance(); }

    // A trace id the request layer gave a real request to the service, as a login page gets it.
    QString traceIdOfARequest()
    {
        QSignalSpy answers(m_requester, &HttpRequrest::response);
        // The request layer owns the options map it is handed.
        m_requester->post(m_service.url(QStringLiteral("/middle/auth/net/check")), QJsonObject(), QStringLiteral("checkNet"),
                          new QVariantMap{{QStringLiteral("closeloading"), true}});
        if (!answers.wait(TestWaits::kEventMs))
            return QString();
        return answers.at(0).at(3).toMap().value(QStringLiteral("_uuid_")).toString();
    }

    // The report bodies that reached the service at that path, with their "traceId".
    QStringList traceIdsAt(const QString& path) const
    {
        QStringList ids;
        for (const RecordedRequest& r : m_service.service.requests(path))
            ids << r.json().value(QStringLiteral("traceId")).toString();
        return ids;
    }

    // Everything a page hands the completion, as that page does.
    LoginCompletion::Page pageOf(Variant variant, const QString& loginName, QStringList* seen)
    {
        LoginCompletion::Page page;
        page.loginName = loginName;
        page.before = [seen] { *seen << QStringLiteral("before"); };
        page.after = [seen](bool sessionUp) { *seen << QStringLiteral("after up=%1").arg(sessionUp); };
        switch (variant) {
        case Sms:
            page.name = QStringLiteral("LogonVerification");
            page.dropStoredPassword = true;
            page.collectTraceId = [](const QString& id) {
                LogReport::instance()->addCollectTraceId(id);
                LogReport::instance()->addLoginTraceId(id);
            };
            page.onSessionUp = [loginName] {
                LogReport::instance()->reportLogin();
                LogReport::instance()->reportUserCollect(LogReport::EventSmsLogin);
                SoftProbeReport::instance()->init(loginName, DataCenter::instance()->userInfo->xlocation);
                SoftProbeReport::instance()->endEvent(0, QStringLiteral("1"), QString(), QString());
            };
            break;
        case Sim:
            page.name = QStringLiteral("LogOnSIM");
            page.dropStoredPassword = true;
            page.requireAccessToken = true;
            break;
        case Qr:
            page.name = QStringLiteral("LoginQRCode");
            page.loginNameIsAccount = true;
            page.collectTraceId = [](const QString& id) { LogReport::instance()->addLoginTraceId(id); };
            page.onSessionUp = [] { LogReport::instance()->reportLogin(); };
            break;
        case Registration:
            page.name = QStringLiteral("RegisterAccount");
            page.onSessionUp = [] { LogReport::instance()->reportLogin(); };
            break;
        }
        // The completion callback reports what it finds when the session start calls it.
        auto pageCallback = page.onSessionUp;
        page.onSessionUp = [this, seen, pageCallback] {
            auto* stack = qobject_cast<QStackedWidget*>(m_window->homePage()->parentWidget());
            *seen << QStringLiteral("callback status=%1 home=%2 engineLogins=%3")
                         .arg(dc()->loginStatus())
                         .arg(stack && stack->currentWidget() == m_window->homePage())
                         .arg(meetsdkcontrol::calls("Login").size());
            StandInCalls::record(QStringLiteral("completion callback"));
            m_hintsAtCallback = scheduleHints();
            if (pageCallback)
                pageCallback();
        };
        return page;
    }

    // The meeting page's schedule hints sent so far, as the request layer logged them.
    int scheduleHints() { return AppLog::count(QStringLiteral("method:POST. url: ") + m_service.url(kScheduleList)); }

    void settle()
    {
        QTRY_COMPARE_WITH_TIMEOUT(dc()->requester->pendingCount(), 0, TestWaits::kEventMs);
        QTRY_VERIFY_WITH_TIMEOUT(dc()->sessionThread.isNull(), TestWaits::kEventMs);
    }

private slots:
    void initTestCase()
    {
        StandInCalls::setRecording(true);
        QString error;
        QVERIFY2(m_service.startSession(&error, true), qPrintable(error));
        // The signed reports need the report keys of the installation, known to the service as well.
        const QString appId = QStringLiteral("login-report-app");
        const QString key = QStringLiteral("login-report-signing-key");
        m_service.service.data().setSection(QStringLiteral("report"), QJsonObject{{QStringLiteral("appId"), appId},
                                                                                 {QStringLiteral("signingKey"), key}});
        TestEnv::writeInstallation({{QStringLiteral("service/ca_bundle"), m_service.service.caFile()},
                                    {QStringLiteral("service/rsa_public_key"), QString::fromLatin1(m_service.service.publicKeyLine())},
                                    {QStringLiteral("service/base_url"), m_service.service.baseUrl()},
                                    {QStringLiteral("service/web_origin"), m_service.service.baseUrl()},
                                    {QStringLiteral("report/app_id"), appId},
                                    {QStringLiteral("report/signing_key"), key}});
        QVERIFY(MeetEngineStandIn::start());
        m_window = new MainWindow;
        m_meet = new Meet;
        HomeMeetPage::set(m_meet);
        m_requester = new HttpRequrest(this);
        // The entry buttons come on when the session's engine login ends.
        connect(dc(), &DataCenter::enterMeetingBtnEnable, this,
                [](bool on) { StandInCalls::record(QStringLiteral("entry buttons(%1)").arg(on ? 1 : 0)); });
    }

    void cleanupTestCase()
    {
        dc()->stopHeartbeat();
        settle();
        delete m_meet;
        delete m_window;
    }

    void init()
    {
        dc()->stopHeartbeat();
        settle();
        ShownToUser::clear();
        for (TipsWidget* box : ShownToUser::openBoxes())
            box->close();
        ImSDK::instance()->logout();
        QVERIFY(v2timWaitIdle(TestWaits::kEventMs));
        v2timClearRecordedCalls();
        v2timScript("Login", V2TIMScriptedResult{});
        meetsdkcontrol::reset();
        meetsdkcontrol::setLoginState(0);
        dc()->setLoginStatus(2);
        dc()->setHeartbeatPeriod(600000);
        StandInCalls::clear();
        m_service.service.clearRequests();
        config()->setValue(QStringLiteral("General/login_name"), kOtherNumber);
        config()->setValue(QStringLiteral("General/lodin_password"), QStringLiteral("stored-secret"));
        config()->remove(QStringLiteral("General/login_info"));
    }

    void variants_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<QString>("expectedName");
        QTest::addColumn<bool>("passwordKept");
        QTest::addColumn<QString>("lockWarn");
        QTest::addColumn<QStringList>("reportPaths"); // paths whose report carries the trace id
        const QString warn = QStringLiteral("<b>账号</b>即将被锁定 & 请修改密码");
        QTest::newRow("SMS, another number") << int(Sms) << kOtherNumber << kNumber << false << QString()
                                             << QStringList{kNormal, kLoginLog, kAlarm};
        QTest::newRow("SMS, same number, lockWarn") << int(Sms) << kNumber << kNumber << true << warn
                                                    << QStringList{kNormal, kLoginLog, kAlarm};
        QTest::newRow("SIM") << int(Sim) << kOtherNumber << kNumber << false << QString() << QStringList{};
        QTest::newRow("QR code: the record's account") << int(Qr) << kOtherNumber << QStringLiteral("acct-qr-7") << true
                                                       << warn << QStringList{kNormal};
        QTest::newRow("registration") << int(Registration) << kOtherNumber << kNumber << true << QString()
                                      << QStringList{kNormal};
    }

    void variants()
    {
        QFETCH(int, variant);
        QFETCH(QString, storedName);
        QFETCH(QString, expectedName);
        QFETCH(bool, passwordKept);
        QFETCH(QString, lockWarn);
        QFETCH(QStringList, reportPaths);
        config()->setValue(QStringLiteral("General/login_name"), storedName);

        const QString traceId = traceIdOfARequest();
        QVERIFY(!traceId.isEmpty());
        m_service.service.clearRequests();
        QJsonObject answer = m_service.service.data().loginAnswer(kNumber);
        QVERIFY(!answer.value(QStringLiteral("accessToken")).toString().isEmpty());
        answer.insert(QStringLiteral("lockWarn"), lockWarn);
        if (variant == Qr)
            answer.insert(QStringLiteral("account"), expectedName);
        if (variant == Sms) {
            // The SMS page starts both latency events when it sends the login, and adds the trace id to
            // the probe for every "LOGON" answer.
            LogReport::instance()->startEvent(LogReport::EventSmsLogin, QDateTime::currentDateTime().addSecs(-2));
            SoftProbeReport::instance()->beginEvent(0);
            SoftProbeReport::instance()->addTraceId(traceId);
        }
        if (variant == Registration)
            LogReport::instance()->addLoginTraceId(traceId); // the page does it before the completion

        QStringList seen;
        const LoginInfoBean* before = dc()->userInfo;
        QVERIFY(LoginCompletion::run(answer, traceId, pageOf(Variant(variant), kNumber, &seen)));
        QVERIFY(SessionStart::waitRun());

        // The new record is DataCenter's; the replaced one goes with the next event loop turn.
        QVERIFY(dc()->userInfo && dc()->userInfo != before);
        QCOMPARE(dc()->userInfo->parent(), dc());
        QCOMPARE(dc()->userInfo->accessToken, answer.value(QStringLiteral("accessToken")).toString());
        QCOMPARE(dc()->loginStatus(), 1);
        QCOMPARE(config()->value(QStringLiteral("General/login_name")), expectedName);
        QCOMPARE(config()->value(QStringLiteral("General/lodin_password")),
                 passwordKept ? QStringLiteral("stored-secret") : QString());
        QCOMPARE(dc()->getLoginInfoFromFile(), QString::fromUtf8(dc()->userInfo->toJson()));
        // Stored enciphered: the token is not readable in the settings file.
        QVERIFY(!config()->value(QStringLiteral("General/login_info")).contains(dc()->userInfo->accessToken));

        // lockWarn: the box's title, shown as plain text, only when set.
        if (lockWarn.isEmpty()) {
            QVERIFY(ShownToUser::openBoxes().isEmpty());
        } else {
            QCOMPARE(ShownToUser::openBoxTitles(), QStringList{lockWarn});
            auto* title = ShownToUser::openBox()->findChild<QLabel*>(QStringLiteral("title"));
            QCOMPARE(title->textFormat(), Qt::PlainText);
        }

        // The callback: once, with the session up and the home page current, before the engine login.
        QCOMPARE(seen, (QStringList{QStringLiteral("before"), QStringLiteral("callback status=1 home=1 engineLogins=0"),
                                    QStringLiteral("after up=1")}));
        const QStringList calls = StandInCalls::calls();
        const int callback = calls.indexOf(QStringLiteral("completion callback"));
        QVERIFY(callback >= 0);
        QVERIFY(scheduleHints() > m_hintsAtCallback);
        QVERIFY(m_service.service.waitForRequest(kScheduleList, TestWaits::kEventMs));
        QVERIFY(callback < calls.indexOf(QStringLiteral("entry buttons(1)")));
        QCOMPARE(meetsdkcontrol::calls("Login").size(), size_t(1));

        // Reports that reached the service carry the page's trace id.
        QVERIFY(m_service.service.waitForRequest(kAlive, TestWaits::kEventMs));
        for (const QString& path : reportPaths) {
            QVERIFY2(m_service.service.waitForRequest(path, TestWaits::kEventMs), qPrintable(path));
            QVERIFY2(traceIdsAt(path).join(QLatin1Char(';')).split(QLatin1Char(';')).contains(traceId), qPrintable(path));
        }
        settle();
        for (const QString& path : {kNormal, kLoginLog, kAlarm}) {
            if (!reportPaths.contains(path))
                QVERIFY2(!traceIdsAt(path).join(QLatin1Char(';')).contains(traceId), qPrintable(path));
        }

        // A second answer while logged in changes nothing: same record, same name, one heartbeat series.
        const LoginInfoBean* current = dc()->userInfo;
        const int heartbeat = dc()->heartbeatTimerId;
        const int dropped = AppLog::count(QStringLiteral("login answer dropped"));
        QStringList seenAgain;
        QJsonObject second = m_service.service.data().loginAnswer(kOtherNumber);
        QVERIFY(!LoginCompletion::run(second, QStringLiteral("late-trace"), pageOf(Variant(variant), kOtherNumber, &seenAgain)));
        QVERIFY(seenAgain.isEmpty());
        QCOMPARE(dc()->userInfo, current);
        QCOMPARE(dc()->heartbeatTimerId, heartbeat);
        QCOMPARE(config()->value(QStringLiteral("General/login_name")), expectedName);
        QTRY_COMPARE_WITH_TIMEOUT(AppLog::count(QStringLiteral("login answer dropped")), dropped + 1, TestWaits::kEventMs);
        QTest::qWait(300);
        settle();
        QCOMPARE(m_service.service.requests(kAlive).size(), 1);
        QCOMPARE(meetsdkcontrol::calls("Login").size(), size_t(1));
    }

    // A SIM poll answer without a token is no login: nothing of DataCenter or the settings changes.
    void simWithoutToken()
    {
        QJsonObject answer = m_service.service.data().loginAnswer(kNumber);
        answer.insert(QStringLiteral("accessToken"), QString());
        const LoginInfoBean* before = dc()->userInfo;
        QStringList seen;
        QVERIFY(!LoginCompletion::run(answer, QStringLiteral("poll-trace"), pageOf(Sim, kNumber, &seen)));
        QVERIFY(seen.isEmpty());
        QCOMPARE(dc()->userInfo, before);
        QCOMPARE(dc()->loginStatus(), 2);
        QCOMPARE(config()->value(QStringLiteral("General/login_name")), kOtherNumber);
        QCOMPARE(config()->value(QStringLiteral("General/lodin_password")), QStringLiteral("stored-secret"));
        QVERIFY(config()->value(QStringLiteral("General/login_info")).isEmpty());
        QTest::qWait(300);
        QVERIFY(m_service.service.requests(kAlive).isEmpty());
        QVERIFY(meetsdkcontrol::calls("Login").empty());
    }

    // A logout before the login's steps have run (a quick logout on a busy machine): the page's end still
    // runs, told that its session is gone, so that it leaves up the login window the logout showed.
    void logoutBeforeTheEnd()
    {
        QStringList seen;
        QVERIFY(LoginCompletion::run(m_service.service.data().loginAnswer(kNumber), QStringLiteral("quick-logout"),
                                     pageOf(Sms, kNumber, &seen)));
        bool done = false;
        dc()->appLogoutCommon([&done] { done = true; });
        QTRY_VERIFY(done);
        QTRY_VERIFY(!SessionSteps::queue()->busy());
        QCOMPARE(seen, (QStringList{QStringLiteral("before"), QStringLiteral("after up=0")}));
        QCOMPARE(dc()->loginStatus(), 2);
        settle();
    }
};

QTEST_MAIN(TstLoginCompletion)
#include "tst_logincompletion.moc"
