#include "AppDataLocation.h"
#include "AppLog.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "Find.h"
#include "IM/ImSDK.h"
#include "Model/LoginInfoBean.h"
#include "Logon/LoginMain.h"
#include "Logon/LogOnBaseWidget.h"
#include "Main/MainWindow.h"
#include "Main/NewGuideWidget.h"
#include "Main/Tessaly.h"
#include "Meet/HomeMeetPage.h"
#include "Meet/Meet.h"
#include "MeetEngineStandIn.h"
#include "ProgramCalls.h"
#include "platform/bridge/EngineConfParam.h"
#include "platform/bridge/EngineSignals.h"
#include "platform/bridge/ExternalConfInfoWnd.h"
#include "Settings/CheckUpdates.h"
#include "ShownToUser.h"
#include "StandInCalls.h"
#include "TestEnv.h"
#include "Tools/util/DbSource.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/HoleWidget.h"
#include "Tools/widgets/Loading.h"
#include "Tools/widgets/TipsDlg.h"
#include "Tools/widgets/TipsWidget.h"
#include "Video/InvitaPerson.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <memory>

namespace {

// Update checks of the login screen started so far, as the log tells them.
int loginScreenChecks() { return AppLog::lines().filter(QStringLiteral("checkApp call")).size(); }

// The texts of the visible toasts.
QStringList toasts()
{
    QStringList texts;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* toast = qobject_cast<TipsDlg*>(w); toast && toast->isVisible())
            texts.append(toast->text());
    }
    return texts;
}

void dropToasts()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<TipsDlg*>(w))
            delete w;
    }
}

// Answers every open box with its first visible button.
void closeBoxes()
{
    for (int i = 0; i < 10; ++i) {
        TipsWidget* box = ShownToUser::openBox();
        if (!box)
            return;
        for (const char* name : {"pushButton_left", "pushButton_right", "pushButton_close"}) {
            auto* button = box->findChild<QPushButton*>(QLatin1String(name));
            if (button && button->isVisible()) {
                QTest::mouseClick(button, Qt::LeftButton);
                break;
            }
        }
        QCoreApplication::processEvents();
    }
}

QWidget* engineWindow(const QString& windowClass)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->property("windowClass").toString() == windowClass)
            return w;
    }
    return nullptr;
}

} // namespace

