// The rounded shadow menu: item geometry and window size, clicks in the menu and its submenu, where
// the submenu opens, the delayed submenu close, closing on outside clicks and on leaving the program.
#include "Tools/widgets/RoundShadowMenuFt.h"

#include "TestEnv.h"

#include <QCursor>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

namespace {
// Sends a mouse event directly to the widget, so the real pointer does not move. Code that asks
// QCursor for the position sees no change, and tests that need one set the cursor themselves.
void mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    // These are the buttons held down after the event: the pressed one for a press, none for a
    // release or a move.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, pos, w->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void click(QWidget* w, QPoint pos)
{
    mouse(w, QEvent::MouseButtonPress, pos);
    mouse(w, QEvent::MouseButtonRelease, pos);
}

// The index is the order of adding, not the id. They agree in the top menu built by fill, but
// index 1 of its submenu has id 4.
QPoint centreOf(const RoundShadowMenuFt& menu, int index) { return menu.items().at(size_t(index)).rect.center(); }

// The "more" menu of the home page: settings, help (with a submenu) and about.
void fill(RoundShadowMenuFt& menu)
{
    // Ids are unique across both levels, because lookups and click reports do not say which level
    // an id belongs to. The item that opens the submenu has to be added before the sub items.
    menu.addItem(QStringLiteral("设置"), 0, false);
    menu.addItem(QStringLiteral("帮助中心"), 1, true);
    menu.addItem(QStringLiteral("关于我们"), 2, false);
    menu.addSubItem(QStringLiteral("常见问题"), 3);
    menu.addSubItem(QStringLiteral("使用手册"), 4);
}
}

