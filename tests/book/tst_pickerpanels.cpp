// The contact picker's first level and empty panel, and the one-line name dialog under keyboard and
// mouse input.
#include "Book/ContactInputBtn.h"
#include "Book/ContactMultiSelectEmpty.h"
#include "Book/ContactMultiSelectFirst.h"
#include "DataCenter.h"
#include "Tools/widgets/ButtonWithIcon.h"
#include "Tools/widgets/CLineEdit.h"
#include "Find.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

// Sends clicks and key presses to the picker's panels and the name dialog, then checks what is
// visible and which signals come out. Slots with a matching _data slot run once per table row and
// read its columns back by name through QFETCH. The two panel tests keep their widget on the
// stack. The dialog tests get theirs from openDialog and watch it through a QPointer, because the
// dialog is deleted once closed; each waits for that pointer to turn null before it returns.
class TstPickerPanels : public QObject
{
    Q_OBJECT

    static QPointer<ContactInputBtn> openDialog(const QString& text)
    {
        // On the heap and without a parent, since closing deletes it; a dialog on the stack would
        // be destroyed twice.
        auto* dialog = new ContactInputBtn;
        dialog->setTexts(QStringLiteral("新建群组"), text);
        dialog->show();
        dialog->activateWindow();
        // Plain setFocus does not select the text, so keys typed next add to the starting text
        // instead of replacing it.
        dialog->lineEdit()->setFocus();
        return dialog;
    }

    static QPushButton* button(QWidget* dialog, const char* name) { return dialog->findChild<QPushButton*>(name); }

private slots:
    void entries_data()
    {
        QTest::addColumn<QVector<int>>("codes");
        // Must be in ascending order: entries() collects the visible indexes from 0 up and
        // compares the lists element by element.
        QTest::addColumn<QList<int>>("shown"); // entry indexes 0..4
        QTest::addColumn<bool>("enterpriseTitle");

        // Codes 0 and 1 each stand for a group of entries, while 2 to 6 pick the single entry at
        // code minus 2, so code 4 shows entry 2. The title is expected whenever one of entries 2
        // to 4 is shown.
        QTest::newRow("0: both personal entries") << QVector<int>{0} << QList<int>{0, 1} << false;
        QTest::newRow("1: the enterprise section") << QVector<int>{1} << QList<int>{2, 3, 4} << true;
        QTest::newRow("2: frequent contacts") << QVector<int>{2} << QList<int>{0} << false;
        QTest::newRow("3: personal groups") << QVector<int>{3} << QList<int>{1} << false;
        QTest::newRow("4: my company") << QVector<int>{4} << QList<int>{2} << true;
        QTest::newRow("5: my department") << QVector<int>{5} << QList<int>{3} << true;
        QTest::newRow("6: enterprise groups") << QVector<int>{6} << QList<int>{4} << true;
        QTest::newRow("{2, 6}") << QVector<int>{2, 6} << QList<int>{0, 4} << true;
        QTest::newRow("{0, 1}: everything") << QVector<int>{0, 1} << QList<int>{0, 1, 2, 3, 4} << true;
        QTest::newRow("empty: blank") << QVector<int>{} << QList<int>{} << false;
        QTest::newRow("unknown code: blank") << QVector<int>{7} << QList<int>{} << false;
    }

    void entries()
    {
        QFETCH(QVector<int>, codes);
        QFETCH(QList<int>, shown);
        QFETCH(bool, enterpriseTitle);
        ContactMultiSelectFirst first;
        first.show();
        // The panel is shown first because isVisible is false for every child of a hidden parent,
        // which would make this check pass for nothing.
        for (int i = 0; i < 5; ++i)
            QVERIFY(!first.entry(i)->isVisible());
        // {0, 1} turns on all five entries, so the next call has to hide entries as well as show
        // them.
        first.setEntries({0, 1}); // the previous choice does not linger
        first.setEntries(codes);
        QList<int> visible;
        for (int i = 0; i < 5; ++i) {
            if (first.entry(i)->isVisible())
                visible << i;
        }
        QCOMPARE(visible, shown);
        QCOMPARE(first.findChild<QLabel*>("label")->isVisible(), enterpriseTitle);

        QSignalSpy spy(&first, &ContactMultiSelectFirst::selectBtnClickSignal);
        for (int i : shown)
            QTest::mouseClick(first.entry(i), Qt::LeftButton);
        QList<int> reported;
        for (const QList<QVariant>& call : spy)
            reported << call.at(0).toInt();
        // The signal carries the entry's index, not the code that showed it: the row for code 6
        // reports 4. Comparing whole lists also proves one signal per click.
        QCOMPARE(reported, shown);
    }

    void emptyPanel()
    {
        ContactMultiSelectEmpty empty;
        empty.show();
        auto* add = empty.findChild<QPushButton*>("pushButton");
        QCOMPARE(empty.text(), QStringLiteral("搜索无结果"));
        QVERIFY(!add->isVisible());
        empty.setText(QStringLiteral("暂无联系人"));
        QCOMPARE(empty.text(), QStringLiteral("暂无联系人"));
        QVERIFY(!add->isVisible());
        // Showing the panel a second time must not bring the button up either.
        empty.hide();
        empty.show();
        QVERIFY(!add->isVisible());
    }

