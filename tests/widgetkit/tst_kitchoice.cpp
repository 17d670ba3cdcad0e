// Choice widgets: the four-state check box and its style rule, the wheel-ignoring combo boxes, the
// time-zone chooser over the zone table, the captcha slider, the blockable check box and the switch.
#include "Tools/widgets/CheckBox.h"
#include "Tools/util/TimeZone.h"
#include "Tools/widgets/ComboBox.h"
#include "Tools/widgets/QCheckBoxExt.h"
#include "Tools/widgets/Slider.h"
#include "Tools/widgets/StyledItemDelegate.h"
#include "Tools/widgets/SwitchControl.h"
#include "Tools/widgets/TimeZoneComboBox.h"
#include "Tools/widgets/ToolTipComboDelegate.h"

#include "TestEnv.h"
#include "Find.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

namespace {
// Walks a fresh box into `state` along allowed moves.
void reach(CheckBox& box, int state)
{
    // State 3 is entered by way of 1 (0, 1, 3), so the box is checked before it is disabled; state
    // 2 is entered straight from 0. The box must be fresh: once in 2 or 3 it refuses every request
    // for another state.
    if (state == 1 || state == 3)
        box.setState(1, false);
    if (state >= 2)
        box.setState(state, false);
    // A failed QCOMPARE returns from this helper alone, so the calling test is marked as failed
    // but still runs on with the box in the wrong state.
    QCOMPARE(box.state(), state);
}

// Delivers one wheel turn synchronously to the centre of the target. The delta is in eighths of a
// degree: 120 is one notch, and a negative value scrolls down.
void wheel(QWidget* target, int delta)
{
    const QPoint pos = target->rect().center();
    // The pixel delta stays null, so a handler has the angle delta alone to go by.
    QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// `button` is the one that caused the event, `buttons` the set held once it has happened. A press
// therefore passes left and left, a drag no button and left, a release left and no button.
void mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// The hover frame #0894F7 gives 247 - 8 = 239 and passes; the resting grey (199, 204, 218) gives
// 218 - 199 = 19 and does not.
bool looksBlue(const QColor& c) { return c.blue() - c.red() > 50; }
}

// Every test builds its own widgets, so no box or slider carries state into the next one. A slot
// ending in _data supplies the rows for the slot of the same name, which runs once per row.
class TstKitChoice : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::prepare(); }

    // --- the check box's state machine ---

    void stateRules_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("to");
        // rows: every state against every request
        const int table[4][4] = {
            // requested: 0  1  2  3
            {0, 1, 2, 3}, // from 0
            {0, 1, 2, 3}, // from 1
            {2, 2, 2, 2}, // from 2: disabled, and 3 refused
            {3, 3, 3, 3}, // from 3: disabled, and 2 refused
        };
        // Sixteen rows come from the table and two out-of-range requests are added per starting
        // state, 24 rows in all.
        for (int from = 0; from < 4; ++from) {
            for (int requested = 0; requested < 4; ++requested)
                QTest::addRow("%d asks %d", from, requested) << from << requested << table[from][requested];
            // A request outside 0 to 3 is ignored, so the expected state is the starting one.
            QTest::addRow("%d asks 5", from) << from << 5 << from;
            QTest::addRow("%d asks -1", from) << from << -1 << from;
        }
    }
    void stateRules()
    {
        QFETCH(int, from);
        QFETCH(int, requested);
        QFETCH(int, to);
        // The bare rule is checked before the widget that should follow it, so a failure here
        // points at nextState and a later one at setState.
        QCOMPARE(CheckBox::nextState(from, requested), to);

        CheckBox box;
        reach(box, from);
        QSignalSpy checked(&box, &CheckBox::checkedSignal);
        box.setState(requested, true);
        QCOMPARE(box.state(), to);
        // A signal is due when the request was granted and is 0 or 1. Asking 1 from 1 reports
        // although nothing changes; asking 2 from 0 is granted but silent; asking 0 from 2 is
        // refused and silent.
        const bool reports = to == requested && (requested == 0 || requested == 1);
        QCOMPARE(checked.count(), reports ? 1 : 0);
        // Without an emission the spy is empty and first() would have nothing to return, hence the
        // guard.
        if (reports)
            QCOMPARE(checked.first().first().toBool(), requested == 1);
        // The picture must match the state the box ended in, also after a refused request.
        QVERIFY(Find::child<QPushButton>(&box, QStringLiteral("btn_check_box"))->styleSheet().contains(CheckBox::imageOf(to)));
    }

    void silentChangeShowsImage()
    {
        CheckBox box;
        QSignalSpy checked(&box, &CheckBox::checkedSignal);
        // The false argument suppresses the signal alone; state and picture must still change.
        box.setState(1, false);
        QCOMPARE(box.state(), 1);
        QVERIFY(Find::child<QPushButton>(&box, QStringLiteral("btn_check_box"))->styleSheet().contains(QStringLiteral(":/res/tools/checkbox/checked.png")));
        QCOMPARE(checked.count(), 0);
    }

    void listenerSeesTheNewState()
    {
        CheckBox box;
        int seen = -1;
        // Reads the state from inside the emission. If the signal went out before the new state
        // was stored, `seen` would be 0; if it never came, it would stay -1.
        connect(&box, &CheckBox::checkedSignal, &box, [&](bool) { seen = box.state(); });
        QTest::mouseClick(Find::child<QPushButton>(&box, QStringLiteral("btn_check_box")), Qt::LeftButton);
        QCOMPARE(seen, 1);
    }

    void styleRuleIsReplaced()
    {
        CheckBox box;
        const QString base = Find::child<QPushButton>(&box, QStringLiteral("btn_check_box"))->styleSheet();
        // The last round is i = 49, so the box ends in state 1, while `base` was taken in state 0.
        for (int i = 0; i < 50; ++i)
            box.setState(i % 2, true);
        const QString sheet = Find::child<QPushButton>(&box, QStringLiteral("btn_check_box"))->styleSheet();
        QCOMPARE(sheet.count(QStringLiteral("image:")), 1);
        // Equal length shows that nothing was appended over 50 changes. It also relies on the
        // image rules of states 0 and 1 being equally long, so a picture path of another length
        // would fail here.
        QCOMPARE(sheet.size(), base.size());
        QVERIFY(sheet.contains(QStringLiteral("border: none")));
    }

    void clicks_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("onText");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("emitted");
        // Picture and text must behave alike, so the same four cases run for both buttons: 0 and 1
        // swap with one signal, 2 and 3 ignore the click.
        for (bool onText : {false, true}) {
            const char* where = onText ? "text" : "picture";
            QTest::addRow("%s from 0", where) << 0 << onText << 1 << 1;
            QTest::addRow("%s from 1", where) << 1 << onText << 0 << 1;
            QTest::addRow("%s from 2", where) << 2 << onText << 2 << 0;
            QTest::addRow("%s from 3", where) << 3 << onText << 3 << 0;
        }
    }
    void clicks()
    {
        QFETCH(int, from);
        QFETCH(bool, onText);
        QFETCH(int, to);
        QFETCH(int, emitted);
        CheckBox box;
        // The text button of a fresh box is hidden until a text is set, so this has to come before
        // any click on it.
        box.setText(QString());
        reach(box, from);
        QSignalSpy checked(&box, &CheckBox::checkedSignal);
        QTest::mouseClick(onText ? Find::child<QPushButton>(&box, QStringLiteral("btn_text")) : Find::child<QPushButton>(&box, QStringLiteral("btn_check_box")), Qt::LeftButton);
        QCOMPARE(box.state(), to);
        QCOMPARE(checked.count(), emitted);
    }

    void textAndSize()
    {
        CheckBox box;
        QCOMPARE(box.size(), QSize(21, 21));
        QVERIFY(Find::child<QPushButton>(&box, QStringLiteral("btn_text"))->isHidden());
        // A null text falls back to the default label, and a zero size still leaves room for it:
        // the box becomes 50 wide rather than staying at 21.
        box.setText(QString(), QSize(0, 0), QString());
        QVERIFY(!Find::child<QPushButton>(&box, QStringLiteral("btn_text"))->isHidden());
        QCOMPARE(Find::child<QPushButton>(&box, QStringLiteral("btn_text"))->text(), QStringLiteral("全选"));
        QCOMPARE(box.size(), QSize(50, 21));
        box.setText(QStringLiteral("记住我"), QSize(40, 3), QStringLiteral("color: red;"));
        QCOMPARE(Find::child<QPushButton>(&box, QStringLiteral("btn_text"))->text(), QStringLiteral("记住我"));
        QCOMPARE(Find::child<QPushButton>(&box, QStringLiteral("btn_text"))->styleSheet(), QStringLiteral("color: red;"));
        // The given size is added to the bare 21 by 21 box: 21 + 40 = 61 and 21 + 3 = 24.
        QCOMPARE(box.size(), QSize(61, 24));
    }

    void checkEnabledKeepsCheckedness()
    {
        CheckBox box;
        box.setState(1, false);
        // Disabling maps 1 to 3 and, further down, 0 to 2. setState cannot leave either of these
        // states, so setCheckEnabled is the way back.
        box.setCheckEnabled(false);
        QCOMPARE(box.state(), 3);
        QVERIFY(Find::child<QPushButton>(&box, QStringLiteral("btn_check_box"))->styleSheet().contains(CheckBox::imageOf(3)));
        box.setCheckEnabled(true);
        // Enabling from 3 leads to 0, not to 1: the check is shown while the box is disabled but
        // is not restored afterwards.
        QCOMPARE(box.state(), 0);
        box.setCheckEnabled(false);
        QCOMPARE(box.state(), 2);
    }

    // --- combo boxes ---

    void wheelIgnoredWhileClosed()
    {
        ComboBox combo;
        for (int i = 0; i < 20; ++i)
            combo.addItem(QStringLiteral("item %1").arg(i));
        // A row in the middle leaves room in both directions; at either end one of the turns could
        // not move the index anyway.
        combo.setCurrentIndex(5);
        combo.show();
        wheel(&combo, -120);
        wheel(&combo, 120);
        // One notch down and one up would cancel out even in a box that follows the wheel. This
        // third, unpaired turn is what would leave the index off 5.
        wheel(&combo, -240);
        QCOMPARE(combo.currentIndex(), 5);

        // The open list still scrolls with the wheel.
        combo.setMaxVisibleItems(5);
        // Five visible rows out of 20 give the list something to scroll; with all rows in view the
        // bar's maximum would be 0.
        combo.showPopup();
        QTRY_VERIFY(combo.view()->isVisible());
        QScrollBar* bar = combo.view()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        bar->setValue(0);
        // Item views take wheel input through their viewport, so the event goes there and not to
        // the list itself.
        wheel(combo.view()->viewport(), -120);
        QVERIFY(bar->value() > 0);
        combo.hidePopup();
        QCOMPARE(combo.currentIndex(), 5);
    }

    void comboBoxStyleAndCurrentRow()
    {
        ComboBox combo;
        QVERIFY(combo.styleSheet().contains(QStringLiteral("combobox-popup")));
        QVERIFY(qobject_cast<QAbstractItemView*>(combo.view()));
        combo.setCurrentItemIndent(5);
        combo.setCurrentItemColor(QColor(1, 2, 3));
        QCOMPARE(combo.currentItemDelegate()->indent(), 5);
        QCOMPARE(combo.currentItemDelegate()->highlightColor(), QColor(1, 2, 3));
    }

    void timeZoneDefaults()
    {
        TimeZoneComboBox combo;
        const QList<TimeZoneEntry> zones = TimeZone::zoneList();
        QCOMPARE(combo.count(), zones.size());
        // The comparison above catches a box that drops rows, this one a changed table. Adding a
        // zone means updating 77 here.
        QCOMPARE(combo.count(), 77);
        QCOMPARE(combo.currentData().toString(), QStringLiteral("56"));
        QCOMPARE(combo.zoneId(), QStringLiteral("56"));
        QCOMPARE(combo.currentIndex(), combo.defaultIndex());
        QCOMPARE(combo.maxVisibleItems(), 8);
        // Row order must equal table order. `first` is the code kept as item data; `second` is the
        // label, which also serves as the row's tool tip.
        for (int i = 0; i < zones.size(); ++i) {
            QCOMPARE(combo.itemData(i).toString(), zones.at(i).first);
            QCOMPARE(combo.itemText(i), zones.at(i).second);
            QCOMPARE(combo.itemData(i, Qt::ToolTipRole).toString(), zones.at(i).second);
        }
    }

    void timeZoneSelection_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("selected");
        QTest::newRow("first") << "1" << "1";
        QTest::newRow("last") << "77" << "77";
        QTest::newRow("universal time") << "26" << "26";
        QTest::newRow("default") << "56" << "56";
        // Codes the table does not hold, the empty one included, select the default zone 56
        // instead of leaving the selection as it was.
        QTest::newRow("unknown") << "999" << "56";
        QTest::newRow("empty") << "" << "56";
        QTest::newRow("not a number") << "GMT" << "56";
    }
    void timeZoneSelection()
    {
        QFETCH(QString, code);
        QFETCH(QString, selected);
        TimeZoneComboBox combo;
        // Leaves the default row first, so a selectZone that did nothing on a bad code could not
        // pass for a fallback to 56.
        combo.setCurrentIndex(0);
        combo.setZoneId(QStringLiteral("12"));
        combo.selectZone(code);
        QCOMPARE(combo.currentData().toString(), selected);
        // The stored zone id is separate from the selected row: selectZone moves the row and
        // leaves "12" alone, whereas resetToDefault sets both to 56.
        QCOMPARE(combo.zoneId(), QStringLiteral("12"));
        combo.resetToDefault();
        QCOMPARE(combo.currentData().toString(), QStringLiteral("56"));
        QCOMPARE(combo.zoneId(), QStringLiteral("56"));
    }

    void timeZoneFrameFollowsHover()
    {
        TimeZoneComboBox combo;
        combo.resize(240, 36);
        combo.show();
        const QColor grey(199, 204, 218);
        QCOMPARE(combo.frameColor(), grey);
        // (120, 1) is the middle of the top edge of a 240 px wide box, one pixel down, where the
        // frame is drawn. The image is in device pixels, so the point assumes a scale factor of 1.
        QVERIFY(!looksBlue(combo.grab().toImage().pixelColor(120, 1)));
        // Enter and Leave are sent by hand, so the expected colours come from these events and not
        // from a pointer the test moves.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&combo, &enter);
        QCOMPARE(combo.frameColor(), QColor(QStringLiteral("#0894F7")));
        QVERIFY(looksBlue(combo.grab().toImage().pixelColor(120, 1)));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&combo, &leave);
        QCOMPARE(combo.frameColor(), grey);
    }

    void timeZoneToolTipShowsFullLabel()
    {
        TimeZoneComboBox combo;
        combo.resize(80, 36);
        combo.show();
        combo.showPopup();
        QTRY_VERIFY(combo.view()->isVisible());
        auto* delegate = qobject_cast<ToolTipComboDelegate*>(combo.itemDelegate());
        QVERIFY(delegate);
        const QModelIndex index = combo.model()->index(combo.currentIndex(), 0);
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), combo.view()->mapToGlobal(QPoint(5, 5)));
        QStyleOptionViewItem option;
        // Calls the delegate directly with the current row's index, so the test does not depend on
        // how the view routes help events or on the row under (5, 5).
        QVERIFY(delegate->helpEvent(&help, combo.view(), option, index));
        QTRY_COMPARE(QToolTip::text(), combo.currentText());
        // The tool tip is shared by the whole application and would otherwise outlast this test.
        QToolTip::hideText();
        combo.hidePopup();
    }

    // The closed box draws what fits its edit field: a long zone elided with its whole "…" inside the field
    // and the full zone as the box's tool tip; a zone that fits whole and without a tool tip.
    void timeZoneClosedTextFitsItsField_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("elided");
        QTest::newRow("booking form's field") << 307 << true;
        QTest::newRow("wide field") << 700 << false;
    }
    void timeZoneClosedTextFitsItsField()
    {
        QFETCH(int, width);
        QFETCH(bool, elided);
        TimeZoneComboBox combo;
        combo.resize(width, 36);
        combo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&combo));
        for (int row : {combo.defaultIndex(), 0, combo.count() - 1}) {
            combo.setCurrentIndex(row);
            // Asks the style for the edit field independently of the box, so shownText() is
            // measured against the real room and not against the box's own figure.
            QStyleOptionComboBox option;
            option.initFrom(&combo);
            const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
            const QString shown = combo.shownText();
            QVERIFY2(combo.fontMetrics().horizontalAdvance(shown) <= field.width(),
                     qPrintable(QStringLiteral("\"%1\" is wider than its %2 px field").arg(shown).arg(field.width())));
            // Whether a row has to be cut is worked out from its full text. At 307 px a short zone
            // may still fit and takes the uncut branch.
            const bool cut = combo.fontMetrics().horizontalAdvance(combo.currentText()) > field.width();
            if (!cut) {
                QCOMPARE(shown, combo.currentText());
                QVERIFY(combo.toolTip().isEmpty());
                continue;
            }
            // `elided` says that cutting is allowed, not that each row is cut: at 700 px the first
            // cut row fails here.
            QVERIFY(elided);
            QVERIFY(shown.endsWith(QChar(0x2026)));
            // Without its last character, the ellipsis, the shown text must be the beginning of
            // the zone, so nothing but the right end is cut.
            QVERIFY(combo.currentText().startsWith(shown.chopped(1)));
            QCOMPARE(combo.toolTip(), combo.currentText());
        }
    }

    // The open list is as wide as its longest zone, and stays on the screen.
    void timeZonePopupShowsLongestEntry()
    {
        TimeZoneComboBox combo;
        combo.resize(307, 36);
        // Puts the box's left edge about 320 px from the right end of the screen. A list wider
        // than that, opened flush with the 307 px box, would run off the screen, so the pop-up has
        // to make room for itself.
        combo.move(QGuiApplication::primaryScreen()->availableGeometry().topRight() - QPoint(320, -10));
        combo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&combo));
        combo.showPopup();
        QTRY_VERIFY(combo.view()->isVisible());
        QAbstractItemView* list = combo.view();
        for (int row = 0; row < combo.count(); ++row) {
            const QModelIndex index = combo.model()->index(row, 0);
            // What the list shows of the row's width, less the rows' own margins.
            const QRect rect = list->visualRect(index);
            // Clips the row to the viewport, adds 1 because both ends are inclusive, and takes off
            // 4 for margins. A row from 0 to 499 in a 450 px viewport leaves 449 - 0 + 1 - 4 =
            // 446.
            const int room = qMin(rect.right(), list->viewport()->width() - 1) - qMax(rect.left(), 0) + 1 - 4;
            QVERIFY2(list->fontMetrics().horizontalAdvance(combo.itemText(row)) <= room,
                     qPrintable(QStringLiteral("\"%1\" in %2 px").arg(combo.itemText(row)).arg(room)));
        }
        QWidget* popup = list->window();
        QVERIFY(popup->width() > combo.width());
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(popup->frameGeometry()));
        combo.hidePopup();
    }

    // --- slider ---

    void sliderArithmetic_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("blocks");
        QTest::newRow("start") << 0 << 300 << false;
        // The limit is inclusive: a press at 40 still drags, one at 41 is blocked.
        QTest::newRow("40 px") << 40 << 300 << false;
        QTest::newRow("41 px") << 41 << 300 << true;
        QTest::newRow("100 px") << 100 << 300 << true;
        QTest::newRow("narrow slider") << 30 << 35 << false;
    }
    void sliderArithmetic()
    {
        QFETCH(int, x);
        QFETCH(int, width);
        QFETCH(bool, blocks);
        QCOMPARE(Slider::blocksDrag(x, width), blocks);
    }

    void verticalValue_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        QTest::newRow("top is maximum") << 0 << 200 << 0 << 100 << 100;
        QTest::newRow("bottom is minimum") << 200 << 200 << 0 << 100 << 0;
        QTest::newRow("quarter") << 50 << 200 << 0 << 100 << 75;
        // Counted from the bottom, (3 - 1) * 10 / 3 = 6.67 truncates to 6. Subtracting a truncated
        // 1 * 10 / 3 = 3 from the maximum would give 7, so this row fixes the order of the
        // arithmetic.
        QTest::newRow("truncated") << 1 << 3 << 0 << 10 << 6;
        QTest::newRow("offset range") << 100 << 200 << 10 << 20 << 15;
        // A height of 0 must yield the minimum instead of dividing by zero.
        QTest::newRow("no height") << 5 << 0 << 3 << 9 << 3;
    }
    void verticalValue()
    {
        QFETCH(int, y);
        QFETCH(int, height);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, value);
        QCOMPARE(Slider::verticalValueAt(y, height, minimum, maximum), value);
    }

    void captchaSliderBlocksDragging()
    {
        Slider slider;
        slider.setOrientation(Qt::Horizontal);
        slider.setRange(0, 260);
        slider.resize(300, 30);
        slider.show();
        // Starts away from 0, so that the jump back to 0 on the press can be seen.
        slider.setValue(120);
        mouse(&slider, QEvent::MouseButtonPress, QPoint(100, 15), Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(slider.sliderPosition(), 0);
        QVERIFY(slider.isDragBlocked());
        // The left button is still held, as in a real drag; the blocked slider must not follow it.
        mouse(&slider, QEvent::MouseMove, QPoint(200, 15), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(slider.sliderPosition(), 0);
        mouse(&slider, QEvent::MouseButtonRelease, QPoint(200, 15), Qt::LeftButton, Qt::NoButton);
        mouse(&slider, QEvent::MouseButtonPress, QPoint(5, 15), Qt::LeftButton, Qt::LeftButton);
        // A press at 5 lies within the 40 px limit and drags again. Whether the release or this
        // press lifted the block is not checked.
        QVERIFY(!slider.isDragBlocked());
        mouse(&slider, QEvent::MouseButtonRelease, QPoint(5, 15), Qt::LeftButton, Qt::NoButton);
    }

    void verticalSliderJumpsToClick()
    {
        Slider slider;
        slider.setOrientation(Qt::Vertical);
        slider.setRange(0, 100);
        slider.resize(30, 200);
        slider.show();
        mouse(&slider, QEvent::MouseButtonPress, QPoint(15, 50), Qt::LeftButton, Qt::LeftButton);
        mouse(&slider, QEvent::MouseButtonRelease, QPoint(15, 50), Qt::LeftButton, Qt::NoButton);
        // y = 50 of 200 is a quarter from the top, hence 100 - 25 = 75, as in the "quarter" row
        // above.
        QCOMPARE(slider.value(), 75);
    }

    // --- the widgets no window uses yet ---

    void checkBoxExtBlocksClicks()
    {
        QCheckBoxExt box;
        box.setText(QStringLiteral("x"));
        box.show();
        box.setClickBlocked(true);
        // A check box reacts on its indicator and label, not over its full width, so the click
        // goes near the left edge at half height.
        QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box.height() / 2));
        QVERIFY(!box.isChecked());
        box.setClickBlocked(false);
        QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box.height() / 2));
        QVERIFY(box.isChecked());
    }

    void switchToggles()
    {
        SwitchControl sw;
        QCOMPARE(sw.designSize(), QSize(38, 22));
        sw.resize(sw.designSize());
        sw.show();
        QCOMPARE(sw.thumbX(), 8.0);
        QSignalSpy toggled(&sw, &SwitchControl::toggled);
        QTest::mouseClick(&sw, Qt::RightButton);
        QCOMPARE(toggled.count(), 0);
        QTest::mouseClick(&sw, Qt::LeftButton);
        QCOMPARE(toggled.count(), 1);
        QVERIFY(toggled.first().first().toBool());
        QVERIFY(sw.isToggled());
        // The toggled state changes at once but the thumb travels, so its position is compared
        // after the animation has ended: 38 - 16 = 22 when on, 8 when off.
        QTRY_VERIFY(!sw.isAnimating());
        QCOMPARE(sw.thumbX(), 38.0 - 16);
        sw.setToggled(false);
        // Setting the state from code moves the thumb without emitting, so the count stays at the
        // one mouse click.
        QCOMPARE(toggled.count(), 1);
        QTRY_VERIFY(!sw.isAnimating());
        QCOMPARE(sw.thumbX(), 8.0);
        sw.setEnabled(false);
        QTest::mouseClick(&sw, Qt::LeftButton);
        QCOMPARE(toggled.count(), 1);
        QVERIFY(!sw.grab().isNull());
    }
};

// Supplies main() with a QApplication and runs the slots. The .moc include below is needed because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstKitChoice)
#include "tst_kitchoice.moc"
