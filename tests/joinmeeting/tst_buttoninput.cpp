// The meeting-password prompt as a user meets it: typed with QTest, clicked, confirmed with the keyboard.
#include "TestEnv.h"
#include "Tools/widgets/ButtonInput.h"
#include "Tools/widgets/DropEditor.h"
#include "Tools/widgets/NumberLineEdit.h"
#include "translation/LanguageSetup.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

namespace {

struct Prompt
{
    QPointer<ButtonInput> dialog = new ButtonInput;
    QLineEdit* field() const { return dialog->findChild<DropEditor*>(QStringLiteral("input2"))->lineEdit(); }
    QPushButton* ok() const { return dialog->findChild<QPushButton*>(QStringLiteral("ok")); }
    QPushButton* cancel() const { return dialog->findChild<QPushButton*>(QStringLiteral("cancel")); }
    QString title() const { return dialog->findChild<QLabel*>(QStringLiteral("tips"))->text(); }

    // As the controller opens it: title only, close-on-confirm off, digits only.
    void openAsPasswordPrompt(bool closeOnConfirm = false)
    {
        dialog->setTexts(QStringLiteral("会议密码"), QString(), QString(), QString(), QString(), QString(), closeOnConfirm);
        dialog->setDigitsOnly(true);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
    }
    ~Prompt() { delete dialog.data(); }
};

} // namespace

