// The logout sequence: the order of the IM, engine, controller and settings calls, the session state the
// caller's continuation finds, the log lines, a failed leave of the meeting, and the re-login prompt.
#include "AppLog.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "Main/PageHooks.h"
#include "Model/LoginInfoBean.h"
#include "MeetEngineStandIn.h"
#include "QsLog/Logger.h"
#include "Services/JoinMeetingDlgHandler.h"
#include "Settings/Settings.h"
#include "SettingsWindowView.h"
#include "StandInCalls.h"
#include "TestEnv.h"
#include "Tools/widgets/TipsWidget.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "V2TIMControl.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUuid>

namespace {
// Seen::stored tells whether this key still exists when the continuation runs, and
// verifyLoggedOut() requires that it is gone by then.
const QString kKey = QStringLiteral("General/login_info");
// The IM SDK's Logout as its stand-in recorded it, put in line with the program's other stand-in calls.
const QString kImLogout = QStringLiteral("V2TIMManager::Logout");
// These two names are the filter given to MeetEngineStandIn::calls(), so a comparison sees leave
// and logout in their order and no other engine call. The IM's Logout is the same word, which is
// why kImLogout carries a class prefix.
const QString kLeave = QStringLiteral("LeaveConf");
const QString kEngineLogout = QStringLiteral("Logout");
// After the settings: the controller's create reset (engine wait stopped, buttons on), its join reset
// (buttons on again), both while the user-info tick still runs; the tick stops last (checked after).
const QStringList kAfter{QStringLiteral("settings tabs: 网络代理"), QStringLiteral("entry buttons(1) waitTimer=0 userInfoTimer=1"),
                         QStringLiteral("entry buttons(1) waitTimer=0 userInfoTimer=1")};

// The session state as the continuation finds it.
struct Seen
{
    // The defaults are values a correct logout would not leave: -1 is neither status 2 nor
    // heartbeat 0, and stored starts as true. The token is the exception, as an empty string is
    // also the expected result, so ran has to be checked as well.
    bool ran = false;
    int loginStatus = -1;
    int logoutInProgress = -1;
    QString token;
    bool stored = true;
    int heartbeat = -1;
    QStringList calls;       // the stand-in calls of the program
    QStringList engineCalls; // the meeting engine's leave and logout
    bool outsideCleared = false;
    bool flagsCleared = false;
};
}

// The tests share the DataCenter and controller singletons, so the order matters: init() empties
// the recorders, logIn() builds a session, and appLogoutCommon() takes it down. State is checked
// twice, inside the continuation through recorder() and after the call has returned.
class TstLogout : public QObject
{
    Q_OBJECT
private:
    // DataCenter is given the address of this member, so the bean must outlive every logout. It is
    // reused across tests, and logIn() refills the token that the previous logout emptied.
    LoginInfoBean m_user;
    QString m_marker;

    // A logged-in session with everything the sequence resets.
    void logIn()
    {
        // The fields are assigned anew each time because the singletons keep what the last test
        // left. The continuation of an earlier logout saw logoutInProgress at 1, for example, so
        // it is put back to 0 here.
        DataCenter* dc = DataCenter::instance();
        m_user.accessToken = QStringLiteral("tok-logout");
        m_user.userId = QStringLiteral("10001");
        m_user.imAppId = QStringLiteral("1400000001");
        dc->userInfo = &m_user;
        dc->setLoginStatus(1);
        dc->logoutInProgress = 0;
        dc->saveLoginInfo();
        Settings::instance()->updateUI();
        // A real timer id is never 0, so finding 0 in the continuation shows that logout reset the
        // field. The ten-second interval keeps ticks out of a short test.
        dc->heartbeatTimerId = dc->startTimer(10000, Qt::CoarseTimer);
        // The three values only need to be non-empty; otherwise the check in recorder() that they
        // were cleared would pass without any clearing.
        dc->outsideMeetingId = QStringLiteral("9001");
        dc->outsideMeetingPassword = QStringLiteral("p");
        dc->outsideMeetingRandom = QStringLiteral("r");
        dc->updateCheckDeferred = dc->forcedUpdate = dc->clipboardWatch = true;
        // A start waiting for the engine login, and the user-info tick of the session.
        JoinMeetingDlgHandler::instance()->engineWaitTimer()->start();
        // This timer has to be running before logout, as both "entry buttons" lines in kAfter
        // expect userInfoTimer=1 while the wait timer already shows 0.
        JoinMeetingDlgHandler::instance()->setUserInfoTimerActive(true);
    }

