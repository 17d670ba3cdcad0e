// Text inputs of the widget kit: meeting-number grouping with the cursor, counters and truncation, the
// filtered paste, the clear and delete buttons, the copy/cut/paste menu and the masked password label.
#include "Tools/widgets/CLineEdit.h"
#include "Tools/widgets/CountingTextEdit.h"
#include "Tools/widgets/EditContextMenu.h"
#include "Tools/widgets/LineEdit.h"
#include "Tools/widgets/LineEditWithIcon.h"
#include "Tools/widgets/NumberLineEdit.h"
#include "Tools/widgets/PasswordLabel.h"
#include "Tools/widgets/QContextMenuEdit.h"
#include "Tools/widgets/SearchEdit.h"
#include "Tools/widgets/TextEdit.h"

#include "TestEnv.h"
#include "Find.h"

#include <QClipboard>
#include <QCompleter>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {
// Plain values copied out of a QAction, so a test can still read them once the menu itself has
// been deleted.
struct MenuEntry
{
    QString text;
    bool enabled;
};

// The entries keep the order of the menu's actions, and tests rely on it when they index: 0 is
// copy, 1 cut, 2 paste and 3 select all.
QList<MenuEntry> entriesOf(const QMenu* menu)
{
    QList<MenuEntry> entries;
    for (const QAction* action : menu->actions())
        entries.append({action->text(), action->isEnabled()});
    return entries;
}

// Opens the widget's context menu through a real context-menu event (sent to `target`, the viewport of
// a scroll area) and reads it while it runs.
QList<MenuEntry> openContextMenu(QWidget* widget, QWidget* target = nullptr)
{
    // Without an explicit target the widget gets the event itself. A text edit takes its
    // context-menu events through the viewport, so its callers have to pass that.
    if (!target)
        target = widget;
    // Shared ownership: the timer callback holds its own reference, so the list stays valid even
    // if the callback runs after this function has returned.
    auto seen = std::make_shared<QList<MenuEntry>>();
    // Queued before the event is sent, because a running menu keeps sendEvent from returning. The
    // zero timer then fires inside the menu's own event loop. With the widget as context, the
    // callback is dropped if the widget is destroyed first.
    QTimer::singleShot(0, widget, [widget, seen] {
        QMenu* menu = widget->findChild<QMenu*>();
        // Covers a menu that is not a child of the widget: the active popup is taken instead.
        if (!menu)
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu) {
            *seen = entriesOf(menu);
            // Ends the menu's event loop; without this the sendEvent below would wait for a user
            // to close the menu.
            menu->close();
        }
    });
    // The event carries the same point twice, local to the target and in screen coordinates, as a
    // real right click would.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(target, &event);
    // The list is empty when no menu was found, so callers compare the size before they index into
    // it.
    return *seen;
}

// Delivers the focus event straight to the widget, so the tests need no active window from the
// platform. It runs the widget's focus handling but does not move the application's real keyboard
// focus.
void sendFocus(QWidget* widget, QEvent::Type type)
{
    QFocusEvent event(type, Qt::OtherFocusReason);
    QApplication::sendEvent(widget, &event);
}
}

// The "keys" column below stores this type, and test data columns accept only types known to the
// meta-type system.
Q_DECLARE_METATYPE(QList<int>)

