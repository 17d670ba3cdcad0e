// The guide overlay (hole, dimming, bubble placement and confirmation) and the tab container with its
// headers, side menu and torn-off window.
#include "Tools/widgets/HoleWidget.h"
#include "Tools/list/TSListWidget.h"
#include "Tools/widgets/PromptWidget.h"
#include "Tools/widgets/TabBarWidget.h"
#include "Tools/widgets/TabFloatWidget.h"
#include "Tools/widgets/TabWidget.h"
#include "Tools/widgets/TSButton.h"

#include "TestEnv.h"
#include "Find.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {
// Leaves out DrawWindowBackground, so the alpha of each pixel comes from what the widget and its
// children paint and not from the window colour. The fill is needed because a new QImage starts
// with undefined content.
QImage renderWithoutBackground(QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}
}

// Covers two groups of widgets. The overlay tests set a hole and check where the bubble lies and
// what is painted; the tab tests follow a page from being added, through selection, floating or
// closing, to the separate window, with signal spies recording what the container reports.
class TstGuideTabs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::prepare(); }

    void bubbleSitsUnderTheHole_data()
    {
        QTest::addColumn<QRect>("hole");
        QTest::newRow("empty hole at (100, 100)") << QRect(100, 100, 0, 0);
        QTest::newRow("button") << QRect(40, 60, 120, 36);
        // The test body recognises this row by its left edge of 760, so the two numbers have to
        // change together.
        QTest::newRow("near the right edge") << QRect(760, 20, 40, 30);
        // An odd width against an even one makes the centring round, which the other rows may not
        // do.
        QTest::newRow("odd width") << QRect(301, 200, 77, 13);
    }
    void bubbleSitsUnderTheHole()
    {
        QFETCH(QRect, hole);
        QWidget window;
        window.resize(800, 600);
        auto* overlay = new HoleWidget(&window);
        // A child without a layout is not resized with its window, so the overlay gets its size by
        // hand.
        overlay->resize(window.size());
        overlay->setHoleRect(hole);
        PromptWidget* bubble = overlay->promptWidget();
        QCOMPARE(bubble->size(), bubble->sizeHint());
        // The bottom row of a rectangle is top + height - 1; the bubble's tip is 4 px below it.
        QCOMPARE(bubble->y(), hole.top() + hole.height() - 1 + 4);
        // Integer division cuts towards zero, and the expected value has to round in the same way.
        // For a bubble 282 px wide and the hole 77 px wide at 301 the result is 301 + (-205) / 2 =
        // 301 - 102 = 199.
        QCOMPARE(bubble->x(), hole.left() + (hole.width() - bubble->width()) / 2);
        if (hole.left() == 760) // centred even when it sticks out of the overlay
            QVERIFY(bubble->geometry().right() > overlay->width());
        // Fixed sizes make this check independent of fonts: x is 100 + (0 - 282) / 2 = -41 and y
        // is 100 + 0 - 1 + 4 = 103. A negative x is allowed; the position is not pushed back into
        // the overlay.
        QCOMPARE(HoleWidget::promptPosition(QRect(100, 100, 0, 0), QSize(282, 132), 4), QPoint(-41, 103));
    }

    // A bubble with a long title grows so the title stays on one line, as far as the overlay allows; in a
    // narrower overlay the title wraps and every line of title, text and button stays inside the bubble.
    void bubbleFitsItsTitle_data()
    {
        QTest::addColumn<int>("overlayWidth");
        QTest::addColumn<bool>("titleOnOneLine");
        QTest::newRow("room for the title") << 960 << true;
        QTest::newRow("overlay narrower than the title") << 420 << false;
    }
    void bubbleFitsItsTitle()
    {
        QFETCH(int, overlayWidth);
        QFETCH(bool, titleOnOneLine);
        QWidget window;
        window.resize(overlayWidth, 640);
        auto* overlay = new HoleWidget(&window);
        overlay->resize(window.size());
        const QString heading = QStringLiteral("To prevent the spread of fraud, meeting subjects must follow these rules:");
        overlay->setPromptTitleVisible(true);
        overlay->setPromptTitle(heading);
        overlay->setPromptContent(QStringLiteral("1. No commas, semicolons, enumeration commas or colons.\n"
                                                 "2. No contact details, social media accounts, links or amounts of money."));
        // Only a lower limit: the bubble may grow beyond 390 px for the title, but not beyond the
        // overlay.
        overlay->promptWidget()->setMinimumWidth(390);
        // The hole is centred in the overlay. At a width of 960 it spans 420 to 539, so the bubble
        // has the same room on both sides.
        overlay->setHoleRect(QRect(overlayWidth / 2 - 60, 100, 120, 60));
        // The labels' sizes are read below, and they are final only after the window has been
        // shown and laid out.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PromptWidget* bubble = overlay->promptWidget();
        auto* title = bubble->findChild<QLabel*>(QStringLiteral("label_title"));
        auto* content = bubble->findChild<QLabel*>(QStringLiteral("label_Content"));
        auto* button = bubble->findChild<QPushButton*>(QStringLiteral("pushButton"));
        QVERIFY(bubble->width() <= overlayWidth);
        const QFontMetrics fm = title->fontMetrics();
        // Measures the wrapped heading at the label's present width. The height of 1 << 20 is
        // practically unlimited, so only the width forces line breaks and the resulting height
        // tells how many lines are needed.
        const QRect titleNeeds = fm.boundingRect(QRect(0, 0, title->width(), 1 << 20), Qt::TextWordWrap, heading);
        // One pixel of slack is allowed for rounding; a second line would add a full line height
        // and be well above that.
        QCOMPARE(titleNeeds.height() <= fm.height() + 1, titleOnOneLine);
        // The message prints the needed and the given height, since a bare failure would not tell
        // how much is cut off.
        QVERIFY2(titleNeeds.height() <= title->height(), qPrintable(QStringLiteral("%1 > %2").arg(titleNeeds.height()).arg(title->height())));
        const QRect textNeeds = content->fontMetrics().boundingRect(QRect(0, 0, content->width(), 1 << 20), Qt::TextWordWrap,
                                                                    content->text());
        QVERIFY(textNeeds.height() <= content->height());
        QVERIFY(bubble->rect().contains(button->geometry()));
    }

    void dimmingLeavesTheHoleClear()
    {
        QWidget window;
        window.resize(400, 300);
        auto* overlay = new HoleWidget(&window);
        overlay->resize(window.size());
        // render() draws children too, so the bubble would cover sampled pixels with its own
        // colours. It is hidden again after the hole is set, for the same reason.
        overlay->promptWidget()->hide();
        QImage image = renderWithoutBackground(overlay);
        QCOMPARE(qAlpha(image.pixel(200, 150)), HoleWidget::DimAlpha); // no hole: everything dimmed
        overlay->setHoleRect(QRect(100, 100, 120, 60));
        overlay->promptWidget()->hide();
        image = renderWithoutBackground(overlay);
        QCOMPARE(qAlpha(image.pixel(160, 130)), 0);                  // inside the hole
        QCOMPARE(qAlpha(image.pixel(50, 50)), HoleWidget::DimAlpha); // outside
        // One pixel inside the corner at (100, 100): it would be clear if the hole were a plain
        // rectangle.
        QCOMPARE(qAlpha(image.pixel(101, 101)), HoleWidget::DimAlpha); // rounded corner of the hole stays dim
        QCOMPARE(qRed(image.pixel(50, 50)), 0);
    }

    void confirmReportsTheCurrentStep()
    {
        HoleWidget overlay;
        QSignalSpy go(&overlay, &HoleWidget::wantGo);
        // Set twice on purpose: the click has to report the latest step, 3, and not the first one.
        overlay.setStep(2);
        overlay.setStep(3);
        QTest::mouseClick(overlay.promptWidget()->findChild<QPushButton*>(QStringLiteral("pushButton")), Qt::LeftButton);
        QCOMPARE(go.count(), 1);
        QCOMPARE(go.first().first().toInt(), 3);
        overlay.setPromptTitle(QStringLiteral("为严格防范诈骗信息传播，会议主题须符合以下规范："));
        overlay.setPromptContent(QStringLiteral("点击上方<font color='#0894F7'>【快速发会】</font>按键"));
        overlay.setPromptTitleVisible(false);
        auto* title = overlay.promptWidget()->findChild<QLabel*>(QStringLiteral("label_title"));
        auto* content = overlay.promptWidget()->findChild<QLabel*>(QStringLiteral("label_Content"));
        // The overlay is never shown, so isVisible() would be false in any case. isHidden() tells
        // whether the title itself was hidden.
        QVERIFY(title->isHidden());
        // text() returns the markup as it was set, so the phrase is searched for within it.
        QVERIFY(content->text().contains(QStringLiteral("快速发会")));
        overlay.promptWidget()->setContentMinimumWidth(390);
        QCOMPARE(content->minimumWidth(), 390);
    }

    void bubbleArrowIsCentredWithIntegerHalves()
    {
        PromptWidget bubble;
        // An odd width, so the space beside the arrow cannot be halved exactly.
        bubble.setFixedSize(283, 132);
        // The arrow is 12 px wide, so its left edge is (283 - 12) / 2 = 135, with the half pixel
        // dropped.
        QCOMPARE(PromptWidget::arrowLeft(283), 135);
        const QImage image = renderWithoutBackground(&bubble);
        // The arrow spans x 135 to 147 at its base (y 10) with its tip at x 141, y 0.
        QVERIFY(qAlpha(image.pixel(141, 3)) > 200);
        // These two points lie beside the arrow and above the body, so nothing may be painted
        // there.
        QCOMPARE(qAlpha(image.pixel(131, 5)), 0);
        QCOMPARE(qAlpha(image.pixel(151, 5)), 0);
        // One row above the base the arrow is almost at its full width, so points close to both of
        // its ends have to be painted.
        QVERIFY(qAlpha(image.pixel(137, 9)) > 0);
        QVERIFY(qAlpha(image.pixel(145, 9)) > 0);
        // The body is white below the arrow's base.
        QCOMPARE(QColor(image.pixel(5, 60)), QColor(Qt::white));
    }

    // addTab() answers 0 for success, -1 for a null page and -2 for an id already in use. A
    // refused call changes nothing in the container.
    void addingTabs()
    {
        TabWidget tabs;
        QSignalSpy closed(&tabs, &TabWidget::signalClosed);
        auto* a = new QLabel(QStringLiteral("a"));
        QCOMPARE(tabs.addTab(nullptr, QStringLiteral("none"), 1), -1);
        QCOMPARE(tabs.addTab(a, QStringLiteral("参会人"), 1), 0);
        // signalClosed carries true when the first tab makes the container appear. Later tabs do
        // not send it again, as the last check of this test confirms.
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed.first().first().toBool(), true);
        // Nobody called show(): adding the first tab does it.
        QVERIFY(tabs.isVisible());
        QCOMPARE(tabs.header(1)->width(), 332);
        QCOMPARE(tabs.header(1)->color(), QColor(32, 32, 32));

        auto* other = new QLabel(QStringLiteral("other"));
        // The old page and its title stay under id 1. The refused page was not taken over, so the
        // test has to delete it.
        QCOMPARE(tabs.addTab(other, QStringLiteral("again"), 1), -2);
        QCOMPARE(tabs.header(1)->title(), QStringLiteral("参会人"));
        QCOMPARE(tabs.widget(1), a);
        delete other;

        auto* b = new QLabel(QStringLiteral("b"));
        auto* c = new QLabel(QStringLiteral("c"));
        QCOMPARE(tabs.addTab(b, QStringLiteral("聊天"), 5), 0);
        QCOMPARE(tabs.addTab(c, QStringLiteral("字幕"), 3), 0);
        QCOMPARE(tabs.count(), 3);
        // The ids come back in ascending order, although they were added as 1, 5, 3.
        QCOMPARE(tabs.ids(), (QList<int>{1, 3, 5}));
        // The page added last becomes the current one.
        QCOMPARE(tabs.currentId(), 3);
        QCOMPARE(tabs.currentWidget(), c);
        for (int id : tabs.ids()) {
            // A single header is 332 px wide, and three share that space: 332 / 3 = 110 in whole
            // pixels.
            QCOMPARE(tabs.header(id)->width(), 110);
            QCOMPARE(tabs.header(id)->buttonsVisible(), id == 3);
            QCOMPARE(tabs.header(id)->color(), id == 3 ? QColor(32, 32, 32) : QColor(63, 63, 63));
            QCOMPARE(tabs.widget(id)->isVisible(), id == 3);
        }
        QCOMPARE(tabs.idOf(b), 5);
        QCOMPARE(tabs.idOf(nullptr), -1);
        QVERIFY(tabs.containsWidget(b));
        tabs.setCurrentWidget(b);
        QCOMPARE(tabs.currentId(), 5);
        // The title comes before the id here, and the id names the tab, not its position.
        tabs.setTabTitle(QStringLiteral("聊天 (3)"), 5);
        QCOMPARE(tabs.header(5)->title(), QStringLiteral("聊天 (3)"));
        QCOMPARE(closed.count(), 1);
    }

    void releaseOnADockedHeaderSelectsItsTab()
    {
        TabWidget tabs;
        tabs.addTab(new QLabel(QStringLiteral("a")), QStringLiteral("a"), 1);
        tabs.addTab(new QLabel(QStringLiteral("b")), QStringLiteral("b"), 2);
        // Tab 2 has to be current first, or the release on header 1 would have nothing to change.
        QCOMPARE(tabs.currentId(), 2);
        QTest::mouseRelease(tabs.header(1), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QCOMPARE(tabs.currentId(), 1);
        // An undocked header neither reports the release nor selects its tab.
        tabs.header(2)->setDocked(false);
        QSignalSpy released(tabs.header(2), &TabBarWidget::sigRelease);
        QTest::mouseRelease(tabs.header(2), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QCOMPARE(released.count(), 0);
        QCOMPARE(tabs.currentId(), 1);
    }

    // Floats the current tab, then closes the one that is left, and checks what the container
    // reports and who keeps the pages.
    void closingAndFloatingTabs()
    {
        TabWidget tabs;
        QSignalSpy closed(&tabs, &TabWidget::signalClosed);
        QSignalSpy closeClicked(&tabs, &TabWidget::signalTabWidgetClose);
        QSignalSpy floated(&tabs, &TabWidget::signalTabBarFloat);
        QSignalSpy visible(&tabs, &TabWidget::signalVisibleEvent);
        auto* a = new QLabel(QStringLiteral("a"));
        auto* b = new QLabel(QStringLiteral("b"));
        tabs.addTab(a, QStringLiteral("a"), 1);
        tabs.addTab(b, QStringLiteral("b"), 2);
        // Adding the first tab has already sent signalClosed(true); dropping it lets the counts
        // below stand for removals only.
        closed.clear();

        QTest::mouseClick(tabs.header(2)->findChild<QPushButton*>(QStringLiteral("pushButton_popup")), Qt::LeftButton);
        QCOMPARE(floated.count(), 1);
        QCOMPARE(floated.first().first().toInt(), 2);
        QCOMPARE(tabs.floatingId(), 2);
        // A floated tab no longer counts as one of the container's tabs. The other one becomes
        // current and gets the full header width back.
        QCOMPARE(tabs.count(), 1);
        QCOMPARE(tabs.currentId(), 1);
        QCOMPARE(tabs.header(1)->width(), 332);
        QVERIFY(b->isHidden()); // left to the owner, not deleted

        QTest::mouseClick(tabs.header(1)->findChild<QPushButton*>(QStringLiteral("pushButton_close")), Qt::LeftButton);
        QCOMPARE(closeClicked.count(), 1);
        QCOMPARE(closeClicked.first().first().toInt(), 1);
        QCOMPARE(tabs.count(), 0);
        // Removing the last tab hides the container and says so once.
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed.first().first().toBool(), false);
        QVERIFY(tabs.isHidden());
        QCOMPARE(visible.last().first().toBool(), false);
        // Removing an id that is already gone must be harmless and must not report the empty
        // container again.
        tabs.removeTab(1);
        QCOMPARE(closed.count(), 1);
        // A floated page belongs to the caller again, so the test frees it.
        delete b;
    }

    void sideMenuClosesEveryTab()
    {
        TabWidget tabs;
        tabs.addTab(new QLabel(QStringLiteral("a")), QStringLiteral("a"), 1);
        tabs.addTab(new QLabel(QStringLiteral("b")), QStringLiteral("b"), 2);
        QCOMPARE(tabs.width(), 360);
        QVERIFY(!QPixmap(QStringLiteral(":/res/tools/tab_side_close.png")).isNull());
        tabs.slotSideBtnClicked();
        QVERIFY(tabs.sideMenu()->isVisible());
        // Screen coordinates: the menu starts 120 px to the left of the button's left edge and 38
        // px below its top.
        QCOMPARE(tabs.sideMenu()->pos(), tabs.sideButton()->mapToGlobal(QPoint(0, 0)) + QPoint(-120, 38));
        // The same slot opens and closes the menu, so it is called a third time to have the menu
        // open for the click.
        tabs.slotSideBtnClicked();
        QVERIFY(!tabs.sideMenu()->isVisible());
        tabs.slotSideBtnClicked();
        QSignalSpy closed(&tabs, &TabWidget::signalClosed);
        // The menu's only entry reports id 1.
        QTest::mouseClick(Find::child<QPushButton>(tabs.sideMenu(), QStringLiteral("pushButton")), Qt::LeftButton);
        QVERIFY(!tabs.sideMenu()->isVisible());
        QCOMPARE(tabs.count(), 0);
        // Two tabs are closed, but the signal tells that the container became empty, so it comes
        // once.
        QCOMPARE(closed.count(), 1);
        // Clearing an empty container is allowed and leaves both ids at -1.
        tabs.clear();
        QCOMPARE(tabs.currentId(), -1);
        QCOMPARE(tabs.floatingId(), -1);
    }

    void floatWindowHostsAPage()
    {
        TabFloatWidget window;
        QCOMPARE(window.minimumSize(), QSize(360, 600));
        QCOMPARE(window.size(), QSize(362, 600));
        QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
        QSignalSpy closedWindow(&window, &TabFloatWidget::closeWin);
        // A null page is ignored as a whole: its id is not taken over either.
        window.addWidget(nullptr, 4, QStringLiteral("none"));
        QCOMPARE(window.id(), -1);
        QCOMPARE(window.hostedCount(), 0);
        auto* page = new QLabel(QStringLiteral("page"));
        window.addWidget(page, 4, QStringLiteral("聊天"));
        QCOMPARE(window.id(), 4);
        QCOMPARE(window.windowTitle(), QStringLiteral("聊天"));
        QCOMPARE(window.hostedCount(), 1);
        window.takeWidgets();
        QCOMPARE(window.hostedCount(), 0);
        QVERIFY(page->parentWidget()); // taken out of the layout, not deleted
        window.show();
        window.close();
        // The id outlives the page: the window still reports 4 although its page was taken out
        // before.
        QCOMPARE(closedWindow.count(), 1);
        QCOMPARE(closedWindow.first().first().toInt(), 4);
    }

    void floatWindowDragsByItsTopBand()
    {
        TabFloatWidget window;
        window.move(200, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPoint start = window.pos();
        // The events are built by hand so that each carries a local and a global position. The
        // global ones are computed while the window still stands where the drag began.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 10), window.mapToGlobal(QPoint(50, 10)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &press);
        // Qt describes a move with no changed button but with the left one still held, and it is
        // the held one that makes this a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(80, 30), window.mapToGlobal(QPoint(80, 30)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &move);
        // The window follows the pointer's way from the press: 80 - 50 = 30 to the right and 30 -
        // 10 = 20 down.
        QCOMPARE(window.pos(), start + QPoint(30, 20));
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(80, 30), window.mapToGlobal(QPoint(80, 30)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        // Ends the first drag, so that the next move is judged by its own press alone.
        QApplication::sendEvent(&window, &release);
        // A press below the band does not drag.
        const QPoint rest = window.pos();
        QMouseEvent low(QEvent::MouseButtonPress, QPointF(50, 100), window.mapToGlobal(QPoint(50, 100)),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &low);
        // If the press at y 100 had started a drag, this move would shift the window by (40, 40).
        QMouseEvent move2(QEvent::MouseMove, QPointF(90, 140), window.mapToGlobal(QPoint(90, 140)), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &move2);
        QCOMPARE(window.pos(), rest);
    }
};

QTEST_MAIN(TstGuideTabs)
#include "tst_guidetabs.moc"
