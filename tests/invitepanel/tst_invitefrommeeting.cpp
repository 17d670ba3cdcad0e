// The way a user reaches the invite panel: the "invite" button of the engine's meeting window (the
// stand-in's) goes through the engine's notification to the main window, which lays the panel out for
// the running meeting and shows it; sharing stopping closes it and gives the engine's windows back.
#include "AppDataLocation.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Main/MainWindow.h"
#include "MeetEngineStandIn.h"
#include "MeetingMainWindow.h"
#include "platform/bridge/EngineConfParam.h"
#include "platform/bridge/EngineSignals.h"
#include "TestEnv.h"
#include "Tools/util/DbSource.h"
#include "Tools/widgets/QBkgLabel.h"
#include "Video/InvitaPerson.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>

#include <memory>

// Runs as one sequence on a single main window: the set-up builds it, the one test creates a
// conference and clicks through to the panel, and the clean-up takes it down. The test and the
// panel meet in DataCenter's currentMeeting, so its invite fields must be filled before the click.
class TstInviteFromMeeting : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<MainWindow> m_main;
    // DataCenter holds a plain pointer to this object, so it has to outlive the window.
    LoginInfoBean m_user;

private slots:
    void initTestCase()
    {
        QVERIFY(MeetingMainWindow::start(m_main, m_user));
    }

    void cleanupTestCase()
    {
        if (QWidget* w = meetsdkcontrol::meetingWindow())
            w->close();
        // Members are destroyed in reverse order, m_user first; resetting here ends the window
        // while its user still exists.
        m_main.reset();
    }

    void inviteButton()
    {
        meetsdkcontrol::setMeetingWindowEnabled(true);
        EngineConfParam param;
        param.subject = QStringLiteral("周会");
        QString created;
        EngineInvoker::instance()->createConf(param, [&created](int, QString id) { created = id; });
        // The callback writes the id into a local by reference, so the event loop runs here until
        // both id and window exist.
        QTRY_VERIFY_WITH_TIMEOUT(!created.isEmpty() && meetsdkcontrol::meetingWindow(), TestWaits::kEventMs);
        QWidget* meeting = meetsdkcontrol::meetingWindow();

        MeetingInviteInfo& info = DataCenter::instance()->currentMeeting.inviteInfo;
        info.conferenceId = QStringLiteral("987654321");
        // Role 1 without a webinar gives the contacts button and one code column, hence height 450
        // below; a webinar would give 508.
        info.selfRole = 1;
        info.webinar = false;

        auto* invite = meeting->findChild<QAbstractButton*>(QStringLiteral("invite"));
        QVERIFY(invite);
        invite->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_main->inviteWindow() && m_main->inviteWindow()->isVisible(), TestWaits::kEventMs);
        InvitaPerson* panel = m_main->inviteWindow();
        QCOMPARE(panel->maximumSize(), QSize(358, 450));
        QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("label_qrcode_title"))->text(), QStringLiteral("扫一扫,加入会议"));
        QCOMPARE(panel->findChild<QBkgLabel*>(QStringLiteral("label_qrcode"))->qrContent(),
                 DataCenter::instance()->currentMeeting.guestShareUrl());
        QVERIFY(panel->findChild<QWidget*>(QStringLiteral("frame_btn_contact"))->isVisible());

        // Disabled by hand, so the last check passes only if the stop signal enables it again.
        meeting->setEnabled(false);
        emit EngineSignals::instance()->shareStateChanged(false);
        // Checked without waiting: the signal's handlers must have finished when emit returns.
        QVERIFY(!panel->isVisible());
        QVERIFY(meeting->isEnabled());
    }
};

QTEST_MAIN(TstInviteFromMeeting)
#include "tst_invitefrommeeting.moc"