    void enabling_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("clear"); // the clear button pressed at the end
        QTest::addColumn<bool>("enabled");

        QTest::newRow("empty start") << "" << "" << false << false;
        QTest::newRow("one character typed") << "" << "a" << false << true;
        QTest::newRow("blanks count as text") << "" << "  " << false << true;
        QTest::newRow("starting text") << "同事" << "" << false << true;
        QTest::newRow("cleared with the clear button") << "同事" << "x" << true << false;
    }

    void enabling()
    {
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(bool, clear);
        QFETCH(bool, enabled);
        QPointer<ContactInputBtn> dialog = openDialog(start);
        // An empty string sends no keys, so those rows check the state the starting text alone
        // gives.
        QTest::keyClicks(dialog->lineEdit(), typed);
        if (clear) {
            auto* edit = qobject_cast<CLineEdit*>(dialog->lineEdit());
            QTRY_VERIFY(Find::child<QToolButton>(edit, QStringLiteral("lineEditClear"))->isVisible());
            QTest::mouseClick(Find::child<QToolButton>(edit, QStringLiteral("lineEditClear")), Qt::LeftButton);
            QVERIFY(edit->text().isEmpty());
        }
        QCOMPARE(button(dialog, "btn_ok")->isEnabled(), enabled);
        dialog->close();
        QTRY_VERIFY(dialog.isNull());
    }

    void returnOnEmptyFieldDoesNothing()
    {
        QPointer<ContactInputBtn> dialog = openDialog(QString());
        QSignalSpy right(dialog.data(), &ContactInputBtn::rightBtnSignal);
        QSignalSpy left(dialog.data(), &ContactInputBtn::leftBtnSignal);
        QTest::keyClick(dialog->lineEdit(), Qt::Key_Return);
        QTest::keyClick(dialog->lineEdit(), Qt::Key_Enter);
        // A closed dialog would still be waiting for its deferred delete and the pointer would not
        // yet be null. Delivering those deletes now makes the next check meaningful.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(right.count() + left.count(), 0);

        // The same dialog accepts Return once it holds text, so the earlier keys left it working.
        QTest::keyClicks(dialog->lineEdit(), QStringLiteral(" team A "));
        QTest::keyClick(dialog->lineEdit(), Qt::Key_Return);
        QCOMPARE(right.count(), 1);
        QCOMPARE(right.at(0).at(0).toString(), QStringLiteral(" team A ")); // not trimmed
        QTRY_VERIFY(dialog.isNull());
    }

    void buttons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("delivered");
        QTest::addColumn<bool>("rightSignal");
        QTest::newRow("cancel delivers the current text") << "btn_cancel" << "旧名字 2" << false;
        QTest::newRow("OK delivers the current text") << "btn_ok" << "旧名字 2" << true;
    }

    void buttons()
    {
        QFETCH(QString, button);
        QFETCH(QString, delivered);
        QFETCH(bool, rightSignal);
        QPointer<ContactInputBtn> dialog = openDialog(QStringLiteral("旧名字"));
        QSignalSpy right(dialog.data(), &ContactInputBtn::rightBtnSignal);
        QSignalSpy left(dialog.data(), &ContactInputBtn::leftBtnSignal);
        QTest::keyClicks(dialog->lineEdit(), QStringLiteral(" 2"));
        // The fetched column named button hides the helper of that name, hence this->.
        QTest::mouseClick(this->button(dialog, button.toLatin1().constData()), Qt::LeftButton);
        QSignalSpy& fired = rightSignal ? right : left;
        QCOMPARE(fired.count(), 1);
        QCOMPARE(fired.at(0).at(0).toString(), delivered);
        // With one signal already counted in the expected spy, a total of one proves the other
        // stayed silent.
        QCOMPARE(right.count() + left.count(), 1);
        QTRY_VERIFY(dialog.isNull()); // deleted on close
    }

    void closedWithoutSignal_data()
    {
        QTest::addColumn<bool>("logout");
        QTest::newRow("Escape") << false;
        QTest::newRow("logout") << true;
    }

    void closedWithoutSignal()
    {
        QFETCH(bool, logout);
        QPointer<ContactInputBtn> dialog = openDialog(QStringLiteral("名字"));
        QSignalSpy right(dialog.data(), &ContactInputBtn::rightBtnSignal);
        QSignalSpy left(dialog.data(), &ContactInputBtn::leftBtnSignal);
        // Logout arrives through a signal of the shared DataCenter, Escape as a key sent to the
        // line edit inside the dialog.
        if (logout)
            emit DataCenter::instance()->logoutClosePopWindow();
        else
            QTest::keyClick(dialog->lineEdit(), Qt::Key_Escape);
        QTRY_VERIFY(dialog.isNull());
        // The spies keep their own records, so they can be read after the dialog is gone and
        // include anything sent while it closed.
        QCOMPARE(right.count() + left.count(), 0);
    }
};

QTEST_MAIN(TstPickerPanels)
#include "tst_pickerpanels.moc"
