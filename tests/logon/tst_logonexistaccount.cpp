// The existing-account prompt: each button reports once, before the prompt hides; while it shows, the
// page's controls under it get no clicks; a second showing looks like the first.
#include "Logon/LogonExistAccount.h"
#include "TestEnv.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Checks LogonExistAccount as an overlay on a small page of three controls. Page and prompt are
// built once and shared by the tests, so later showings really are repeated ones, and the third
// row of buttons() runs the first row again on that used prompt. showPrompt() covers the page and
// compares the texts, then clickAt() sends the mouse through the page's window, so the stacking
// order decides which widget hears it.
class TstLogonExistAccount : public QObject
{
    Q_OBJECT
private:
    // Owns the page; the prompt and the controls are its children, so the raw pointers below end
    // with it in cleanupTestCase().
    std::unique_ptr<QWidget> m_page;
    LogonExistAccount* m_prompt = nullptr;
    QPushButton* m_back = nullptr;
    QLineEdit* m_field = nullptr;
    QPushButton* m_register = nullptr;

    QPushButton* promptButton(const char* name) { return m_prompt->findChild<QPushButton*>(QLatin1String(name)); }

    void showPrompt()
    {
        // The prompt takes the page's whole rectangle, because a control left uncovered would
        // still get its clicks.
        m_prompt->setGeometry(m_page->rect());
        m_prompt->show();
        m_prompt->raise();
        QVERIFY(m_prompt->isVisible());
        QCOMPARE(m_prompt->findChild<QLabel*>(QStringLiteral("label"))->text(), QStringLiteral("您已是注册用户，请直接登录"));
        QCOMPARE(promptButton("btn_cancel")->text(), QStringLiteral("取消"));
        QCOMPARE(promptButton("btn_ok")->text(), QStringLiteral("立即登录"));
    }

    // A click where the window system would deliver it: to whatever is on top at that point.
    void clickAt(QWidget* target)
    {
        // The centre is translated into page coordinates: m_back at (10, 10), 32 by 32, has its
        // own centre at (15, 15) and is clicked at (25, 25).
        const QPoint at = target->mapTo(m_page.get(), target->rect().center());
        // The event goes to the window, not to the widget: a click sent straight to the target
        // would reach it even when the prompt covers it.
        QTest::mouseClick(m_page->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    }

private slots:
    void initTestCase()
    {
        TestEnv::prepare();
        m_page = std::make_unique<QWidget>();
        m_page->resize(380, 640);
        m_back = new QPushButton(QStringLiteral("back"), m_page.get());
        m_back->setGeometry(10, 10, 32, 32);
        m_field = new QLineEdit(m_page.get());
        m_field->setGeometry(40, 200, 300, 40);
        m_register = new QPushButton(QStringLiteral("注册"), m_page.get());
        m_register->setGeometry(24, 560, 332, 48);
        m_prompt = new LogonExistAccount(m_page.get());
        // Hidden before the page is shown, since showing a parent also shows children that were
        // not hidden explicitly.
        m_prompt->hide();
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    }

    void cleanupTestCase() { m_page.reset(); }

    void buttons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("login");
        QTest::newRow("立即登录") << QStringLiteral("btn_ok") << true;
        QTest::newRow("取消") << QStringLiteral("btn_cancel") << false;
        QTest::newRow("立即登录 again") << QStringLiteral("btn_ok") << true;
    }

    void buttons()
    {
        QFETCH(QString, button);
        QFETCH(bool, login);
        showPrompt();
        QList<bool> visibleWhenHeard;
        QList<bool> choices;
        // Noting the visibility inside the handler is what proves the order: the signal comes
        // first, the hiding after it.
        auto c = connect(m_prompt, &LogonExistAccount::loginEvent, this, [&](bool chosen) {
            choices << chosen;
            visibleWhenHeard << m_prompt->isVisible();
        });
        clickAt(promptButton(qPrintable(button)));
        // The handler refers to this method's local lists and the prompt outlives them, so it must
        // be disconnected before the method returns.
        disconnect(c);
        QCOMPARE(choices, QList<bool>{login});
        QCOMPARE(visibleWhenHeard, QList<bool>{true});
        QVERIFY(!m_prompt->isVisible());
    }

    void pageBelowGetsNoClicks()
    {
        QSignalSpy back(m_back, &QPushButton::clicked);
        QSignalSpy reg(m_register, &QPushButton::clicked);
        QSignalSpy choices(m_prompt, &LogonExistAccount::loginEvent);
        // Keeps the line edit from starting out with the focus, which would spoil the check
        // further down.
        m_page->setFocus();
        showPrompt();
        clickAt(m_back);
        clickAt(m_field);
        clickAt(m_register);
        QCOMPARE(back.size(), 0);
        QCOMPARE(reg.size(), 0);
        // The line edit has no clicked signal to spy on; a click that reached it would show as
        // focus.
        QVERIFY(!m_field->hasFocus());
        QCOMPARE(choices.size(), 0);
        QVERIFY(m_prompt->isVisible());
        // Once it is gone the same clicks arrive.
        clickAt(promptButton("btn_cancel"));
        clickAt(m_back);
        // The same point now works, so the earlier silence came from the prompt and not from a
        // click that missed.
        QCOMPARE(back.size(), 1);
    }
};

QTEST_MAIN(TstLogonExistAccount)
#include "tst_logonexistaccount.moc"