class TstMainWindow : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<MainWindow> m_main;
    QString m_save;
    QString m_db;
    LoginInfoBean m_user;
    int m_ends = 0;
    // The program a restart starts: a stand-in that records how it was called.
    ProgramCalls m_programs{{QStringLiteral("Tessaly")}};

    QString sqlite(const QString& sql)
    {
        QByteArray out;
        QByteArray err;
        const int rc = TestEnv::runProgram(QStringLiteral("sqlite3"), {m_db, sql}, &out, &err);
        if (rc != 0)
            qWarning() << "sqlite3:" << err;
        return QString::fromUtf8(out).trimmed();
    }

    void writeRecording(const QString& meetingId, const QString& name)
    {
        const QString path = m_save + QLatin1Char('/') + meetingId + QLatin1Char('/') + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    void signIn()
    {
        DataCenter* dc = DataCenter::instance();
        m_user.accessToken = QStringLiteral("token-1");
        m_user.userId = QStringLiteral("u1");
        dc->userInfo = &m_user;
        dc->setLoginStatus(1);
    }

    // Opens a meeting in the stand-in engine, with its meeting window.
    QWidget* openMeeting()
    {
        meetsdkcontrol::setMeetingWindowEnabled(true);
        EngineConfParam param;
        param.subject = QStringLiteral("邀请");
        QString created;
        EngineInvoker::instance()->createConf(param, [&created](int, QString id) { created = id; });
        if (!QTest::qWaitFor([&] { return !created.isEmpty() && meetsdkcontrol::meetingWindow(); }, TestWaits::kEventMs))
            return nullptr;
        return meetsdkcontrol::meetingWindow();
    }

    void endMeeting()
    {
        if (QWidget* w = meetsdkcontrol::meetingWindow())
            w->close();
        QTRY_VERIFY_WITH_TIMEOUT(!meetsdkcontrol::meetingWindow(), TestWaits::kEventMs);
        meetsdkcontrol::setUserState(0);
    }

private slots:
    void initTestCase()
    {
        TestEnv::prepare();
        ConfigFile::instance()->load(TestEnv::root() + QStringLiteral("/Tessaly.ini"));
        AppLog::open();
        QDir().mkpath(appDataLocation());
        m_db = appDataLocation() + QStringLiteral("/meeting.db");
        QVERIFY(DbSource::instance()->init(m_db));
        QVERIFY(MeetEngineStandIn::start());
        EngineInvoker::instance()->setWaitLimitMs(5000);
        m_save = appDataLocation() + QStringLiteral("/records");
        QDir().mkpath(m_save);
        StandInCalls::setRecording(true);
        m_main = std::make_unique<MainWindow>(nullptr, nullptr, [this] { ++m_ends; });
        DataCenter::instance()->programFile = m_programs.path(QStringLiteral("Tessaly"));
    }

    void init()
    {
        m_programs.clear();
        m_programs.setStartable(QStringLiteral("Tessaly"), true);
        QVERIFY(meetsdkcontrol::waitIdle(TestWaits::kEventMs));
        meetsdkcontrol::setSavePath(m_save.toStdString());
        StandInCalls::clear();
        dropToasts();
        closeBoxes();
        DataCenter* dc = DataCenter::instance();
        dc->mainWindow = m_main.get();
        dc->userInfo = nullptr;
        dc->setLoginStatus(0);
        dc->sharingActive = false;
        m_ends = 0;
    }

    void cleanupTestCase()
    {
        closeBoxes();
        m_main.reset();
    }

    // The pages: login at 380 × 640, home at 960 × 640; the home switch runs the home page's steps.
    void pages()
    {
        const int checksBefore = loginScreenChecks();
        m_main->switchToLogin(true);
        auto* stack = m_main->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
        QVERIFY(stack);
        QCOMPARE(stack->currentWidget(), static_cast<QWidget*>(m_main->loginWindow()));
        QCOMPARE(stack->indexOf(m_main->loginWindow()), 0);
        QCOMPARE(stack->indexOf(m_main->homePage()), 1);
        QCOMPARE(m_main->size(), QSize(380, 640));
        QVERIFY(m_main->isVisible());
        // The login window shows its landing page.
        QVERIFY(qobject_cast<LoginMain*>(m_main->loginWindow()->currentPage()));
        QTRY_COMPARE(loginScreenChecks(), checksBefore + 1);

        ConfigFile::instance()->setValue(QStringLiteral("version"), QStringLiteral("2.4.2"));
        signIn();
        m_user.versionInfo.version = QStringLiteral("2.5.0");
        m_user.versionInfo.appCode = 1;
        Meet* meet = m_main->homePage()->meetPage();
        meet->setNetErrorVisible(true); // until the page refreshes
        m_main->switchToHome(false);
        QCOMPARE(stack->currentWidget(), static_cast<QWidget*>(m_main->homePage()));
        QCOMPARE(m_main->size(), QSize(960, 640));
        QVERIFY(Find::child<QPushButton>(m_main->homePage(), QStringLiteral("pushButton_meeting"))->isChecked());
        QVERIFY(!meet->isNetErrorVisible());
        QVERIFY(!meet->visibleJoinPanel());
        // The login's offer of an optional version is shown.
        QVERIFY(CheckUpdates::instance()->isVisible());
        QCOMPARE(Find::text(CheckUpdates::instance(), QStringLiteral("label_version")), QStringLiteral("发现新版本 V2.5.0"));
        CheckUpdates::instance()->close();
        QSignalSpy outside(DataCenter::instance(), &DataCenter::outsideMeetingStart);
        QTRY_COMPARE(outside.count(), 1);
        QCOMPARE(outside.at(0).at(0).toBool(), false);
        m_user.versionInfo = LoginVersionInfo();
    }

    // The start-up page: the login window without a stored login; with one, the home page, kept
    // hidden until the passive check, with the stored record as the session's user.
    void firstPage_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("no stored login") << false;
        QTest::newRow("stored login") << true;
    }
    void firstPage()
    {
        QFETCH(bool, stored);
        DataCenter* dc = DataCenter::instance();
        if (stored)
            dc->saveLoginInfoToFile(QByteArrayLiteral("{\"accessToken\":\"tk\",\"account\":\"13800000000\",\"xlocation\":\"gd\"}"));
        else
            ConfigFile::instance()->remove(QStringLiteral("General/login_info"));
        const int checksBefore = loginScreenChecks();
        {
            MainWindow window(nullptr, nullptr, [this] { ++m_ends; });
            window.showFirstPage();
            auto* stack = window.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
            if (stored) {
                QCOMPARE(stack->currentWidget(), static_cast<QWidget*>(window.homePage()));
                QCOMPARE(window.size(), QSize(960, 640));
                QCOMPARE(dc->loginStatus(), 1);
                QVERIFY(dc->userInfo);
                QCOMPARE(dc->userInfo->account, QStringLiteral("13800000000"));
                QCOMPARE(dc->userInfo->accessToken, QStringLiteral("tk"));
                // The passive check 50 ms later has no service here and fails: still nothing is shown.
                QTest::qWait(100);
                QVERIFY(!window.isVisible());
            } else {
                QCOMPARE(stack->currentWidget(), static_cast<QWidget*>(window.loginWindow()));
                // The home page is made once the login page is on the screen, before any login: the
                // meeting engine's reactions find its meeting page.
                QVERIFY(!window.findChild<Tessaly*>());
                QTRY_VERIFY(window.findChild<Tessaly*>());
                QCOMPARE(HomeMeetPage::get(), window.findChild<Tessaly*>()->meetPage());
                QTRY_VERIFY(window.isVisible());
                QCOMPARE(window.size(), QSize(380, 640));
                QTRY_COMPARE(loginScreenChecks(), checksBefore + 1);
                QCOMPARE(dc->loginStatus(), 0);
            }
            QVERIFY(dc->networkDetection);
            // The record holds the token: it never reaches the log.
            for (const QString& line : AppLog::lines())
                QVERIFY(!line.contains(QStringLiteral("\"tk\"")));
        }
        ConfigFile::instance()->remove(QStringLiteral("General/login_info"));
        dc->mainWindow = m_main.get();
        DialogHost::setWindow(m_main.get());
        dc->userInfo = nullptr;
    }

    // A switch asked for while the window is dragged runs once, after the button is released, with
    // the flag it was given.
    void switchDuringDrag()
    {
        m_main->switchToLogin(false);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        ConfigFile::instance()->setValue(QStringLiteral("version"), QStringLiteral("2.4.2"));
        Meet* meet = m_main->homePage()->meetPage();
        meet->setNetErrorVisible(true); // until the page refreshes
        QTest::mousePress(m_main.get(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
        QVERIFY(m_main->inMoveLoop());
        m_main->switchToHome(true);
        QTest::qWait(350);
        QVERIFY(meet->isNetErrorVisible());
        QVERIFY(!meet->visibleJoinPanel());
        QCOMPARE(m_main->size(), QSize(380, 640));
        QTest::mouseRelease(m_main.get(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
        QVERIFY(!m_main->inMoveLoop());
        QTRY_VERIFY(!meet->isNetErrorVisible());
        QVERIFY(meet->visibleJoinPanel());
        QCOMPARE(m_main->size(), QSize(960, 640));
        meet->setNetErrorVisible(true);
        QTest::qWait(300);
        QVERIFY(meet->isNetErrorVisible()); // once
        meet->closeWidget(1);
    }

    void boardText_data()
    {
        QTest::addColumn<QVariant>("setting"); // null: absent
        QTest::addColumn<bool>("allowed");
        QTest::newRow("absent") << QVariant() << true;
        QTest::newRow("true") << QVariant(QStringLiteral("true")) << true;
        QTest::newRow("false") << QVariant(QStringLiteral("false")) << false;
        QTest::newRow("other") << QVariant(QStringLiteral("1")) << false;
    }
    void boardText()
    {
        QFETCH(QVariant, setting);
        QFETCH(bool, allowed);
        if (setting.isNull())
            ConfigFile::instance()->remove(QStringLiteral("General/board_text"));
        else
            ConfigFile::instance()->setValue(QStringLiteral("General/board_text"), setting.toString());
        ConfigFile::instance()->setValue(QStringLiteral("version"), QStringLiteral("2.4.2"));
        m_main->clipboardReadAllowed = false;
        m_main->switchToHome(false);
        QCOMPARE(m_main->clipboardReadAllowed, allowed);
    }

    // Which first-run guide a switch to home shows, by the version that ran last.
    void guides_data()
    {
        QTest::addColumn<QVariant>("version"); // null: none stored
        QTest::addColumn<bool>("registered");
        QTest::addColumn<bool>("overlay");
        QTest::addColumn<bool>("featureGuide");
        QTest::newRow("none") << QVariant() << false << true << false;
        QTest::newRow("2.3.9") << QVariant(QStringLiteral("2.3.9")) << false << false << true;
        QTest::newRow("2.4") << QVariant(QStringLiteral("2.4")) << false << false << true;
        QTest::newRow("a.b") << QVariant(QStringLiteral("a.b")) << false << false << true;
        QTest::newRow("2.4.2") << QVariant(QStringLiteral("2.4.2")) << false << false << false;
        QTest::newRow("2.4.2.1") << QVariant(QStringLiteral("2.4.2.1")) << false << false << false;
        QTest::newRow("registered") << QVariant(QStringLiteral("2.4.2")) << true << true << false;
    }
    void guides()
    {
        QFETCH(QVariant, version);
        QFETCH(bool, registered);
        QFETCH(bool, overlay);
        QFETCH(bool, featureGuide);
        DataCenter* dc = DataCenter::instance();
        m_main->closeGuideOverlay();
        if (m_main->featureGuide())
            m_main->featureGuide()->close();
        dc->versionParts[1].clear();
        if (version.isNull())
            ConfigFile::instance()->remove(QStringLiteral("version"));
        else
            ConfigFile::instance()->setValue(QStringLiteral("version"), version.toString());
        dc->justRegistered = registered;

        m_main->switchToHome(false);
        // The overlay comes on a short timer, once the page has settled.
        if (overlay)
            QTRY_VERIFY(m_main->guideOverlay() && m_main->guideOverlay()->isVisible());
        if (featureGuide)
            QTRY_VERIFY(m_main->featureGuide() && m_main->featureGuide()->isVisible());
        QTest::qWait(100);
        HoleWidget* hole = m_main->guideOverlay();
        QCOMPARE(hole && hole->isVisible(), overlay);
        if (overlay) {
            QCOMPARE(hole->step(), 2);
            QCOMPARE(hole->size(), m_main->size());
            QCOMPARE(hole->holeRect(), m_main->homePage()->meetPage()->buttonRect(2).adjusted(-8, -8, 8, 8));
        }
        QCOMPARE(m_main->featureGuide() && m_main->featureGuide()->isVisible(), featureGuide);
        if (featureGuide) // the new features' two pages
            QCOMPARE(m_main->featureGuide()->pageCount(), 2);
        if (featureGuide) // centred on the window (its frame may still settle by a few pixels)
            QVERIFY((m_main->featureGuide()->frameGeometry().center() - m_main->frameGeometry().center()).manhattanLength() <= 12);
        QVERIFY(!dc->justRegistered);
        QCOMPARE(ConfigFile::instance()->value(QStringLiteral("version")), QStringLiteral("2.4.2"));
        // Step 0's "go" leads to step 1; any other step's closes the overlay.
        if (overlay) {
            emit hole->wantGo(0);
            QTRY_VERIFY(hole->isVisible() && hole->step() == 1);
            emit hole->wantGo(1);
            QVERIFY(!hole->isVisible());
            // A show still pending from the step before stays dropped.
            QTest::qWait(50);
            QVERIFY(!hole->isVisible());
        }
    }

    // A slow operation shows the overlay only when it outlasts the interval.
    void loadingTimer()
    {
        const int shownBefore = AppLog::count(QStringLiteral("Timer show loading"));
        m_main->startLoadingTimer(500);
        QCoreApplication::processEvents();
        m_main->stopLoading();
        QTest::qWait(700);
        QVERIFY(!m_main->loadingOverlay()->isVisible());
        QCOMPARE(Loading::nestingCount(), 0);
        QCOMPARE(AppLog::count(QStringLiteral("Timer show loading")), shownBefore);

        m_main->startLoadingTimer(50);
        QTRY_VERIFY(m_main->loadingOverlay()->isVisible());
        QCOMPARE(AppLog::count(QStringLiteral("Timer show loading")), shownBefore + 1);
        m_main->stopLoading();
        QTRY_VERIFY(!m_main->loadingOverlay()->isVisible());
        // Only kind 1 drives the overlay.
        m_main->networkLoadingVisiable(QVariant(2), true);
        QVERIFY(!m_main->loadingOverlay()->isVisible());
    }

    // A second start: "db" only brings the window up; a call-up with a stored login starts at once.
    void secondStart()
    {
        QSignalSpy outside(DataCenter::instance(), &DataCenter::outsideMeetingStart);
        m_main->hide();
        m_main->applicationReceiveMessage(QStringLiteral("db"));
        QVERIFY(m_main->isVisible());
        QCOMPARE(outside.count(), 0);
        DataCenter::instance()->saveLoginInfoToFile(QByteArrayLiteral("{\"accessToken\":\"t\"}"));
        m_main->applicationReceiveMessage(QStringLiteral("qvm://join?meetingId=1"));
        QCOMPARE(outside.count(), 1);
        ConfigFile::instance()->remove(QStringLiteral("General/login_info"));
        m_main->applicationReceiveMessage(QStringLiteral("qvm://join?meetingId=1"));
        QCOMPARE(outside.count(), 1);
    }

    // Every end reason's toast, word for word.
    void leaveReasons_data()
    {
        meetsdkcontrol::setErrorText(20008, std::string("会议人数已满"));
        meetsdkcontrol::setErrorText(6, std::string("原因六"));
        meetsdkcontrol::setErrorText(777, std::string("其他原因"));
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("toast"); // empty: none
        QTest::newRow("0") << 0 << "";
        QTest::newRow("414100074") << 414100074 << "主持人已结束会议";
        QTest::newRow("1") << 1 << "会议已结束（HW1）";
        QTest::newRow("2") << 2 << "您已被主持人移出会议（HW2）";
        QTest::newRow("3") << 3 << "网络中断，呼叫已断开（HW3）";
        QTest::newRow("4") << 4 << "网络异常，呼叫已断开（HW4）";
        QTest::newRow("5") << 5 << "企业购买的会议资源（人数限制）已达上限，请联系管理员（HW5）";
        QTest::newRow("6") << 6 << "原因六（HY6）";
        QTest::newRow("7") << 7 << "会议人数已满（HY20008）";
        QTest::newRow("8") << 8 << "会议已锁定（HW8）";
        QTest::newRow("9") << 9 << "当前会议还未召开，请耐心等待（HW9）";
        const QString busy = QStringLiteral("服务暂时开小差了，工程师正在全力修复！请联系客服（HW%1）");
        for (int reason : {-1, 11, 429, 412100042, 414100064})
            QTest::newRow(qPrintable(QString::number(reason))) << reason << busy.arg(reason);
        QTest::newRow("777") << 777 << "其他原因（HY777）";
    }
    void leaveReasons()
    {
        QFETCH(int, reason);
        QFETCH(QString, toast);
        meetsdkcontrol::setErrorText(20008, std::string("会议人数已满"));
        meetsdkcontrol::setErrorText(6, std::string("原因六"));
        meetsdkcontrol::setErrorText(777, std::string("其他原因"));
        DataCenter::instance()->currentConfId.clear();
        if (!m_main->inviteWindow())
            m_main->on_notify_invite(); // made; no meeting window to show it over
        QPointer<InvitaPerson> invite = m_main->inviteWindow();
        QVERIFY(invite);
        invite->show();
        QSignalSpy enable(DataCenter::instance(), &DataCenter::enterMeetingBtnEnable);
        emit EngineSignals::instance()->leaveMeeting(reason);
        QTRY_COMPARE(enable.count(), 1);
        QCOMPARE(enable.at(0).at(0).toBool(), true);
        QCOMPARE(toasts(), toast.isEmpty() ? QStringList() : QStringList{toast});
        QVERIFY(invite && !invite->isVisible());
    }

    // A recording the engine has written by the end is stored at once; one written after the end is
    // stored by the delayed search, under the meeting read at the end; one written after that search never.
    void recordings_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("stored");
        QTest::newRow("before the end") << "before" << true;
        QTest::newRow("after the end") << "after" << true;
        QTest::newRow("after the delayed search") << "late" << false;
    }
    void recordings()
    {
        QFETCH(QString, written);
        QFETCH(bool, stored);
        static int meeting = 81000;
        const QString meetingId = QString::number(++meeting);
        DataCenter* dc = DataCenter::instance();
        dc->currentConfId = meetingId;
        dc->currentConfAltId = QStringLiteral("uuid-") + meetingId;
        dc->currentMeeting.inviteInfo.conferenceId = meetingId;
        if (written == QLatin1String("before"))
            writeRecording(meetingId, QStringLiteral("r.mp4"));
        const QString delayed = QStringLiteral("不得不启用延迟检测");
        const QString searched = QStringLiteral("延迟检测结束");
        const int delayedBefore = AppLog::count(delayed);
        const int searchedBefore = AppLog::count(searched);
        m_main->on_leave_meeting(0);
        QCOMPARE(AppLog::count(delayed), delayedBefore + (written == QLatin1String("before") ? 0 : 1));
        // Written before control returns to the event loop, so before the delayed search can run.
        if (written == QLatin1String("after"))
            writeRecording(meetingId, QStringLiteral("r.mp4"));
        // The next meeting may begin before the delayed search runs.
        dc->currentConfId = QStringLiteral("99999");
        dc->currentConfAltId = QStringLiteral("uuid-next");
        QVERIFY(dc->currentMeeting.inviteInfo.conferenceId.isEmpty());
        if (written != QLatin1String("before"))
            QTRY_COMPARE(AppLog::count(searched), searchedBefore + 1);
        if (written == QLatin1String("late"))
            writeRecording(meetingId, QStringLiteral("r.mp4"));
        const QString query = QStringLiteral("SELECT conf_uuid, meeting_id, record_path FROM local_records WHERE meeting_id = '%1';").arg(meetingId);
        const QString expected = stored ? QStringLiteral("uuid-%1|%1|%2/%1/r.mp4").arg(meetingId, m_save) : QString();
        QTRY_COMPARE(sqlite(query), expected);
        QCOMPARE(sqlite(QStringLiteral("SELECT count(*) FROM local_records WHERE meeting_id = '99999';")), QStringLiteral("0"));
    }

    // Without a meeting id only the recordings are skipped: the group is left, the window comes back
    // and the meeting is forgotten.
    void emptyMeetingId()
    {
        DataCenter* dc = DataCenter::instance();
        dc->currentConfId.clear();
        dc->currentMeeting.inviteInfo.conferenceId = QStringLiteral("5550001");
        ImSDK::instance()->groupId = QStringLiteral("group-7");
        m_main->hide();
        const int before = AppLog::count(QStringLiteral("on_leave_meeting return > confId is empty"));
        m_main->on_leave_meeting(1);
        QCOMPARE(AppLog::count(QStringLiteral("on_leave_meeting return > confId is empty")), before + 1);
        QVERIFY(ImSDK::instance()->groupId.isEmpty());
        QVERIFY(dc->currentMeeting.inviteInfo.conferenceId.isEmpty());
        QTRY_VERIFY(m_main->isVisible());
        QCOMPARE(toasts(), QStringList{QStringLiteral("会议已结束（HW1）")});
    }

    // Logged in elsewhere: signed out, one "expire" box however often it comes, and its button leads to
    // the login page.
    void kickedOut()
    {
        signIn();
        m_main->switchToHome(false);
        emit EngineSignals::instance()->notify_kickedOut();
        QTRY_VERIFY(ShownToUser::openBox());
        TipsWidget* box = ShownToUser::openBox();
        QCOMPARE(ShownToUser::titleOf(box), QStringLiteral("您的账号在其他端登录或登录状态过期，请您重新登录"));
        DataCenter* dc = DataCenter::instance();
        QCOMPARE(dc->loginStatus(), 2);
        QVERIFY(!dc->hasUserRecord());
        emit EngineSignals::instance()->notify_kickedOut();
        QTest::qWait(200);
        int boxes = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            boxes += (qobject_cast<TipsWidget*>(w) && w->isVisible()) ? 1 : 0;
        QCOMPARE(boxes, 1);
        QPushButton* button = nullptr;
        for (QPushButton* b : box->findChildren<QPushButton*>()) {
            if (b->isVisible() && b->objectName() != QLatin1String("pushButton_close"))
                button = b;
        }
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        auto* stack = m_main->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
        QTRY_COMPARE(stack->currentWidget(), static_cast<QWidget*>(m_main->loginWindow()));
        QVERIFY(m_main->isVisible());
        QCOMPARE(m_main->size(), QSize(380, 640));
    }

    // The invite window is centred over the meeting window (the attendee window while sharing); without
    // the engine's mask nothing shows; hiding it enables the engine's windows again.
    void inviteWindow()
    {
        QWidget* frame = openMeeting();
        QVERIFY(frame);
        // Inside the test screen (800 x 600), so that the centred panel is too.
        frame->setGeometry(20, 20, 760, 560);
        QWidget* mask = engineWindow(QStringLiteral("ConfMaskWnd"));
        QVERIFY(mask);
        StandInCalls::clear();
        emit EngineSignals::instance()->notify_invite();
        QTRY_VERIFY(m_main->inviteWindow() && m_main->inviteWindow()->isVisible());
        InvitaPerson* invite = m_main->inviteWindow();
        // Laid out for the meeting before it showed: the panel is fixed at its width of 358.
        QCOMPARE(invite->minimumWidth(), 358);
        QCOMPARE(invite->maximumWidth(), 358);
        const QRect r = frame->frameGeometry();
        QCOMPARE(invite->pos(), QPoint(r.left() + (r.width() - invite->width()) / 2, r.top() + (r.height() - invite->height()) / 2));

        // Hiding it gives the engine's windows back.
        frame->setEnabled(false);
        mask->setEnabled(false);
        m_main->closeInviteWindow();
        QVERIFY(!invite->isVisible());
        QVERIFY(frame->isEnabled());
        QVERIFY(mask->isEnabled());

        // Sharing: over the attendee window.
        meetsdkagent::MeetShareParam share{};
        share.shareType = 3;
        QCOMPARE(meetsdkagent::StartShare(&share), 0);
        QTRY_VERIFY(engineWindow(QStringLiteral("ParticipantWnd")));
        QWidget* participants = engineWindow(QStringLiteral("ParticipantWnd"));
        participants->setGeometry(400, 50, 300, 500);
        DataCenter::instance()->sharingActive = true;
        m_main->on_notify_invite();
        QVERIFY(invite->isVisible());
        const QRect p = participants->frameGeometry();
        QCOMPARE(invite->pos(), QPoint(p.left() + (p.width() - invite->width()) / 2, p.top() + (p.height() - invite->height()) / 2));
        // Not sharing: the meeting window again, although the attendee window still stands.
        DataCenter::instance()->sharingActive = false;
        m_main->closeInviteWindow();
        m_main->on_notify_invite();
        QCOMPARE(invite->pos(), QPoint(r.left() + (r.width() - invite->width()) / 2, r.top() + (r.height() - invite->height()) / 2));
        m_main->closeInviteWindow();

        // No mask: the window is neither filled nor shown.
        delete mask;
        invite->setFixedSize(100, 100);
        m_main->on_notify_invite();
        QVERIFY(!invite->isVisible());
        QCOMPARE(invite->maximumSize(), QSize(100, 100));
        endMeeting();
    }

    void infoWindow()
    {
        emit EngineSignals::instance()->show_external_confInfoWnd(200, 100);
        QTRY_VERIFY(m_main->confInfoWindow()->isVisible());
        QCOMPARE(m_main->confInfoWindow()->pos(), QPoint(203, 108));
        // Below a button near the screen's bottom it moves up, wholly onto the screen.
        m_main->confInfoWindow()->hide();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        emit EngineSignals::instance()->show_external_confInfoWnd(200, area.bottom() - 20);
        QTRY_VERIFY(m_main->confInfoWindow()->isVisible());
        QVERIFY(area.contains(m_main->confInfoWindow()->frameGeometry()));
        QCOMPARE(m_main->confInfoWindow()->x(), 203);
        m_main->confInfoWindow()->hide();
    }

    void joinHistory()
    {
        emit EngineSignals::instance()->joinHistory(QStringLiteral("7001"), QStringLiteral("周会"));
        QTRY_COMPARE(sqlite(QStringLiteral("SELECT meeting_topic FROM meeting_history WHERE meeting_id = '7001';")),
                     QStringLiteral("周会"));
    }

    // The language switch: the language in use changes nothing; in a meeting it is refused; otherwise
    // "确定" stores the code and starts the program again, and a start that fails keeps this one.
    void languageSwitch_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("inMeeting");
        QTest::addColumn<bool>("starts"); // whether the new process starts
        QTest::addColumn<QString>("title"); // empty: no box
        QTest::addColumn<QString>("after"); // the stored code afterwards
        QTest::addColumn<bool>("ends");
        QTest::newRow("same") << "CN" << 0 << false << true << "" << "CN" << false;
        QTest::newRow("same, English") << "US" << 1 << false << true << "" << "US" << false;
        QTest::newRow("in meeting") << "CN" << 1 << true << true << "当前正在会议中，无法切换语言。" << "CN" << false;
        QTest::newRow("failed start") << "CN" << 1 << false << false << "修改语言设置" << "US" << false;
        QTest::newRow("confirm") << "US" << 0 << false << true << "修改语言设置" << "CN" << true;
    }
    void languageSwitch()
    {
        QFETCH(QString, stored);
        QFETCH(int, index);
        QFETCH(bool, inMeeting);
        QFETCH(bool, starts);
        QFETCH(QString, title);
        QFETCH(QString, after);
        QFETCH(bool, ends);
        ConfigFile::instance()->setValue(QStringLiteral("CN"), stored);
        meetsdkcontrol::setUserState(inMeeting ? 1 : 0);
        m_programs.setStartable(QStringLiteral("Tessaly"), starts);
        m_main->switchLanguage(index);
        TipsWidget* box = ShownToUser::openBox();
        QCOMPARE(ShownToUser::titleOf(box), title);
        if (box) {
            auto* right = box->findChild<QPushButton*>(QStringLiteral("pushButton_right"));
            auto* left = box->findChild<QPushButton*>(QStringLiteral("pushButton_left"));
            QPushButton* confirm = (right && right->isVisible()) ? right : left;
            QTest::mouseClick(confirm, Qt::LeftButton);
        }
        QTest::qWait(50);
        QCOMPARE(ConfigFile::instance()->value(QStringLiteral("CN")), after);
        const bool asked = title == QStringLiteral("修改语言设置");
        const QList<QStringList> expected{
            {QStringLiteral("Tessaly"), QStringLiteral("--restarted=%1").arg(QCoreApplication::applicationPid())}};
        // A program that cannot start records nothing; the log below tells its attempt.
        if (asked && starts)
            QTRY_COMPARE(m_programs.calls(), expected);
        else
            QCOMPARE(m_programs.calls(), QList<QStringList>());
        QCOMPARE(m_ends, ends ? 1 : 0);
        if (asked && !starts)
            QVERIFY(AppLog::count(QStringLiteral("restartApp: the new process did not start, staying")) > 0);
        meetsdkcontrol::setUserState(0);
    }

    // The language switch with another box open: the choice is in the settings file (read back from disk)
    // before any restart, whether the restart box is answered at once, later or never.
    void languageSavedWhateverBoxIsOpen_data()
    {
        QTest::addColumn<QString>("openBox"); // the box open when the language is chosen
        QTest::addColumn<QString>("answer");  // the restart box's answer: "confirm", "cancel" or "none"
        QTest::newRow("no box, confirmed") << "" << "confirm";
        QTest::newRow("logged in elsewhere, confirmed") << "elsewhere" << "confirm";
        QTest::newRow("logged in elsewhere, left open") << "elsewhere" << "none";
        QTest::newRow("failure box, cancelled") << "failure" << "cancel";
    }

    void languageSavedWhateverBoxIsOpen()
    {
        QFETCH(QString, openBox);
        QFETCH(QString, answer);
        ConfigFile::instance()->setValue(QStringLiteral("CN"), QStringLiteral("CN"));
        QString otherTitle;
        if (openBox == QLatin1String("elsewhere")) {
            LoginInfoBean user;
            user.accessToken = QStringLiteral("tok");
            DataCenter::instance()->userInfo = &user;
            DataCenter::instance()->setLoginStatus(1);
            DataCenter::instance()->logoutWithReason(QStringLiteral("kicked"));
            DataCenter::instance()->userInfo = nullptr;
            otherTitle = QStringLiteral("您的账号在其他端登录或登录状态过期，请您重新登录");
        } else if (openBox == QLatin1String("failure")) {
            TipsWidgetSingle::instance()->showTips(QString(), QStringLiteral("服务暂时不可用"), QStringLiteral("确认"), m_main.get());
            otherTitle = QStringLiteral("服务暂时不可用");
        }
        if (!otherTitle.isEmpty())
            QTRY_COMPARE(ShownToUser::openBoxTitles(), QStringList{otherTitle});

        m_main->switchLanguage(1);
        QSettings file(TestEnv::root() + QStringLiteral("/Tessaly.ini"), QSettings::IniFormat);
        QCOMPARE(file.value(QStringLiteral("Other/CN")).toString(), QStringLiteral("US"));
        TipsWidget* restartBox = nullptr;
        for (TipsWidget* box : ShownToUser::openBoxes()) {
            if (ShownToUser::titleOf(box) == QStringLiteral("修改语言设置"))
                restartBox = box;
        }
        QVERIFY(restartBox);
        if (answer == QLatin1String("confirm"))
            QTest::mouseClick(restartBox->findChild<QPushButton*>(QStringLiteral("pushButton_right")), Qt::LeftButton);
        else if (answer == QLatin1String("cancel"))
            QTest::mouseClick(restartBox->findChild<QPushButton*>(QStringLiteral("pushButton_left")), Qt::LeftButton);
        if (answer == QLatin1String("confirm"))
            QTRY_COMPARE(m_programs.calls().size(), 1);
        else
            QCOMPARE(m_programs.calls().size(), 0);
        QCOMPARE(m_ends, answer == QLatin1String("confirm") ? 1 : 0);
        // "取消" takes the choice back; the other ends keep it.
        QSettings after(TestEnv::root() + QStringLiteral("/Tessaly.ini"), QSettings::IniFormat);
        QCOMPARE(after.value(QStringLiteral("Other/CN")).toString(),
                 answer == QLatin1String("cancel") ? QStringLiteral("CN") : QStringLiteral("US"));
        closeBoxes();
    }
};

QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
