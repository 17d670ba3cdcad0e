// The drop editor: its history menu (rows, heights, clicks, opening under the field and the guard
// against reopening), the remove and eye buttons, the counter, the 500 ms delayed text signal and the
// drop-list mode.
#include "Tools/widgets/DropEditMenu.h"
#include "Tools/widgets/DropEditor.h"
#include "Tools/widgets/ItemString.h"
#include "Tools/widgets/NumberLineEdit.h"

#include "TestEnv.h"
#include "Find.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {
// A window holding an editor and a second focusable field, shown and active.
struct Form
{
    // Owns everything in the form: editor, second field and layout are created with the window as
    // parent and go with it, so the two pointers below must not be deleted.
    QWidget window;
    DropEditor* editor = nullptr;
    QLineEdit* other = nullptr;

    Form()
    {
        auto* layout = new QVBoxLayout(&window);
        editor = new DropEditor(&window);
        other = new QLineEdit(&window);
        layout->addWidget(editor);
        layout->addWidget(other);
        window.resize(320, 120);
        window.move(40, 40);
        window.show();
        // Keyboard focus reaches widgets of the active window only, so the hasFocus() checks in
        // the tests depend on this call.
        QApplication::setActiveWindow(&window);
    }
};

// Delivers the event before returning, so its effect can be checked on the next line.
void sendEvent(QObject* target, QEvent::Type type)
{
    QEvent event(type);
    QApplication::sendEvent(target, &event);
}
}

