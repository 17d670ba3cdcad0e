// The more-methods page: which rows each mode shows, the codes of rows, left icons and arrows, the back
// button by mode, the double-click guard and the hover styles of the rows.
#include "Logon/LoginMethodMore.h"
#include "AppLog.h"
#include "TestEnv.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>

namespace {
// These must match the page's style sheets character for character, because QCOMPARE compares
// whole strings. The spacing inside rgba() differs between the two and counts.
const QString kNormal = QStringLiteral("QWidget{background-color: rgba(242, 245, 250, 1);border-radius: 8px;}");
const QString kHover = QStringLiteral("QWidget{background-color: rgba(142,152,180,0.25);border-radius: 8px;}");

// Turns each recorded emission into its first argument, in order of emission. Comparing the
// resulting list checks the number of signals, their codes and their order in one go; an empty
// list means nothing was emitted.
QList<int> codes(const QSignalSpy& spy)
{
    QList<int> out;
    for (const QList<QVariant>& args : spy)
        out << args.at(0).toInt();
    return out;
}
}

// Every test, and every data row of it, runs on a page of its own, so a mode or a running guard
// never carries over. Only the application log spans the whole run.
class TstLoginMethodMore : public QObject
{
    Q_OBJECT
private:
    // Built in init() and destroyed in cleanup(). Pointers got from child() are valid only within
    // one test function.
    std::unique_ptr<LoginMethodMore> m_page;

    // Finds a descendant by object name and type, and gives null if either does not match. Callers
    // use the result unchecked, so the names must be the page's object names.
    template <typename T = QWidget>
    T* child(const char* name) { return m_page->findChild<T*>(QLatin1String(name)); }

private slots:
    void initTestCase()
    {
        TestEnv::prepare();
        AppLog::open();
    }

    void init()
    {
        m_page = std::make_unique<LoginMethodMore>();
        m_page->show();
        // The tests ask isVisible() and send mouse input, both of which need a window that is
        // really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    }

    void cleanup() { m_page.reset(); }

    void texts()
    {
        QCOMPARE(child<QLabel>("label")->text(), QStringLiteral("更多登录方式"));
        QCOMPARE(child<QLabel>("label_qrcode")->text(), QStringLiteral("扫码登录"));
        QCOMPARE(child<QLabel>("label_sim")->text(), QStringLiteral("SIM登录"));
        QCOMPARE(child<QLabel>("label_smscode")->text(), QStringLiteral("验证码登录"));
        // Qt Test runs the slots in the order of declaration, so only one page has been shown by
        // now. Nothing here clears the log between tests, so a test placed above this one could
        // raise the count.
        QCOMPARE(AppLog::count(QStringLiteral("[window switch]登录更多界面展示")), 1);
    }

    void setModeShowsRows_data()
    {
        // A mode set before the one under test; -1 stands for none, leaving the page as
        // constructed.
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("simShown");
        QTest::addColumn<bool>("smsShown");
        QTest::newRow("fresh page, mode 0") << -1 << 0 << true << true;
        QTest::newRow("opened by the SMS page") << -1 << 1 << true << false;
        QTest::newRow("opened by the SIM page") << -1 << 2 << false << true;
        // Changing from one mode to the other must bring back the row hidden before as well as
        // hide the new one: 1 hides the SMS row, then 2 shows it again and hides the SIM row.
        QTest::newRow("SIM page after SMS page") << 1 << 2 << false << true;
        QTest::newRow("SMS page after SIM page") << 2 << 1 << true << false;
        // The value 7 is stored and returned by mode(), but the rows stay as mode 2 left them: SIM
        // hidden, SMS shown.
        QTest::newRow("another value keeps the rows") << 2 << 7 << false << true;
    }

    void setModeShowsRows()
    {
        QFETCH(int, before);
        QFETCH(int, mode);
        QFETCH(bool, simShown);
        QFETCH(bool, smsShown);
        if (before >= 0)
            m_page->setMode(before);
        m_page->setMode(mode);
        QCOMPARE(m_page->mode(), mode);
        QVERIFY(child("widget_qrcode")->isVisible());
        // isVisible() is also false when a parent is hidden. The page is shown in init(), so false
        // here means that the row itself is hidden.
        QCOMPARE(child("widget_sim")->isVisible(), simShown);
        QCOMPARE(child("widget_smscode")->isVisible(), smsShown);
    }

    void clicksGiveCodes_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("press"); // a press on a watched row or icon; else a click on an arrow
        QTest::addColumn<int>("code");
        QTest::newRow("QR row") << "widget_qrcode" << true << 1;
        QTest::newRow("QR icon") << "btn_qrcode_left" << true << 1;
        QTest::newRow("QR arrow") << "btn_qrcode_right" << false << 1;
        QTest::newRow("SMS row") << "widget_smscode" << true << 2;
        QTest::newRow("SMS icon") << "btn_smscode_left" << true << 2;
        QTest::newRow("SMS arrow") << "btn_smscode_right" << false << 2;
        QTest::newRow("SIM row") << "widget_sim" << true << 3;
        QTest::newRow("SIM icon") << "btn_sim_left" << true << 3;
        QTest::newRow("SIM arrow") << "btn_sim_right" << false << 3;
    }

