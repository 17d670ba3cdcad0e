// The list widgets and the small helpers: presses on empty list space, the paging wheel, forwarded
// presses, frameless moving and resizing, the program-wide mouse watcher, hover signals and short
// clicks.
#include "Tools/widgets/Document.h"
#include "Tools/list/ListWidget.h"
#include "Tools/list/MeetListWidget.h"
#include "Tools/list/MListWidget.h"
#include "Tools/util/ImageManager.h"
#include "Tools/widgets/FramelessWidget.h"
#include "Tools/widgets/GlobalMouseEvent.h"
#include "Tools/widgets/HoverDialog.h"
#include "Tools/widgets/HoverLabel.h"
#include "Tools/widgets/HoverPushButton.h"
#include "Tools/widgets/MovePushButton.h"

#include "TestEnv.h"
#include "WheelEvents.h"

#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {
// Counts the events of one type that reach an object.
class EventCounter : public QObject
{
public:
    // The filter sees events before the target's own handlers do. Declare a counter after its
    // target, so that it is destroyed first; a destroyed QObject drops out of the filter list by
    // itself.
    EventCounter(QObject* target, QEvent::Type type) : m_type(type) { target->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == m_type)
            ++count;
        // Returning false lets the event go on to the target, so counting does not change what is
        // being tested.
        return false;
    }

private:
    QEvent::Type m_type;
};
}

