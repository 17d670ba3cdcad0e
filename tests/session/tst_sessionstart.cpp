// Session start over the local HTTPS service and the SDK stand-ins: the IM and engine logins from the
// user record, the engine's addresses, the order of the session's steps, the engine login result, the
// plan reminders, the heartbeat (period, restart, failures, stop) and the crash upload thread (one at a
// time, a copy of the session, gone when done, ended on request).
#include "AppLog.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "IM/ImSDK.h"
#include "Model/LoginInfoBean.h"
#include "Services/CrashFile.h"
#include "Main/MainWindow.h"
#include "Meet/HomeMeetPage.h"
#include "Meet/Meet.h"
#include "MeetEngineStandIn.h"
#include "MeetSdkAgent.h"
#include "RequestTestService.h"
#include "Services/JoinMeetingDlgHandler.h"
#include "SessionStart.h"
#include "Settings/DialogPay.h"
#include "Settings/Settings.h"
#include "SettingsWindowView.h"
#include "ShownToUser.h"
#include "StandInCalls.h"
#include "ThreadNames.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/widgets/TipsWidget.h"
#include "V2TIMControl.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstring>

namespace {
const QString kAlive = QStringLiteral("/middle/client/client/isAlive");
const QString kAssist = QStringLiteral("/middle/auth/login/assist");
const QString kScheduleList = QStringLiteral("/middle/meeting/list");
const QString kCrash = QStringLiteral("/middle/client/log/collectCrashFile");
const QString kUploadThread = QStringLiteral("crash upload");

// "<app id>|<user id>|<signature>" per IM login: the app id from the initialisation before it.
QStringList imLogins()
{
    QStringList logins;
    QString appId;
    for (const V2TIMRecordedCall& call : v2timRecordedCalls()) {
        if (call.function == "InitSDK" && !call.arguments.empty())
            appId = QString::fromStdString(call.arguments.front());
        if (call.function == "Login") {
            QStringList args{appId};
            for (const std::string& a : call.arguments)
                args << QString::fromStdString(a);
            logins << args.join(QLatin1Char('|'));
        }
    }
    return logins;
}

// The stand-in calls of the session start's own steps (the home page's switch makes others).
QStringList sessionCalls()
{
    static const QStringList steps{QStringLiteral("settings tabs: "), QStringLiteral("entry buttons")};
    QStringList calls;
    for (const QString& call : StandInCalls::calls()) {
        if (std::any_of(steps.begin(), steps.end(), [&](const QString& step) { return call.startsWith(step); }))
            calls << call;
    }
    return calls;
}

}

class TstSessionStart : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;
    LoginInfoBean m_user;
    MainWindow* m_window = nullptr;
    Meet* m_meet = nullptr;

    DataCenter* dc() { return DataCenter::instance(); }

    // The meeting page's schedule hints sent so far, as the request layer logged them.
    int scheduleHints() { return AppLog::count(QStringLiteral("method:POST. url: ") + m_service.url(kScheduleList)); }

    void waitIdle() { QTRY_COMPARE_WITH_TIMEOUT(dc()->requester->pendingCount(), 0, TestWaits::kEventMs); }

    void setIot(bool expire, bool expiring)
    {
        QJsonObject assist = m_service.service.data().section(QStringLiteral("assist"));
        assist.insert(QStringLiteral("iotInfo"), QJsonObject{{QStringLiteral("endTime"), QStringLiteral("2099-12-31 23:59:59")},
                                                            {QStringLiteral("expirePop"), expire},
                                                            {QStringLiteral("expiringPop"), expiring}});
        m_service.service.data().setSection(QStringLiteral("assist"), assist);
        m_user.iotInfo.expirePop = expire;
        m_user.iotInfo.expiringPop = expiring;
    }

    // A settled dump where the crash upload looks.
    static void putDump(const QString& name)
    {
        QVERIFY(QDir().mkpath(CrashFile::reportsFolder()));
        const QString path = CrashFile::reportsFolder() + name;
        QFile dump(path);
        QVERIFY(dump.open(QIODevice::WriteOnly));
        dump.write(QByteArray("MDMP") + QByteArray(2000, 'x'));
        dump.close();
        QVERIFY(dump.open(QIODevice::ReadWrite));
        const QDateTime old = QDateTime::currentDateTime().addSecs(-60);
        QVERIFY(dump.setFileTime(old, QFileDevice::FileModificationTime));
    }