class TstKitInputs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::prepare(); }

    // --- meeting-number grouping, as arithmetic ---

    void groupDigits_data()
    {
        // The limit counts characters of the grouped text, blanks included: eleven digits and two
        // blanks make 13.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("grouped");
        QTest::newRow("empty") << "" << 13 << "";
        QTest::newRow("three") << "123" << 13 << "123";
        QTest::newRow("nine in threes") << "123456789" << 13 << "123 456 789";
        // Ten digits plus two blanks take 12 characters, so this still fits the limit of 13.
        QTest::newRow("ten as 3-3-4") << "1234567890" << 13 << "123 456 7890";
        QTest::newRow("eleven as 3-4-4") << "12345678901" << 13 << "123 4567 8901";
        // Twelve digits in fours would need 14 characters, one over the limit. The last digit goes
        // and the remaining eleven are grouped as 3-4-4.
        QTest::newRow("twelfth digit dropped") << "123456789012" << 13 << "123 4567 8901";
        QTest::newRow("blanks and letters removed") << " 12a3 45-6 " << 13 << "123 456";
        // An Arabic-Indic three and a fullwidth four count as digits in Unicode, so a test with
        // QChar::isDigit would let them through. Only 0 to 9 may stay.
        QTest::newRow("non-ASCII digits removed") << QStringLiteral("12\u0663\uFF14") << 13 << "12";
        // A limit of 0 means no limit, so all twelve digits are kept.
        QTest::newRow("twelve in fours without limit") << "123456789012" << 0 << "1234 5678 9012";
        // The result is empty here, not the first two digits.
        QTest::newRow("limit 2 leaves nothing") << "123" << 2 << "";
    }
    void groupDigits()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, grouped);
        QCOMPARE(NumberLineEdit::groupDigits(text, limit), grouped);
    }

    void cursorMapping_data()
    {
        // The rule behind the rows: count the digits before the cursor in the edited text, then
        // put the cursor right after that many digits in the grouped text.
        QTest::addColumn<QString>("edited");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("grouped");
        QTest::addColumn<int>("expected");
        QTest::newRow("start") << "123 4567" << 0 << "123 456 7" << 0;
        // Three digits precede the cursor, and the answer is 3, directly after the digit, not 4
        // behind the blank.
        QTest::newRow("after third digit, before blank") << "123456 7890" << 3 << "123 456 7890" << 3;
        // The six characters "123 4a" hold four digits, and the fourth digit of "123 456 789" ends
        // at position 5.
        QTest::newRow("after fourth digit") << "123 4a56 789" << 6 << "123 456 789" << 5;
        QTest::newRow("end") << "123 4567" << 8 << "123 456 7" << 9;
        // Twelve digits are counted but the grouped text has only eleven, so the cursor stops at
        // its end, 13.
        QTest::newRow("more digits than kept") << "123456789012" << 12 << "123 4567 8901" << 13;
        // A cursor past the end counts the digits that exist, here two.
        QTest::newRow("cursor beyond text") << "12" << 10 << "12" << 2;
    }
    void cursorMapping()
    {
        QFETCH(QString, edited);
        QFETCH(int, cursor);
        QFETCH(QString, grouped);
        QFETCH(int, expected);
        NumberLineEdit edit;
        // The first argument is an empty string in each row, so the expected positions follow from
        // the edited text, the grouped text and the cursor alone.
        QCOMPARE(edit.calculateNewCursorPosition(QString(), edited, grouped, cursor), expected);
        // The same answer built from the two static steps, which ties the member function to them.
        QCOMPARE(NumberLineEdit::positionAfterDigits(grouped, NumberLineEdit::digitsBefore(edited, cursor)), expected);
    }

    // --- meeting-number grouping while typing and deleting ---

    void typingAndDeleting_data()
    {
        // A row gives the starting text and cursor, then characters to type, then special keys to
        // press, and last the text and cursor expected after both.
        QTest::addColumn<QString>("initial");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("cursorAfter");
        const QList<int> none;
        QTest::newRow("ten digits as 3-3-4") << "" << 0 << "1234567890" << none << "123 456 7890" << 12;
        // The eleventh digit moves the second blank from index 7 to index 8, and the text grows
        // from 12 to 13 characters.
        QTest::newRow("eleventh regroups as 3-4-4") << "123 456 7890" << 12 << "1" << none << "123 4567 8901" << 13;
        QTest::newRow("twelfth digit dropped") << "123 4567 8901" << 13 << "2" << none << "123 4567 8901" << 13;
        // Four digits lie before position 5. The letter is filtered out again and the cursor
        // returns behind the fourth digit.
        QTest::newRow("letter leaves digits and cursor") << "123 456 789" << 5 << "a" << none << "123 456 789" << 5;
        // Inserting 0 after "12" gives 1203456789, ten digits, hence 3-3-4. Three digits now
        // precede the cursor, so it stands at 3.
        QTest::newRow("digit inserted in the middle") << "123 456 789" << 2 << "0" << none << "120 345 6789" << 3;
        // Backspace at 4 removes only the blank and regrouping puts it back. The cursor still
        // moves to 3, so the next backspace reaches a digit instead of sticking at the blank.
        QTest::newRow("backspace over a blank") << "123 456 7890" << 4 << "" << QList<int>{Qt::Key_Backspace}
                                                << "123 456 7890" << 3;
        // The 5 before position 6 is removed, which leaves nine digits in threes. Four digits
        // precede the cursor, so it lands at 5.
        QTest::newRow("backspace over a digit") << "123 456 7890" << 6 << "" << QList<int>{Qt::Key_Backspace}
                                                << "123 467 890" << 5;
        // Delete takes away the blank, grouping restores it, and the cursor stays behind the third
        // digit.
        QTest::newRow("delete before a blank") << "123 456 7890" << 3 << "" << QList<int>{Qt::Key_Delete}
                                               << "123 456 7890" << 3;
        QTest::newRow("delete a digit") << "123 456 7890" << 0 << "" << QList<int>{Qt::Key_Delete}
                                        << "234 567 890" << 0;
    }
    void typingAndDeleting()
    {
        QFETCH(QString, initial);
        QFETCH(int, cursor);
        QFETCH(QString, typed);
        QFETCH(QList<int>, keys);
        QFETCH(QString, shown);
        QFETCH(int, cursorAfter);
        NumberLineEdit edit;
        // Grouping is off in a new field; this call turns it on with the same 13-character limit
        // as the rows above.
        edit.setLengthLimit(true, 13);
        edit.setText(initial);
        // The starting texts are grouped already, so setting them must change nothing. If it did,
        // the cursor column would point at the wrong place.
        QCOMPARE(edit.text(), initial);
        // Must follow setText, which leaves the cursor at the end of the text.
        edit.setCursorPosition(cursor);
        // Sends one press and release per character, so the text is regrouped after each digit and
        // not once at the end. An empty string sends nothing.
        QTest::keyClicks(&edit, typed);
        for (int key : keys)
            QTest::keyClick(&edit, Qt::Key(key));
        QCOMPARE(edit.text(), shown);
        QCOMPARE(edit.cursorPosition(), cursorAfter);
    }

    void groupingOffShowsTextUnchanged()
    {
        NumberLineEdit edit;
        // Grouping has to be asked for. Until then letters and blanks stay as they were set.
        QVERIFY(!edit.isFormatting());
        edit.setText(QStringLiteral("12a 34"));
        QCOMPARE(edit.text(), QStringLiteral("12a 34"));
    }

    void otherListenersHearTheGroupedText()
    {
        NumberLineEdit edit;
        edit.setLengthLimit(true, 13);
        QStringList heard;
        // Reads the field instead of the signal's argument, so each entry records what another
        // listener would find in the field at that moment.
        connect(&edit, &QLineEdit::textChanged, &edit, [&](const QString&) { heard.append(edit.text()); });
        // An unchanged grouping is not written again: undo still works.
        QTest::keyClicks(&edit, QStringLiteral("123"));
        // "123" is its own grouping. Writing it back with setText would have cleared the undo
        // history of the QLineEdit.
        QVERIFY(edit.isUndoAvailable());
        QTest::keyClicks(&edit, QStringLiteral("4"));
        // The fourth digit turns "1234" into "123 4", so here the text does get rewritten, and the
        // last thing heard must be the rewritten form.
        QCOMPARE(edit.text(), QStringLiteral("123 4"));
        QCOMPARE(heard.last(), QStringLiteral("123 4"));
    }

    void digitsOnlyValidator()
    {
        NumberLineEdit edit;
        // The letter is refused as it is typed, with grouping still off, so no blanks are
        // involved.
        edit.setDigitsOnly();
        QTest::keyClicks(&edit, QStringLiteral("1a2"));
        QCOMPARE(edit.text(), QStringLiteral("12"));
    }

    // --- counters and truncation ---

    void lineEditCounterKeepsUndoAndSelection()
    {
        LineEdit edit;
        // The counter reads current/maximum, and 30 is the maximum without any setup.
        QCOMPARE(edit.countText(), QStringLiteral("0/30"));
        QTest::keyClicks(edit.lineEdit(), QStringLiteral("hello"));
        QCOMPARE(edit.countText(), QStringLiteral("5/30"));
        // Typing must not reset the field: the undo history is still there.
        QVERIFY(edit.lineEdit()->isUndoAvailable());
        // Selects "el" with the anchor at 1. Shift+End extends from that anchor to the end, giving
        // "ello"; a counter update that rewrote the text would lose the anchor.
        edit.lineEdit()->setSelection(1, 2);
        QTest::keyClick(edit.lineEdit(), Qt::Key_End, Qt::ShiftModifier);
        QCOMPARE(edit.lineEdit()->selectedText(), QStringLiteral("ello"));
        // QLineEdit merges characters typed in a row into one undo step, so a single undo removes
        // the whole word. The counter has to follow undo as well as typing.
        edit.lineEdit()->undo();
        QCOMPARE(edit.text(), QString());
        QCOMPARE(edit.countText(), QStringLiteral("0/30"));
    }

    void lineEditReportsRejectedInput()
    {
        LineEdit edit;
        QSignalSpy clicked(&edit, &LineEdit::clicked);
        // Exactly fills the field. Accepted characters must not report anything, including the
        // thirtieth.
        QTest::keyClicks(edit.lineEdit(), QString(30, QLatin1Char('x')));
        QCOMPARE(clicked.count(), 0);
        // The 31st character is refused. The signal is named clicked, but it also fires for input
        // that no longer fits.
        QTest::keyClick(edit.lineEdit(), Qt::Key_Y);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(edit.text().size(), 30);
        QCOMPARE(edit.countText(), QStringLiteral("30/30"));
        // A press on the frame itself reports too, a right press does not.
        QTest::mouseClick(&edit, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
        QTest::mouseClick(&edit, Qt::RightButton, Qt::NoModifier, QPoint(1, 1));
        // One report for the refused key and one for the left press; the right press adds none.
        QCOMPARE(clicked.count(), 2);
    }

    void textEditTruncates_data()
    {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("existing");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("pasted");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("cursorAfter");
        QTest::newRow("250 pasted into an empty field") << 200 << 0 << 0 << 250 << 200 << 200;
        // 190 + 20 is 210, so ten characters are cut. The cursor ends at 10 + 20 = 30, where the
        // paste ended, and does not jump to the end.
        QTest::newRow("paste in the middle keeps the cursor") << 200 << 190 << 10 << 20 << 200 << 30;
        // 10 + 5 stays under 200, so nothing is cut and the cursor follows the insertion to 15.
        QTest::newRow("within the limit") << 200 << 10 << 10 << 5 << 15 << 15;
        QTest::newRow("own maximum") << 50 << 0 << 0 << 60 << 50 << 50;
    }
    void textEditTruncates()
    {
        QFETCH(int, maximum);
        QFETCH(int, existing);
        QFETCH(int, cursor);
        QFETCH(int, pasted);
        QFETCH(int, length);
        QFETCH(int, cursorAfter);
        TextEdit edit;
        edit.setMaxLength(maximum);
        // The counter must show the new maximum at once, before any text arrives.
        QCOMPARE(edit.countText(), QStringLiteral("0/%1").arg(maximum));
        // The earlier text is set before the spy exists, so only the insertion below is counted.
        edit.textEdit()->setPlainText(QString(existing, QLatin1Char('a')));
        QTextCursor c = edit.textEdit()->textCursor();
        c.setPosition(cursor);
        edit.textEdit()->setTextCursor(c);
        QSignalSpy changed(&edit, &TextEdit::textChangedSignal);
        edit.textEdit()->insertPlainText(QString(pasted, QLatin1Char('b')));
        QCOMPARE(edit.textLength(), length);
        QCOMPARE(edit.countText(), QStringLiteral("%1/%2").arg(length).arg(maximum));
        QCOMPARE(edit.textEdit()->textCursor().position(), cursorAfter);
        // Cutting the text is a second change to the document, yet listeners must hear of one
        // change only, whether or not the row exceeds its maximum.
        QCOMPARE(changed.count(), 1);
        // What was there before the paste is kept first.
        QVERIFY(edit.textEdit()->toPlainText().startsWith(QString(qMin(existing, cursor), QLatin1Char('a'))));
    }

    void textEditRefusesRichText()
    {
        TextEdit edit;
        // With rich text refused, a paste brings in characters without their formatting.
        QVERIFY(!edit.textEdit()->acceptRichText());
        edit.setPlaceholderText(QStringLiteral("说明"));
        // The placeholder is not content and leaves the count at zero. The maximum is 200 unless
        // setMaxLength changes it.
        QCOMPARE(edit.countText(), QStringLiteral("0/200"));
    }

    void countingTextEdit_data()
    {
        QTest::addColumn<int>("typed");
        QTest::addColumn<QString>("count");
        QTest::newRow("37") << 37 << "37/100";
        QTest::newRow("100") << 100 << "100/100";
        // The rows sit on both sides of the edge: 100 is kept whole, 101 loses one character.
        QTest::newRow("101 cut to 100") << 101 << "100/100";
        QTest::newRow("250 cut to 100") << 250 << "100/100";
    }
    void countingTextEdit()
    {
        QFETCH(int, typed);
        QFETCH(QString, count);
        CountingTextEdit edit;
        edit.resize(300, 120);
        QCOMPARE(edit.counter()->text(), QStringLiteral("0/100"));
        edit.insertPlainText(QString(typed, QLatin1Char('z')));
        // No maximum is set in this test; the limit of 100 is the field's own.
        QCOMPARE(edit.toPlainText().size(), qMin(typed, 100));
        QCOMPARE(edit.counter()->text(), count);
        QCOMPARE(edit.textCursor().position(), qMin(typed, 100));
        const QRect g = edit.counter()->geometry();
        // The counter is a strip along the bottom. In a field 120 high its top is at 119 minus its
        // own height, which leaves one pixel row free below it and two columns free on the right.
        QCOMPARE(g, QRect(0, edit.height() - g.height() - 1, edit.width() - 2, g.height()));
    }

    // --- the filtered paste and the clear button ---

    void filteredPaste_data()
    {
        // The rows pin down the order of the steps: trim the outer blanks, cut to the maximum
        // length, then ask the validator.
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<bool>("digitsOnly");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("inserted");
        // 32767 is QLineEdit's default maximum length, so in these rows nothing is cut.
        QTest::newRow("trimmed without validator") << "  42  " << false << 32767 << "42";
        QTest::newRow("inner blanks kept") << " a b " << false << 32767 << "a b";
        // The paste is refused as a whole. It does not fall back to the "12" that would have
        // passed.
        QTest::newRow("rejected by validator") << "12a" << true << 32767 << "";
        // Accepted only because trimming comes first: the blanks would fail the digits pattern.
        QTest::newRow("accepted by validator") << " 123 " << true << 32767 << "123";
        // The first four characters, "1234", are what the validator gets to see.
        QTest::newRow("cut to maximum, then accepted") << "123456" << true << 4 << "1234";
        QTest::newRow("empty clipboard") << "" << true << 32767 << "";
    }
    void filteredPaste()
    {
        QFETCH(QString, clipboard);
        QFETCH(bool, digitsOnly);
        QFETCH(int, maxLength);
        QFETCH(QString, inserted);
        CLineEdit edit;
        edit.setMaxLength(maxLength);
        // The validator matches its pattern against the whole text, so one stray letter is enough
        // to refuse it. The field is its parent and deletes it.
        if (digitsOnly)
            edit.setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d+")), &edit));
        QApplication::clipboard()->setText(clipboard);
        // Goes through the key event, as a user's paste does, and not through a direct call of
        // paste().
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit.text(), inserted);
    }

    void clearButtonFollowsFlagAndFocus()
    {
        // The tests below use isHidden, which reads the button's own flag and so does not depend
        // on whether the window is really on screen.
        QWidget window;
        auto* edit = new CLineEdit(&window);
        edit->resize(200, 36);
        window.show();
        QSignalSpy changed(edit, &CLineEdit::textChangedEvent);
        QTest::keyClicks(edit, QStringLiteral("ab"));
        // One signal for each of the two characters.
        QCOMPARE(changed.count(), 2);
        // With the flag off, typing alone does not bring up the button; it takes a focus-in while
        // the field holds text.
        QVERIFY(Find::child<QToolButton>(edit, QStringLiteral("lineEditClear"))->isHidden());
        sendFocus(edit, QEvent::FocusOut);
        QVERIFY(Find::child<QToolButton>(edit, QStringLiteral("lineEditClear"))->isHidden());
        sendFocus(edit, QEvent::FocusIn);
        QVERIFY(!Find::child<QToolButton>(edit, QStringLiteral("lineEditClear"))->isHidden());
        // The button sits at the right end, clear of the text.
        QCOMPARE(Find::child<QToolButton>(edit, QStringLiteral("lineEditClear"))->geometry().right(), edit->width() - 4 - 1);
        // The text margin covers the button and its gap of 4, so long text cannot run underneath
        // it.
        QVERIFY(edit->textMargins().right() >= Find::child<QToolButton>(edit, QStringLiteral("lineEditClear"))->sizeHint().width() + 4);
        QTest::mouseClick(Find::child<QToolButton>(edit, QStringLiteral("lineEditClear")), Qt::LeftButton);
        QCOMPARE(edit->text(), QString());
        QVERIFY(Find::child<QToolButton>(edit, QStringLiteral("lineEditClear"))->isHidden());

        // With the flag on, the first character is enough and no further focus event is needed.
        edit->setClearButtonEnabled(true);
        QTest::keyClicks(edit, QStringLiteral("x"));
        QVERIFY(!Find::child<QToolButton>(edit, QStringLiteral("lineEditClear"))->isHidden());
    }

    void deleteButtonOfIconField()
    {
        LineEditWithIcon field;
        QSignalSpy deleted(&field, &LineEditWithIcon::deleteBtnClick);
        QSignalSpy changed(&field, &LineEditWithIcon::textChangedSingal);
        // The focus event goes to the inner line edit, while the effects checked below are on the
        // outer field: its frame style and its delete button.
        sendFocus(field.lineEdit(), QEvent::FocusIn);
        // Focus alone is not enough; an empty field has nothing to delete.
        QVERIFY(Find::child<QPushButton>(&field, QStringLiteral("pushButton_delete"))->isHidden());
        QVERIFY(field.frameStyleSheet().contains(QStringLiteral("rgba(8, 148, 247, 1)")));
        QTest::keyClicks(field.lineEdit(), QStringLiteral("a"));
        QVERIFY(!Find::child<QPushButton>(&field, QStringLiteral("pushButton_delete"))->isHidden());
        QCOMPARE(changed.count(), 1);
        // One click has two effects: the text is emptied and deleteBtnClick is emitted once.
        QTest::mouseClick(Find::child<QPushButton>(&field, QStringLiteral("pushButton_delete")), Qt::LeftButton);
        QCOMPARE(field.text(), QString());
        QCOMPARE(deleted.count(), 1);
        sendFocus(field.lineEdit(), QEvent::FocusOut);
        // The style sheet is compared as text, so the spacing inside the colour matters: this one
        // is written without blanks, the focused one with them.
        QVERIFY(field.frameStyleSheet().contains(QStringLiteral("rgba(142,152,180,0.5000)")));
    }

    void iconFieldPasswordMode()
    {
        LineEditWithIcon field;
        field.setText(QStringLiteral("secret"));
        field.setInputMode(2);
        // Input mode 2 does not hide the text by itself. Only usePasswordMode switches the echo
        // mode.
        QCOMPARE(field.lineEdit()->echoMode(), QLineEdit::Normal);
        field.usePasswordMode();
        QCOMPARE(field.lineEdit()->echoMode(), QLineEdit::Password);
        // The switch also empties the field, so text entered in the clear is not carried over.
        QCOMPARE(field.text(), QString());
        QSignalSpy returned(&field, &LineEditWithIcon::returnPressedSignal);
        QTest::keyClicks(field.lineEdit(), QStringLiteral("pw"));
        QTest::keyClick(field.lineEdit(), Qt::Key_Return);
        QCOMPARE(returned.count(), 1);
        // The signal hands over the entered text as its first argument, so a receiver need not
        // read the field.
        QCOMPARE(returned.first().first().toString(), QStringLiteral("pw"));
    }

    // --- the copy / cut / paste / select-all menu ---

    void contextMenuEnabling_data()
    {
        // Four independent conditions feed the menu: copy and cut need a selection, paste needs
        // clipboard text, select all needs text in the field.
        QTest::addColumn<bool>("selection");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("clipboard");
        QTest::addColumn<bool>("text");
        QTest::addColumn<QString>("expected"); // text:enabled, ...
        QTest::newRow("empty field, empty clipboard") << false << false << false << false
                                                      << "复制:0,剪切:0,粘贴:0,全选:0";
        QTest::newRow("text, no selection") << false << false << false << true << "复制:0,剪切:0,粘贴:0,全选:1";
        QTest::newRow("selection and clipboard") << true << false << true << true << "复制:1,剪切:1,粘贴:1,全选:1";
        // In a read-only field the other three entries are left out altogether, not shown
        // disabled, even though all their conditions hold.
        QTest::newRow("read-only keeps only copy") << true << true << true << true << "复制:1";
        QTest::newRow("read-only without selection") << false << true << true << true << "复制:0";
    }
    void contextMenuEnabling()
    {
        QFETCH(bool, selection);
        QFETCH(bool, readOnly);
        QFETCH(bool, clipboard);
        QFETCH(bool, text);
        QFETCH(QString, expected);
        QWidget owner;
        // Filling the state by hand tests the rules without a live field or a real selection.
        EditContextMenu::State state;
        state.hasSelection = selection;
        state.readOnly = readOnly;
        state.clipboardHasText = clipboard;
        state.hasText = text;
        // The labels and their enabling must be the same with either value of the last argument.
        for (bool translated : {true, false}) {
            QMenu* menu = EditContextMenu::build(&owner, state, {}, translated);
            QStringList seen;
            for (const MenuEntry& e : entriesOf(menu))
                seen << QStringLiteral("%1:%2").arg(e.text).arg(e.enabled ? 1 : 0);
            QCOMPARE(seen.join(QLatin1Char(',')), expected);
            QCOMPARE(menu->parent(), &owner);
            // The owner would delete the menu only at the end of the test; this keeps the two
            // rounds from piling up menus on it.
            delete menu;
        }
    }

    void contextMenuOfLiveFields()
    {
        // Set before any menu is opened, because the paste entry depends on it.
        QApplication::clipboard()->setText(QStringLiteral("clip"));
        QWidget window;
        auto* edit = new QContextMenuEdit(&window);
        auto* number = new NumberLineEdit(&window);
        auto* counting = new CountingTextEdit(&window);
        window.show();

        edit->setText(QStringLiteral("abc"));
        edit->setSelection(0, 1);
        QList<MenuEntry> seen = openContextMenu(edit);
        QCOMPARE(seen.size(), 4);
        QVERIFY(seen.at(0).enabled && seen.at(1).enabled && seen.at(2).enabled && seen.at(3).enabled);
        // The menu is deleted after it ran.
        QTRY_VERIFY(!edit->findChild<QMenu*>());

        // The first menu is gone by now. Had it lingered, the child lookup in openContextMenu
        // could have read the old entries.
        edit->setReadOnly(true);
        seen = openContextMenu(edit);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen.first().text, QStringLiteral("复制"));

        seen = openContextMenu(number);
        QCOMPARE(seen.size(), 4);
        QVERIFY(!seen.at(0).enabled); // nothing selected
        QVERIFY(seen.at(2).enabled);  // the clipboard holds text
        QVERIFY(!seen.at(3).enabled); // empty field

        counting->setPlainText(QStringLiteral("xyz"));
        counting->selectAll();
        // Passes the viewport as the target, since that is the part of a text edit that receives
        // the event.
        seen = openContextMenu(counting, counting->viewport());
        QCOMPARE(seen.size(), 4);
        QCOMPARE(seen.at(1).text, QStringLiteral("剪切"));
        QVERIFY(seen.at(0).enabled && seen.at(1).enabled && seen.at(3).enabled);
    }

    void contextMenuActionsWork()
    {
        // Starts from an empty clipboard, so the "he" found below can only come from the cut.
        QApplication::clipboard()->clear();
        QContextMenuEdit edit;
        edit.setText(QStringLiteral("hello"));
        edit.setSelection(0, 2);
        // The state is read from the field at this moment, so the selection has to be made before
        // the menu is built.
        QMenu* menu = EditContextMenu::build(&edit, EditContextMenu::stateOf(&edit), EditContextMenu::actionsOf(&edit), true);
        menu->actions().at(1)->trigger(); // cut
        QCOMPARE(edit.text(), QStringLiteral("llo"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("he"));
        delete menu;
    }

    // --- labels and the search field ---

    void passwordLabelMasks()
    {
        PasswordLabel label;
        label.setText(QStringLiteral("123456"));
        // An ordinary label measures the text at run time, because the width depends on the font
        // in use.
        QLabel reference;
        reference.setText(QStringLiteral("123456"));
        reference.adjustSize();
        const int width = label.width();
        QCOMPARE(width, reference.width() + 2);
        label.setMasked(true);
        QCOMPARE(label.text(), QStringLiteral("******"));
        // The width stays that of the real text, so switching the mask does not shift the layout
        // around the label.
        QCOMPARE(label.width(), width);
        // Text set while masked is stored as given and shown as one asterisk per character;
        // unmasking below brings it back.
        label.setText(QStringLiteral("ab"));
        QCOMPARE(label.text(), QStringLiteral("**"));
        label.setMasked(false);
        QCOMPARE(label.text(), QStringLiteral("ab"));
        // What the service sends is shown as it is.
        label.setText(QStringLiteral("<b>x</b>"));
        // QLabel's automatic format would take the tags as markup and show a bold x.
        QCOMPARE(label.textFormat(), Qt::PlainText);
    }

    void searchEditRemembersWords()
    {
        SearchEdit edit;
        // A new field already knows three words, so growth is measured from there.
        const int start = edit.words().size();
        QCOMPARE(start, 3);
        edit.setText(QStringLiteral("Weekly"));
        edit.editingFinishedslot();
        // Differs from the first word only in case and counts as the same word. The empty text
        // after it is not stored either, hence one new word from three rounds.
        edit.setText(QStringLiteral("weekly"));
        edit.editingFinishedslot();
        edit.setText(QString());
        edit.editingFinishedslot();
        QCOMPARE(edit.words().size(), start + 1);
        QCOMPARE(edit.wordCompleter()->caseSensitivity(), Qt::CaseInsensitive);
        edit.setText(QStringLiteral("x"));
        edit.rmtextall();
        QCOMPARE(edit.text(), QString());
    }
};

// Creates the QApplication that widgets need and runs the private slots as tests, once per row
// where a slot has a matching _data function.
QTEST_MAIN(TstKitInputs)
#include "tst_kitinputs.moc"