    // Call this only after appLogoutCommon() has returned. The user-info timer still runs when the
    // last kAfter entry is recorded, so the same checks made inside the continuation would fail.
    static void verifyControllerReset()
    {
        JoinMeetingDlgHandler* handler = JoinMeetingDlgHandler::instance();
        QVERIFY(!handler->engineWaitTimer()->isActive());
        QVERIFY(!handler->userInfoRefreshTimer()->isActive());
        QVERIFY(!handler->isCreating());
        QVERIFY(!handler->isWaitingForEngineLogin());
        QVERIFY(!handler->isCallUpBusy());
    }

    // The returned function keeps a bare pointer, so the caller's Seen must live until the
    // continuation has run. The tests read it right after appLogoutCommon() returns, which also
    // requires that the continuation runs within that call. Copying the lists here freezes them at
    // that moment: calls holds one entry, while the recorder ends with four.
    std::function<void()> recorder(Seen* seen)
    {
        return [seen] {
            DataCenter* dc = DataCenter::instance();
            seen->ran = true;
            seen->loginStatus = dc->loginStatus();
            seen->logoutInProgress = dc->logoutInProgress;
            seen->token = dc->userInfo ? dc->userInfo->accessToken : QStringLiteral("<none>");
            seen->stored = ConfigFile::instance()->exists(kKey);
            seen->heartbeat = dc->heartbeatTimerId;
            seen->calls = StandInCalls::calls();
            seen->engineCalls = MeetEngineStandIn::calls({kLeave, kEngineLogout});
            // isEmpty() is also true for a null string, so the isNull() test asks more of the
            // meeting id than of the password and the random value, which may be null.
            seen->outsideCleared = dc->outsideMeetingId == QLatin1String("") && !dc->outsideMeetingId.isNull()
                                   && dc->outsideMeetingPassword.isEmpty() && dc->outsideMeetingRandom.isEmpty();
            seen->flagsCleared = !dc->updateCheckDeferred && !dc->forcedUpdate && !dc->clipboardWatch;
        };
    }

    // The sequence's own log lines written since this test began, in order.
    QStringList sequenceLines()
    {
        // Searches backwards for the marker that init() wrote, so lines of earlier tests are left
        // out. With the marker at index 40 of 47 lines, indices 41 to 46 are examined. If no line
        // holds the marker, start ends at -1 and the whole log is read.
        const QStringList all = AppLog::lines();
        int start = all.size() - 1;
        while (start >= 0 && !all.at(start).contains(m_marker))
            --start;
        QStringList lines;
        for (int i = start + 1; i < all.size(); ++i) {
            // Cutting from the match drops whatever the logger put in front of the message, so the
            // tests can compare exact text. Lines without this prefix are skipped.
            const int at = all.at(i).indexOf(QStringLiteral("appLogoutCommon->"));
            if (at >= 0)
                lines.append(all.at(i).mid(at));
        }
        return lines;
    }

    // Checks both the snapshot and the present state of m_user. A failing macro returns from this
    // helper only; the calling test is marked as failed but goes on to its next line.
    void verifyLoggedOut(const Seen& seen)
    {
        QVERIFY(seen.ran);
        // The tests use status 0 before any login, 1 while logged in and 2 after a logout. The
        // in-progress mark must still be 1 here, because the continuation runs inside the
        // sequence.
        QCOMPARE(seen.loginStatus, 2);
        QCOMPARE(seen.logoutInProgress, 1);
        QCOMPARE(seen.token, QString());
        QVERIFY(!seen.stored);
        QCOMPARE(seen.heartbeat, 0);
        QVERIFY(seen.outsideCleared);
        QVERIFY(seen.flagsCleared);
        QCOMPARE(m_user.imAppId, QStringLiteral("1400000001")); // kept by clear()
        QCOMPARE(DataCenter::instance()->userInfo, &m_user);     // emptied, not replaced
    }

private slots:
    void initTestCase()
    {
        StandInCalls::setRecording(true);
        TestEnv::prepare();
        ConfigFile::instance()->load(TestEnv::root() + QStringLiteral("/Tessaly.ini"));
        AppLog::open();
        DataCenter::instance()->init();
        QVERIFY(MeetEngineStandIn::start());
        // The pages' handlers of the session's turning points, as the main window installs them.
        PageHooks::install();
        // Records both timers at the moment of the signal, which a check after the logout could
        // not recover. Qt calls slots in the order of connection, so direct handlers that
        // PageHooks::install() attached to this signal run before this one.
        QObject::connect(DataCenter::instance(), &DataCenter::enterMeetingBtnEnable, this, [](bool on) {
            JoinMeetingDlgHandler* handler = JoinMeetingDlgHandler::instance();
            StandInCalls::record(QStringLiteral("entry buttons(%1) waitTimer=%2 userInfoTimer=%3")
                                     .arg(on ? 1 : 0)
                                     .arg(handler->engineWaitTimer()->isActive() ? 1 : 0)
                                     .arg(handler->userInfoRefreshTimer()->isActive() ? 1 : 0));
        });
        // Qt sends HideToParent when a child widget is hidden, even if its window is not on
        // screen, so the settings window need not be shown for this to work.
        new SettingsTabsRecorder(QEvent::HideToParent, this);
        // Entering the IM logout in the StandInCalls list gives it a place among the settings and
        // button entries, so one list comparison proves that it comes first.
        v2timSetCallObserver([](const V2TIMRecordedCall& call) {
            if (call.function == "Logout")
                StandInCalls::record(kImLogout);
        });
    }