private slots:
    void initTestCase()
    {
        StandInCalls::setRecording(true);
        QString error;
        QVERIFY2(m_service.startSession(&error, true), qPrintable(error));
        QVERIFY(MeetEngineStandIn::start());
        m_window = new MainWindow;
        m_meet = new Meet;
        HomeMeetPage::set(m_meet);
        // The controller's entry-button switch, in line with the other steps, with whether its user-info
        // tick runs by then.
        new SettingsTabsRecorder(QEvent::ShowToParent, this);
        connect(dc(), &DataCenter::enterMeetingBtnEnable, this, [](bool on) {
            StandInCalls::record(QStringLiteral("entry buttons(%1) userInfoTimer=%2")
                                     .arg(on ? 1 : 0)
                                     .arg(JoinMeetingDlgHandler::instance()->userInfoRefreshTimer()->isActive() ? 1 : 0));
        });
    }

    void cleanupTestCase()
    {
        dc()->stopHeartbeat();
        dc()->endCrashUpload(5000);
        delete m_meet;
        delete m_window;
    }

    void init()
    {
        dc()->stopHeartbeat();
        waitIdle();
        QTRY_VERIFY_WITH_TIMEOUT(dc()->sessionThread.isNull(), TestWaits::kEventMs);
        ShownToUser::clear();
        for (TipsWidget* box : ShownToUser::openBoxes())
            box->close();
        m_service.service.clearScripts();
        m_service.service.clearRequests();
        meetsdkcontrol::reset();
        meetsdkcontrol::setLoginState(0);
        // Each start logs in to IM afresh.
        ImSDK::instance()->logout();
        QVERIFY(v2timWaitIdle(TestWaits::kEventMs));
        v2timClearRecordedCalls();
        v2timScript("Login", V2TIMScriptedResult{});
        // Logged out: the settings window offers the proxy tab alone until the session starts.
        dc()->userInfo = nullptr;
        Settings::instance()->updateUI();
        m_user.clear();
        m_user.fromJson(SeedData::defaults().value(QStringLiteral("user")).toObject());
        setIot(false, false);
        dc()->userInfo = &m_user;
        dc()->setLoginStatus(0);
        dc()->logoutInProgress = 1;
        dc()->setHeartbeatPeriod(10000);
        StandInCalls::clear();
        QDir(CrashFile::reportsFolder()).removeRecursively();
    }

    // Everything a session start does, in its order; the continuation finds the session up.
    void sessionComesUp()
    {
        QSignalSpy roll(dc(), &DataCenter::updateRollNotice);
        QStringList seenByDone;
        const int hintsBefore = scheduleHints();
        int hintsAtDone = -1;
        dc()->startSession([&] {
            hintsAtDone = scheduleHints();
            seenByDone << QStringLiteral("status=%1 logout=%2 heartbeat=%3")
                              .arg(dc()->loginStatus())
                              .arg(dc()->logoutInProgress)
                              .arg(dc()->heartbeatTimerId != 0);
            seenByDone << sessionCalls();
        }, false);
        QVERIFY(SessionStart::waitRun());
        QCOMPARE(seenByDone.value(0), QStringLiteral("status=1 logout=0 heartbeat=1"));
        // The continuation runs before the rest of the start.
        QCOMPARE(seenByDone.size(), 1);
        QCOMPARE(roll.size(), 1);
        QCOMPARE(sessionCalls(),
                 (QStringList{QStringLiteral("settings tabs: 常规,录制,账号管理,网络代理"), QStringLiteral("entry buttons(1) userInfoTimer=1")}));
        // The meeting page's schedule hint went out after the continuation.
        QCOMPARE(hintsAtDone, hintsBefore);
        QCOMPARE(scheduleHints(), hintsBefore + 1);
        QVERIFY(m_service.service.waitForRequest(kScheduleList, TestWaits::kEventMs));
        QCOMPARE(JoinMeetingDlgHandler::instance()->userInfoRefreshTimer()->interval(), 7200000);
        QCOMPARE(imLogins(), QStringList{QStringLiteral("1400000001|10001|local-im-signature")});

        // The engine login carries the record's fields.
        const auto logins = meetsdkcontrol::calls("Login");
        QCOMPARE(int(logins.size()), 1);
        meetsdkagent::MeetLoginParam param;
        QCOMPARE(logins.at(0).blocks.at(0).size(), sizeof(param));
        std::memcpy(&param, logins.at(0).blocks.at(0).data(), sizeof(param));
        QCOMPARE(QString::fromUtf8(param.userId), QStringLiteral("10001"));
        QCOMPARE(QString::fromUtf8(param.userSig), QStringLiteral("local-user-signature"));
        QCOMPARE(QString::fromUtf8(param.nonce), QStringLiteral("local-login-nonce"));
        QCOMPARE(QString::fromUtf8(param.corpId), QStringLiteral("C1001"));
        QCOMPARE(param.sigExpireTime, quint64(4102444800u));

        // The service saw the permission refresh and the first heartbeat, in the user's name.
        QVERIFY(m_service.service.waitForRequest(kAssist, TestWaits::kEventMs));
        const auto alive = m_service.service.waitForRequest(kAlive, TestWaits::kEventMs);
        QVERIFY(alive);
        QCOMPARE(alive->json(), (QJsonObject{{QStringLiteral("isAlive"), true}, {QStringLiteral("userId"), QStringLiteral("10001")}}));
        QCOMPARE(alive->bearerToken(), m_user.accessToken);
        waitIdle();
        QVERIFY(m_user.userFunction.showAiAssistant); // the refreshed permissions arrived
    }

    // A logout while the start's steps run drops those not yet run: no heartbeat, crash upload or engine
    // login for a session that has ended; a start after it comes up in full.
    void logoutDropsTheStepsLeft()
    {
        putDump(QStringLiteral("left.dmp"));
        dc()->startSession([&] { dc()->appLogoutCommon({}); }, false);
        QVERIFY(SessionStart::waitRun());
        QCOMPARE(dc()->heartbeatTimerId, 0);
        QVERIFY(dc()->sessionThread.isNull());
        QVERIFY(meetsdkcontrol::calls("Login").empty());
        QCOMPARE(dc()->loginStatus(), 2);
        QVERIFY(QFile::exists(CrashFile::reportsFolder() + QStringLiteral("left.dmp")));

        m_user.fromJson(SeedData::defaults().value(QStringLiteral("user")).toObject());
        dc()->startSession({}, false);
        QVERIFY(SessionStart::waitRun());
        QVERIFY(dc()->heartbeatTimerId != 0);
        QCOMPARE(meetsdkcontrol::calls("Login").size(), size_t(1));
        QTRY_VERIFY(!QFile::exists(CrashFile::reportsFolder() + QStringLiteral("left.dmp")));
    }

    void imAndEngineAddresses_data()
    {
        QTest::addColumn<QString>("imUserId");
        QTest::addColumn<QString>("sdkDomain");
        QTest::addColumn<QString>("globalIp");
        QTest::addColumn<QString>("confCtrl");
        QTest::addColumn<QString>("imUser");
        QTest::addColumn<QStringList>("engineCalls");
        const QString server = QStringLiteral("SetServerAddress");
        const QString global = QStringLiteral("SetGlobalGuaranteedIpAddresses");
        const QString guaranteed = QStringLiteral("SetGuaranteedIpAddresses");
        QTest::newRow("all set") << "im-7" << "sdk.example" << "1.2.3.4" << "5.6.7.8" << "im-7" << QStringList{server, global, guaranteed};
        QTest::newRow("empty imUserId") << "" << "" << "" << "" << "10001" << QStringList{};
        QTest::newRow("no domain, global ip") << "im-7" << "" << "1.2.3.4" << "" << "im-7" << QStringList{};
        QTest::newRow("domain only") << "im-7" << "sdk.example" << "" << "" << "im-7" << QStringList{server};
        QTest::newRow("control address only") << "im-7" << "" << "" << "5.6.7.8" << "im-7" << QStringList{guaranteed};
    }

    void imAndEngineAddresses()
    {
        QFETCH(QString, imUserId);
        QFETCH(QString, sdkDomain);
        QFETCH(QString, globalIp);
        QFETCH(QString, confCtrl);
        QFETCH(QString, imUser);
        QFETCH(QStringList, engineCalls);
        m_user.imUserId = imUserId;
        m_user.sdkMeetingData.sdkDomain = sdkDomain;
        m_user.sdkMeetingData.globalGuaranteedIp = globalIp;
        m_user.sdkMeetingData.confCtrlAddress = confCtrl;
        dc()->startSession({}, false);
        QVERIFY(SessionStart::waitRun());
        QCOMPARE(imLogins(), QStringList{QStringLiteral("1400000001|%1|local-im-signature").arg(imUser)});
        QCOMPARE(MeetEngineStandIn::calls({QStringLiteral("SetServerAddress"), QStringLiteral("SetGlobalGuaranteedIpAddresses"),
                                           QStringLiteral("SetGuaranteedIpAddresses")}),
                 engineCalls);
        if (!confCtrl.isEmpty())
            QCOMPARE(QString::fromStdString(meetsdkcontrol::calls("SetGuaranteedIpAddresses").at(0).text), confCtrl);
    }

    void engineLoginResult_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("calls");
        // The entry buttons come on when the engine login ends, whatever it answered.
        QTest::newRow("ok") << 0 << QStringList{QStringLiteral("entry buttons(1) userInfoTimer=1")};
        QTest::newRow("failed") << 1234 << QStringList{QStringLiteral("entry buttons(1) userInfoTimer=1")};
    }

    void engineLoginResult()
    {
        QFETCH(int, code);
        QFETCH(QStringList, calls);
        meetsdkcontrol::Script script;
        script.resultCode = code;
        meetsdkcontrol::script("Login", script);
        const int logged = AppLog::count(QStringLiteral("meeting sdk login faield. code=1234"));
        dc()->startSession({}, false);
        QVERIFY(SessionStart::waitRun());
        QStringList seen;
        for (const QString& call : StandInCalls::calls()) {
            if (call.startsWith(QLatin1String("entry buttons")))
                seen << call;
        }
        QCOMPARE(seen, calls);
        QCOMPARE(AppLog::count(QStringLiteral("meeting sdk login faield. code=1234")) - logged, code == 0 ? 0 : 1);
        // A failed engine login leaves the session logged in for the service.
        QCOMPARE(dc()->loginStatus(), 1);
    }

    void planReminders_data()
    {
        QTest::addColumn<bool>("expire");
        QTest::addColumn<bool>("expiring");
        QTest::addColumn<QStringList>("order");
        const QString expired = QStringLiteral("plan reminder: expired");
        const QString expiring = QStringLiteral("plan reminder: expiring today");
        QTest::newRow("none") << false << false << QStringList{};
        QTest::newRow("expired") << true << false << QStringList{expired};
        QTest::newRow("expiring") << false << true << QStringList{expiring};
        QTest::newRow("both, expired first") << true << true << QStringList{expired, expiring};
    }

    void planReminders()
    {
        QFETCH(bool, expire);
        QFETCH(bool, expiring);
        QFETCH(QStringList, order);
        setIot(expire, expiring);
        const int before = AppLog::lines().size();
        dc()->startSession({}, false);
        QVERIFY(SessionStart::waitRun());
        QStringList seen;
        const QStringList lines = AppLog::lines().mid(before);
        for (const QString& line : lines) {
            if (line.contains(QLatin1String("plan reminder: ")))
                seen << line.mid(line.indexOf(QLatin1String("plan reminder: ")));
        }
        QCOMPARE(seen, order);
        QStringList titles;
        for (TipsWidget* box : ShownToUser::openBoxes())
            titles << ShownToUser::titleOf(box);
        titles.sort();
        QStringList expected;
        if (expire)
            expected << QStringLiteral("权益到期提醒");
        if (expiring)
            expected << QStringLiteral("友好提醒");
        expected.sort();
        QCOMPARE(titles, expected);

        // "立即续费" opens the plan mall; "我知道了" does nothing.
        for (TipsWidget* box : ShownToUser::openBoxes()) {
            if (ShownToUser::titleOf(box) == QStringLiteral("友好提醒"))
                box->findChild<QPushButton*>(QStringLiteral("pushButton_left"))->click();
            else
                box->findChild<QPushButton*>(QStringLiteral("pushButton_right"))->click();
        }
        bool mallOpened = false;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* page = qobject_cast<DialogPay*>(w); page && page->isVisible())
                mallOpened = page->url().startsWith(m_service.url(QStringLiteral("/pc/iot/index?token=")));
        }
        QCOMPARE(mallOpened, expire);
        QTRY_VERIFY(ShownToUser::openBoxes().isEmpty());
        m_window->openIotMall(false);
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* page = qobject_cast<DialogPay*>(w))
                QTRY_VERIFY(!page->isVisible());
        }
    }

    // The first heartbeat at the start, the next one period later, carried on until stopped.
    void heartbeatPeriod()
    {
        dc()->setHeartbeatPeriod(700);
        dc()->startSession({}, false);
        QVERIFY(SessionStart::waitRun());
        QVERIFY(m_service.service.waitForRequest(kAlive, TestWaits::kEventMs));
        QTRY_VERIFY_WITH_TIMEOUT(m_service.service.requestCount(kAlive) >= 5, TestWaits::kEventMs);
        // Three periods between the second beat and the fifth, measured where they arrive; the first one
        // leaves with the session's other start-up requests and may be late.
        const auto beats = m_service.service.requests(kAlive);
        const qint64 span = beats.at(4).receivedAtMs - beats.at(1).receivedAtMs;
        QVERIFY2(span >= 1500, qPrintable(QString::number(span)));

        dc()->stopHeartbeat();
        QCOMPARE(dc()->heartbeatTimerId, 0);
        waitIdle();
        const int sent = m_service.service.requestCount(kAlive);
        QTest::qWait(1600);
        QCOMPARE(m_service.service.requestCount(kAlive), sent);
    }

    // A second start replaces the running heartbeat instead of adding one.
    void restartKeepsOneHeartbeat()
    {
        dc()->setHeartbeatPeriod(300);
        dc()->startSession({}, false);
        dc()->startSession({}, false);
        QVERIFY(SessionStart::waitRun());
        waitIdle();
        m_service.service.clearRequests();
        QElapsedTimer clock;
        clock.start();
        // One timer: six beats take five periods at least; two timers would send them in about half that.
        // (A busy machine can only make them later.)
        QTRY_VERIFY(m_service.service.requestCount(kAlive) >= 6);
        QVERIFY2(clock.elapsed() >= 1300, qPrintable(QString::number(clock.elapsed())));
    }

    void heartbeatFailure_data()
    {
        QTest::addColumn<int>("status"); // -1: the connection is dropped
        QTest::addColumn<bool>("storedLogin");
        QTest::addColumn<bool>("stops");
        QTest::addColumn<int>("loginStatus");
        QTest::newRow("402 with stored login: logout") << 402 << true << true << 2;
        QTest::newRow("402 without stored login") << 402 << false << true << 1;
        QTest::newRow("401 without stored login") << 401 << false << false << 1;
        QTest::newRow("403") << 403 << true << false << 1;
        QTest::newRow("500") << 500 << true << false << 1;
        QTest::newRow("dropped") << -1 << true << false << 1;
    }

    void heartbeatFailure()
    {
        QFETCH(int, status);
        QFETCH(bool, storedLogin);
        QFETCH(bool, stops);
        QFETCH(int, loginStatus);
        dc()->setHeartbeatPeriod(400);
        // The answer comes once the permission refresh (which stores the record again) is through, however
        // busy the machine.
        m_service.service.script(kAlive, (status == -1 ? ScriptedAnswer::dropConnection()
                                                       : ScriptedAnswer::error(status, status, QStringLiteral("refused")))
                                             .delayed(5000));
        QSignalSpy refreshed(dc(), &DataCenter::onLoginResult);
        dc()->startSession({}, false);
        QVERIFY(SessionStart::waitRun());
        QTRY_COMPARE(refreshed.size(), 1);
        if (!storedLogin)
            ConfigFile::instance()->remove(QStringLiteral("General/login_info"));
        QVERIFY(m_service.service.waitForRequest(kAlive, TestWaits::kEventMs));
        if (stops) {
            QTRY_COMPARE(dc()->heartbeatTimerId, 0);
            waitIdle();
            const int sent = m_service.service.requestCount(kAlive);
            QTest::qWait(1000);
            QCOMPARE(m_service.service.requestCount(kAlive), sent);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(m_service.service.requestCount(kAlive) >= 4, TestWaits::kEventMs);
            QVERIFY(dc()->heartbeatTimerId != 0);
        }
        QCOMPARE(dc()->loginStatus(), loginStatus);
        // Nothing of a heartbeat's failure is shown, apart from the re-login box of a 402 logout.
        QVERIFY(ShownToUser::toasts().isEmpty());
        ShownToUser::clear();
    }

    // Two starts while the first upload is still waiting for the service: one upload thread, which sends
    // the dump once, in the name the session had when it started, and is gone when done.
    void oneCrashUploadAtATime()
    {
        putDump(QStringLiteral("slow.dmp"));
        // Slow enough to be still out at the second start, however busy the machine.
        m_service.service.script(kCrash, ScriptedAnswer::ok().delayed(5000));
        const int before = RequestTestService::threadCount();
        const QString token = m_user.accessToken;
        dc()->startSession({}, false);
        QVERIFY(SessionStart::waitRun());
        QVERIFY(!dc()->sessionThread.isNull());
        QPointer<QThread> first = dc()->sessionThread;
        // The record changes on the GUI thread while the upload runs: the upload keeps its copy.
        m_user.accessToken = QStringLiteral("changed-after-start");
        QVERIFY(m_service.service.waitForRequest(kCrash, TestWaits::kEventMs));
        // The second start's own requests carry the valid token again: a 401 between its steps would log
        // out and drop the rest of them.
        m_user.accessToken = token;
        dc()->startSession({}, false);
        QVERIFY(SessionStart::waitRun());
        QCOMPARE(dc()->sessionThread.data(), first.data());
        QCOMPARE(ThreadNames::count(kUploadThread), 1);
        QCOMPARE(AppLog::count(QStringLiteral("crash upload still running; no second one")) >= 1, true);

        QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), TestWaits::kEventMs);
        QVERIFY(dc()->sessionThread.isNull());
        // The thread object goes first; the system thread leaves /proc a moment later.
        QTRY_COMPARE(ThreadNames::count(kUploadThread), 0);
        const auto uploads = m_service.service.requests(kCrash);
        QCOMPARE(uploads.size(), 1);
        QCOMPARE(uploads.at(0).bearerToken(), token);
        QVERIFY(!QFile::exists(CrashFile::reportsFolder() + QStringLiteral("slow.dmp")));
        waitIdle();
        QTRY_VERIFY_WITH_TIMEOUT(RequestTestService::threadCount() <= before, TestWaits::kEventMs);
    }

    // At the program's end a running upload is asked to stop, not killed; it ends well within the wait.
    void crashUploadEndsOnRequest()
    {
        putDump(QStringLiteral("stuck.dmp"));
        m_service.service.script(kCrash, ScriptedAnswer::ok().delayed(20000));
        dc()->startSession({}, false);
        QVERIFY(SessionStart::waitRun());
        QVERIFY(m_service.service.waitForRequest(kCrash, TestWaits::kEventMs));
        QPointer<QThread> thread = dc()->sessionThread;
        QVERIFY(thread);
        QElapsedTimer timer;
        timer.start();
        dc()->endCrashUpload(8000);
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(!thread || thread->isFinished());
        QTRY_VERIFY(thread.isNull());
        QTRY_COMPARE(ThreadNames::count(kUploadThread), 0);
        // Not answered: the dump stays for the next run.
        QVERIFY(QFile::exists(CrashFile::reportsFolder() + QStringLiteral("stuck.dmp")));
        m_service.service.clearScripts();
    }
};

QTEST_MAIN(TstSessionStart)
#include "tst_sessionstart.moc"
