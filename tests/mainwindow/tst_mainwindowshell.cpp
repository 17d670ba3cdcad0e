// The main window's tray and its ways of ending, under a real X server: the tray comes from our own
// selection owner; each way of closing runs in a child process of this program.
#include "AppDataLocation.h"
#include "AppLog.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "Main/MainWindow.h"
#include "ShownToUser.h"
#include "TestEnv.h"
#include "Tools/widgets/RoundShadowMenuFt.h"
#include "Tools/widgets/TipsWidget.h"
#include "translation/translateText.h"
#include "TrayOwner.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {

// These two environment variables are the only channel from parent to child, which is started
// without arguments. runCase() sets both; main() reads the first and, when it is not empty, goes
// to runChild() instead of running tests; runChild() loads its settings from the path in the
// second.
const char* const kChildCase = "TST_SHELL_CHILD";
const char* const kChildIni = "TST_SHELL_INI";

// The child: a main window with the case's login state and setting, then the case's way of closing.
// It reports on its standard output: "ready" once the window is up, "after:<state>" once the close ran
// and the process goes on.
int runChild(int argc, char** argv, const QByteArray& kind)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Norvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessaly"));
    ConfigFile::instance()->load(QString::fromLocal8Bit(qgetenv(kChildIni)));
    AppLog::open();
    // Only "loggedOut" starts with login state 0; every other kind runs logged in. The state is
    // set before the window is constructed.
    DataCenter::instance()->setLoginStatus(kind == "loggedOut" ? 0 : 1);
    MainWindow window;
    window.show();
    auto report = [&window](const char* state) {
        std::printf("%s\n", state);
        // Standard output is a pipe here and therefore fully buffered. Without the flush, "ready"
        // would stay in the buffer and the parent would wait until its timeout.
        std::fflush(stdout);
        Q_UNUSED(window);
    };
    // The lambdas capture locals of runChild() by reference. That holds because they run inside
    // app.exec(), while this frame is still alive.
    QTimer::singleShot(300, &window, [&] {
        report("ready");
        // Nothing is closed from inside: the parent sends the signal once it has read "ready", so
        // this kind never prints an "after:" line.
        if (kind == "signal")
            return;
        if (kind == "quitItem") {
            if (!window.trayMenu()) {
                report("no tray menu");
                return;
            }
            // Id 1 is the exit item, as trayMenu() checks. Emitting the signal takes the menu's
            // path without having to pop it up.
            emit window.trayMenu()->itemClicked(1);
        } else {
            window.close();
        }
        // This fires only if the event loop is still running 200 ms after the close. A process
        // that ends prints no "after:" line, and the parent sees its exit instead. Minimised is
        // tested first because Qt does not count a minimised window as hidden.
        QTimer::singleShot(200, &window, [&] {
            if (window.isMinimized())
                report("after:minimized");
            else if (window.isHidden())
                report("after:hidden");
            else
                report("after:visible");
        });
    });
    return app.exec();
}

} // namespace

class TstMainWindowShell : public QObject
{
    Q_OBJECT
private:
    TrayOwner m_owner;
    QString m_ini;

    // Runs one child; `running` is true when it was still running 1 s after its report.
    struct ChildRun
    {
        // The defaults describe a child that never started. runCase() returns them unchanged, and
        // closing() then fails in both branches: on the status where an end is expected, on
        // `running` where the process should stay.
        bool running = false;
        int exitCode = -1;
        QProcess::ExitStatus status = QProcess::CrashExit;
        QStringList output;
    };

