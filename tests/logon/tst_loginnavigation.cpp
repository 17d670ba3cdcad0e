// The login window's navigation with stand-in pages that record what the window asks of them: every
// (sending page, code) pair, pages made once, ignored codes, showMainPage and the close on code 6.
#include "Logon/LogOnBaseWidget.h"
#include "Logon/LoginBasePage.h"
#include "Logon/LoginMain.h"
#include "Logon/LoginPageCatalog.h"
#include "TestEnv.h"

#include <QGridLayout>
#include <QStackedWidget>
#include <QTest>

#include <algorithm>

namespace {

QStringList g_log;

// Records "<id>:<call> current=<id of the current page>" for each page operation and "<id>:created".
class StandInPage : public LoginBasePage
{
public:
    // The id is kept twice: m_id labels the page's own log lines, while the dynamic property lets
    // note() and currentId() read the id of whichever page is current through a plain QWidget
    // pointer.
    StandInPage(int id, QWidget* parent) : LoginBasePage(parent), m_id(id)
    {
        setProperty("pageId", id);
        g_log << QStringLiteral("%1:created").arg(id);
    }
    void resetPage() override { note(QStringLiteral("resetPage")); }
    void setMode(int mode) override { note(QStringLiteral("setMode(%1)").arg(mode)); }
    void startQrLogin() override { note(QStringLiteral("startQrLogin")); }
    // Stands for a click on the page. The tests check the outcome straight after this call without
    // running the event loop, so the window has to react synchronously.
    void send(int code) { emit pushButtonClicked(code); }

private:
    void note(const QString& call)
    {
        // The parent is looked up at each call because adding a page to a QStackedWidget reparents
        // it. The current id shows the order of steps: "2:resetPage current=0" means page 2 was
        // reset before the switch. Without a stack or a current page it is -1.
        auto* stack = qobject_cast<QStackedWidget*>(parentWidget());
        const QWidget* current = stack ? stack->currentWidget() : nullptr;
        g_log << QStringLiteral("%1:%2 current=%3").arg(m_id).arg(call).arg(current ? current->property("pageId").toInt() : -1);
    }
    int m_id;
};

// Ids and positions differ: there is no id 1, so id 3 has position 2.
QVector<LoginPageCatalog::Entry> standInEntries()
{
    QVector<LoginPageCatalog::Entry> entries;
    const int ids[] = {0, 2, 3, 4, 5};
    for (int i = 0; i < 5; ++i) {
        const int id = ids[i];
        // The id is captured by value because the window calls this after the loop has ended, when
        // a reference would dangle.
        entries.append({id, i, [id](QWidget* p) -> LoginBasePage* { return new StandInPage(id, p); }});
    }
    return entries;
}

int currentId(const LogOnBaseWidget& w)
{
    return w.currentPage() ? w.currentPage()->property("pageId").toInt() : -1;
}

// The cast is unchecked, so use this only on windows built from standInEntries(), and call send()
// only once that page exists.
StandInPage* pageOf(const LogOnBaseWidget& w, int id) { return static_cast<StandInPage*>(w.existingPage(id)); }

// Brings the window to a state where `id` exists and is current, through the navigation itself.
void reach(LogOnBaseWidget& w, int id)
{
    // This alone is enough for id 0; the other pages are entered from the landing page.
    w.showMainPage();
    if (id == 2 || id == 3 || id == 5)
        pageOf(w, 0)->send(id);
    // Going through page 2 leaves pages 0, 2 and 4 made but not 3. The table relies on this: from
    // page 4, code 3 logs a creation and code 2 does not.
    if (id == 4) {
        pageOf(w, 0)->send(2);
        pageOf(w, 2)->send(4);
    }
}

} // namespace

