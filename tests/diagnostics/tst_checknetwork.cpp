// The network check dialog offscreen: rows and verdict following the detector, the measured name lookup
// and connection times against the local service, and the buttons. The one-second timer is stepped by
// hand.
#include "Settings/CheckNetwork.h"
#include "AppLog.h"
#include "DiagEnv.h"
#include "Main/NetworkDetection.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTest>

namespace {
QString text(QWidget* dialog, const QString& name) { return dialog->findChild<QLabel*>(name)->text(); }
// Rows count from 1 to 6, matching the labels label_dect_1 to label_dect_6.
QString row(QWidget* dialog, int k) { return text(dialog, QStringLiteral("label_dect_%1").arg(k)); }
QPushButton* button(QWidget* dialog, const char* name) { return dialog->findChild<QPushButton*>(QString::fromLatin1(name)); }
int page(QWidget* dialog) { return dialog->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->currentIndex(); }
// Calls the slot by name through the meta-object. Dialog and test share a thread, so the call is
// direct and the labels can be read as soon as it returns.
void tick(CheckNetwork* dialog) { QMetaObject::invokeMethod(dialog, "tick"); }
}

class TstCheckNetwork : public QObject
{
    Q_OBJECT
private:
    DiagEnv m_env;
    NetworkDetection* m_detector = nullptr;

    // Starts a check and waits for its measurements, as they would be by the fifth second.
    void start(CheckNetwork* dialog)
    {
        // Waiting here means the later ticks find both measurements finished, whatever the
        // machine's speed. A timeout returns only from this helper; the calling test goes on,
        // already marked as failed.
        button(dialog, "pushButton_start")->click();
        QTRY_VERIFY_WITH_TIMEOUT(dialog->measurementsDone(), TestWaits::kEventMs);
    }

private slots:
    void initTestCase()
    {
        AppLog::open();
        QString error;
        // The service has to be up first: login() reads the seeded user from it, and the dialogs
        // measure against the base URL that start() stores.
        QVERIFY2(m_env.start(&error), qPrintable(error));
        m_env.login();
        m_detector = new NetworkDetection(this);
        // The detector is shared through DataCenter before a dialog exists, which lets a test emit
        // its signals by hand and see the dialog follow.
        DataCenter::instance()->networkDetection = m_detector;
    }