// The tests share no members. Each builds its own menu, so the only thing carried from one to the
// next is the position of the real mouse pointer.
class TstKitMenu : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::prepare(); }

    void geometry_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("itemWidth");
        QTest::addColumn<QSize>("size");
        // The window is the item width plus 26 and 36 per item plus 26: 104 + 26 = 130 and 3 * 36
        // + 26 = 134.
        QTest::newRow("three default items") << 3 << 104 << QSize(130, 134);
        QTest::newRow("one item") << 1 << 104 << QSize(130, 62);
        QTest::newRow("English width") << 2 << 128 << QSize(154, 98);
        QTest::newRow("tray menu") << 3 << 160 << QSize(186, 134);
    }
    void geometry()
    {
        QFETCH(int, count);
        QFETCH(int, itemWidth);
        QFETCH(QSize, size);
        QCOMPARE(RoundShadowMenuFt::menuSize(count, itemWidth), size);
        RoundShadowMenuFt menu;
        // Must come before the items are added, as an item keeps the width that was set when it
        // was added.
        menu.setItemWidth(itemWidth);
        for (int i = 0; i < count; ++i)
            menu.addItem(QStringLiteral("item %1").arg(i), i);
        // Minimum and maximum are equal, so the window has a fixed size that follows the number of
        // items.
        QCOMPARE(menu.minimumSize(), size);
        QCOMPARE(menu.maximumSize(), size);
        QCOMPARE(menu.designSize(), size);
        for (int i = 0; i < count; ++i) {
            // A row spans the full window width and starts below a margin of 13. The third row
            // runs from 85 up to 121, which leaves 13 of the 134 below it.
            const QRect expected(0, 13 + i * 36, size.width(), 36);
            QCOMPARE(RoundShadowMenuFt::itemRect(i, itemWidth), expected);
            QCOMPARE(menu.items().at(size_t(i)).rect, expected);
        }
    }

    void widthAppliesToLaterItems()
    {
        RoundShadowMenuFt menu;
        menu.addItem(QStringLiteral("a"), 0);
        menu.setItemWidth(150);
        menu.addItem(QStringLiteral("b"), 1);
        // The first item keeps the default 104 + 26 = 130, the second gets 150 + 26 = 176, and the
        // window takes the later width.
        QCOMPARE(menu.items().at(0).rect.width(), 130);
        QCOMPARE(menu.items().at(1).rect.width(), 176);
        QCOMPARE(menu.size(), QSize(176, 98));
    }

    void submenuPosition_data()
    {
        QTest::addColumn<QRect>("item");
        QTest::addColumn<int>("submenuWidth");
        QTest::addColumn<int>("screenRight");
        QTest::addColumn<QPoint>("position");
        // Item at (100, 213), 130 wide: top-right is (229, 213).
        QTest::newRow("room on the right") << QRect(100, 213, 130, 36) << 130 << 1920 << QPoint(224, 201);
        // On the right the submenu starts at 229 - 5 = 224 and 213 - 12 = 201. 224 + 130 is
        // exactly 354, which still counts as fitting.
        QTest::newRow("just fits") << QRect(100, 213, 130, 36) << 130 << 354 << QPoint(224, 201);
        // One pixel less and it opens on the left, at 100 - (130 - 7) = -23, level with the item.
        // The result is not clamped and may be negative.
        QTest::newRow("one pixel too wide opens left") << QRect(100, 213, 130, 36) << 130 << 353 << QPoint(-23, 213);
        // The item's right edge is already past the screen, so the left side is used: 1800 - 123 =
        // 1677.
        QTest::newRow("near the right edge") << QRect(1800, 50, 130, 36) << 130 << 1920 << QPoint(1677, 50);
    }
    void submenuPosition()
    {
        QFETCH(QRect, item);
        QFETCH(int, submenuWidth);
        QFETCH(int, screenRight);
        QFETCH(QPoint, position);
        QCOMPARE(RoundShadowMenuFt::submenuPosition(item, submenuWidth, screenRight), position);
    }

    void subItemsNeedASubmenu()
    {
        RoundShadowMenuFt menu;
        // Nothing has opened a submenu yet, so this item is dropped without creating one.
        menu.addSubItem(QStringLiteral("lost"), 9);
        QVERIFY(!menu.submenu());
        // May be set before the submenu exists; the width is kept and shows up below as 140 + 26 =
        // 166.
        menu.setSubItemWidth(140);
        menu.addItem(QStringLiteral("help"), 1, true);
        QVERIFY(menu.submenu());
        QVERIFY(menu.submenu()->isSubmenu());
        menu.addSubItem(QStringLiteral("faq"), 3);
        QCOMPARE(menu.submenu()->items().size(), size_t(1));
        QCOMPARE(menu.submenu()->items().front().rect.width(), 166);
        // The dropped item did not come back when the submenu was created later.
        QVERIFY(!menu.isItemChecked(9));
    }

    void checkMarks()
    {
        RoundShadowMenuFt menu;
        fill(menu);
        menu.setItemChecked(2, true);
        menu.setSubItemChecked(4, true);
        QVERIFY(menu.isItemChecked(2));
        QVERIFY(menu.isItemChecked(4)); // found in the submenu
        QVERIFY(!menu.isItemChecked(3));
        menu.setItemChecked(2, false);
        QVERIFY(!menu.isItemChecked(2));
    }

    void clickOnPlainItemClosesAndReports()
    {
        RoundShadowMenuFt menu;
        fill(menu);
        QSignalSpy clicked(&menu, &RoundShadowMenuFt::itemClicked);
        menu.popupAt(QPoint(50, 50));
        QVERIFY(menu.isVisible());
        // popupAt puts the window's top left corner, shadow margin included, at the given point.
        QCOMPARE(menu.pos(), QPoint(50, 50));
        click(&menu, centreOf(menu, 2));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.first().first().toInt(), 2);
        QVERIFY(!menu.isVisible());

        // Between items (the top margin) nothing happens.
        menu.popupAt(QPoint(50, 50));
        // A height of 3 lies above the first row, which starts at 13. Such a click neither reports
        // nor closes the menu.
        click(&menu, QPoint(60, 3));
        QCOMPARE(clicked.count(), 1);
        QVERIFY(menu.isVisible());
    }

    void submenuItemReportsThroughTopMenu()
    {
        RoundShadowMenuFt menu;
        fill(menu);
        QSignalSpy clicked(&menu, &RoundShadowMenuFt::itemClicked);
        // Watches the submenu's own signal as well, to show that a click there is reported once,
        // by the top menu.
        QSignalSpy subClicked(menu.submenu(), &RoundShadowMenuFt::itemClicked);
        menu.popupAt(QPoint(50, 50));
        // A click on the item that opens the submenu does nothing.
        click(&menu, centreOf(menu, 1));
        QVERIFY(menu.isVisible());
        QCOMPARE(clicked.count(), 0);

        // Moving onto the item opens the submenu at once, with no delay.
        mouse(&menu, QEvent::MouseMove, centreOf(menu, 1));
        QVERIFY(menu.items().at(1).hovered);
        QVERIFY(menu.submenu()->isVisible());
        const QRect item(menu.mapToGlobal(menu.items().at(1).rect.topLeft()), menu.items().at(1).rect.size());
        // The same offset as on the right side in submenuPosition: 5 to the left and 12 up from
        // the item's top right corner.
        QCOMPARE(menu.submenu()->pos(), item.topRight() + QPoint(-5, -12));

        click(menu.submenu(), centreOf(*menu.submenu(), 1));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.first().first().toInt(), 4);
        QCOMPARE(subClicked.count(), 0);
        // A choice in the submenu closes both levels.
        QVERIFY(!menu.isVisible());
        QVERIFY(!menu.submenu()->isVisible());
    }

    void submenuOpensLeftAtTheScreenEdge()
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        const QRect area = screen->geometry();
        RoundShadowMenuFt menu;
        fill(menu);
        // 140 pixels from the right edge leave room for the menu's 130, but a submenu starting 124
        // further right would run off the screen.
        menu.popupAt(QPoint(area.x() + area.width() - 140, area.y() + 40));
        mouse(&menu, QEvent::MouseMove, centreOf(menu, 1));
        QVERIFY(menu.submenu()->isVisible());
        const QPoint itemLeft = menu.mapToGlobal(menu.items().at(1).rect.topLeft());
        // The left-hand case: shifted by the submenu's width less 7, so the two windows overlap
        // slightly.
        QCOMPARE(menu.submenu()->pos(), itemLeft - QPoint(menu.submenu()->width() - 7, 0));
        QVERIFY(menu.submenu()->x() < menu.x());

        // Hovering a plain item of the top menu closes the submenu.
        mouse(&menu, QEvent::MouseMove, centreOf(menu, 0));
        QVERIFY(!menu.submenu()->isVisible());
        QVERIFY(menu.isVisible());
    }

    void leavingTheSubmenuClosesItLater()
    {
        RoundShadowMenuFt menu;
        fill(menu);
        menu.popupAt(QPoint(50, 50));
        mouse(&menu, QEvent::MouseMove, centreOf(menu, 1));
        QVERIFY(menu.submenu()->isVisible());
        // The pointer goes somewhere else entirely.
        QCursor::setPos(menu.geometry().bottomLeft() + QPoint(0, 300));
        QEvent leaveTop(QEvent::Leave);
        QApplication::sendEvent(&menu, &leaveTop);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(menu.submenu(), &leave);
        // Leaving does not close the submenu at once, which gives the pointer time to come back.
        QVERIFY(menu.submenu()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!menu.submenu()->isVisible(), TestWaits::kEventMs);
        // Only the submenu goes; the top menu stays open.
        QVERIFY(menu.isVisible());
    }

    void pointerBackOnTheSubmenuKeepsIt()
    {
        RoundShadowMenuFt menu;
        fill(menu);
        menu.popupAt(QPoint(50, 50));
        mouse(&menu, QEvent::MouseMove, centreOf(menu, 1));
        // The real pointer has to be over the submenu before the leave event, because the delayed
        // check goes by where the pointer is and not by the event.
        QCursor::setPos(menu.submenu()->geometry().center());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(menu.submenu(), &leave);
        // Waits 300 ms beyond the check interval. A shorter wait could pass simply because the
        // check had not run yet.
        QTest::qWait(RoundShadowMenuFt::kSubmenuCheckMs + 300);
        QVERIFY(menu.submenu()->isVisible());
    }

    void outsideClickClosesMenus()
    {
        QWidget other;
        // Far from the menu at (50, 50) and its submenu, so a press on this widget lies outside
        // both.
        other.setGeometry(600, 400, 100, 100);
        other.show();
        RoundShadowMenuFt menu;
        fill(menu);
        menu.popupAt(QPoint(50, 50));
        mouse(&menu, QEvent::MouseMove, centreOf(menu, 1));
        QVERIFY(menu.submenu()->isVisible());
        // A press inside the submenu is not "outside".
        QMouseEvent inside(QEvent::MouseButtonPress, QPoint(1, 1), menu.submenu()->geometry().center(), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
        // The receiver is the other widget, but the global position lies in the submenu. The
        // position decides, not the receiver.
        QApplication::sendEvent(&other, &inside);
        QVERIFY(menu.isVisible());
        // Here the global position comes from the other widget, outside both windows, so both
        // levels close.
        mouse(&other, QEvent::MouseButtonPress, QPoint(10, 10));
        QVERIFY(!menu.isVisible());
        QVERIFY(!menu.submenu()->isVisible());
    }

    void leavingTheProgramClosesMenus()
    {
        RoundShadowMenuFt menu;
        fill(menu);
        menu.popupAt(QPoint(50, 50));
        mouse(&menu, QEvent::MouseMove, centreOf(menu, 1));
        QEvent deactivate(QEvent::ApplicationDeactivate);
        // The event goes to the application object and not to the menu, so the menu has to listen
        // there.
        QApplication::sendEvent(qApp, &deactivate);
        QVERIFY(!menu.isVisible());
        QVERIFY(!menu.submenu()->isVisible());
    }

    void paintsPanelAndHover()
    {
        RoundShadowMenuFt menu;
        fill(menu);
        menu.popupAt(QPoint(50, 50));
        // The hover has to be set before the grab, as the first colour check looks for its fill.
        mouse(&menu, QEvent::MouseMove, centreOf(menu, 0));
        const QImage image = menu.grab().toImage();
        // Hover fill left of the text, panel white in the margin, transparent outside the panel.
        QCOMPARE(image.pixelColor(16, centreOf(menu, 0).y()), QColor(238, 239, 244));
        // Height 7 is inside the panel but above the first row at 13, so the hover fill must not
        // reach it.
        QCOMPARE(image.pixelColor(65, 7), QColor(Qt::white));
        QCOMPARE(image.pixelColor(1, 1).alpha(), 0);
    }

    void deletedWithTheWidgetThatMadeIt()
    {
        auto* owner = new QWidget;
        // The QPointer turns null when the menu is deleted, so it can be checked afterwards
        // without touching freed memory.
        QPointer<RoundShadowMenuFt> menu = new RoundShadowMenuFt(owner, false);
        // The menu is no QObject child of the widget, so Qt's parent ownership does not delete it;
        // it has to notice the widget's end by other means.
        QVERIFY(!menu->parent());
        delete owner;
        // Polls with the event loop running, so a deletion that is only queued when the owner goes
        // also counts.
        QTRY_VERIFY(menu.isNull());
    }
};

QTEST_MAIN(TstKitMenu)
#include "tst_kitmenu.moc"
