// The prompt under a real X server: another process takes the X clipboard with an invitation link, and
// the brief request for it reaches the local service; "加入会议" then hands the link's number and random
// value to DataCenter. While the main window is wholly covered, the look at the clipboard after a login
// waits for it to be uncovered, without a poll every second.
#include "ConfigFile.h"
#include "CoveringWindow.h"
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Main/MainWindow.h"
#include "Main/Tessaly.h"
#include "MeetEngineStandIn.h"
#include "platform/os/WindowOcclusion.h"
#include "RequestTestService.h"
#include "Services/JoinMeetingDlgHandler.h"
#include "Video/MeetInfoTips.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

class TstClipboardX11 : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;
    LoginInfoBean m_user;
    std::unique_ptr<MainWindow> m_main;

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QString error;
        QVERIFY2(m_service.startSession(&error, true), qPrintable(error));
        QVERIFY(MeetEngineStandIn::start());
        m_user.fromJson(m_service.service.data().section(QStringLiteral("user")));
        DataCenter::instance()->userInfo = &m_user;
        DataCenter::instance()->setLoginStatus(1);
        ConfigFile::instance()->setValue(QStringLiteral("version"), QStringLiteral("2.4.2"));
        // This test ends with the call-up fields; the join they start is the controller's.
        QObject::disconnect(DataCenter::instance(), &DataCenter::outsideMeetingStart, JoinMeetingDlgHandler::instance(),
                            nullptr);
        m_main = std::make_unique<MainWindow>(nullptr, nullptr, [] {});
        m_main->switchToHome(false);
    }

    void cleanupTestCase()
    {
        DataCenter::instance()->userInfo = nullptr;
        m_main.reset();
    }

    void copyInAnotherProcess()
    {
        MeetInfoTips* tips = m_main->homePage()->meetInfoTips();
        QVERIFY(tips);
        // The look after login finds an empty clipboard and asks nothing; the poll rests once it is taken.
        auto* poll = tips->findChild<QTimer*>(QStringLiteral("pollTimer"));
        QVERIFY(poll);
        QTRY_VERIFY(!poll->isActive());
        QCOMPARE(m_service.service.requestCount(QStringLiteral("/middle/meeting/brief")), 0);
        // No window of the client is active while the other application copies.
        m_main->hide();
        QApplication::setActiveWindow(nullptr);

        const QString link = m_service.service.baseUrl() + QStringLiteral("/share/94567890?xlocation=x&random=r7Kx2QpZ");
        QProcess owner;
        owner.start(QStringLiteral(CLIPBOARD_OWNER), {QStringLiteral("参会链接：") + link});
        QVERIFY(owner.waitForStarted(TestWaits::kEventMs));
        QVERIFY(owner.waitForReadyRead(TestWaits::kEventMs));
        QCOMPARE(owner.readLine().trimmed(), QByteArray("ready"));

        // The event loop runs meanwhile: the clipboard's owner is asked for the text over X.
        QTRY_COMPARE_WITH_TIMEOUT(m_service.service.requestCount(QStringLiteral("/middle/meeting/brief")), 1, TestWaits::kEventMs);
        QCOMPARE(m_service.service.requests(QStringLiteral("/middle/meeting/brief")).first().json(), QJsonObject({{"conferenceId", "94567890"}, {"password", "r7Kx2QpZ"}}));
        QTRY_VERIFY_WITH_TIMEOUT(tips->isVisible(), TestWaits::kEventMs);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("参会链接：") + link);

        QSignalSpy starts(DataCenter::instance(), &DataCenter::outsideMeetingStart);
        QTest::mouseClick(tips->findChild<QPushButton*>(QStringLiteral("pushButton_join")), Qt::LeftButton);
        QCOMPARE(starts.count(), 1);
        QCOMPARE(DataCenter::instance()->outsideMeetingId, QStringLiteral("94567890"));
        QCOMPARE(DataCenter::instance()->outsideMeetingRandom, QStringLiteral("r7Kx2QpZ"));

        owner.write("stop\n");
        QVERIFY(owner.waitForFinished(TestWaits::kEventMs));
        QCOMPARE(owner.exitCode(), 0);
    }

    void lookWaitsWhileCovered()
    {
        DataCenter* dc = DataCenter::instance();
        MeetInfoTips* tips = m_main->homePage()->meetInfoTips();
        QVERIFY(tips);
        auto* poll = tips->findChild<QTimer*>(QStringLiteral("pollTimer"));
        QVERIFY(poll);
        tips->hide();
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        WindowOcclusion* cover = WindowOcclusion::of(m_main->windowHandle());
        QVERIFY(cover);
        // The look after the login has been taken: nothing is owed, and the poll rests.
        QTRY_VERIFY(!poll->isActive());
        m_service.service.clearRequests();
        const QString brief = QStringLiteral("/middle/meeting/brief");
        {
            const CoveringWindow whole(QGuiApplication::primaryScreen()->geometry());
            QTRY_VERIFY(cover->isCovered());
            // A copy made while nobody is logged in is looked at after the next login.
            dc->setLoginStatus(2);
            QApplication::setActiveWindow(nullptr);
            QGuiApplication::clipboard()->setText(QStringLiteral("9123 4567"));
            QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("9123 4567"));
            dc->setLoginStatus(1);
            QTRY_VERIFY(!poll->isActive());
            QCOMPARE(m_service.service.requestCount(brief), 0);
        }
        QTRY_COMPARE(m_service.service.requestCount(brief), 1);
        QCOMPARE(m_service.service.requests(brief).first().json(), QJsonObject({{"conferenceId", "91234567"}, {"password", ""}}));
        QTRY_VERIFY(!poll->isActive());
        QTRY_VERIFY(tips->isVisible());
        tips->hide();
    }
};

QTEST_MAIN(TstClipboardX11)
#include "tst_clipboardx11.moc"
