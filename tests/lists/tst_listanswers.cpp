/*
 * Runs the meeting, history, favourites and recording pages against a local test service and
 * checks what each does with a cut, rowless or failed answer. A test builds its page with make(),
 * queues one odd answer for a path, triggers a load, scroll or click, waits until the request has
 * arrived and the page has settled, then reads rows, stack index, pager state and toasts. The
 * service session, the user and the seeded favourites are set up once and shared by the tests,
 * while scripts, recorded requests, toasts and the page itself are cleared around each data row.
 */
#include "DataCenter.h"
#include "ListPageFixture.h"
#include "Model/LoginInfoBean.h"
#include "Meet/DetailBegain.h"
#include "Meet/DetailEnd.h"
#include "Meet/MeetCollect.h"
#include "Meet/MeetHistory.h"
#include "Meet/MeetPlan.h"
#include "MeetCollectPaths.h"
#include "Record/RecordCloud.h"
#include "RequestTestService.h"
#include "ScriptedAnswer.h"
#include "SeedData.h"
#include "ShownToUser.h"
#include "Tools/list/DayList.h"
#include "Tools/list/ListPager.h"
#include "Tools/net/HttpRequrest.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <memory>

namespace {

// Compared as the whole toast list, so one differing character or a second toast fails the tests.
const QString kBrokenText = QStringLiteral("很抱歉，服务暂时无法响应，请您稍后重试，若问题持续敬请联系客服");
// A list answer cut inside its list.
const QByteArray kCutList = "{\"code\":0,\"msg\":\"success\",\"page\":2,\"total\":30,\"data\":[{\"conferenceId\":\"9";

// Favourites and History are both shown by a MeetHistory widget, while CollectedByMonth has its
// own MeetCollect page, so a kind names a page state and not just a class.
enum Page { Agenda, History, Favourites, CollectedByMonth, Recordings };

// Every list page by the name of its test rows.
const QList<QPair<const char*, int>> kPages{{"agenda", Agenda},
                                            {"history", History},
                                            {"favourites tab", Favourites},
                                            {"favourites by month", CollectedByMonth},
                                            {"recordings", Recordings}};

} // namespace

