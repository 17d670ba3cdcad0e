// Toast placement, timing and self-deletion; the loading overlay's nesting and its time-out; the
// loading strip and the web cover.
#include "DataCenter.h"
#include "Main/MainWindow.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/Loading.h"
#include "Tools/widgets/LoadingWidget.h"
#include "Tools/widgets/TipsDlg.h"
#include "Tools/widgets/WebCover.h"

#include "TestEnv.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

// Checks the short-lived and waiting displays: toasts that fade and delete themselves, the modal
// loading overlay, the loading strip and the cover laid over a page. Toast placement is first
// tested as plain arithmetic through centredPosition(), and the same function then gives the
// expected position of real toasts. The overlay tests share one static nesting count, so each must
// leave it at 0 for the next. Timed behaviour is polled up to a limit, with short times passed in
// to keep the run quick.
class TstToastLoading : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::prepare(); }

    void placement_data()
    {
        QTest::addColumn<QRect>("reference");
        QTest::addColumn<QSize>("toast");
        QTest::addColumn<QPoint>("expected");
        // Half of the leftover space is added to the reference's corner: 100 + (600 - 228) / 2 =
        // 286 across and 100 + (400 - 76) / 2 = 262 down.
        QTest::newRow("600 × 400 at (100, 100)") << QRect(100, 100, 600, 400) << QSize(228, 76) << QPoint(286, 262);
        QTest::newRow("odd sizes") << QRect(0, 0, 301, 201) << QSize(101, 51) << QPoint(100, 75);
        // The position is not clamped to the reference: 50 + (100 - 228) / 2 = -14, so the toast
        // sticks out equally on both sides.
        QTest::newRow("toast wider than parent") << QRect(50, 50, 100, 40) << QSize(228, 76) << QPoint(-14, 32);
    }
    void placement()
    {
        QFETCH(QRect, reference);
        QFETCH(QSize, toast);
        QFETCH(QPoint, expected);
        QCOMPARE(TipsDlg::centredPosition(reference, toast), expected);
    }

    void shownToastIsCentredOnParent()
    {
        QWidget parent;
        parent.setGeometry(100, 100, 600, 400);
        parent.show();
        // Global coordinates are reliable only once the window system has placed the window.
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        auto* toast = new TipsDlg(QStringLiteral("已复制"), &parent);
        toast->show();
        // Maps the client area's corner, so a title bar does not count towards the centring.
        const QPoint parentTopLeft = parent.mapToGlobal(QPoint(0, 0));
        QCOMPARE(toast->pos(), TipsDlg::centredPosition(QRect(parentTopLeft, parent.size()), toast->size()));
        // Deleted by hand so the test need not wait for the fade-out.
        delete toast;
    }

    // With a null parent the toast takes its position from the open main window instead of the
    // screen.
    void toastWithoutParentCentresOnMainWindow()
    {
        MainWindow main;
        main.setGeometry(200, 150, 800, 600);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QPointer<TipsDlg> toast = new TipsDlg(QStringLiteral("网络异常"), nullptr);
        toast->show();
        const QPoint mainTopLeft = main.mapToGlobal(QPoint(0, 0));
        QCOMPARE(toast->pos(), TipsDlg::centredPosition(QRect(mainTopLeft, main.size()), toast->size()));
        delete toast;
    }

    // Fade in, hold, fade out, then close and delete itself; Esc does nothing; clicks pass through.
    void lifecycle()
    {
        TipsDlg::Timing timing;
        timing.fadeInMs = 20;
        // The three phases add up to 20 + 100 + 60 = 180 ms. The hold is the longest, to give the
        // polling below a chance to see full opacity.
        timing.holdMs = 100;
        timing.fadeOutMs = 60;
        QPointer<TipsDlg> toast = new TipsDlg(QStringLiteral("<b>msg</b>"), nullptr, timing);
        QCOMPARE(toast->findChild<QLabel*>(QStringLiteral("label"))->textFormat(), Qt::PlainText);
        QCOMPARE(toast->text(), QStringLiteral("<b>msg</b>"));
        QVERIFY(toast->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(toast->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        toast->show();
        QTest::keyClick(toast, Qt::Key_Escape);
        QVERIFY(toast->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(toast->windowOpacity(), 1.0, TestWaits::kEventMs);
        // The QPointer turns null only on destruction, so hiding alone would not pass.
        QTRY_VERIFY_WITH_TIMEOUT(toast.isNull(), TestWaits::kEventMs);
    }

    void utilsShowToast()
    {
        QWidget parent;
        parent.resize(300, 200);
        Utils::showToast(QStringLiteral("保存成功"), &parent);
        // The toast is found through its parent, which therefore owns it. It is visible although
        // the parent was never shown, because it is a window of its own.
        const QList<TipsDlg*> toasts = parent.findChildren<TipsDlg*>();
        QCOMPARE(toasts.size(), 1);
        QVERIFY(toasts.first()->isVisible());
        QCOMPARE(toasts.first()->text(), QStringLiteral("保存成功"));
    }

    void nesting()
    {
        Loading loading(nullptr);
        // The count is static, shared by all Loading objects, so a level left over from another
        // test would show here.
        QCOMPARE(Loading::nestingCount(), 0);
        loading.showLoading();
        loading.showLoading();
        QVERIFY(loading.isVisible());
        QVERIFY(loading.isAnimating());
        QCOMPARE(loading.windowModality(), Qt::ApplicationModal);
        loading.hideLoading();
        // Two shows need two hides: the count has gone from 2 to 1, so the overlay stays up.
        QVERIFY(loading.isVisible());
        loading.hideLoading();
        QVERIFY(!loading.isVisible());
        QVERIFY(!loading.isAnimating());
        QCOMPARE(Loading::nestingCount(), 0);

        // More hides than shows leave the count at 0.
        loading.hideLoading();
        QCOMPARE(Loading::nestingCount(), 0);
        QVERIFY(!loading.isVisible());
        // Had the extra hide pushed the count to -1, this show would bring it only to 0. One show
        // and one hide must work as usual again.
        loading.showLoading();
        QVERIFY(loading.isVisible());
        loading.hideLoading();
        QVERIFY(!loading.isVisible());
    }

    // A lost hide: at the time-out every nesting level goes at once, not one level per period.
    void timeoutClearsAllLevels()
    {
        // The second argument is the time-out in milliseconds, short here to spare the test a long
        // wait.
        Loading loading(nullptr, 100);
        loading.showLoading();
        loading.showLoading();
        loading.showLoading();
        QCOMPARE(Loading::nestingCount(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(!loading.isVisible(), TestWaits::kEventMs);
        QCOMPARE(Loading::nestingCount(), 0);
        QVERIFY(!loading.isAnimating());
        // It works as before afterwards.
        loading.showLoading();
        QVERIFY(loading.isVisible());
        loading.hideLoading();
        QVERIFY(!loading.isVisible());
    }

    void centredOnMainWindow()
    {
        MainWindow main;
        main.setGeometry(100, 100, 800, 600);
        Loading loading(&main);
        loading.showLoading();
        // QRect::center() rounds down: for 800 × 600 at (100, 100) it gives (499, 399), not (500,
        // 400). The expected position has to start from the same point.
        const QPoint centre = main.geometry().center();
        QCOMPARE(loading.pos(), QPoint(centre.x() - loading.width() / 2, centre.y() - loading.height() / 2));
        loading.hideLoading();
    }

    void loadingStripPlaysOnlyWhileShown()
    {
        QWidget host;
        // Created before host.show(), so the strip appears together with its host; that is what
        // starts the animation.
        auto* strip = new LoadingWidget(&host);
        host.show();
        QVERIFY(strip->isAnimating());
        strip->hide();
        QVERIFY(!strip->isAnimating());
        // grab() paints the widget even while it is hidden, so the white background can be checked
        // here.
        const QImage image = strip->grab().toImage();
        QCOMPARE(QColor(image.pixel(1, 1)), QColor(Qt::white));
    }

    void webCover()
    {
        QWidget page;
        page.resize(640, 480);
        WebCover* cover = Utils::showWebCover(&page, 320, 240, false);
        QCOMPARE(cover->parentWidget(), &page);
        // The cover takes the size it is given and sits at the page's corner; it does not fill the
        // 640 × 480 page.
        QCOMPARE(cover->geometry(), QRect(0, 0, 320, 240));
        // The page is never shown, so isVisible() would be false. isVisibleTo() asks whether the
        // cover would appear along with it.
        QVERIFY(cover->isVisibleTo(&page));
        QVERIFY(cover->isAnimating());
        cover->stopLoading();
        QVERIFY(!cover->isAnimating());
        // Stopping ends the animation only; the cover goes on hiding the page.
        QVERIFY(cover->isVisibleTo(&page));

        WebCover* stopped = Utils::showWebCover(&page, 100, 100, true);
        QVERIFY(!stopped->isAnimating());
    }

    // A cover that leaves the screen (an owner faded it out and closed it) stops its gif, which would
    // otherwise step on for as long as the cover lives; shown again, it goes on. A stopped one stays so.
    void webCoverRestsHidden()
    {
        QWidget page;
        page.resize(640, 480);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        WebCover* cover = Utils::showWebCover(&page, 320, 240, false);
        WebCover* stopped = Utils::showWebCover(&page, 100, 100, true);
        QVERIFY(cover->isAnimating());
        // close() merely hides these covers, and the same objects are shown again below.
        cover->close();
        stopped->close();
        QVERIFY(!cover->isAnimating());
        cover->show();
        stopped->show();
        QVERIFY(cover->isAnimating());
        // Showing a cover resumes only an animation that hiding interrupted, not one that was
        // stopped on purpose.
        QVERIFY(!stopped->isAnimating());
    }
};

QTEST_MAIN(TstToastLoading)
#include "tst_toastloading.moc"