class TstLoginNavigation : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::prepare(); }
    void init() { g_log.clear(); }

    void form()
    {
        LogOnBaseWidget w(standInEntries(), nullptr);
        QCOMPARE(w.size(), QSize(380, 640));
        QCOMPARE(w.minimumSize(), QSize(380, 640));
        QCOMPARE(w.maximumSize(), QSize(380, 640));
        QCOMPARE(w.windowTitle(), QStringLiteral(" "));
        QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        auto* stack = w.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
        QVERIFY(stack);
        auto* grid = w.findChild<QGridLayout*>(QStringLiteral("gridLayout"));
        QVERIFY(grid);
        QCOMPARE(grid->spacing(), 0);
        QCOMPARE(grid->contentsMargins(), QMargins());
        // Constructing the window makes no page.
        QCOMPARE(stack->count(), 0);
        QVERIFY(g_log.isEmpty());
        QVERIFY(QMetaType::type("QVariant") != QMetaType::UnknownType);
    }

    // The real catalogue's landing page.
    void catalogueLandingPage()
    {
        LogOnBaseWidget w;
        QVERIFY(!w.existingPage(0));
        w.showMainPage();
        // The cast yields null for a missing page as well as for one of another type, so this
        // checks both.
        QVERIFY(qobject_cast<LoginMain*>(w.existingPage(0)));
        QCOMPARE(w.currentPage(), w.existingPage(0));
    }

    void showMainPage()
    {
        LogOnBaseWidget w(standInEntries(), nullptr);
        w.showMainPage();
        // Only the creation is logged: the landing page gets no reset.
        QCOMPARE(g_log, QStringList{QStringLiteral("0:created")});
        QCOMPARE(currentId(w), 0);
        pageOf(w, 0)->send(2);
        QCOMPARE(currentId(w), 2);
        g_log.clear();
        w.showMainPage();
        w.showMainPage();
        // Made once, current again, and no page operation called.
        QVERIFY(g_log.isEmpty());
        QCOMPARE(currentId(w), 0);
    }

    void table_data()
    {
        QTest::addColumn<int>("sender");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("current"); // -1: unchanged
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("closes");
        struct Row
        {
            int sender, code, current;
            QStringList calls;
            bool closes;
        };
        // The order of calls is part of the expectation. Resets and setMode run while the sender
        // is still current, but startQrLogin runs after the switch to page 0. Page 4 is told where
        // it was entered from: mode 1 from page 2, mode 2 from page 3.
        const QVector<Row> handled{
            {0, 2, 2, {"2:created", "2:resetPage current=0"}, false},
            {0, 3, 3, {"3:created", "3:resetPage current=0"}, false},
            {0, 5, 5, {"5:created", "5:resetPage current=0"}, false},
            {0, 6, -1, {}, true},
            {2, 0, 0, {}, false},
            {2, 4, 4, {"4:created", "4:setMode(1) current=2"}, false},
            {2, 6, -1, {}, true},
            {3, 0, 0, {}, false},
            {3, 4, 4, {"4:created", "4:setMode(2) current=3"}, false},
            {3, 6, -1, {}, true},
            {4, 0, 0, {}, false},
            {4, 1, 0, {"0:startQrLogin current=0"}, false},
            {4, 2, 2, {"2:resetPage current=4"}, false}, // page 2 exists already: 4 was reached through it
            {4, 3, 3, {"3:created", "3:resetPage current=4"}, false},
            {5, 0, 0, {}, false},
            {5, 6, -1, {}, true},
        };
        for (int sender : {0, 2, 3, 4, 5}) {
            // Codes -1 and 7 lie just outside those in use. Five senders with nine codes give 45
            // rows, of which 16 are handled.
            for (int code = -1; code <= 7; ++code) {
                // Pairs not listed above keep these defaults: same page, no calls, window open.
                // Page 4 with code 6 is one, so that page cannot close the window.
                Row row{sender, code, -1, {}, false};
                for (const Row& h : handled) {
                    if (h.sender == sender && h.code == code)
                        row = h;
                }
                QTest::addRow("page %d code %d", sender, code) << row.sender << row.code << row.current << row.calls << row.closes;
            }
        }
    }

    void table()
    {
        QFETCH(int, sender);
        QFETCH(int, code);
        QFETCH(int, current);
        QFETCH(QStringList, calls);
        QFETCH(bool, closes);
        LogOnBaseWidget w(standInEntries(), nullptr);
        // Without this the window would never be visible, and the last check would fail for every
        // row that does not close it.
        w.show();
        reach(w, sender);
        QCOMPARE(currentId(w), sender);
        g_log.clear();

        pageOf(w, sender)->send(code);
        QCOMPARE(g_log, calls);
        QCOMPARE(currentId(w), current < 0 ? sender : current);
        QCOMPARE(w.isVisible(), !closes);
    }

    // Each page is made once however often it is entered; its reset runs on every entry.
    void pagesMadeOnce()
    {
        LogOnBaseWidget w(standInEntries(), nullptr);
        w.showMainPage();
        // The route 0, 2, 4, 3, 0, 5, 0 ends where it began, so the second round repeats it with
        // all pages already made.
        for (int round = 0; round < 2; ++round) {
            pageOf(w, 0)->send(2);
            pageOf(w, 2)->send(4);
            pageOf(w, 4)->send(3);
            pageOf(w, 3)->send(0);
            pageOf(w, 0)->send(5);
            pageOf(w, 5)->send(0);
        }
        for (int id : {0, 2, 3, 4, 5})
            QCOMPARE(g_log.count(QStringLiteral("%1:created").arg(id)), 1);
        // filter() matches part of a line, which is needed here because the logged line goes on
        // with the current page's id.
        QCOMPARE(g_log.filter(QStringLiteral("2:resetPage")).size(), 2);
        QCOMPARE(w.findChild<QStackedWidget*>()->count(), 5);
    }

    // Code 6 only hides the window: the page stays current and the next showMainPage brings the landing page.
    void closeKeepsPage()
    {
        LogOnBaseWidget w(standInEntries(), nullptr);
        w.show();
        reach(w, 3);
        pageOf(w, 3)->send(6);
        QVERIFY(!w.isVisible());
        QCOMPARE(currentId(w), 3);
        QVERIFY(w.existingPage(3));
        w.show();
        w.showMainPage();
        QCOMPARE(currentId(w), 0);
    }

    // A page id nobody registered yet is skipped: nothing changes.
    void missingPage()
    {
        QVector<LoginPageCatalog::Entry> entries = standInEntries();
        // The other four entries stay, so code 3 from page 0 is still a known code but has no page
        // to open.
        entries.erase(std::remove_if(entries.begin(), entries.end(), [](const LoginPageCatalog::Entry& e) { return e.id == 3; }),
                      entries.end());
        LogOnBaseWidget w(entries, nullptr);
        w.showMainPage();
        pageOf(w, 0)->send(3);
        QCOMPARE(currentId(w), 0);
        QVERIFY(!w.existingPage(3));
    }
};

QTEST_MAIN(TstLoginNavigation)
#include "tst_loginnavigation.moc"