    // The reset takes back the user state and scripted failures of the previous test. The log is
    // not emptied, so a fresh UUID marks where this test's lines begin.
    void init()
    {
        StandInCalls::clear();
        meetsdkcontrol::reset();
        m_marker = QStringLiteral("test marker ") + QUuid::createUuid().toString();
        APP_LOG(LOG_INFO, m_marker);
    }

    void outsideMeeting()
    {
        logIn();
        Seen seen;
        DataCenter::instance()->appLogoutCommon(recorder(&seen));
        verifyLoggedOut(seen);
        // IM first; the engine logout is asked for before the continuation runs.
        QCOMPARE(seen.calls, (QStringList{kImLogout}));
        QCOMPARE(seen.engineCalls, (QStringList{kEngineLogout}));
        // The continuation saw one entry and the finished sequence has four, so the settings and
        // controller resets happen after the continuation returns.
        QCOMPARE(StandInCalls::calls(), QStringList({kImLogout}) + kAfter);
        verifyControllerReset();
        // Asked again after the return to show that no second engine logout, and no leave,
        // followed the continuation.
        QCOMPARE(MeetEngineStandIn::calls({kLeave, kEngineLogout}), (QStringList{kEngineLogout}));
        QCOMPARE(sequenceLines(), (QStringList{QStringLiteral("appLogoutCommon->ImSDK::logout okay!"),
                                               QStringLiteral("appLogoutCommon->out meeting!"),
                                               QStringLiteral("appLogoutCommon->continue"),
                                               QStringLiteral("appLogoutCommon->before fn"),
                                               QStringLiteral("appLogoutCommon->end fn"),
                                               QStringLiteral("appLogoutCommon->out meeting end!")}));
    }

    void inMeetingLeaves()
    {
        logIn();
        // State 1 puts the user in a meeting, which adds LeaveConf ahead of the engine logout and
        // changes the second and last log lines; the rest must match outsideMeeting().
        meetsdkcontrol::setUserState(1);
        Seen seen;
        DataCenter::instance()->appLogoutCommon(recorder(&seen));
        verifyLoggedOut(seen);
        QCOMPARE(seen.calls, (QStringList{kImLogout}));
        QCOMPARE(seen.engineCalls, (QStringList{kLeave, kEngineLogout}));
        QCOMPARE(StandInCalls::calls(), QStringList({kImLogout}) + kAfter);
        verifyControllerReset();
        QCOMPARE(sequenceLines(), (QStringList{QStringLiteral("appLogoutCommon->ImSDK::logout okay!"),
                                               QStringLiteral("appLogoutCommon->in meeting!"),
                                               QStringLiteral("appLogoutCommon->continue"),
                                               QStringLiteral("appLogoutCommon->before fn"),
                                               QStringLiteral("appLogoutCommon->end fn"),
                                               QStringLiteral("appLogoutCommon->in meeting end!")}));
    }

    // The engine refuses to leave the meeting: the local session ends all the same, and the refusal is
    // in the log.
    void leavingTheMeetingFails()
    {
        logIn();
        meetsdkcontrol::setUserState(1);
        meetsdkcontrol::Script failed;
        // The failure is given as a resultCode, while engineLogoutFailureIsLogged() uses
        // returnCode. The number has to turn up in the log line, so 90000011 here gives
        // "code=90000011."
        failed.resultCode = 90000011;
        meetsdkcontrol::script("LeaveConf", failed);
        Seen seen;
        DataCenter::instance()->appLogoutCommon(recorder(&seen));
        verifyLoggedOut(seen);
        QCOMPARE(seen.engineCalls, (QStringList{kLeave, kEngineLogout}));
        QCOMPARE(StandInCalls::calls(), QStringList({kImLogout}) + kAfter);
        verifyControllerReset();
        QCOMPARE(AppLog::count(QStringLiteral("离开会议失败. code=90000011.")), 1);
    }