    // Starts this program again as a child, waits for "ready", sends the signal if there is one,
    // then waits for an exit or an "after:" line. A child still alive after one more second is
    // killed, so exitCode and status describe its own ending only when `running` is false.
    ChildRun runCase(const QString& kind, int signalNumber = 0)
    {
        ChildRun run;
        QProcess child;
        // setProcessEnvironment() replaces the whole environment, so it starts from the parent's:
        // the child needs DISPLAY, among others, to reach the same X server.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kChildCase), kind);
        env.insert(QLatin1String(kChildIni), m_ini);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        if (!child.waitForStarted(TestWaits::kEventMs))
            return run;
        // Each read takes the arrived bytes out of the process buffer, so they are added to
        // run.output and the whole list so far is returned. A second call still finds a "ready"
        // that an earlier one read.
        auto lines = [&child, &run] {
            run.output += QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            return run.output;
        };
        (void)QTest::qWaitFor([&] { return lines().contains(QStringLiteral("ready")) || child.state() != QProcess::Running; }, TestWaits::kEventMs);
        if (signalNumber != 0)
            ::kill(pid_t(child.processId()), signalNumber);
        (void)QTest::qWaitFor([&] {
            return child.state() != QProcess::Running || lines().filter(QStringLiteral("after:")).size() > 0;
        }, TestWaits::kEventMs);
        if (child.state() == QProcess::Running) {
            // An "after:" line shows only that the child outlived its close by 200 ms. The extra
            // second catches one that ends a little later, which then counts as ended.
            QTest::qWait(1000);
            run.running = child.state() == QProcess::Running;
            child.kill();
        }
        child.waitForFinished(10000);
        // The wait above stops on the child's exit without reading, so this last call collects
        // what was printed just before the end.
        lines();
        run.exitCode = child.exitCode();
        run.status = child.exitStatus();
        return run;
    }

    static void clearLog() { QDir(AppLog::dir()).removeRecursively(); }

    // Stores the language before constructing the window, whose menu depends on it. A test that
    // needs the menu must acquire the tray before calling this: noTray() shows that a window built
    // without one has none.
    std::unique_ptr<MainWindow> makeWindow(const QString& language)
    {
        ConfigFile::instance()->setValue(QStringLiteral("CN"), language);
        auto window = std::make_unique<MainWindow>();
        window->show();
        return window;
    }

private slots:
    void initTestCase()
    {
        TestEnv::prepare();
        m_ini = TestEnv::root() + QStringLiteral("/Tessaly.ini");
        ConfigFile::instance()->load(m_ini);
        // The tray tests rely on an X11 selection owner, so another platform plugin fails here,
        // and Qt Test then skips the other tests.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }

    // No tray on the desktop: no icon and no menu.
    void noTray()
    {
        // Qt Test runs slots in declaration order, and this one must stay ahead of those that
        // acquire m_owner: they leave it held, and only a row of closing() releases it.
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        auto window = makeWindow(QStringLiteral("CN"));
        QVERIFY(window->trayIcon());
        QVERIFY(!window->trayIcon()->isVisible());
        QVERIFY(!window->trayMenu());
    }

    // The menu by language: width, check mark, ids and texts.
    void trayMenu_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("itemWidth");
        QTest::addColumn<int>("checked");
        // An empty setting and TC are expected to act like CN: narrow items and the mark on item
        // 2. Only US gets wide items and the mark on item 3.
        QTest::newRow("none stored") << "" << 110 << 2;
        QTest::newRow("CN") << "CN" << 110 << 2;
        QTest::newRow("TC") << "TC" << 110 << 2;
        QTest::newRow("US") << "US" << 160 << 3;
    }
    void trayMenu()
    {
        QFETCH(QString, language);
        QFETCH(int, itemWidth);
        QFETCH(int, checked);
        QVERIFY(m_owner.acquire());
        QTRY_VERIFY(QSystemTrayIcon::isSystemTrayAvailable());
        auto window = makeWindow(language);
        QVERIFY(window->trayIcon()->isVisible());
        RoundShadowMenuFt* menu = window->trayMenu();
        QVERIFY(menu);
        QCOMPARE(menu->width(), RoundShadowMenuFt::menuWidth(itemWidth));
        // Each item becomes one string, so a failed comparison shows id, text and flag together.
        // In the submenu, the CN row expects "2:简体中文*" and "3:English".
        QStringList items;
        for (const ShadowMenuItem& item : menu->items())
            items << QStringLiteral("%1:%2%3").arg(item.id).arg(item.text).arg(item.opensSubmenu ? QStringLiteral(">") : QString());
        // Texts in the language the program runs in (a switch restarts it).
        QCOMPARE(items, (QStringList{QStringLiteral("0:") + translateText(QStringLiteral("切换语言")) + QStringLiteral(">"),
                                     QStringLiteral("1:") + translateText(QStringLiteral("退出"))}));
        RoundShadowMenuFt* sub = menu->submenu();
        QVERIFY(sub);
        QCOMPARE(sub->width(), RoundShadowMenuFt::menuWidth(itemWidth));
        QStringList subItems;
        for (const ShadowMenuItem& item : sub->items())
            subItems << QStringLiteral("%1:%2%3").arg(item.id).arg(item.text).arg(item.checked ? QStringLiteral("*") : QString());
        QCOMPARE(subItems, (QStringList{QStringLiteral("2:简体中文") + (checked == 2 ? QStringLiteral("*") : QString()),
                                        QStringLiteral("3:English") + (checked == 3 ? QStringLiteral("*") : QString())}));
    }

