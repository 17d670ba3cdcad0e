// The meeting engine's readiness before a create or a join, with the engine stand-in scripted: the login
// states, a login the check starts itself and its answers, no user record, the wait for a running login
// with and without its notification, a second wait, an unknown state; and the controller's button switch,
// resets and user-info tick. Each case checks the overlay, the boxes and their parents, the entry buttons,
// `creating` and the wait.
#include "JoinStartFixture.h"

#include "CallUpUnderWay.h"
#include "HeldRequests.h"

#include "DialupProbe/SoftProbeReport.h"
#include "MeetSdkAgent.h"
#include "Tools/report/LogReport.h"

#include <QSignalSpy>
#include <QThread>

namespace {

// The engine's login state changes to "logged in", after `delayMs`.
void notifyLoggedIn(int delayMs)
{
    meetsdkcontrol::notify(
        [](meetsdkagent::MeetAgentNotify* n) {
            meetsdkagent::MeetStateInfo state{};
            state.state = 2;
            n->OnLoginStateChangeNotify(&state);
        },
        delayMs);
}

const QString kUnstable = QStringLiteral("网络有点不稳定，暂时没能进入会议，请稍后再试");
const QString kLoginFailed = QStringLiteral("登录失败（HY90000001）");
const QString kLoggedOutBox = QStringLiteral("您的账号在其他端登录或登录状态过期，请您重新登录@none");
const QString kPreCheck = QStringLiteral("/middle/meeting/preCheck");
const QString kRunning = QStringLiteral("91234567"); // a running meeting of the service
const QString kCheck = QStringLiteral("/middle/meeting/check/") + kRunning;

} // namespace

class TstJoinReadiness : public QObject
{
    Q_OBJECT
private:
    JoinStartFixture f;
    int m_joins = 0; // joins started, for their log markers

    JoinMeetingDlgHandler* h() { return JoinMeetingDlgHandler::instance(); }

    // The code a failed readiness check ends with.
    static int unknownCode(int state, int loginResult, bool hasUser)
    {
        // -1 would read as "login in progress": it ends the start as -2.
        if (state < 0 || state > 4)
            return state == -1 ? -2 : state;
        return hasUser ? loginResult : 1;
    }

    // Starts a create, or a reported join by number of the running meeting, into the readiness check;
    // `meanwhile` runs right before the check (for a join, while the service holds the answer to its join
    // check). A join's own latency events, begun with it, are dropped before the check, so that what the
    // check begins again shows.
    void startAction(bool create, const std::function<void()>& meanwhile = {})
    {
        if (create) {
            if (meanwhile)
                meanwhile();
            EngineConfParam param;
            param.subject = QStringLiteral("就绪检查");
            h()->createMeeting(param, [](int) {}, true);
            return;
        }
        HeldRequests held(f.service.service);
        held.hold(kCheck);
        const QString marker = QStringLiteral("join into the readiness check %1").arg(++m_joins);
        APP_LOG(LOG_INFO, marker);
        h()->joinMeetingByID(kRunning, QString(), f.joinPanel, true);
        QVERIFY(f.service.service.waitForRequest(kCheck, TestWaits::kEventMs));
        LogReport::instance()->clearMeetingEntryEvents(LogReport::EventJoinMeeting);
        if (meanwhile)
            meanwhile();
        held.release();
        // The positive check's answer runs the readiness check.
        QTRY_VERIFY(!JoinStartFixture::linesSince(marker, QStringLiteral("joinCheck REST加入会议之前安全检测=====》结束")).isEmpty());
    }

    // The create or join went on past the readiness check: a create sent its pre-check, a join began its
    // latency event again.
    bool wentOn(bool create)
    {
        if (create)
            return f.service.service.requestCount(kPreCheck) > 0;
        return LogReport::instance()->isEventPending(LogReport::EventJoinMeeting);
    }