    void engineLogoutFailureIsLogged()
    {
        logIn();
        meetsdkcontrol::Script refused;
        refused.returnCode = 7;
        meetsdkcontrol::script("Logout", refused);
        Seen seen;
        DataCenter::instance()->appLogoutCommon(recorder(&seen));
        verifyLoggedOut(seen);
        // The line may be written after appLogoutCommon() has returned, so the macro keeps running
        // the event loop until the count is 1 or its time is up.
        QTRY_COMPARE(AppLog::count(QStringLiteral("会议sdk登出失败. code=7.")), 1);
    }

    void beforeAnyLogin()
    {
        DataCenter* dc = DataCenter::instance();
        // Clears the pointer an earlier test may have left, so the sequence has to cope with no
        // user at all and still reach status 2.
        dc->userInfo = nullptr;
        dc->setLoginStatus(0);
        bool ran = false;
        dc->appLogoutCommon([&ran] { ran = true; });
        QVERIFY(ran);
        QCOMPARE(dc->loginStatus(), 2);
        QVERIFY(!dc->userInfo);
        dc->appLogoutCommon({}); // an empty continuation is skipped
        // Both calls log "before fn", the one with the empty continuation included, so the count
        // is 2. Calling an empty std::function would throw, hence the need to skip it.
        QCOMPARE(sequenceLines().count(QStringLiteral("appLogoutCommon->before fn")), 2);
    }

    // Open boxes that asked to close on logout go; others stay.
    void popUpsClose()
    {
        logIn();
        // The last argument is the one that differs between the two boxes: true closes the box on
        // logout, false leaves it open. The text also serves as the key for isShowing().
        TipsWidgetSingle::instance()->showTips(QStringLiteral("closes"), QString(), QStringLiteral("OK"), nullptr, QString(), true);
        TipsWidgetSingle::instance()->showTips(QStringLiteral("stays"), QString(), QStringLiteral("OK"), nullptr, QString(), false);
        QVERIFY(TipsWidgetSingle::instance()->isShowing(QStringLiteral("closes")));
        DataCenter::instance()->appLogoutCommon({});
        QVERIFY(!TipsWidgetSingle::instance()->isShowing(QStringLiteral("closes")));
        QVERIFY(TipsWidgetSingle::instance()->isShowing(QStringLiteral("stays")));
        // Logout leaves the second box open, so it is dismissed by its button. Left visible, it
        // would be counted among the boxes in logoutWithReasonPromptsOnce().
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<TipsWidget*>(w); box && box->isVisible())
                box->findChild<QPushButton*>(QStringLiteral("pushButton_right"))->click();
        }
        QTRY_VERIFY(!TipsWidgetSingle::instance()->isShowing(QStringLiteral("stays")));
    }

    void logoutWithReasonPromptsOnce()
    {
        logIn();
        DataCenter::instance()->logoutWithReason(QStringLiteral("被踢下线"));
        QVERIFY(TipsWidgetSingle::instance()->isShowing(QStringLiteral("expire")));
        // The reason passed in becomes the start of the log line, so the count ties the prompt to
        // this call.
        QCOMPARE(AppLog::count(QStringLiteral("被踢下线 提示重新登录弹窗")), 1);
        QCOMPARE(DataCenter::instance()->loginStatus(), 2);
        // A second one while the box is open shows no second box.
        DataCenter::instance()->logoutWithReason(QStringLiteral("again"));
        int boxes = 0;
        TipsWidget* box = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* b = qobject_cast<TipsWidget*>(w); b && b->isVisible()) {
                ++boxes;
                box = b;
            }
        }
        // This check must stay ahead of the lines that use box: with no visible box the pointer is
        // null, and the failing macro leaves the test before it is used.
        QCOMPARE(boxes, 1);
        QCOMPARE(box->findChild<QLabel*>(QStringLiteral("title"))->text(),
                 QStringLiteral("您的账号在其他端登录或登录状态过期，请您重新登录"));
        box->findChild<QPushButton*>(QStringLiteral("pushButton_right"))->click();
        QTRY_VERIFY(!TipsWidgetSingle::instance()->isShowing(QStringLiteral("expire")));
    }
};

// The tests need widgets, so the generated main() has to create a QApplication. Qt Test then runs
// the private slots in the order they are declared, with init() before each test.
QTEST_MAIN(TstLogout)
#include "tst_logout.moc"
