// The wrapping wheel column: wheel notches and small deltas, the arithmetic of scroller positions,
// clicks on rows, and list changes.
#include "Tools/calendar/StringWheelWidget.h"

#include "TestEnv.h"
#include "WheelEvents.h"

#include <QScrollEvent>
#include <QScrollPrepareEvent>
#include <QSignalSpy>
#include <QTest>

namespace {
// Each item's text is its own index, so a list of 24 runs from "0" to "23".
QStringList numbers(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QString::number(i);
    return list;
}

// Hands the wheel a scroll update as QScroller would, with no gesture and no timing involved.
// contentY is an absolute content position, so callers add ScrollOrigin to the distance they mean.
void sendScroll(QWidget* widget, qreal contentY)
{
    QScrollEvent event(QPointF(0, contentY), QPointF(), QScrollEvent::ScrollUpdated);
    QApplication::sendEvent(widget, &event);
}

// The press handler without the drag gesture in front of it.
struct OpenWheel : StringWheelWidget
{
    OpenWheel() : StringWheelWidget(false) {}
    using StringWheelWidget::mousePressEvent;
};

// Python-style floor division and modulo: the row a content position lies in, and how far into it.
int floorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}

// Each test builds its own wheel, so no index or offset carries over from one to the next. Spies
// are made after the setup calls where signals are counted, so that only the step under test adds
// to the count.
class TstWheelWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::prepare(); }

    // A notch of +120 steps back and -120 steps forward. From item 0 of 24 the step back lands on
    // 23, and the next step forward wraps to 0 again. Every notch gives one signal carrying the
    // new index.
    void notchesWrapAround()
    {
        StringWheelWidget wheel(false);
        wheel.setEntries(numbers(24));
        QSignalSpy changed(&wheel, &AbstractWheelWidget::indexChanged);
        sendWheel(&wheel, 120);
        QCOMPARE(wheel.currentIndex(), 23);
        sendWheel(&wheel, -120);
        QCOMPARE(wheel.currentIndex(), 0);
        sendWheel(&wheel, -120);
        QCOMPARE(wheel.currentIndex(), 1);
        QCOMPARE(changed.count(), 3);
        QCOMPARE(changed.last().first().toInt(), 1);
    }

    // Events below a full notch turn the wheel on every third one. Nine events of -40 give three
    // steps, to item 3. Three events of 15 then give one step back, to 2, although they add up to
    // only 45, far less than a notch of 120.
    void smallDeltasTurnOnceInThree()
    {
        StringWheelWidget wheel(false);
        wheel.setEntries(numbers(60));
        QSignalSpy changed(&wheel, &AbstractWheelWidget::indexChanged);
        for (int i = 0; i < 9; ++i)
            sendWheel(&wheel, -40);
        QCOMPARE(changed.count(), 3);
        QCOMPARE(wheel.currentIndex(), 3);
        for (int i = 0; i < 3; ++i)
            sendWheel(&wheel, 15);
        QCOMPARE(changed.count(), 4);
        QCOMPARE(wheel.currentIndex(), 2);
    }

    // The rows use the literal 37 for the row height and 24 for the item count, so their names
    // hold only while RowHeight is 37. Worked through: 887 is row 23 with offset 36, 888 is row 24
    // and so item 0, and -1 is row -1, which is item 23 with offset 36.
    void scrollPositions_data()
    {
        QTest::addColumn<int>("distance"); // content position minus the scroll origin
        QTest::newRow("origin") << 0;
        QTest::newRow("into row 5") << 5 * 37 + 10;
        QTest::newRow("last row's end") << 24 * 37 - 1;
        QTest::newRow("one full turn") << 24 * 37;
        QTest::newRow("two turns and a bit") << 48 * 37 + 3 * 37 + 36;
        QTest::newRow("one pixel back") << -1;
        QTest::newRow("one row back") << -37;
        QTest::newRow("a turn and a bit back") << -(25 * 37) - 5;
        QTest::newRow("far back") << -49999;
        QTest::newRow("far ahead") << 49999;
    }
    void scrollPositions()
    {
        QFETCH(int, distance);
        const int h = StringWheelWidget::RowHeight;
        const int n = 24;
        StringWheelWidget wheel(false);
        wheel.setEntries(numbers(n));
        QSignalSpy changed(&wheel, &AbstractWheelWidget::indexChanged);
        sendScroll(&wheel, AbstractWheelWidget::ScrollOrigin + distance);
        // Plain C++ division rounds toward zero and would put -1 in row 0 with a negative offset.
        // Rounding down gives row -1 and offset -1 + 37 = 36.
        const int row = floorDiv(distance, h);
        // C++ % keeps the sign of the row, hence the added n. Distance -930 is row -26: -26 % 24
        // is -2, and -2 + 24 gives item 22, with offset -930 + 962 = 32.
        const int expectedIndex = ((row % n) + n) % n;
        const int expectedOffset = distance - row * h;
        QCOMPARE(wheel.currentIndex(), expectedIndex);
        QCOMPARE(wheel.itemOffset(), expectedOffset);
        QVERIFY(wheel.itemOffset() >= 0 && wheel.itemOffset() < h);
        // One signal for each scroll update, also in the "origin" case, where the index stays 0.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toInt(), expectedIndex);
    }

    // The answer to the prepare event must include the 12 pixels into row 7; otherwise a new drag
    // would make the column jump to a row boundary.
    void scrollPrepareStartsAtTheCurrentPosition()
    {
        StringWheelWidget wheel(false);
        wheel.resize(70, 200);
        wheel.setEntries(numbers(60));
        sendScroll(&wheel, AbstractWheelWidget::ScrollOrigin + 7 * 37 + 12);
        QSignalSpy changed(&wheel, &AbstractWheelWidget::indexChanged);
        QScrollPrepareEvent prepare(QPointF(5, 5));
        QApplication::sendEvent(&wheel, &prepare);
        QVERIFY(prepare.isAccepted());
        QCOMPARE(prepare.contentPos(), QPointF(0, AbstractWheelWidget::ScrollOrigin + 7 * 37 + 12));
        // The range has no width, so the content can move only up and down.
        QCOMPARE(prepare.contentPosRange(), QRectF(0, 0, 0, AbstractWheelWidget::ScrollRange));
        QCOMPARE(prepare.viewportSize(), QSizeF(70, 200));
        // The spy is made after the first scroll, so this one signal comes from the prepare event,
        // though the index has not changed.
        QCOMPARE(changed.count(), 1);
        // The row boundary the scroller snaps to has offset 0.
        sendScroll(&wheel, AbstractWheelWidget::ScrollOrigin + 8 * 37);
        QCOMPARE(wheel.currentIndex(), 8);
        QCOMPARE(wheel.itemOffset(), 0);
    }

    void clickPicksTheRowUnderTheMouse()
    {
        StringWheelWidget wheel(false);
        // At 37 pixels a row, 280 pixels show seven whole rows and part of an eighth, so the third
        // row is fully visible.
        wheel.setGeometry(100, 100, 70, 280);
        wheel.setEntries(numbers(24));
        wheel.setCurrentIndex(22);
        wheel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wheel));
        QSignalSpy changed(&wheel, &AbstractWheelWidget::indexChanged);
        // Third row from the top: 22 + 2 = 24, past the end, so item 0. The drag gesture holds the press
        // back for a moment before the wheel sees it.
        QTest::mousePress(&wheel, Qt::LeftButton, Qt::NoModifier, QPoint(20, 2 * 37 + 5));
        QTRY_COMPARE(wheel.currentIndex(), 0);
        QCOMPARE(wheel.itemOffset(), 0);
        QCOMPARE(changed.last().first().toInt(), 0);
        // Ends the press, so that no button is left down when the wheel is destroyed.
        QTest::mouseRelease(&wheel, Qt::LeftButton, Qt::NoModifier, QPoint(20, 2 * 37 + 5));
    }

    // The top row is the current item, 5. The mouse at y = 112 is in row 112 / 37 = 3, so item 5 +
    // 3 = 8 is hovered. Leaving sets the index to -1, which stands for no row.
    void hoverFollowsTheMouse()
    {
        StringWheelWidget wheel(false);
        wheel.resize(70, 280);
        wheel.setEntries(numbers(24));
        wheel.setCurrentIndex(5);
        QMouseEvent move(QEvent::MouseMove, QPointF(20, 37 * 3 + 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&wheel, &move);
        QCOMPARE(wheel.hoverIndex(), 8);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&wheel, &leave);
        QCOMPARE(wheel.hoverIndex(), -1);
    }

    // With no items there is no count to wrap a row by, since a modulo by 0 is undefined. The
    // index must stay 0 for a press in the second row and for a scroll into the third, and the
    // press still signals once.
    void emptyWheel()
    {
        OpenWheel wheel;
        wheel.resize(70, 280);
        QSignalSpy changed(&wheel, &AbstractWheelWidget::indexChanged);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 50), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        wheel.mousePressEvent(&press);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(wheel.currentIndex(), 0);
        sendScroll(&wheel, AbstractWheelWidget::ScrollOrigin + 100);
        QCOMPARE(wheel.currentIndex(), 0);
        // Nothing to paint, and painting does not fail.
        const QImage image = wheel.grab().toImage();
        QVERIFY(!image.isNull());
    }

    void shorterListMovesTheIndexToTheLastItem()
    {
        StringWheelWidget wheel(false);
        wheel.setEntries(numbers(60));
        wheel.setCurrentIndex(45);
        wheel.setEntries(numbers(24));
        QCOMPARE(wheel.currentIndex(), 23);
        QCOMPARE(wheel.entries().size(), 24);
        // Both indexes outside 0 to 23 must be ignored. Wrapping would turn 24 into 0, and
        // clamping would turn -1 into 0, so the two checks together rule out either.
        wheel.setCurrentIndex(24);
        QCOMPARE(wheel.currentIndex(), 23);
        wheel.setCurrentIndex(-1);
        QCOMPARE(wheel.currentIndex(), 23);
    }

    void paintsTheCurrentItemAsABluePill()
    {
        StringWheelWidget wheel(false);
        // Three rows of 37 pixels. Item 3 is the top one, and y = 18 is the middle of a row.
        wheel.resize(70, 111);
        wheel.setEntries(numbers(24));
        wheel.setCurrentIndex(3);
        const QImage image = wheel.grab().toImage();
        // Inside the top row's pill, left of the text.
        QCOMPARE(image.pixelColor(12, 18).rgb(), QColor(8, 148, 247).rgb());
        // The second row is not filled.
        QVERIFY(image.pixelColor(12, 37 + 18) != QColor(8, 148, 247));
    }
};

// Makes the QApplication and runs the private slots. The .moc include after it is needed because
// the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TstWheelWidget)
#include "tst_wheelwidget.moc"
