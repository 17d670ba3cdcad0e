// The start-and-join controller reaches the program's shell only through ShellServices: with a recording
// shell in place of the main window, a start that ends before the service is asked turns the loading
// overlay on and off, refreshes the home page for an outside start and tells the refusal over the shell's
// window.
#include "DataCenter.h"
#include "Services/JoinMeetingDlgHandler.h"
#include "Services/ShellServices.h"
#include "ShownToUser.h"
#include "TestWaits.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace {
// Stands in for the main window: actions append their name to one ordered list, while the window
// getters return the same widget unrecorded, so a toast lands on it whichever getter supplied its
// parent.
class RecordingShell : public ShellServices
{
public:
    QWidget window;
    QStringList calls;

    QWidget* shellWindow() override { return &window; }
    QWidget* visibleMeetJoinOrSelf() override { return &window; }
    QWidget* visibleMeetFastOrSelf() override { return &window; }
    void hideFloatWidgets() override { calls << QStringLiteral("hideFloatWidgets"); }
    void hideFloatWidgetsAwayFromCursor() override { calls << QStringLiteral("hideFloatWidgetsAwayFromCursor"); }
    // The duration becomes part of the entry, so a start with 800 ms is recorded as
    // "startLoadingTimer 800" and a changed delay fails the comparison.
    void startLoadingTimer(int ms) override { calls << QStringLiteral("startLoadingTimer %1").arg(ms); }
    void stopLoading() override { calls << QStringLiteral("stopLoading"); }
    void quitApp() override { calls << QStringLiteral("quitApp"); }
    void restartApp() override { calls << QStringLiteral("restartApp"); }
    void switchToLogin(bool) override { calls << QStringLiteral("switchToLogin"); }
    void switchToHome(bool) override { calls << QStringLiteral("switchToHome"); }
    void bringToFront() override { calls << QStringLiteral("bringToFront"); }
    void refreshHome() override { calls << QStringLiteral("refreshHome"); }
    void openIotMall(bool) override { calls << QStringLiteral("openIotMall"); }
};
} // namespace

class TstJoinShell : public QObject
{
    Q_OBJECT
private:
    RecordingShell m_shell;

private slots:
    void initTestCase()
    {
        ShellServices::setFinder([this]() -> ShellServices* { return &m_shell; });
    }

    // The finder captures this test object, so it is cleared before m_shell is destroyed with it.
    void cleanupTestCase() { ShellServices::setFinder(nullptr); }

    void refusedNumberEndsOnTheShell_data()
    {
        QTest::addColumn<bool>("outside");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("join by number") << false << QStringList{"startLoadingTimer 800", "stopLoading"};
        // Order counts: the home page refresh must come after the overlay starts and before it
        // stops.
        QTest::newRow("outside start") << true << QStringList{"startLoadingTimer 800", "refreshHome", "stopLoading"};
    }

    void refusedNumberEndsOnTheShell()
    {
        QFETCH(bool, outside);
        QFETCH(QStringList, calls);
        // One shell serves both rows, so entries of the previous row must go first.
        m_shell.calls.clear();
        JoinMeetingDlgHandler* handler = JoinMeetingDlgHandler::instance();
        // The spy counts only signals emitted after its construction, so it must exist before the
        // start, which may end within the call.
        QSignalSpy ended(handler, &JoinMeetingDlgHandler::startEnded);
        if (outside) {
            // The slot takes no number, so it is stored here before the call.
            DataCenter::instance()->outsideMeetingId = QStringLiteral("9123abcd");
            handler->outsideMeetingStartSlot(false);
        } else {
            handler->joinMeetingByID(QStringLiteral("9123abcd"), QString(), nullptr, false);
        }
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, TestWaits::kEventMs);
        QCOMPARE(m_shell.calls, calls);
        QCOMPARE(ShownToUser::toasts(), QStringList{QStringLiteral("会议不存在或无效的会议号")});
        // Only direct children count, so widgets nested inside the toast do not raise the total
        // above 1.
        const QList<QWidget*> toasts = m_shell.window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(toasts.size(), 1);
        // The window outlives the row; a toast left on it would make the next row find 2.
        delete toasts.first();
    }
};

// QTEST_MAIN creates the QApplication before the test object, which m_shell's QWidget member
// requires.
QTEST_MAIN(TstJoinShell)
#include "tst_joinshell.moc"