// Qt Test runs the private slots as tests, with initTestCase first. A slot ending in _data fills a
// table, and the test of the same name runs once for each row of it.
class TstListHelpers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::prepare(); }

    void pressOnEmptySpace()
    {
        // A plain list next to it takes the same presses: selection must behave the same.
        MListWidget list;
        QListWidget plain;
        // The cast gives both pointers one type, which the braced list needs to be iterated.
        for (QListWidget* l : {static_cast<QListWidget*>(&list), &plain}) {
            l->resize(200, 300);
            for (const char* text : {"一", "二", "三"})
                l->addItem(QString::fromUtf8(text));
            l->show();
            // Waiting for the window lets the items be laid out before their rectangles are read
            // and clicked.
            QVERIFY(QTest::qWaitForWindowExposed(l));
        }
        QSignalSpy empty(&list, &MListWidget::clickNoDataItem);
        // visualItemRect answers in viewport coordinates, so the clicks below go to the viewport
        // and not to the list itself.
        const QRect first = list.visualItemRect(list.item(0));
        for (QListWidget* l : {static_cast<QListWidget*>(&list), &plain})
            QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
        QCOMPARE(empty.count(), 0);
        QCOMPARE(list.currentRow(), 0);
        QVERIFY(list.item(0)->isSelected());
        // The list is 300 px high, so y = 280 lies well below the three short rows, on empty
        // space.
        for (QListWidget* l : {static_cast<QListWidget*>(&list), &plain})
            QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 280));
        QCOMPARE(empty.count(), 1);
        // The expected values are read from the plain list and not written down, so the check
        // follows whatever Qt itself does with a press on empty space.
        QCOMPARE(list.item(0)->isSelected(), plain.item(0)->isSelected());
        QCOMPARE(list.currentRow(), plain.currentRow());
        QVERIFY(list.styleSheet().contains(QLatin1String("rgba(142, 152, 180, 0.25)")));
    }

    void wheelMovesThePagingBar_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("end");
        // An angle delta of -120 is one wheel notch down. With a step of 1 it takes the bar from 2
        // to 3.
        QTest::newRow("down one step") << 2 << -120 << 3;
        QTest::newRow("up one step") << 2 << 120 << 1;
        // The bar's own range runs to 100, so the stop at 5 can come only from setMaxScroll(5).
        QTest::newRow("down at the maximum") << 5 << -120 << 5;
        QTest::newRow("up at zero") << 0 << 120 << 0;
    }
    void wheelMovesThePagingBar()
    {
        QFETCH(int, start);
        QFETCH(int, delta);
        QFETCH(int, end);
        QWidget page;
        auto* list = new MeetListWidget(&page);
        QScrollBar bar(Qt::Vertical);
        bar.setRange(0, 100);
        bar.setValue(start);
        // The bar stands outside the list and is not its built-in one; the wheel has to move this
        // bar's value.
        list->setScrollBar(&bar);
        list->setWheelStep(1);
        list->setMaxScroll(5);
        // A wheel event over a list arrives at its viewport, so that is where the test sends it.
        sendWheel(list->viewport(), delta);
        QCOMPARE(bar.value(), end);
    }

    // Two cases in turn: first a real notch while no bar is set, then a bar is set but the event
    // has no delta. In both, nothing may scroll and the event must stop at the list.
    void wheelWithoutBarOrDeltaGoesNowhere()
    {
        QWidget page;
        // Qt passes a wheel event that a widget ignores on to its parent. A count of 0 on the page
        // therefore shows that the list kept the event.
        EventCounter pageWheels(&page, QEvent::Wheel);
        auto* list = new MeetListWidget(&page);
        list->resize(200, 100);
        // Fifty rows in 100 px give the list's own bar room to move; with a few rows its value
        // would stay the same whatever the wheel did.
        for (int i = 0; i < 50; ++i)
            list->addItem(QString::number(i));
        page.resize(200, 100);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const int scrolled = list->verticalScrollBar()->value();
        sendWheel(list->viewport(), -120);
        QCOMPARE(list->verticalScrollBar()->value(), scrolled);
        QCOMPARE(pageWheels.count, 0);

        QScrollBar bar(Qt::Vertical);
        bar.setRange(0, 100);
        bar.setValue(3);
        list->setScrollBar(&bar);
        list->setWheelStep(1);
        list->setMaxScroll(5);
        // Both the pixel delta and the angle delta are zero, so there is no direction to scroll
        // in.
        QWheelEvent flat(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 0), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(list->viewport(), &flat);
        // The bar starts at 3, away from both 0 and the limit 5, so a wrong step either way would
        // show.
        QCOMPARE(bar.value(), 3);
        QCOMPARE(list->verticalScrollBar()->value(), scrolled);
        QCOMPARE(pageWheels.count, 0);
    }

    void listWidgetForwardsPressesToItsTarget()
    {
        QWidget target;
        EventCounter presses(&target, QEvent::MouseButtonPress);
        EventCounter moves(&target, QEvent::MouseMove);
        // The list is a child of the target, and both counters sit on that parent, so they count
        // just what the list lets through or sends on.
        auto* list = new ListWidget(&target);
        list->addItem(QStringLiteral("row"));
        target.show();
        QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QMouseEvent move(QEvent::MouseMove, QPointF(6, 6), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &move);
        QCOMPARE(presses.count, 1);
        QCOMPARE(moves.count, 1);
        // A plain QListWidget would select the row under (5, 5). The unselected item shows that
        // the press did not get the list's normal handling.
        QVERIFY(!list->item(0)->isSelected());
    }

    void framelessAreasMoveAndResize()
    {
        QWidget window;
        window.setMinimumSize(200, 150);
        window.setGeometry(100, 100, 400, 300);
        // Creating the helper is enough to switch on mouse tracking and the hover attribute, which
        // the checks below confirm. Hover events are how the helper learns of moves in this test.
        FramelessWidget frameless(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.hasMouseTracking());
        QVERIFY(window.testAttribute(Qt::WA_Hover));
        // The border is 8 px wide and the corners are areas of their own. For 400 x 300 the right
        // strip starts at x = 400 - 8 = 392 and is 300 - 2 * 8 = 284 high.
        QCOMPARE(frameless.areaRect(FramelessWidget::Right), QRect(392, 8, 8, 284));
        QCOMPARE(frameless.areaRect(FramelessWidget::BottomLeft), QRect(0, 292, 8, 8));

        // The global point is worked out at the time of the call, so it follows the window as
        // earlier steps move it.
        auto press = [&](QPoint p) {
            QMouseEvent e(QEvent::MouseButtonPress, p, window.mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
            QApplication::sendEvent(&window, &e);
        };
        // A hover point is relative to the window's current position, so the same point means
        // another place on the screen once the window has moved.
        auto hover = [&](QPoint p) {
            QHoverEvent e(QEvent::HoverMove, p, p);
            QApplication::sendEvent(&window, &e);
        };
        auto release = [&](QPoint p) {
            QMouseEvent e(QEvent::MouseButtonRelease, p, window.mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
            QApplication::sendEvent(&window, &e);
        };

        // The right edge grows the window from its geometry at the press.
        press(QPoint(396, 150));
        // From x = 396 to 446 is 50 px to the right, so the width goes from 400 to 450 while the
        // left side stays at 100.
        hover(QPoint(446, 150));
        QCOMPARE(window.geometry(), QRect(100, 100, 450, 300));
        QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
        // Measured from the press this would be 400 - 296 = 104 px, which the minimum of 200
        // overrides.
        hover(QPoint(100, 150)); // never below the minimum width
        QCOMPARE(window.width(), 200);
        // The release ends the resize; without it the next hover would still count as part of the
        // drag.
        release(QPoint(100, 150));

        // Inside: a press and a move drag the window.
        window.setGeometry(100, 100, 400, 300);
        press(QPoint(200, 150));
        // The point (200, 150) is outside the 8 px border, so this move of (30, 20) shifts the
        // window from (100, 100) to (130, 120) and keeps its size.
        hover(QPoint(230, 170));
        QCOMPARE(window.geometry(), QRect(130, 120, 400, 300));
        release(QPoint(230, 170));
        // After the release the same kind of move must leave the window where it is.
        hover(QPoint(260, 190));
        QCOMPARE(window.geometry(), QRect(130, 120, 400, 300));

        // Hovering the edges sets the resize cursors.
        hover(QPoint(2, 150));
        QCOMPARE(window.cursor().shape(), Qt::SizeHorCursor);
        hover(QPoint(200, 297));
        QCOMPARE(window.cursor().shape(), Qt::SizeVerCursor);
        // This point is inside the bottom right corner, which starts at (392, 292), so the
        // diagonal cursor wins over those of the two edges.
        hover(QPoint(397, 297));
        QCOMPARE(window.cursor().shape(), Qt::SizeFDiagCursor);
        hover(QPoint(397, 2));
        QCOMPARE(window.cursor().shape(), Qt::SizeBDiagCursor);

        // The left edge moves the window's left side.
        window.setGeometry(100, 100, 400, 300);
        press(QPoint(3, 150));
        // The pointer goes 40 px left of the press. The left side moves from 100 to 60 and the
        // width grows to 440, so the right side stays at x = 500.
        hover(QPoint(-37, 150));
        QCOMPARE(window.geometry(), QRect(60, 100, 440, 300));
        release(QPoint(3, 150));
    }

    void programWideMouseWatcher()
    {
        GlobalMouseEvent* watcher = GlobalMouseEvent::instance();
        QCOMPARE(GlobalMouseEvent::instance(), watcher);
        QVERIFY(watcher->installMouseHook());
        // A second install while the hook is in place must succeed too, and the single move
        // counted further down shows that it does not double the reports.
        QVERIFY(watcher->installMouseHook());
        QWidget window;
        window.resize(200, 200);
        auto* child = new QLabel(QStringLiteral("child"), &window);
        // The child covers (50, 50) but not (150, 150), so the clicks below land on the child
        // first and then on the bare window.
        child->setGeometry(20, 20, 100, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy events(watcher, &GlobalMouseEvent::mouseEvent);
        // Through the window, as the platform delivers: once each, whatever widget it lands on.
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
        QTest::mousePress(window.windowHandle(), Qt::MiddleButton, Qt::NoModifier, QPoint(50, 50));
        QTest::mouseRelease(window.windowHandle(), Qt::MiddleButton, Qt::NoModifier, QPoint(50, 50));
        // The right click has no entry in the expected list: its press and release are not
        // reported.
        QTest::mouseClick(window.windowHandle(), Qt::RightButton, Qt::NoModifier, QPoint(150, 150));
        QList<int> types;
        for (const QList<QVariant>& e : events) {
            // The platform moves the pointer to a press's position first; those moves are reported too.
            if (e.first().toInt() != QEvent::MouseMove)
                types << e.first().toInt();
        }
        // Four entries in this order: press and release of the left button, then of the middle
        // one. A second report by the parent widget would make the list longer.
        QCOMPARE(types, (QList<int>{QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                                    QEvent::MouseButtonRelease}));
        QCOMPARE(events.first().at(1).toPoint(), QCursor::pos());
        events.clear();
        QTest::mouseMove(window.windowHandle(), QPoint(90, 90));
        QCOMPARE(events.count(), 1);
        QCOMPARE(events.first().first().toInt(), int(QEvent::MouseMove));
        // The watcher is one shared object, so it is taken down here and does not go on watching
        // during later tests.
        QVERIFY(watcher->uninstallMouseHook());
        QVERIFY(!watcher->isHookInstalled());
        events.clear();
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
        QCOMPARE(events.count(), 0);
        // Uninstalling when nothing is installed still reports success.
        QVERIFY(watcher->uninstallMouseHook());
    }

    void hoverSignals()
    {
        HoverLabel label;
        HoverPushButton button;
        HoverDialog dialog;
        QSignalSpy labelIn(&label, &HoverLabel::enterLabel);
        QSignalSpy labelOut(&label, &HoverLabel::leaveLabel);
        QSignalSpy buttonIn(&button, &HoverPushButton::enterButton);
        QSignalSpy buttonOut(&button, &HoverPushButton::leaveButton);
        QSignalSpy dialogIn(&dialog, &HoverDialog::enterDialog);
        QSignalSpy dialogOut(&dialog, &HoverDialog::leaveDialog);
        // The events are made by hand and sent directly, so the widgets need not be shown and the
        // real pointer plays no part.
        QEvent enter(QEvent::Enter);
        QEvent leave(QEvent::Leave);
        for (QWidget* w : {static_cast<QWidget*>(&label), static_cast<QWidget*>(&button), static_cast<QWidget*>(&dialog)}) {
            QApplication::sendEvent(w, &enter);
            QApplication::sendEvent(w, &leave);
            // A second leave without an enter before it is signalled as well, hence one enter and
            // two leaves below: the widgets do not pair them up.
            QApplication::sendEvent(w, &leave);
        }
        QCOMPARE(labelIn.count(), 1);
        QCOMPARE(labelOut.count(), 2);
        QCOMPARE(buttonIn.count(), 1);
        QCOMPARE(buttonOut.count(), 2);
        QCOMPARE(dialogIn.count(), 1);
        QCOMPARE(dialogOut.count(), 2);
    }

    void moveButtonShortPressIsAClick()
    {
        // The limit belongs to the click: 200 still counts, 201 no longer does.
        QVERIFY(MovePushButton::isClick(200));
        QVERIFY(!MovePushButton::isClick(201));
        QWidget window;
        EventCounter parentPresses(&window, QEvent::MouseButtonPress);
        auto* button = new MovePushButton(&window);
        button->resize(40, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy clicked(button, &QPushButton::clicked);
        // mouseClick sends the release straight after the press, so the time between them stays
        // far below the limit.
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QCOMPARE(clicked.count(), 1);
        // The press went on to the window, which can drag itself.
        QCOMPARE(parentPresses.count, 1);
        // A release without a press is no click.
        QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QCOMPARE(clicked.count(), 1);
    }

    void documentRowAndImageManager()
    {
        Document row;
        QCOMPARE(row.size(), QSize(290, 58));
        // The button is looked up by its object name, so renaming it in the row breaks this line.
        QCOMPARE(row.findChild<QPushButton*>(QStringLiteral("pushButton"))->text(), QStringLiteral("下载"));
        // QPixmap is null when the path cannot be loaded, so this catches an image that is not
        // built into the resources.
        QVERIFY(!QPixmap(QStringLiteral(":/res/main/meet/meet_plan/doc.png")).isNull());
        // The manager is a child of the row yet lives on the stack. Declared after the row, it is
        // destroyed first and leaves its parent; the other way round, the row would delete a stack
        // object.
        ImageManager manager(&row);
        QCOMPARE(manager.parent(), &row);
    }
};

// The macro supplies main() with an application object. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstListHelpers)
#include "tst_listhelpers.moc"
