// The splash window and the covered pop-up builder: close delays after finish, the size with the style's
// title bar, placement with and without a screen, centring over an owner, the cover that follows,
// hides and goes with its window, and the size freeze.
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Main/MainWindow.h"
#include "Main/QSplashMainWindow.h"
#include "TestEnv.h"
#include "Tools/widgets/CoveredPopup.h"
#include "Tools/widgets/DpiTracker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProxyStyle>
#include <QScreen>
#include <QTest>

namespace {

// Reports a title bar of 30 pixels whatever the desktop's style says and leaves every other metric
// to the base style, so the last test can compare the splash with fixed numbers.
class TitleBarStyle : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr, const QWidget* widget = nullptr) const override
    {
        return metric == PM_TitleBarHeight ? 30 : QProxyStyle::pixelMetric(metric, option, widget);
    }
};

using TrackedWidget = DpiTracker<QWidget>;

} // namespace

// Qt Test runs the slots in the order they are declared, with initTestCase before and
// cleanupTestCase after them, so all tests share one DataCenter and one main window. A test that
// changes global state has to undo it or stay last.
class tst_splash : public QObject
{
    Q_OBJECT

    QPointer<MainWindow> m_window;

private slots:
    void initTestCase()
    {
        DataCenter::instance()->init();
        m_window = new MainWindow(nullptr, nullptr);
    }
    void cleanupTestCase() { delete m_window.data(); }