// Tests about focus use a Form, since they need an active window and a second field to move the
// focus to; the others use a bare editor or menu.
class TstKitDropEditor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::prepare(); }

    void menuGeometryUnderTheField()
    {
        // The menu takes the field's left edge and width and starts 4 px below it: 200 + 40 + 4 =
        // 244.
        QCOMPARE(DropEditor::menuGeometry(QPoint(100, 200), QSize(300, 40), 146), QRect(100, 244, 300, 146));
        // A negative x is kept as it is; the function does not pull the menu back onto the screen.
        QCOMPARE(DropEditor::menuGeometry(QPoint(-20, 0), QSize(10, 36), 10), QRect(-20, 40, 10, 10));
    }

    void menuHeight_data()
    {
        QTest::addColumn<int>("textRows");
        QTest::addColumn<int>("widgetRows");
        QTest::addColumn<bool>("clearAll");
        QTest::addColumn<int>("height");
        // The expected height is 10 for the empty menu, 36 per text row, a widget row's own height
        // and 28 for the clear-all button. Three text rows with the button give 10 + 108 + 28 =
        // 146.
        QTest::newRow("empty") << 0 << 0 << false << 10;
        QTest::newRow("three text rows") << 3 << 0 << false << 10 + 108;
        QTest::newRow("three rows and clear-all") << 3 << 0 << true << 10 + 108 + 28;
        QTest::newRow("widget rows of 50") << 0 << 2 << false << 10 + 100;
        QTest::newRow("clear-all alone") << 0 << 0 << true << 10 + 28;
    }
    void menuHeight()
    {
        QFETCH(int, textRows);
        QFETCH(int, widgetRows);
        QFETCH(bool, clearAll);
        QFETCH(int, height);
        DropEditor editor;
        DropEditMenu* menu = editor.dropMenu();
        QCOMPARE(menu->size(), QSize(10, 10));
        for (int i = 0; i < textRows; ++i)
            editor.addMenuText(QStringLiteral("row %1").arg(i));
        for (int i = 0; i < widgetRows; ++i) {
            auto* row = new QLabel(QStringLiteral("w%1").arg(i));
            // The row counts with the height it has when added, so it is sized before
            // addItemWidget; two rows of 50 give 110.
            row->resize(100, 50);
            menu->addItemWidget(row);
        }
        // Hiding a button that is already hidden must change nothing. If every call simply added
        // or took off 28, this one would already spoil the height.
        menu->setClearAllVisible(false);
        menu->setClearAllVisible(clearAll);
        QCOMPARE(menu->height(), height);
        QCOMPARE(menu->listWidget()->count(), textRows + widgetRows);
        // Clearing returns the menu to its starting size and hides the clear-all button too, also
        // in the rows where it was visible.
        menu->clearItems();
        QCOMPARE(menu->size(), QSize(10, 10));
        QCOMPARE(menu->listWidget()->count(), 0);
        QVERIFY(Find::child<QPushButton>(menu, QStringLiteral("pushButtonClearAll"))->isHidden());
    }

    void textRowsReportAndCheck()
    {
        DropEditMenu menu;
        for (const char* text : {"111 222 333", "444 555 666", "777 888 999"})
            menu.addTextItem(QString::fromLatin1(text));
        QSignalSpy clicked(&menu, &DropEditMenu::itemClicked);
        menu.show();
        // Fetches the row widget afresh on each call. A row that is not an ItemString gives null,
        // so the lambda is for text rows only.
        auto rowAt = [&](int i) {
            return qobject_cast<ItemString*>(menu.listWidget()->itemWidget(menu.listWidget()->item(i)));
        };
        QCOMPARE(rowAt(1)->index(), 1);
        // A text row is clicked on its own inner button, not on the list.
        QTest::mouseClick(rowAt(1)->button(), Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        // The signal carries the row widget itself; a receiver that wants the position asks the
        // widget for its index().
        QCOMPARE(clicked.first().first().value<QWidget*>(), rowAt(1));
        QVERIFY(!menu.isVisible());
        // Checking is exclusive: the clicked row is the only one of the three left checked.
        QVERIFY(!rowAt(0)->isChecked() && rowAt(1)->isChecked() && !rowAt(2)->isChecked());

        menu.setCurrentIndex(2);
        QCOMPARE(menu.currentIndex(), 2);
        QCOMPARE(menu.currentItemWidget(), rowAt(2));
        QVERIFY(!rowAt(1)->isChecked() && rowAt(2)->isChecked());
        menu.setCurrentIndex(7);
        // Index 7 is past the three rows and is ignored, so the previous choice stays.
        QCOMPARE(menu.currentIndex(), 2);
    }

    void widgetRowsReportListClicks()
    {
        DropEditMenu menu;
        auto* row = new QLabel(QStringLiteral("history"));
        row->resize(200, 36);
        menu.addItemWidget(row);
        // No editor sets the width here, so it is given by hand; the height stays what the row
        // made it.
        menu.resize(220, menu.height());
        menu.show();
        QSignalSpy clicked(&menu, &DropEditMenu::itemClicked);
        QListWidget* list = menu.listWidget();
        // The list lays out its rows after being shown, so the click point cannot be computed
        // until the row has a valid rectangle.
        QTRY_VERIFY(list->visualItemRect(list->item(0)).isValid());
        // A plain label has no button to click, so the list's viewport gets the click at the row's
        // centre, and the menu must find the widget from that.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(0)).center());
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.first().first().value<QWidget*>(), row);
        QVERIFY(!menu.isVisible());
    }

    void clearAllButton()
    {
        DropEditMenu menu;
        menu.addTextItem(QStringLiteral("1"));
        menu.setClearAllVisible(true);
        menu.show();
        QSignalSpy bottom(&menu, &DropEditMenu::bottomBtnClicked);
        QSignalSpy hidden(&menu, &DropEditMenu::hidden);
        QTest::mouseClick(Find::child<QPushButton>(&menu, QStringLiteral("pushButtonClearAll")), Qt::LeftButton);
        QCOMPARE(bottom.count(), 1);
        // The button both reports the click and closes the menu. Whether the rows are removed is
        // not checked here.
        QCOMPARE(hidden.count(), 1);
        QVERIFY(!menu.isVisible());
    }

    void arrowOpensClosesAndGuardsReopening()
    {
        Form form;
        DropEditor* editor = form.editor;
        editor->setArrowVisible(true);
        for (int i = 0; i < 3; ++i)
            editor->addMenuText(QStringLiteral("%1").arg(i));
        DropEditMenu* menu = editor->dropMenu();
        // Taken before opening, because the open menu begins at kMenuStartHeight and its current
        // height would be the wrong target.
        const int fullHeight = menu->height();
        QCOMPARE(fullHeight, 10 + 3 * 36);

        QTest::mouseClick(Find::child<QPushButton>(editor, QStringLiteral("pushButtonArrow")), Qt::LeftButton);
        QVERIFY(menu->isVisible());
        QVERIFY(Find::child<QPushButton>(editor, QStringLiteral("pushButtonArrow"))->isChecked());
        // Has to follow the click directly: once events are processed, the menu may already have
        // grown.
        QCOMPARE(menu->height(), DropEditor::kMenuStartHeight);
        const QRect target = DropEditor::menuGeometry(editor->mapToGlobal(QPoint(0, 0)), editor->size(), fullHeight);
        // The menu grows to its full height, 10 + 3 * 36 = 118, and must end exactly where
        // menuGeometry puts it.
        QTRY_COMPARE(menu->geometry(), target);

        // The click that closes the pop-up arrives at the arrow as well: it must not reopen it.
        menu->hide();
        // Comes right after hide(), inside the reopening delay, so this click must be swallowed.
        QTest::mouseClick(Find::child<QPushButton>(editor, QStringLiteral("pushButtonArrow")), Qt::LeftButton);
        QVERIFY(!menu->isVisible());
        // 220 ms after hiding the toggle is back, the arrow unchecked and the field focused.
        QTRY_VERIFY_WITH_TIMEOUT(!Find::child<QPushButton>(editor, QStringLiteral("pushButtonArrow"))->isChecked() && editor->lineEdit()->hasFocus(), TestWaits::kEventMs);
        // Waits out the delay with 100 ms to spare; the same click must then open the menu.
        QTest::qWait(DropEditor::kReopenDelayMs + 100);
        QTest::mouseClick(Find::child<QPushButton>(editor, QStringLiteral("pushButtonArrow")), Qt::LeftButton);
        QVERIFY(menu->isVisible());

        // Closing through the toggle itself.
        editor->toggleMenu();
        QVERIFY(!menu->isVisible());
        // Closing through the toggle unchecks the arrow at once, so no waiting check is needed,
        // unlike after hide() above.
        QVERIFY(!Find::child<QPushButton>(editor, QStringLiteral("pushButtonArrow"))->isChecked());
    }

    // Open or closed, the arrow is its picture on the field's white, never a filled (black) button face.
    void arrowLooksTheSameOpenAndClosed()
    {
        DropEditor editor;
        editor.resize(332, 40);
        editor.setArrowVisible(true);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QAbstractButton* arrow = Find::child<QPushButton>(&editor, QStringLiteral("pushButtonArrow"));
        const auto darkPixels = [arrow] {
            const QImage image = arrow->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            int dark = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    // Counts pixels that are more than half opaque and darker than 80 on the 0 to
                    // 255 lightness scale, so transparent areas do not count as black.
                    if (c.alpha() > 128 && c.lightness() < 80)
                        ++dark;
                }
            }
            return std::make_pair(dark, image.width() * image.height());
        };
        const auto closed = darkPixels();
        // The arrow is checked while the menu is open, so checking it by hand gives the open look
        // without the pop-up.
        arrow->setChecked(true);
        const auto open = darkPixels();
        // Fewer than a tenth of the pixels may be dark: of 900, 89 pass and 90 fail.
        QVERIFY2(open.first * 10 < open.second, qPrintable(QStringLiteral("%1 of %2 pixels dark").arg(open.first).arg(open.second)));
        QVERIFY2(closed.first * 10 < closed.second, qPrintable(QStringLiteral("%1 of %2 pixels dark").arg(closed.first).arg(closed.second)));
        arrow->setChecked(false);
    }

    void removeButtonWhileFocusedWithText()
    {
        Form form;
        DropEditor* editor = form.editor;
        editor->setRemoveEnabled(true);
        QSignalSpy removed(editor, &DropEditor::removeClicked);
        editor->lineEdit()->setFocus();
        QTRY_VERIFY(editor->lineEdit()->hasFocus());
        // Focus alone does not bring the button out; the field needs text as well.
        QVERIFY(Find::child<QPushButton>(editor, QStringLiteral("pushButtonRemove"))->isHidden());
        QTest::keyClicks(editor->lineEdit(), QStringLiteral("ab"));
        QVERIFY(!Find::child<QPushButton>(editor, QStringLiteral("pushButtonRemove"))->isHidden());
        QVERIFY(editor->frameStyleSheet().contains(QStringLiteral("rgba(8, 148, 247, 1)")));
        // One click empties the field, emits once and leaves the focus in the field. With no text
        // left, the button hides again.
        QTest::mouseClick(Find::child<QPushButton>(editor, QStringLiteral("pushButtonRemove")), Qt::LeftButton);
        QCOMPARE(editor->text(), QString());
        QCOMPARE(removed.count(), 1);
        QVERIFY(editor->lineEdit()->hasFocus());
        QVERIFY(Find::child<QPushButton>(editor, QStringLiteral("pushButtonRemove"))->isHidden());

        // Puts text back, so that the button hiding afterwards is due to the lost focus and not to
        // an empty field.
        QTest::keyClicks(editor->lineEdit(), QStringLiteral("c"));
        form.other->setFocus();
        QTRY_VERIFY(form.other->hasFocus());
        QVERIFY(Find::child<QPushButton>(editor, QStringLiteral("pushButtonRemove"))->isHidden());
        QVERIFY(editor->frameStyleSheet().contains(QStringLiteral("rgba(142,152,180,0.5000)")));
    }

    void delayedTextSignal()
    {
        DropEditor editor;
        editor.setDelayedTextSignal(true);
        QCOMPARE(editor.delayTimer().interval(), 500);
        QSignalSpy typed(&editor, &DropEditor::dropEditTextChanged);
        QSignalSpy delayed(&editor, &DropEditor::dropEditDelayTextChanged);
        QTest::keyClicks(editor.lineEdit(), QStringLiteral("abcde"));
        // The plain signal comes once per keystroke, five for "abcde", while the delayed one has
        // not fired yet.
        QCOMPARE(typed.count(), 5);
        QCOMPARE(typed.last().first().toString(), QStringLiteral("abcde"));
        QCOMPARE(delayed.count(), 0);
        QVERIFY(editor.delayTimer().isActive());
        QVERIFY(delayed.wait(TestWaits::kEventMs));
        // Five keystrokes end in a single delayed signal, and the timer then stops instead of
        // repeating.
        QCOMPARE(delayed.count(), 1);
        QVERIFY(!editor.delayTimer().isActive());
        // A programmatic clear counts as a change too.
        editor.clear();
        QVERIFY(delayed.wait(TestWaits::kEventMs));
        QCOMPARE(delayed.count(), 2);
        // Return is not the editor's business: it emits nothing and the delay keeps running.
        QSignalSpy enter(&editor, &DropEditor::enterPressed);
        QTest::keyClicks(editor.lineEdit(), QStringLiteral("x"));
        QTest::keyClick(editor.lineEdit(), Qt::Key_Return);
        QCOMPARE(enter.count(), 0);
        QVERIFY(editor.delayTimer().isActive());
    }

    void noDelayedSignalWithoutTheFlag()
    {
        DropEditor editor;
        QSignalSpy delayed(&editor, &DropEditor::dropEditDelayTextChanged);
        QTest::keyClicks(editor.lineEdit(), QStringLiteral("abc"));
        QVERIFY(!editor.delayTimer().isActive());
        // 800 ms exceeds the 500 ms interval, so a wrongly started delay would fire within the
        // wait. A passing run always takes the full 800 ms.
        QVERIFY(!delayed.wait(800));
    }

    void groupedMeetingNumber()
    {
        DropEditor editor;
        // The limit of 13 counts the blanks: 11 digits plus the two separators of the 3-4-4
        // grouping.
        editor.lineEdit()->setLengthLimit(true, 13);
        editor.setText(QStringLiteral("12345678901"));
        QCOMPARE(editor.lineEdit()->text(), QStringLiteral("123 4567 8901"));
        // The blanks exist in the field alone; text() and inputText() both return the bare digits.
        QCOMPARE(editor.text(), QStringLiteral("12345678901"));
        QCOMPARE(editor.inputText(), QStringLiteral("12345678901"));
        // Without grouping the blanks stay.
        DropEditor plain;
        plain.setText(QStringLiteral("a b"));
        QCOMPARE(plain.text(), QStringLiteral("a b"));
    }

    void counterShowsLengthAndMaximum()
    {
        DropEditor editor;
        editor.lineEdit()->setMaxLength(20);
        QTest::keyClicks(editor.lineEdit(), QStringLiteral("ab"));
        // Switched on after typing, so the counter must pick up the text already there and not
        // just later changes.
        editor.setCountVisible(true);
        QCOMPARE(editor.countText(), QStringLiteral("2/20"));
        QTest::keyClicks(editor.lineEdit(), QStringLiteral(" c"));
        // The blank counts too: "ab c" is four characters.
        QCOMPARE(editor.countText(), QStringLiteral("4/20"));
    }

    void eyeTogglesEchoAndKeepsFocus()
    {
        Form form;
        DropEditor* editor = form.editor;
        editor->usePasswordStyle();
        QCOMPARE(editor->lineEdit()->echoMode(), QLineEdit::Password);
        // The eye is checked while the text is masked and unchecked while it is readable.
        QVERIFY(Find::child<QPushButton>(editor, QStringLiteral("pushButtonEye"))->isChecked());
        QVERIFY(!Find::child<QPushButton>(editor, QStringLiteral("pushButtonEye"))->isHidden());
        // Moves the focus away first; otherwise the check that the eye returns it to the field
        // would prove nothing.
        form.other->setFocus();
        QTRY_VERIFY(form.other->hasFocus());
        QTest::mouseClick(Find::child<QPushButton>(editor, QStringLiteral("pushButtonEye")), Qt::LeftButton);
        QCOMPARE(editor->lineEdit()->echoMode(), QLineEdit::Normal);
        QVERIFY(!Find::child<QPushButton>(editor, QStringLiteral("pushButtonEye"))->isChecked());
        QTRY_VERIFY(editor->lineEdit()->hasFocus());
        QTest::mouseClick(Find::child<QPushButton>(editor, QStringLiteral("pushButtonEye")), Qt::LeftButton);
        QCOMPARE(editor->lineEdit()->echoMode(), QLineEdit::Password);
        editor->setEyeEnabled(false);
        QVERIFY(Find::child<QPushButton>(editor, QStringLiteral("pushButtonEye"))->isHidden());
    }

    void borderlessFrameStaysBorderless()
    {
        DropEditor editor;
        editor.removeBorder();
        QCOMPARE(editor.frameStyleSheet(), QString());
        // Focus and hover are events on which the frame might be restyled; after removeBorder none
        // of them may bring a style sheet back.
        sendEvent(editor.lineEdit(), QEvent::FocusIn);
        // Looked up by object name, so renaming the frame makes the QVERIFY below fail instead of
        // passing null to sendEvent.
        QWidget* frame = editor.findChild<QWidget*>(QStringLiteral("widgetP"));
        QVERIFY(frame);
        sendEvent(frame, QEvent::Enter);
        sendEvent(frame, QEvent::Leave);
        QCOMPARE(editor.frameStyleSheet(), QString());
    }

    void dropListMode()
    {
        DropEditor editor;
        for (const char* text : {"a", "b", "c"})
            editor.addMenuText(QString::fromLatin1(text));
        // Outside drop-list mode only the menu follows.
        QSignalSpy changed(&editor, &DropEditor::currentItemChanged);
        editor.setCurrentIndex(1, false);
        QCOMPARE(editor.currentIndex(), 1);
        QCOMPARE(changed.count(), 0);

        editor.useDropListStyle();
        // In this mode a text button takes the place of the line edit, and the arrow is shown
        // without a setArrowVisible call.
        QVERIFY(!Find::child<QPushButton>(&editor, QStringLiteral("pushButtonText"))->isHidden());
        QVERIFY(editor.lineEdit()->isHidden());
        QVERIFY(!Find::child<QPushButton>(&editor, QStringLiteral("pushButtonArrow"))->isHidden());
        auto* row = qobject_cast<ItemString*>(
            editor.dropMenu()->listWidget()->itemWidget(editor.dropMenu()->listWidget()->item(2)));
        // The menu is never opened here; the click goes straight to the third row's button and
        // still has to reach the editor through the menu.
        QTest::mouseClick(row->button(), Qt::LeftButton);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toInt(), 2);
        QCOMPARE(Find::child<QPushButton>(&editor, QStringLiteral("pushButtonText"))->text(), QStringLiteral("c"));
        editor.setCurrentIndex(0, true);
        // Choosing from code updates the shown text to "a" but emits nothing, so the count stays
        // at the one from the click.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(Find::child<QPushButton>(&editor, QStringLiteral("pushButtonText"))->text(), QStringLiteral("a"));
    }
};

// Focus, timers and pop-ups need the QApplication and event loop that this macro sets up.
QTEST_MAIN(TstKitDropEditor)
#include "tst_kitdropeditor.moc"