    void clicksGiveCodes()
    {
        QFETCH(QString, target);
        QFETCH(bool, press);
        QFETCH(int, code);
        // A mode in which the row is shown.
        const int mode = code == 3 ? 1 : 2;
        // Code 3 gets mode 1, which hides only the SMS row; codes 1 and 2 get mode 2, which hides
        // only the SIM row.
        m_page->setMode(mode);
        QSignalSpy spy(m_page.get(), &LoginBasePage::pushButtonClicked);
        QWidget* widget = m_page->findChild<QWidget*>(target);
        QVERIFY(widget);
        // Right-button presses are no clicks.
        QTest::mousePress(widget, Qt::RightButton);
        // The left press follows at once, so this also shows that a right press does not start the
        // guard, which would swallow that press.
        QTest::mouseRelease(widget, Qt::RightButton);
        QCOMPARE(spy.count(), 0);
        // Rows and icons act on the press alone, with no release needed. An arrow is a push
        // button, which reports a click only on release, so it gets both.
        if (press)
            QTest::mousePress(widget, Qt::LeftButton);
        else
            QTest::mouseClick(widget, Qt::LeftButton);
        QCOMPARE(codes(spy), QList<int>{code});
        // A row action leaves the mode as it was, so back still returns to the opening page.
        QCOMPARE(m_page->mode(), mode);
    }

    void backByMode_data()
    {
        QTest::addColumn<int>("mode");
        // Back gives the code of the page that opened this one: mode 1 gives 2, mode 2 gives 3. In
        // mode 0 there is no such page, hence the empty list.
        QTest::addColumn<QList<int>>("emitted");
        QTest::newRow("never opened") << 0 << QList<int>{};
        QTest::newRow("from the SMS page") << 1 << QList<int>{2};
        QTest::newRow("from the SIM page") << 2 << QList<int>{3};
    }

    void backByMode()
    {
        QFETCH(int, mode);
        QFETCH(QList<int>, emitted);
        m_page->setMode(mode);
        // A row action in between does not change where back leads.
        QTest::mouseClick(child("btn_qrcode_right"), Qt::LeftButton);
        // Created after the arrow click, so that click's code 1 is not recorded. Back is clicked
        // right afterwards and must still answer, so the arrow's guard may not hold the back
        // button.
        QSignalSpy spy(m_page.get(), &LoginBasePage::pushButtonClicked);
        QTest::mouseClick(child("btn_back"), Qt::LeftButton);
        QCOMPARE(codes(spy), emitted);
        // Going back uses up the mode. This reset to 0 is what makes the second back silent.
        QCOMPARE(m_page->mode(), 0);
        // A second back (once the guard has ended) emits nothing.
        QTRY_VERIFY(child("btn_back")->isEnabled());
        // Without the wait above, a disabled button would ignore this click and the comparison
        // would hold whatever the mode was.
        QTest::mouseClick(child("btn_back"), Qt::LeftButton);
        QCOMPARE(codes(spy), emitted);
    }