    // Each row is one run of closesAfterFinish: whether a user is set in DataCenter, and the delay
    // the splash must then choose.
    void closesAfterFinish_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<int>("delayMs");
        QTest::newRow("login page") << false << 200;
        QTest::newRow("stored login went home") << true << 650;
    }
    void closesAfterFinish()
    {
        QFETCH(bool, loggedIn);
        QFETCH(int, delayMs);
        DataCenter* dc = DataCenter::instance();
        LoginInfoBean user;
        user.accessToken = QStringLiteral("token");
        // DataCenter holds only the address of this local object, so user has to outlive the
        // splash's use of it.
        dc->userInfo = loggedIn ? &user : nullptr;

        QSplashMainWindow* created = nullptr;
        createCoveredPopup(&created, nullptr, QStringLiteral("background: white;"), false);
        // Both guarded pointers turn null when their object is destroyed, which is how the test
        // sees the splash and its cover go.
        QPointer<QSplashMainWindow> splash = created;
        QPointer<QWidget> cover = splash->cover();
        QVERIFY(cover);
        QVERIFY(splash->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(splash->windowFlags().testFlag(Qt::SplashScreen));
        QVERIFY(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(splash));

        // Started before finish(), so the measured time covers the whole delay.
        QElapsedTimer clock;
        clock.start();
        splash->finish();
        // Read straight after finish(), before the event loop runs again and the delayed close can
        // destroy the splash.
        QCOMPARE(splash->closeDelayMs(), delayMs);
        QTRY_VERIFY_WITH_TIMEOUT(!splash, delayMs + 3000);
        const qint64 elapsed = clock.elapsed();
        // Allows 20 ms for timer inaccuracy: the 200 ms row passes from 180 ms, the 650 ms row
        // from 630 ms.
        QVERIFY2(elapsed >= delayMs - 20, QByteArray::number(elapsed));
        // The cover goes with it.
        QTRY_VERIFY(!cover);
        dc->userInfo = nullptr;
    }

    void placement()
    {
        QSplashMainWindow splash;
        QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        QCOMPARE(splash.frameGeometry().center(), screen->availableGeometry().center());
        // The constructor has already centred the splash, so reaching the origin shows that a null
        // screen is handled by moving the window, not by leaving it alone.
        QSplashMainWindow::place(&splash, nullptr);
        QCOMPARE(splash.pos(), QPoint(0, 0));
    }

    void coveredPopupOverOwner()
    {
        QWidget owner;
        owner.setGeometry(100, 100, 800, 600);
        owner.show();
        QSplashMainWindow* popup = nullptr;
        createCoveredPopup(&popup, &owner, QStringLiteral("background: red;"), true);
        QPointer<QSplashMainWindow> guard = popup;
        QWidget* cover = popup->cover();
        // Ownership runs from owner to cover to popup, so destroying the cover also destroys the
        // popup.
        QCOMPARE(popup->parentWidget(), cover);
        QCOMPARE(cover->parentWidget(), &owner);
        QCOMPARE(popup->coverOwner(), &owner);
        QVERIFY(!cover->isVisible());
        QCOMPARE(cover->styleSheet(), QStringLiteral("background: red;"));
        QCOMPARE(cover->focusPolicy(), Qt::NoFocus);
        const Qt::WindowFlags flags = cover->windowFlags();
        QVERIFY(flags.testFlag(Qt::Tool) && flags.testFlag(Qt::FramelessWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint) && flags.testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(popup->testAttribute(Qt::WA_TranslucentBackground));
        // Centred with integer halves; the size limits are back as they were.
        QCOMPARE(popup->pos(), QPoint(100 + (800 - popup->width()) / 2, 100 + (600 - popup->height()) / 2));
        QVERIFY(!popup->isSizeFrozen());
        QCOMPARE(popup->minimumSize(), popup->maximumSize()); // the splash's own fixed size

        // The cover follows 15 pixels inside, hides with the window and closes with it.
        QCOMPARE(cover->geometry(), popup->geometry().adjusted(15, 15, -15, -15));
        popup->show();
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        popup->move(300, 40);
        // The window system may apply a move late, so both positions are polled.
        QTRY_COMPARE(popup->pos(), QPoint(300, 40));
        QTRY_COMPARE(cover->geometry(), popup->geometry().adjusted(15, 15, -15, -15));
        // Shown explicitly, so that the check after hide() cannot pass on a cover that was never
        // visible.
        cover->show();
        popup->hide();
        QVERIFY(!cover->isVisible());
        QPointer<QWidget> coverGuard = cover;
        popup->close();
        // WA_DeleteOnClose deletes through the event loop, so the pointers clear only after
        // close() has returned.
        QTRY_VERIFY(!guard);
        QTRY_VERIFY(!coverGuard);

        // Without an owner the window stays where its constructor put it.
        QSplashMainWindow* lone = nullptr;
        createCoveredPopup(&lone, nullptr, QString(), false);
        QCOMPARE(lone->frameGeometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
        QVERIFY(!lone->cover()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        delete lone->cover();
    }

    void freezeSize()
    {
        TrackedWidget w;
        w.setMinimumSize(10, 10);
        w.setMaximumSize(1000, 900);
        w.resize(300, 200);
        w.freezeSize(true);
        QCOMPARE(w.minimumSize(), QSize(300, 200));
        QCOMPARE(w.maximumSize(), QSize(300, 200));
        // Were the limits saved again here, the release below would restore 300 x 200 instead of
        // 10 x 10 and 1000 x 900.
        w.freezeSize(true); // same state: nothing is remembered again
        w.freezeSize(false);
        QCOMPARE(w.minimumSize(), QSize(10, 10));
        QCOMPARE(w.maximumSize(), QSize(1000, 900));
        w.freezeSize(false);
        QCOMPARE(w.minimumSize(), QSize(10, 10));

        w.showMaximized();
        QTRY_VERIFY(w.isMaximized());
        // A maximised window refuses the freeze and keeps its limits.
        w.freezeSize(true);
        QVERIFY(!w.isSizeFrozen());
        QCOMPARE(w.maximumSize(), QSize(1000, 900));
    }

    // Last: the style stays replaced.
    void heightWithTitleBar()
    {
        // The application takes ownership of the style. It is set before the splash is built,
        // because the constructor works out the fixed size.
        QApplication::setStyle(new TitleBarStyle);
        QSplashMainWindow splash;
        QCOMPARE(splash.size(), QSize(380, 676));
        QCOMPARE(splash.minimumSize(), QSize(380, 676));
        QCOMPARE(splash.maximumSize(), QSize(380, 676));
    }
};

int main(int argc, char** argv)
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    tst_splash test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_splash.moc"