    // A context click opens the menu with its bottom-left corner at the cursor, kept on the screen.
    void menuPlacement_data()
    {
        QTest::addColumn<QPoint>("fromBottomRight"); // cursor offset from the screen's bottom-right corner
        QTest::addColumn<bool>("atCursor");
        QTest::newRow("middle") << QPoint(-900, -500) << true;
        QTest::newRow("bottom-right corner") << QPoint(-2, -2) << false;
    }
    void menuPlacement()
    {
        QFETCH(QPoint, fromBottomRight);
        QFETCH(bool, atCursor);
        QVERIFY(m_owner.acquire());
        QTRY_VERIFY(QSystemTrayIcon::isSystemTrayAvailable());
        auto window = makeWindow(QStringLiteral("CN"));
        RoundShadowMenuFt* menu = window->trayMenu();
        QVERIFY(menu);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Uses x + width because QRect::right() is one less. On a 1920x1080 screen at the origin,
        // the offset (-900, -500) gives the cursor (1020, 580), and (-2, -2) gives (1918, 1078).
        const QPoint cursor = QPoint(screen.x() + screen.width(), screen.y() + screen.height()) + fromBottomRight;
        QCursor::setPos(cursor);
        // The pointer move goes through the X server. The menu is placed by the cursor, so the new
        // position must be in effect before the click.
        QTRY_COMPARE(QCursor::pos(), cursor);
        emit window->trayIcon()->activated(QSystemTrayIcon::Context);
        QTRY_VERIFY(menu->isVisible());
        const QRect placed = menu->frameGeometry();
        QVERIFY2(screen.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(placed.x()).arg(placed.y()).arg(placed.width()).arg(placed.height())));
        // A QRect's bottom is its last pixel row, so the menu ends one row above the cursor: for
        // (1020, 580) its bottom-left is (1020, 579). In the corner case its bottom-right is
        // (1919, 1077).
        if (atCursor)
            QCOMPARE(placed.bottomLeft(), cursor - QPoint(0, 1));
        else // pushed left to the screen's edge, its bottom still at the cursor
            QCOMPARE(placed.bottomRight(), QPoint(screen.right(), cursor.y() - 1));
        menu->hide();
    }

    // A click on the icon brings the window back; the menu's language items ask for the switch.
    void trayActions()
    {
        QVERIFY(m_owner.acquire());
        QTRY_VERIFY(QSystemTrayIcon::isSystemTrayAvailable());
        auto window = makeWindow(QStringLiteral("CN"));
        window->hide();
        emit window->trayIcon()->activated(QSystemTrayIcon::Trigger);
        QVERIFY(window->isVisible());
        // The window is already visible here, so a handler that toggled it would fail.
        emit window->trayIcon()->activated(QSystemTrayIcon::DoubleClick);
        QVERIFY(window->isVisible());

        TipsWidget* box = nullptr;
        // Also stores the box it finds, so that the lines after a successful wait can use `box`.
        auto openBox = [&box] { return box = ShownToUser::openBox(); };
        emit window->trayMenu()->itemClicked(2); // Chinese, already in use
        // That no box opens can't be waited for, so a fixed pause gives a wrong one time to
        // appear.
        QTest::qWait(100);
        QVERIFY(!openBox());
        emit window->trayMenu()->itemClicked(3);
        QTRY_VERIFY(openBox());
        QCOMPARE(box->findChild<QLabel*>(QStringLiteral("title"))->text(), QStringLiteral("修改语言设置"));
        QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("pushButton_left")), Qt::LeftButton); // 取消
        QTRY_VERIFY(!openBox());
        QCOMPARE(ConfigFile::instance()->value(QStringLiteral("CN")), QStringLiteral("CN"));
    }

    // Each way of closing: whether the process ends (with 0), whether the shutdown steps ran, and the
    // log's last line on disk.
    void closing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("systemTray");
        QTest::addColumn<bool>("tray");
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<QString>("stays"); // the state of a process that goes on; empty: it ends
        QTest::addColumn<bool>("shutdownSteps");
        QTest::addColumn<QString>("lastLine"); // the closing's last line, on disk
        const QString ends = QStringLiteral("closeEvent: the program ends");
        QTest::newRow("logged out") << "loggedOut" << "" << true << 0 << "" << true << ends;
        // Empty and "false" both keep the program in the tray; only "true" lets a logged-in close
        // end it.
        QTest::newRow("logged in, systemtray empty") << "close" << "" << true << 0 << "after:hidden" << false << "";
        QTest::newRow("logged in, systemtray false") << "close" << "false" << true << 0 << "after:hidden" << false << "";
        QTest::newRow("logged in, systemtray true") << "close" << "true" << true << 0 << "" << true << ends;
        QTest::newRow("tray menu 退出") << "quitItem" << "" << true << 0 << "" << true << ends;
        // closing() requires a normal exit with code 0. The default action of SIGTERM or SIGHUP
        // would be reported as CrashExit, so the program has to handle the signal itself.
        QTest::newRow("SIGTERM") << "signal" << "" << true << int(SIGTERM) << "" << false
                                 << "check os: signal 15 ends the session";
        QTest::newRow("SIGHUP") << "signal" << "" << true << int(SIGHUP) << "" << false
                                << "check os: signal 1 ends the session";
        QTest::newRow("no tray") << "close" << "" << false << 0 << "after:minimized" << false << "";
    }
    void closing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, systemTray);
        QFETCH(bool, tray);
        QFETCH(int, signalNumber);
        QFETCH(QString, stays);
        QFETCH(bool, shutdownSteps);
        QFETCH(QString, lastLine);
        if (tray)
            QVERIFY(m_owner.acquire());
        else
            m_owner.release();
        // The setting and the empty log must both be in place before runCase(): the child loads
        // the file at startup, and the counts below must cover this child alone.
        ConfigFile::instance()->setValue(QStringLiteral("General/systemtray"), systemTray);
        clearLog();

        const ChildRun run = runCase(kind, signalNumber);
        QVERIFY2(!run.output.contains(QStringLiteral("no tray menu")), "the child saw no tray");
        if (stays.isEmpty()) {
            QVERIFY(!run.running);
            QCOMPARE(run.status, QProcess::NormalExit);
            QCOMPARE(run.exitCode, 0);
        } else {
            QVERIFY(run.running);
            QVERIFY2(run.output.contains(stays), qPrintable(run.output.join(QLatin1Char('|'))));
        }
        const QStringList log = AppLog::lines();
        // Compares exact counts, so shutdown steps that ran twice fail too.
        QCOMPARE(log.filter(QStringLiteral("sdk logger:IM SDK =====》登出 发起")).size(), shutdownSteps ? 1 : 0);
        // Queued right before the process ended: only the write before the end brings it to disk.
        if (!lastLine.isEmpty())
            QCOMPARE(log.filter(lastLine).size(), 1);
        // The exit item of the tray menu is held to this as well: it must pass through closeEvent
        // exactly once, like a plain close.
        if (kind != QLatin1String("signal"))
            QCOMPARE(log.filter(QStringLiteral("check os: closeEvent fromOs=0")).size(), 1);
    }
};

int main(int argc, char** argv)
{
    // Checked before any QApplication exists, because runChild() creates its own and a process may
    // have only one.
    const QByteArray childCase = qgetenv(kChildCase);
    if (!childCase.isEmpty())
        return runChild(argc, argv, childCase);
    QApplication app(argc, argv);
    TstMainWindowShell test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindowshell.moc"