    void doubleClicksEmitOnce_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("press");
        QTest::newRow("arrow") << "btn_sim_right" << false;
        QTest::newRow("row") << "widget_sim" << true;
        // Two different widgets of one row are hit, which shows that they share a single guard.
        QTest::newRow("icon then row") << "btn_sim_left" << true;
    }

    void doubleClicksEmitOnce()
    {
        QFETCH(QString, target);
        QFETCH(bool, press);
        QSignalSpy spy(m_page.get(), &LoginBasePage::pushButtonClicked);
        QWidget* first = m_page->findChild<QWidget*>(target);
        QWidget* second = target == QLatin1String("btn_sim_left") ? child("widget_sim") : first;
        auto hit = [press](QWidget* w) {
            if (press)
                QTest::mousePress(w, Qt::LeftButton);
            else
                QTest::mouseClick(w, Qt::LeftButton);
        };
        hit(first);
        // A tenth of a second later. No event is handled meanwhile, so however long the machine takes,
        // the guard is still on for the second hit.
        QThread::msleep(100);
        // The arrow is disabled even when the row or the icon was hit, so its enabled state serves
        // as the sign of the guard in all three data rows.
        QVERIFY(!child("btn_sim_right")->isEnabled());
        hit(second);
        // The spy keeps the whole history: one 3 after the first hit, still one after the hit at
        // 100 ms, and two once the guard has ended.
        QCOMPARE(codes(spy), QList<int>{3});
        QVERIFY(!child("btn_sim_right")->isEnabled());
        // After the guard's 500 ms a click counts again.
        QTRY_VERIFY(child("btn_sim_right")->isEnabled());
        hit(second);
        QCOMPARE(codes(spy), (QList<int>{3, 3}));
    }

    void hoverAndLeaveStyles_data()
    {
        // The watched widget receives the event, while the row is the one whose background must
        // change. An icon passes its hover on to its row.
        QTest::addColumn<QString>("watched");
        QTest::addColumn<QString>("row");
        QTest::newRow("QR row") << "widget_qrcode" << "widget_qrcode";
        QTest::newRow("QR icon") << "btn_qrcode_left" << "widget_qrcode";
        QTest::newRow("SIM row") << "widget_sim" << "widget_sim";
        QTest::newRow("SMS icon") << "btn_smscode_left" << "widget_smscode";
    }

    void hoverAndLeaveStyles()
    {
        QFETCH(QString, watched);
        QFETCH(QString, row);
        QWidget* target = m_page->findChild<QWidget*>(watched);
        QWidget* rowWidget = m_page->findChild<QWidget*>(row);
        // Something else left styled by hand is reset by the next enter.
        child<QLabel>("label_sim")->setStyleSheet(QStringLiteral("QLabel{color: red;}"));
        child<QPushButton>("btn_sim_right")->setStyleSheet(QStringLiteral("QPushButton{color: red;}"));
        // sendEvent() delivers at once and does not take ownership, so a local event is enough and
        // the styles can be compared on the next line, without moving a real pointer.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(target, &enter);
        QCOMPARE(rowWidget->styleSheet(), kHover);
        // Entering one row resets the labels and buttons of all three rows, not just its own; the
        // SIM widgets styled red above show this when the QR or SMS row is entered.
        for (const char* label : {"label_qrcode", "label_sim", "label_smscode"})
            QCOMPARE(child(label)->styleSheet(), QStringLiteral("QLabel{background-color: transparent;}"));
        for (const char* button : {"btn_qrcode_left", "btn_qrcode_right", "btn_sim_left", "btn_sim_right",
                                   "btn_smscode_left", "btn_smscode_right"})
            QCOMPARE(child(button)->styleSheet(), QStringLiteral("QPushButton{background-color: transparent;}"));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(target, &leave);
        QCOMPARE(rowWidget->styleSheet(), kNormal);
        // The other rows were not touched.
        for (const char* other : {"widget_qrcode", "widget_sim", "widget_smscode"}) {
            // The entered row was compared above. The others must hold the normal style even
            // though they never got a leave event.
            if (QLatin1String(other) != row)
                QCOMPARE(child(other)->styleSheet(), kNormal);
        }
    }
};

// Supplies main() with the application object that widgets need. The moc include below it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstLoginMethodMore)
#include "tst_loginmethodmore.moc"