// The paged list pages and the detail panels against the local service over TLS, when an answer cannot
// be read or a quiet reload fails: the failure reaches the page's failure path (the rows shown stay, the
// list is free to ask again), never an empty list.
class TstListAnswers : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;
    // DataCenter holds a plain pointer to this object from initTestCase() until cleanupTestCase()
    // sets it back to null.
    LoginInfoBean m_user;
    ListPageFixture m_pages;
    QWidget* m_page = nullptr;
    // Selects the cast applied to m_page in load(), quietReload() and pager(), so it must match
    // the type built by make().
    int m_kind = Agenda;

    LocalService& service() { return m_service.service; }

    // Both favourites kinds fall to the default and share one path; a new kind with a path of its
    // own needs its own case, or its scripts would be queued for the collect list.
    static QString pathOf(int kind)
    {
        switch (kind) {
        case Agenda:
            return QStringLiteral("/middle/meeting/list");
        case History:
            return QStringLiteral("/middle/meeting/history/list/v2");
        case Recordings:
            return QStringLiteral("/middle/meeting/record/list");
        default:
            return QStringLiteral("/middle/meeting/collect/list");
        }
    }

    // The page of the kind, shown in the host.
    void make(int kind)
    {
        m_kind = kind;
        const QSize host(900, 600);
        const QSize page(813, 600);
        // The history page's own list; it holds the collected-meetings page, which has one too.
        m_pages.setPart(kind == History || kind == Favourites ? QStringLiteral("page_history") : QString());
        switch (kind) {
        case Agenda:
            m_page = m_pages.make<MeetPlan>(host, page);
            break;
        case History:
        case Favourites:
            m_page = m_pages.make<MeetHistory>(host, page);
            break;
        case CollectedByMonth:
            m_page = m_pages.make<MeetCollect>(host, page);
            break;
        default:
            m_page = m_pages.make<RecordCloud>(host, page);
            break;
        }
        // The tab click can send list requests of its own. Waiting for them and then clearing the
        // record lets the tests count from zero, so that a later waitForRequest() is met by load()
        // and not by the click.
        if (kind == Favourites) {
            QTest::mouseClick(static_cast<MeetHistory*>(m_page)->tabButton(MeetHistory::CollectTab), Qt::LeftButton);
            QVERIFY(settled());
            service().clearRequests();
        }
    }

    // The reload whose failure the user is told about, unlike quietReload(). MeetHistory separates
    // the two by the flag given to initData().
    void load()
    {
        switch (m_kind) {
        case Agenda:
            static_cast<MeetPlan*>(m_page)->reload();
            break;
        case History:
        case Favourites:
            static_cast<MeetHistory*>(m_page)->initData(false);
            break;
        case CollectedByMonth:
            static_cast<MeetCollect*>(m_page)->render(true);
            break;
        default:
            static_cast<RecordCloud*>(m_page)->refresh(false);
            break;
        }
    }

    // Valid for History, Favourites and Recordings only: any other kind would be cast to
    // MeetHistory, which is why quietReloadFails_data() lists just these three.
    void quietReload()
    {
        if (m_kind == Recordings)
            static_cast<RecordCloud*>(m_page)->flushList();
        else
            static_cast<MeetHistory*>(m_page)->initData(true);
    }

    // The reference belongs to the current page, so it must not be kept beyond cleanup().
    const ListPager& pager() const
    {
        switch (m_kind) {
        case Agenda:
            return static_cast<MeetPlan*>(m_page)->pager();
        case History:
        case Favourites:
            return static_cast<MeetHistory*>(m_page)->pager();
        case CollectedByMonth:
            return static_cast<MeetCollect*>(m_page)->pager();
        default:
            return static_cast<RecordCloud*>(m_page)->pager();
        }
    }

    DayList* list() const { return m_pages.list(); }
    QStackedWidget* stack() const { return m_pages.stack(); }
    int rows() const { return m_pages.rows(); }
    bool settled() { return m_pages.settled(); }
    void scrollToEnd() { QVERIFY(m_pages.scrollToEnd()); }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.startSession(&error), qPrintable(error));
        m_user.fromJson(service().data().section(QStringLiteral("user")));
        DataCenter::instance()->userInfo = &m_user;
        DataCenter::instance()->setLoginStatus(1);
        // Favourites enough for two pages in the current month too.
        QJsonObject favourites = service().data().section(QStringLiteral("collected"));
        // Rows are dated on the first of the current month, so they fall in that month whatever
        // day the test runs.
        const QDate today = QDate::currentDate();
        // The tests expect ten rows after a first load, so fifteen entries leave at least five for
        // a second page. The index also serves as the minute, 08:00 to 08:14, and so must stay
        // below 60.
        for (int i = 0; i < 15; ++i) {
            // Pads the index to 27 digits, giving 32 characters in all: for 3, "month", 26 zeros
            // and "3". The keys must differ, since inserting an existing key into a QJsonObject
            // replaces its value.
            const QString uuid = QStringLiteral("month%1").arg(i, 27, 10, QLatin1Char('0'));
            const QString start = QDateTime(QDate(today.year(), today.month(), 1), QTime(8, i)).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
            favourites.insert(uuid, MeetCollectPaths::row(uuid, QString::number(71000000 + i), QStringLiteral("本月收藏"), start,
                                                          QStringLiteral("王晓明")));
        }
        // The additions were made to a local object, so the service sees them only once the
        // section is written back.
        service().data().setSection(QStringLiteral("collected"), favourites);
    }

    void cleanupTestCase() { DataCenter::instance()->userInfo = nullptr; }

    // A script left unused by a failed row would otherwise answer the next row's request.
    void init()
    {
        service().clearScripts();
        service().clearRequests();
        ShownToUser::clear();
    }

    void cleanup()
    {
        // The page goes first, then the pointer to it; toasts are cleared last so that anything
        // shown during teardown is dropped as well.
        m_pages.reset();
        m_page = nullptr;
        ShownToUser::clear();
    }

    // An answer cut inside its list: told as a failure, the rows shown stay, the list asks again; on a
    // first page no empty list ("暂无会议") is claimed.
    void cutListAnswer_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("firstPage");
        for (const auto& page : kPages) {
            QTest::newRow(qPrintable(QStringLiteral("%1, next page").arg(QLatin1String(page.first)))) << page.second << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, first page").arg(QLatin1String(page.first)))) << page.second << true;
        }
    }
    void cutListAnswer()
    {
        QFETCH(int, kind);
        QFETCH(bool, firstPage);
        make(kind);
        const QString path = pathOf(kind);
        if (firstPage) {
            // Status 200 makes the body the only thing wrong, so the failure has to come from
            // reading the answer and not from the HTTP status.
            service().script(path, ScriptedAnswer::status(200, kCutList));
            load();
            QVERIFY(service().waitForRequest(path, TestWaits::kEventMs));
            QVERIFY(settled());
            QCOMPARE(rows(), 0);
            // Index 0 is the list and index 1 the empty state, as rowlessFirstPage() checks; zero
            // rows alone would not tell a failed load from an empty one.
            QCOMPARE(stack()->currentIndex(), 0);
            QVERIFY(!pager().inFlight());
            QTRY_COMPARE(ShownToUser::toasts(), QStringList{kBrokenText});
            // The script served one request, so this load gets the seeded data, and a full page
            // shows that the failure left nothing blocking.
            load();
            QVERIFY(settled());
            QCOMPARE(rows(), 10);
            return;
        }
        load();
        QVERIFY(service().waitForRequest(path, TestWaits::kEventMs));
        QVERIFY(settled());
        QCOMPARE(rows(), 10);
        // Requests so far, used as the base for the waits below. With one request made, asked is
        // 1: the cut answer goes to index 1 and the repeated request is found at index 2.
        const int asked = service().requestCount(path);
        service().script(path, ScriptedAnswer::status(200, kCutList));
        scrollToEnd();
        QVERIFY(service().waitForRequest(path, TestWaits::kEventMs, asked));
        QVERIFY(settled());
        QCOMPARE(rows(), 10);
        QCOMPARE(stack()->currentIndex(), 0);
        QVERIFY(!pager().inFlight());
        QTRY_COMPARE(ShownToUser::toasts(), QStringList{kBrokenText});
        // The next scroll asks that page again.
        scrollToEnd();
        QVERIFY(service().waitForRequest(path, TestWaits::kEventMs, asked + 1));
        QVERIFY(settled());
        // Page 2 again, not 3: the failed answer must not move the pager on.
        QCOMPARE(service().requests(path).at(asked + 1).json().value(QStringLiteral("page")).toInt(), 2);
        // No exact number, because the size of the second page depends on how much data each list
        // holds.
        QVERIFY(rows() > 10);
    }

    // A first page whose "total" names rows but that brings none lists nothing: the empty state shows
    // rather than an empty list, and no next page is asked for.
    void rowlessFirstPage_data()
    {
        QTest::addColumn<int>("kind");
        for (const auto& page : kPages)
            QTest::newRow(page.first) << page.second;
    }
    void rowlessFirstPage()
    {
        QFETCH(int, kind);
        make(kind);
        const QString path = pathOf(kind);
        // The total of 25 contradicts the empty array. A pager that trusted the total would see 25
        // rows outstanding and keep asking, which the atEnd() and request count checks below rule
        // out.
        service().script(path, ScriptedAnswer::ok({{"page", 1}, {"total", 25}, {"data", QJsonArray()}}));
        load();
        QVERIFY(service().waitForRequest(path, TestWaits::kEventMs));
        QVERIFY(settled());
        QCOMPARE(rows(), 0);
        QCOMPARE(stack()->currentIndex(), 1);
        QVERIFY(pager().atEnd());
        QCOMPARE(service().requestCount(path), 1);
    }

    // A detail answer cut short fills no panel: the failure is told and the panel stays hidden.
    void cutDetailAnswer_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("detailPath");
        QTest::newRow("agenda") << int(Agenda) << "/middle/meeting/detail";
        QTest::newRow("history") << int(History) << "/middle/meeting/history/detail/v2";
        QTest::newRow("favourites by month") << int(CollectedByMonth) << "/middle/meeting/history/detail/v2";
    }
    void cutDetailAnswer()
    {
        QFETCH(int, kind);
        QFETCH(QString, detailPath);
        make(kind);
        load();
        QVERIFY(settled());
        QVERIFY(rows() > 0);
        // The list mixes header rows with meetings, and the click needs a meeting, so leading
        // headers are skipped.
        int row = 0;
        while (list()->isHeader(row))
            ++row;
        service().script(detailPath, ScriptedAnswer::status(200, "{\"code\":0,\"meeting\":{\"conferenceId\":\"9"));
        QWidget* panel = nullptr;
        if (kind == Agenda) {
            static_cast<MeetPlan*>(m_page)->on_listWidget_itemClicked(list()->item(row));
            panel = static_cast<MeetPlan*>(m_page)->detailPage();
        } else if (kind == History) {
            static_cast<MeetHistory*>(m_page)->on_listWidget_itemClicked(list()->item(row));
            panel = static_cast<MeetHistory*>(m_page)->detailPage();
        } else {
            static_cast<MeetCollect*>(m_page)->on_listWidget_itemClicked(list()->item(row));
            panel = static_cast<MeetCollect*>(m_page)->detailPanel();
        }
        QVERIFY(service().waitForRequest(detailPath, TestWaits::kEventMs));
        QVERIFY(settled());
        QTRY_COMPARE(ShownToUser::toasts(), QStringList{kBrokenText});
        // Checked after the toast has appeared, when the failure has been handled; earlier, a
        // hidden panel could merely mean that the answer was still on its way.
        QVERIFY(!panel->isVisible());
    }

    // A quiet reload answered 500 frees the list without telling the user; the next reload asks again.
    void quietReloadFails_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("history") << int(History);
        QTest::newRow("favourites tab") << int(Favourites);
        QTest::newRow("recordings") << int(Recordings);
    }
    void quietReloadFails()
    {
        QFETCH(int, kind);
        make(kind);
        const QString path = pathOf(kind);
        load();
        QVERIFY(settled());
        QCOMPARE(rows(), 10);
        const int asked = service().requestCount(path);
        service().script(path, ScriptedAnswer::error(500, 500, QStringLiteral("busy")));
        quietReload();
        QVERIFY(service().waitForRequest(path, TestWaits::kEventMs, asked));
        QVERIFY(settled());
        // The pager must be free before the silence is checked, so that the two comparisons below
        // look at a finished reload and not at one still running.
        QTRY_VERIFY(!pager().inFlight());
        QCOMPARE(ShownToUser::toasts(), QStringList());
        QCOMPARE(ShownToUser::openBoxTitles(), QStringList());
        load();
        QVERIFY(service().waitForRequest(path, TestWaits::kEventMs, asked + 1));
        QVERIFY(settled());
        // Ten rows and not twenty: the reload replaces the rows kept through the failure instead
        // of adding to them.
        QCOMPARE(rows(), 10);
    }
};

QTEST_MAIN(TstListAnswers)
#include "tst_listanswers.moc"