    // The join panel is gone or hidden.
    bool joinPanelClosed() const { return f.joinPanel.isNull() || !f.joinPanel->isVisible(); }


private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(f.start(&error), qPrintable(error));
        meetsdkcontrol::setErrorText(90000001, std::string("登录失败"));
    }

    void cleanupTestCase() { f.stop(); }

    void init()
    {
        f.reset();
        meetsdkcontrol::setErrorText(90000001, std::string("登录失败"));
        meetsdkcontrol::setErrorText(10011, std::string());
        meetsdkcontrol::setErrorText(7, std::nullopt);
        meetsdkcontrol::setErrorText(-2, std::nullopt);
        SoftProbeReport::instance()->removeEvent(SoftProbeReport::ProbeJoinMeeting);
        SoftProbeReport::instance()->removeEvent(SoftProbeReport::ProbeStartMeeting);
        LogReport::instance()->clearMeetingEntryEvents(LogReport::EventJoinMeeting);
        // The pre-check answers a little later, so that what a create does before it can be seen.
        f.service.service.scriptPersistent(kPreCheck, ScriptedAnswer::ok({{QStringLiteral("subject"), QStringLiteral("就绪检查")}})
                                                          .delayed(300));
        // A join that goes on ends at once in the engine, quietly, without entering a meeting.
        meetsdkcontrol::Script refused;
        refused.returnCode = 1;
        meetsdkcontrol::script("JoinConfById", refused);
    }

    void readiness_data()
    {
        QTest::addColumn<bool>("create");
        QTest::addColumn<int>("state");        // the engine's login state
        QTest::addColumn<int>("loginResult");  // what a login the check starts answers
        QTest::addColumn<bool>("hasUser");
        QTest::addColumn<bool>("logsIn");      // the check logged the engine in
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<int>("buttons");      // last switch: 1 on, 0 off, -1 untouched, -2 left to the join road
        QTest::addColumn<bool>("creating");
        QTest::addColumn<bool>("joinPanelOpen");

        for (const bool create : {true, false}) {
            const char* kind = create ? "create" : "join";
            // A create switches the buttons off when accepted; the join road leaves them to its caller.
            const int goingButtons = create ? 0 : -2;
            auto row = [&](const char* name) { return &QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(kind, name))); };
            *row("logged in") << create << 2 << 0 << true << false << true << QStringList{} << goingButtons << create << true;
            for (int state : {0, 3, 4}) {
                *row(qPrintable(QStringLiteral("state %1, login ok").arg(state)))
                    << create << state << 0 << true << true << true << QStringList{} << goingButtons << create << true;
            }
            // A failed login ends the start: buttons on, the engine's text over the quick-meeting panel,
            // or for a join over the main window (its panel closed first).
            *row("state 0, login error") << create << 0 << 90000001 << true << true << false
                                         << QStringList{kLoginFailed + (create ? "@fastPanel" : "@window")} << 1 << false
                                         << create;
            *row("state 4, silent login error") << create << 4 << 111080001 << true << true << false << QStringList{} << 1
                                                << false << create;
            // A create's 10011 logs the user out, and the logout closes the pop-up panels.
            *row("state 0, login 10011")
                << create << 0 << 10011 << true << true << false
                << QStringList{create ? kLoggedOutBox : QStringLiteral("登录信息过期，请尝试重新登录（HY-10011）@window")} << 1
                << false << false;
            // Without a user record nothing is logged in; 1 is a silent code.
            *row("no user record") << create << 0 << 0 << false << false << false << QStringList{} << 1 << false << create;
            // A state the engine never gives ends the start as a failed login with that code.
            *row("unknown state 7") << create << 7 << 0 << true << false << false
                                    << QStringList{QStringLiteral("服务暂时开小差了，工程师正在全力修复！请联系客服（HY7）")
                                                   + (create ? "@fastPanel" : "@window")}
                                    << 1 << false << create;
            *row("unknown state -1") << create << -1 << 0 << true << false << false
                                     << QStringList{QStringLiteral("服务暂时开小差了，工程师正在全力修复！请联系客服（HY-2）")
                                                    + (create ? "@fastPanel" : "@window")}
                                     << 1 << false << create;
        }
    }

    void readiness()
    {
        QFETCH(bool, create);
        QFETCH(int, state);
        QFETCH(int, loginResult);
        QFETCH(bool, hasUser);
        QFETCH(bool, logsIn);
        QFETCH(bool, goesOn);
        QFETCH(QStringList, boxes);
        QFETCH(int, buttons);
        QFETCH(bool, creating);
        QFETCH(bool, joinPanelOpen);

        meetsdkcontrol::setLoginState(state);
        meetsdkcontrol::Script login;
        login.resultCode = loginResult;
        meetsdkcontrol::script("Login", login);
        const QString marker = QStringLiteral("readiness row %1").arg(QTest::currentDataTag());
        APP_LOG(LOG_INFO, marker);

        startAction(create, [&] {
            if (!hasUser)
                f.user.clear();
        });
        QCOMPARE(h()->isCreating(), creating);

        QCOMPARE(meetsdkcontrol::calls("Login").size(), size_t(logsIn ? 1 : 0));
        if (logsIn) {
            // The login carries the user record, every field as the session's own login sends it.
            meetsdkagent::MeetLoginParam param;
            std::memcpy(&param, meetsdkcontrol::calls("Login").at(0).blocks.at(0).data(), sizeof(param));
            QCOMPARE(QString::fromUtf8(param.userSig), QStringLiteral("local-user-signature"));
            QCOMPARE(QString::fromUtf8(param.userId), QStringLiteral("10001"));
            QCOMPARE(QString::fromUtf8(param.nonce), QStringLiteral("local-login-nonce"));
            QCOMPARE(QString::fromUtf8(param.corpId), QStringLiteral("C1001"));
            QCOMPARE(QString::fromUtf8(param.userName), QStringLiteral("本地测试用户"));
            QCOMPARE(QString::fromUtf8(param.account), QStringLiteral("13800000001"));
            QCOMPARE(param.sigExpireTime, quint64(4102444800u));
        }
        if (goesOn)
            QTRY_VERIFY(wentOn(create));
        else
            QVERIFY(!wentOn(create));
        QTRY_COMPARE(f.boxes(), boxes);
        if (buttons != -2)
            QCOMPARE(f.lastButtons(), buttons);
        QVERIFY(!h()->isWaitingForEngineLogin());
        QVERIFY(!h()->engineWaitTimer()->isActive());
        if (buttons != -2)
            QCOMPARE(!joinPanelClosed(), joinPanelOpen);
        if (!f.joinPanel.isNull())
            QVERIFY(f.joinPanel->isEnabled());
        // The overlay of the check's own login is gone once the login answered.
        QTRY_VERIFY(!JoinStartFixture::overlayShown());
        if (!goesOn) {
            // The failed login's error line; a create's 10011 logs the user out with its reason.
            const QStringList lines = JoinStartFixture::linesSince(marker, QStringLiteral("sdk"));
            QCOMPARE(lines.filter(QStringLiteral("meeting sdk login faield. code=%1").arg(unknownCode(state, loginResult, hasUser))).size(), 1);
            QVERIFY(lines.filter(QStringLiteral("meeting sdk login faield.")).first().startsWith(QLatin1String("[ERROR]")));
            QCOMPARE(lines.filter(QStringLiteral("登录vusdk产生10011 提示重新登录弹窗")).size(), create && loginResult == 10011 ? 1 : 0);
        }
        if (create && loginResult == 10011) {
            QCOMPARE(f.dc()->loginStatus(), 2);
        } else {
            QCOMPARE(f.dc()->loginStatus(), 1);
        }
        QTRY_VERIFY(!h()->isCreating());
    }

    // A login in progress: the overlay shows while the create or join waits; the logged-in notification
    // after a delay resumes it with its latency events begun again and hides the overlay; without the
    // notification the wait times out with the network message, over the quick-meeting panel for a create
    // and over the main window for a join (whose panel closed when it began to wait).
    void waitForRunningLogin_data()
    {
        QTest::addColumn<bool>("create");
        QTest::addColumn<bool>("notified");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("create, notified") << true << true << QStringList{};
        QTest::newRow("join, notified") << false << true << QStringList{};
        QTest::newRow("create, time-out") << true << false << QStringList{kUnstable + QStringLiteral("@fastPanel")};
        QTest::newRow("join, time-out") << false << false << QStringList{kUnstable + QStringLiteral("@window")};
    }

    void waitForRunningLogin()
    {
        QFETCH(bool, create);
        QFETCH(bool, notified);
        QFETCH(QStringList, boxes);
        meetsdkcontrol::setLoginState(1);
        // A notified wait must not run out before its notification comes, however slow the machine; an
        // unnotified one runs out soon.
        h()->engineWaitTimer()->setInterval(notified ? TestWaits::kEventMs : 400);
        SoftProbeReport::instance()->beginEvent(SoftProbeReport::ProbeStartMeeting);
        const QDateTime begun = SoftProbeReport::instance()->beginTime(SoftProbeReport::ProbeStartMeeting);
        QTest::qWait(5);

        startAction(create);
        if (notified)
            notifyLoggedIn(250);
        QVERIFY(h()->isWaitingForEngineLogin());
        QVERIFY(h()->engineWaitTimer()->isActive());
        QVERIFY(JoinStartFixture::overlayShown());
        QCOMPARE(h()->isCreating(), create);
        QCOMPARE(joinPanelClosed(), !create); // a waiting join closes its panel
        QVERIFY(!wentOn(create));
        QVERIFY(meetsdkcontrol::calls("Login").empty());

        if (notified) {
            QTRY_VERIFY(wentOn(create));
            // What resumes is the action that waited, not the other.
            QVERIFY(!wentOn(!create));
            // Begun again when the create resumed. A resumed join goes on into the meeting at once, whose
            // entry closes its latency event; that it reached the engine is what shows here.
            if (create)
                QVERIFY(SoftProbeReport::instance()->beginTime(SoftProbeReport::ProbeStartMeeting) > begun);
            else
                QTRY_VERIFY(!meetsdkcontrol::calls("JoinConfById").empty());
            QVERIFY(LogReport::instance()->isEventPending(create ? LogReport::EventQuickMeeting : LogReport::EventJoinMeeting));
            QVERIFY(!h()->isWaitingForEngineLogin());
            QVERIFY(!h()->engineWaitTimer()->isActive());
            if (create)
                QCOMPARE(f.lastButtons(), 0);
            QTRY_VERIFY(!JoinStartFixture::overlayShown());
        } else {
            QTRY_COMPARE(f.boxes(), boxes);
            QCOMPARE(f.lastButtons(), 1);
            QVERIFY(!h()->isCreating());
            QVERIFY(!h()->isWaitingForEngineLogin());
            QVERIFY(!h()->engineWaitTimer()->isActive());
            QVERIFY(!JoinStartFixture::overlayShown());
            QVERIFY(!wentOn(create));
        }
        QCOMPARE(f.boxes(), boxes);
    }

    // A second wait while one runs restarts the timer and takes over: only the last action resumes.
    void secondWaitOverwritesFirst()
    {
        meetsdkcontrol::setLoginState(1);
        // The time passes without the event loop, so no time-out can come early however busy the machine;
        // the one pass of events after it lets a due one come.
        h()->engineWaitTimer()->setInterval(4000);
        startAction(true);
        QVERIFY(h()->isWaitingForEngineLogin());
        QThread::msleep(2000);
        startAction(false);
        QVERIFY(h()->isWaitingForEngineLogin());
        // Restarted: the first wait's time-out would have come by now.
        QThread::msleep(2300);
        QCoreApplication::processEvents();
        QVERIFY(h()->engineWaitTimer()->isActive());
        QVERIFY(f.boxes().isEmpty());
        notifyLoggedIn(0);
        QTRY_VERIFY(wentOn(false));
        QTest::qWait(100);
        QVERIFY(!wentOn(true));
        QVERIFY(!h()->isWaitingForEngineLogin());
        // The create that lost its wait is still marked as under way until a reset.
        QVERIFY(h()->isCreating());
        h()->resetCreateState();
        QVERIFY(!h()->isCreating());
    }

    // The logged-in notification with nothing waiting only stops the (stopped) timer.
    void notificationWhileNothingWaits()
    {
        const QString marker = QStringLiteral("nothing waits marker");
        APP_LOG(LOG_INFO, marker);
        notifyLoggedIn(0);
        QTRY_COMPARE(JoinStartFixture::linesSince(marker, QStringLiteral("登录状态变化: st=2, waitSdk=")).size(), 1);
        QVERIFY(!wentOn(true));
        QVERIFY(!wentOn(false));
        QCOMPARE(f.lastButtons(), -1);
        QVERIFY(f.boxes().isEmpty());
    }

    // The resets: a join reset leaves a create's wait running; the create reset ends it. Both give the
    // buttons and the panel back and hide the overlay.
    void resets()
    {
        meetsdkcontrol::setLoginState(1);
        startAction(true);
        f.joinPanel->setEnabled(false);
        CallUpUnderWay callUp(f.service.service);
        callUp.start();
        QVERIFY(h()->isCallUpBusy());
        QSignalSpy videoCall(h(), &JoinMeetingDlgHandler::setVideoCallBtn);
        f.buttons->clear();

        h()->resetJoinState();
        QVERIFY(h()->engineWaitTimer()->isActive());
        QVERIFY(h()->isCreating());
        QVERIFY(h()->isWaitingForEngineLogin());
        QVERIFY(!h()->isCallUpBusy());
        QVERIFY(f.joinPanel->isEnabled());
        QCOMPARE(f.lastButtons(), 1);
        QVERIFY(!JoinStartFixture::overlayShown());

        f.joinPanel->setEnabled(false);
        h()->resetCreateState();
        QVERIFY(!h()->engineWaitTimer()->isActive());
        QVERIFY(!h()->isCreating());
        QVERIFY(!h()->isWaitingForEngineLogin());
        QVERIFY(f.joinPanel->isEnabled());
        // Every switch emits both signals, also when the buttons are on already.
        QCOMPARE(f.buttons->size(), 2);
        QCOMPARE(videoCall.size(), 2);
        QCOMPARE(videoCall.last().at(0).toBool(), true);
        h()->setEnterMeetingEnabled(false);
        QCOMPARE(f.lastButtons(), 0);
        QCOMPARE(videoCall.last().at(0).toBool(), false);
        QVERIFY(callUp.finish());
    }

    void controllerShape()
    {
        QCOMPARE(JoinMeetingDlgHandler::instance(), JoinMeetingDlgHandler::instance());
        QCOMPARE(h()->engineWaitTimer()->interval(), 10000);
        QVERIFY(!h()->engineWaitTimer()->isSingleShot());
        QCOMPARE(h()->userInfoRefreshTimer()->interval(), 7200000);
        QVERIFY(!h()->userInfoRefreshTimer()->isSingleShot());
        // The session's own engine login result changes nothing here.
        h()->onSdkLoginResult(10011);
        QCOMPARE(f.lastButtons(), -1);
        QCOMPARE(f.dc()->loginStatus(), 1);
        QVERIFY(f.boxes().isEmpty());
    }

    // The user-info tick reads the engine's login state and sends nothing.
    void userInfoTick()
    {
        h()->setUserInfoTimerActive(true);
        QVERIFY(h()->userInfoRefreshTimer()->isActive());
        meetsdkcontrol::setLoginState(2);
        const QString marker = QStringLiteral("user info tick marker");
        APP_LOG(LOG_INFO, marker);
        const int requests = f.service.service.requestCount();
        h()->userInfoRefreshTimer()->setInterval(50);
        h()->setUserInfoTimerActive(true);
        QTRY_VERIFY(JoinStartFixture::linesSince(marker, QStringLiteral("更新用户信息开始 st = 2")).size() >= 2);
        h()->setUserInfoTimerActive(false);
        h()->userInfoRefreshTimer()->setInterval(7200000);
        QVERIFY(MeetEngineStandIn::calls({QStringLiteral("GetLoginState")}).size() >= 2);
        QTest::qWait(100);
        QCOMPARE(f.service.service.requestCount(), requests);
        QVERIFY(!h()->userInfoRefreshTimer()->isActive());
    }
};

QTEST_MAIN(TstJoinReadiness)
#include "tst_joinreadiness.moc"