class TstButtonInput : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::prepare(); }

    void opensEmptyAndUnfocused()
    {
        Prompt p;
        p.openAsPasswordPrompt();
        QCOMPARE(p.title(), QStringLiteral("会议密码"));
        QVERIFY(!p.ok()->isEnabled());
        QVERIFY(p.dialog->focusWidget() != p.field());
        QCOMPARE(p.field()->echoMode(), QLineEdit::Password);
        QCOMPARE(p.field()->placeholderText(), QStringLiteral("请输入4-16位数字密码"));
        QCOMPARE(p.dialog->size(), QSize(248, 166));
        QVERIFY(p.dialog->testAttribute(Qt::WA_DeleteOnClose));
    }

    // The placeholder shows whole in every language: the prompt keeps its 248 x 166 where it fits and
    // widens by no more than what its field lacks where it does not (the English one is longer).
    void placeholderShownWhole_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::newRow("simplified Chinese") << "CN";
        QTest::newRow("English") << "US";
        QTest::newRow("traditional Chinese") << "TC";
    }
    void placeholderShownWhole()
    {
        QFETCH(QString, setting);
        LanguageSetup::registerCatalogues();
        QTranslator translator;
        QVERIFY(translator.load(LanguageSetup(setting).catalogPath()));
        QCoreApplication::installTranslator(&translator);
        Prompt p;
        p.openAsPasswordPrompt();
        QCoreApplication::removeTranslator(&translator);
        auto* field = qobject_cast<NumberLineEdit*>(p.field());
        // Drawn as the line edit draws it: elided to its text area.
        const QFontMetrics metrics = field->fontMetrics();
        const int room = field->textArea().width();
        QCOMPARE(metrics.elidedText(field->placeholderText(), Qt::ElideRight, room), field->placeholderText());
        QCOMPARE(p.dialog->height(), 166);
        QVERIFY(p.dialog->width() >= 248);
        if (p.dialog->width() > 248) // a pixel less would cut it
            QVERIFY(metrics.elidedText(field->placeholderText(), Qt::ElideRight, room - 1) != field->placeholderText());
    }

    void okFollowsTheText()
    {
        Prompt p;
        p.openAsPasswordPrompt();
        p.field()->setFocus();
        QTest::keyClicks(p.field(), QStringLiteral("7"));
        QVERIFY(p.ok()->isEnabled());
        QTest::keyClick(p.field(), Qt::Key_Backspace);
        QVERIFY(!p.ok()->isEnabled());
        QVERIFY(p.dialog->focusWidget() != p.field());
    }

    void digitsOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("letters and punctuation") << "1a2-3 .x4" << "1234";
        QTest::newRow("seventeenth digit refused") << "12345678901234567" << "1234567890123456";
        QTest::newRow("full-width digits refused") << QStringLiteral("１２3") << "3";
    }

    void digitsOnly()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        Prompt p;
        p.openAsPasswordPrompt();
        for (const QChar c : typed) {
            if (c.unicode() < 128) {
                QTest::keyClick(p.field(), c.toLatin1());
            } else {
                // QTest knows only ASCII keys: a wide character comes as text of an unknown key.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(p.field(), &press);
            }
        }
        QCOMPARE(p.field()->text(), kept);
    }

    // Three digits are passed on although the placeholder asks for four; with close-on-confirm off the
    // prompt waits for its owner, with it on it closes and goes.
    void confirm_data()
    {
        QTest::addColumn<bool>("closeOnConfirm");
        QTest::addColumn<bool>("byReturn");
        QTest::newRow("click, stays") << false << false;
        QTest::newRow("return, stays") << false << true;
        QTest::newRow("click, closes") << true << false;
        QTest::newRow("enter key, closes") << true << true;
    }

    void confirm()
    {
        QFETCH(bool, closeOnConfirm);
        QFETCH(bool, byReturn);
        Prompt p;
        p.openAsPasswordPrompt(closeOnConfirm);
        QSignalSpy right(p.dialog.data(), &ButtonInput::rightBtnSignal);
        QSignalSpy left(p.dialog.data(), &ButtonInput::leftBtnSignal);
        QTest::keyClicks(p.field(), QStringLiteral("135"));
        if (byReturn)
            QTest::keyClick(p.field(), closeOnConfirm ? Qt::Key_Enter : Qt::Key_Return);
        else
            QTest::mouseClick(p.ok(), Qt::LeftButton);
        QCOMPARE(right.count(), 1);
        QCOMPARE(right.at(0).at(0).toString(), QStringLiteral("135"));
        QCOMPARE(left.count(), 0);
        if (closeOnConfirm) {
            QTRY_VERIFY(p.dialog.isNull());
        } else {
            QTest::qWait(20);
            QVERIFY(p.dialog && p.dialog->isVisible());
        }
    }

    void returnOnEmptyDoesNothing()
    {
        Prompt p;
        p.openAsPasswordPrompt(true);
        QSignalSpy right(p.dialog.data(), &ButtonInput::rightBtnSignal);
        QTest::keyClick(p.dialog, Qt::Key_Return);
        QTest::keyClick(p.field(), Qt::Key_Enter);
        QTest::qWait(20);
        QCOMPARE(right.count(), 0);
        QVERIFY(p.dialog && p.dialog->isVisible());
    }

    void cancelAndEscape_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("cancel button") << false;
        QTest::newRow("escape") << true;
    }

    // "取消" hands the text over and closes; Esc closes without a word. Either way the prompt goes.
    void cancelAndEscape()
    {
        QFETCH(bool, escape);
        Prompt p;
        p.openAsPasswordPrompt();
        QSignalSpy right(p.dialog.data(), &ButtonInput::rightBtnSignal);
        QSignalSpy left(p.dialog.data(), &ButtonInput::leftBtnSignal);
        QTest::keyClicks(p.field(), QStringLiteral("42"));
        if (escape)
            QTest::keyClick(p.field(), Qt::Key_Escape);
        else
            QTest::mouseClick(p.cancel(), Qt::LeftButton);
        QCOMPARE(left.count(), escape ? 0 : 1);
        if (!escape)
            QCOMPARE(left.at(0).at(0).toString(), QStringLiteral("42"));
        QCOMPARE(right.count(), 0);
        QTRY_VERIFY(p.dialog.isNull());
    }

    // Empty texts leave their items; others replace them. Blanks count as text for the button.
    void setTextsReplacesOnlyGivenItems()
    {
        Prompt p;
        p.dialog->setTexts(QString(), QStringLiteral(" "), QStringLiteral("返回"), QString(), QString(),
                           QStringLiteral("color: red;"), false);
        QCOMPARE(p.title(), QString());
        QCOMPARE(p.cancel()->text(), QStringLiteral("返回"));
        QCOMPARE(p.ok()->text(), QStringLiteral("确定"));
        QCOMPARE(p.ok()->styleSheet(), QStringLiteral("color: red;"));
        QVERIFY(p.ok()->isEnabled());
        // Confirming blanks is passed on but never closes the prompt.
        p.dialog->setTexts(QString(), QString(), QString(), QString(), QString(), QString(), true);
        QSignalSpy right(p.dialog.data(), &ButtonInput::rightBtnSignal);
        p.dialog->show();
        QTest::mouseClick(p.ok(), Qt::LeftButton);
        QCOMPARE(right.count(), 1);
        QTest::qWait(20);
        QVERIFY(p.dialog && p.dialog->isVisible());
    }
};

QTEST_MAIN(TstButtonInput)
#include "tst_buttoninput.moc"