    void goodNetwork()
    {
        CheckNetwork dialog;
        dialog.setPopupLayout(false);
        dialog.show();
        QCOMPARE(page(&dialog), 0);
        start(&dialog);
        QCOMPARE(page(&dialog), 1);
        // Zero is a valid time on a fast local machine; -1 is what the dialog reports when it has
        // no figure.
        QVERIFY(dialog.lookupMs() >= 0);
        QVERIFY(dialog.connectMs() >= 0);
        // The first tick puts row 1 under test, shown as 1/6 in the heading. The six ticks of the
        // loop below make seven in all, enough to finish the six rows and show the verdict.
        tick(&dialog);
        QCOMPARE(row(&dialog, 1), QStringLiteral("正在检测"));
        QCOMPARE(text(&dialog, QStringLiteral("label_running")), QStringLiteral("正在检测（1/6）..."));
        QCOMPARE(text(&dialog, QStringLiteral("label_des")), QStringLiteral("正在检测网络权限"));
        for (int i = 0; i < 6; ++i)
            tick(&dialog);
        QCOMPARE(row(&dialog, 1), QStringLiteral("正常"));
        QCOMPARE(row(&dialog, 2), QStringLiteral("正常"));
        QCOMPARE(row(&dialog, 3), QStringLiteral("正常"));
        QCOMPARE(row(&dialog, 4), QStringLiteral("正常"));
        // The times differ from run to run, so the row is compared with the dialog's own figure
        // and not with a fixed number.
        QCOMPARE(row(&dialog, 5), QStringLiteral("%1ms").arg(dialog.lookupMs()));
        QCOMPARE(row(&dialog, 6), QStringLiteral("%1ms").arg(dialog.connectMs()));
        QCOMPARE(text(&dialog, QStringLiteral("label_running")), QStringLiteral("网络状态正常"));
        QCOMPARE(text(&dialog, QStringLiteral("label_des")), QStringLiteral("完成网络检测，当前网络状态良好"));
        QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("label_icon"))->styleSheet().contains(QStringLiteral("right.png")));
        QCOMPARE(button(&dialog, "pushButton_dect")->text(), QStringLiteral("重新检测"));

        // After the verdict the button starts a new check at once.
        button(&dialog, "pushButton_dect")->click();
        QCOMPARE(button(&dialog, "pushButton_dect")->text(), QStringLiteral("取消检测"));
        QCOMPARE(page(&dialog), 1);
        // Row 2 had a result a moment ago; a restart has to clear the rows, or old results would
        // show beside the new check.
        QCOMPARE(row(&dialog, 2), QStringLiteral("待检测"));
        // During a check it goes back to the start page with every row pending.
        tick(&dialog);
        button(&dialog, "pushButton_dect")->click();
        QCOMPARE(page(&dialog), 0);
        for (int k = 1; k <= 6; ++k)
            QCOMPARE(row(&dialog, k), QStringLiteral("待检测"));
    }

    // The status at the third second decides; a later change does not alter the running check.
    void disconnectedBeforeThirdSecond()
    {
        CheckNetwork dialog;
        dialog.setPopupLayout(false);
        start(&dialog);
        tick(&dialog);
        // Only the signal is emitted and the real connection stays up, so what follows depends on
        // the dialog's handling of the status alone.
        emit m_detector->currentStatusChanged(NetDisconnected);
        tick(&dialog);
        tick(&dialog);
        // Three ticks have passed, so this reconnection comes too late: rows 2 to 4 must still end
        // as abnormal after the remaining four ticks.
        emit m_detector->currentStatusChanged(NetConnected);
        for (int i = 0; i < 4; ++i)
            tick(&dialog);
        QCOMPARE(row(&dialog, 1), QStringLiteral("正常"));
        for (int k = 2; k <= 4; ++k)
            QCOMPARE(row(&dialog, k), QStringLiteral("异常"));
        // start() had waited for real measurements against a running service, yet a check judged
        // disconnected shows dashes in place of its figures.
        QCOMPARE(row(&dialog, 5), QStringLiteral("--"));
        QCOMPARE(row(&dialog, 6), QStringLiteral("--"));
        QCOMPARE(text(&dialog, QStringLiteral("label_running")), QStringLiteral("网络状态异常"));
    }

    // A service that cannot be reached shows no connection figure, never an invented one.
    void unreachableService()
    {
        // Listening for a moment makes the system pick a free port; after the close nothing
        // listens there, so a connection to it is refused quickly instead of timing out.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        const QString base = DataCenter::instance()->serverInfo.serverBaseUrl;
        // The address must be swapped before the check starts, because the connection is measured
        // to the base URL. It is put back once start() has returned and the measurements are over,
        // so later tests reach the real service.
        DataCenter::instance()->serverInfo.serverBaseUrl = QStringLiteral("https://127.0.0.1:%1").arg(port);
        CheckNetwork dialog;
        dialog.setPopupLayout(true);
        start(&dialog);
        DataCenter::instance()->serverInfo.serverBaseUrl = base;
        for (int i = 0; i < 7; ++i)
            tick(&dialog);
        QVERIFY(dialog.lookupMs() >= 0);
        QCOMPARE(dialog.connectMs(), qint64(-1));
        QCOMPARE(row(&dialog, 5), QStringLiteral("%1ms").arg(dialog.lookupMs()));
        QCOMPARE(row(&dialog, 6), QStringLiteral("--"));
        // After a failed check the popup layout offers a restart in place of the exit button;
        // popupLayout() sees the reverse while a check is running.
        QVERIFY(button(&dialog, "pushButton_exit")->isHidden());
        QVERIFY(!button(&dialog, "pushButton_restart")->isHidden());
    }

    void popupLayout()
    {
        // The dialog is never shown here, so isVisible() would be false for every child.
        // isHidden() tells whether a widget was hidden explicitly, which is what the layout switch
        // does.
        CheckNetwork dialog;
        dialog.setPopupLayout(true);
        QCOMPARE(dialog.size(), QSize(540, 480));
        QVERIFY(!dialog.findChild<QWidget*>(QStringLiteral("frame_title"))->isHidden());
        QVERIFY(button(&dialog, "pushButton_dect")->isHidden());
        start(&dialog);
        QVERIFY(!button(&dialog, "pushButton_exit")->isHidden());
        QVERIFY(button(&dialog, "pushButton_restart")->isHidden());
        button(&dialog, "pushButton_exit")->click();
        QCOMPARE(page(&dialog), 0);
        // Switching back on the same object has to undo the popup layout: the height goes from 480
        // to 488 and the title frame is hidden again.
        dialog.setPopupLayout(false);
        QCOMPARE(dialog.size(), QSize(540, 488));
        QVERIFY(dialog.findChild<QWidget*>(QStringLiteral("frame_title"))->isHidden());
    }

    void detailsToggle()
    {
        CheckNetwork dialog;
        dialog.setPopupLayout(false);
        dialog.show();
        auto* details = dialog.findChild<QLabel*>(QStringLiteral("label_detail"));
        QVERIFY(details->isHidden());
        // Sets a known starting state, so the first click checks the button and opens the details
        // and the second closes them.
        button(&dialog, "pushButton_down")->setChecked(false);
        button(&dialog, "pushButton_down")->click();
        QVERIFY(!details->isHidden());
        QVERIFY(button(&dialog, "pushButton_down")->styleSheet().contains(QStringLiteral(":checked{border-image: url(:/res/settings/network/up.png)")));
        button(&dialog, "pushButton_down")->click();
        QVERIFY(details->isHidden());
        // The media server text goes in as text, not markup.
        DataCenter::instance()->serverInfo.networkCheckLabel = QStringLiteral("<b>m</b>");
        // Writes the row's detail text directly, with no check running. The label must be set
        // before this call, as the text is built from it.
        dialog.setRowState(4, 2);
        QVERIFY(details->text().contains(QStringLiteral("&lt;b&gt;m&lt;/b&gt; 第 1 次连接")));
        // DataCenter is shared by the whole process, so the marked-up label must not stay behind
        // for another dialog.
        DataCenter::instance()->serverInfo.networkCheckLabel.clear();
    }

    void cleanupTestCase() { m_env.service.stop(); }
};

// Written out because TestEnv::prepare() has to run before the application object exists;
// QTEST_MAIN would build that object first.
int main(int argc, char** argv)
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    TstCheckNetwork test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_checknetwork.moc"
