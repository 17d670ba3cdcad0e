#include "AppLog.h"
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Main/MainRoomPage.h"
#include "Main/Tessaly.h"
#include "Meet/DetailEnd.h"
#include "Meet/ItemDate.h"
#include "Meet/ItemEnd.h"
#include "Meet/MeetCollect.h"
#include "Meet/MeetHistory.h"
#include "GatedRemoval.h"
#include "ListPageFixture.h"
#include "MeetCollectPaths.h"
#include "RequestTestService.h"
#include "ShownToUser.h"
#include "StandInCalls.h"
#include "Tools/calendar/Calendar.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/widgets/LineEditWithIcon.h"
#include "Tools/widgets/QContextMenuEdit.h"
#include "Find.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <memory>

namespace {

const QString kList = QStringLiteral("/middle/meeting/collect/list");
const QString kDetail = QStringLiteral("/middle/meeting/history/detail/v2");

// A row as the list shows it: "H yyyy-MM-dd" for a day header, the meeting number for a meeting.
QString rowText(QWidget* w)
{
    if (auto* header = qobject_cast<ItemDate*>(w))
        return QStringLiteral("H ") + header->text();
    if (auto* meeting = qobject_cast<ItemEnd*>(w))
        return meeting->item().conferenceId;
    return QStringLiteral("?");
}

} // namespace

// The collected meetings page against the local service over TLS.
class TstMeetCollect : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;
    LoginInfoBean m_user;
    ListPageFixture m_pages;
    QPointer<MeetCollect> m_page;

    LocalService& service() { return m_service.service; }
    QListWidget* list() const { return m_pages.list(); }
    LineEditWithIcon* searchBox() const { return m_page->findChild<LineEditWithIcon*>(QStringLiteral("lineEdit_search")); }
    QStackedWidget* stack() const { return m_pages.stack(); }
    HttpRequrest* request() const { return m_pages.request(); }
    QStringList shownRows() const { return m_pages.shownRows(rowText); }

    // Rows of one month: `n` meetings numbered 1..n, newest first by number, `perDay` to a day.
    static QJsonObject monthRows(const QString& month, int n, int perDay)
    {
        QJsonObject rows;
        for (int i = 1; i <= n; ++i) {
            const int day = 28 - (i - 1) / perDay;
            const int hour = 20 - (i - 1) % perDay;
            const QString uuid = QStringLiteral("uuid-%1-%2").arg(month).arg(i);
            rows.insert(uuid, MeetCollectPaths::row(uuid, QString::number(80000000 + i), QStringLiteral("会议%1").arg(i),
                                                    QStringLiteral("%1-%2 %3:00").arg(month).arg(day, 2, 10, QLatin1Char('0')).arg(hour),
                                                    QStringLiteral("创建人")));
        }
        return rows;
    }

    void seed(const QJsonObject& rows) { service().data().setSection(QStringLiteral("collected"), rows); }

    // Waits until no request of the page is out.
    bool settled() { return m_pages.settled(); }

    // Loads the month `month` ("yyyy-M") as a month pick would; returns after its answer.
    bool pickMonth(const QString& month)
    {
        m_page->monthPicker()->setText(month);
        emit m_page->monthPicker()->timeChanged();
        return settled();
    }

    QList<RecordedRequest> listRequests() { return service().requests(kList); }
    // The meetings' numbers as the list holds them, rows out of view included.
    QStringList listed() const
    {
        QStringList numbers;
        for (int i = 0; i < list()->count(); ++i) {
            if (list()->item(i)->data(Qt::UserRole).toInt() == MeetCollect::MeetingKind)
                numbers << m_page->records().value(list()->item(i)->data(Qt::UserRole + 1).toInt()).conferenceId;
        }
        return numbers;
    }
    // The requests of the month page (the history page's favourites list names no month).
    QList<RecordedRequest> monthRequests()
    {
        QList<RecordedRequest> month;
        for (const RecordedRequest& r : listRequests()) {
            if (r.json().contains(QStringLiteral("yearMonth")))
                month << r;
        }
        return month;
    }

    // Drags the list to its end, as the user's scrolling does.
    void scrollToEnd() { QVERIFY(m_pages.scrollToEnd()); }

private slots:
    void initTestCase()
    {
        StandInCalls::setRecording(true);
        QString error;
        QVERIFY2(m_service.startSession(&error), qPrintable(error));
        m_user.fromJson(service().data().section(QStringLiteral("user")));
        DataCenter::instance()->userInfo = &m_user;
        DataCenter::instance()->setLoginStatus(1);
    }

    void cleanupTestCase() { DataCenter::instance()->userInfo = nullptr; }

    void init()
    {
        m_page = m_pages.make<MeetCollect>({900, 420}, {805, 420});
        service().clearScripts();
        service().clearRequests();
        StandInCalls::clear();
        ShownToUser::clear();
    }

    void cleanup() { m_pages.reset(); }

    // The seeded rows: 23 in the previous month, several on one of its days; the month picked from the
    // current one by render(true).
    void seededRowsAndCurrentMonth()
    {
        seed(MeetCollectPaths::defaults());
        m_page->monthPicker()->setText(QStringLiteral("2020-1"));
        m_page->render(true);
        QVERIFY(settled());
        const QDate today = QDate::currentDate();
        QCOMPARE(m_page->monthPicker()->text(), QStringLiteral("%1-%2").arg(today.year()).arg(today.month()));
        QCOMPARE(listRequests().last().json().value(QStringLiteral("yearMonth")).toString(), today.toString(QStringLiteral("yyyy-MM")));

        // The seeded month lies before the service's wall clock of zone +8.
        const QDate wallToday = QDateTime::currentDateTimeUtc().addSecs(8 * 3600).date();
        const QDate previous = QDate(wallToday.year(), wallToday.month(), 1).addMonths(-1);
        QVERIFY(pickMonth(QStringLiteral("%1-%2").arg(previous.year()).arg(previous.month())));
        QCOMPARE(m_page->pager().total(), 23);
        QCOMPARE(m_page->records().size(), 10);
    }

    void emptyMonth()
    {
        seed(monthRows(QStringLiteral("2024-05"), 3, 2));
        QVERIFY(pickMonth(QStringLiteral("2024-6")));
        QCOMPARE(stack()->currentIndex(), 1);
        QCOMPARE(m_page->findChild<QLabel*>(QStringLiteral("label_text"))->text(), QStringLiteral("暂无会议"));
        QVERIFY(!m_page->findChild<QLabel*>(QStringLiteral("label_3"))->pixmap()->isNull());
        QCOMPARE(list()->count(), 0);
        const QJsonObject body = listRequests().last().json();
        QCOMPARE(body.value(QStringLiteral("yearMonth")).toString(), QStringLiteral("2024-06"));
        QCOMPARE(body.value(QStringLiteral("page")).toInt(), 1);
        QCOMPARE(body.value(QStringLiteral("pageSize")).toInt(), 10);
        QCOMPARE(body.value(QStringLiteral("searchKey")).toString(), QString());
    }

    // Three meetings on two days: header, row, row, header, row; headers are disabled and named.
    void rowsGroupedByDay()
    {
        seed(monthRows(QStringLiteral("2024-05"), 3, 2));
        QVERIFY(pickMonth(QStringLiteral("2024-5")));
        QCOMPARE(stack()->currentIndex(), 0);
        QCOMPARE(shownRows(), (QStringList{"H 2024-05-28", "80000001", "80000002", "H 2024-05-27", "80000003"}));
        for (int i : {0, 3}) {
            QListWidgetItem* header = list()->item(i);
            QCOMPARE(list()->itemWidget(header)->objectName(), QStringLiteral("history_date"));
            QVERIFY(!(header->flags() & (Qt::ItemIsEnabled | Qt::ItemIsSelectable)));
            QCOMPARE(header->sizeHint(), QSize(200, 22));
        }
        QCOMPARE(list()->itemWidget(list()->item(1))->objectName(), QStringLiteral("80000001"));
        QCOMPARE(list()->item(1)->sizeHint(), QSize(200, 90));
        auto* second = qobject_cast<ItemEnd*>(list()->itemWidget(list()->item(2)));
        QVERIFY(second);
        QCOMPARE(second->item().conferenceId, QStringLiteral("80000002"));
    }

    // 23 rows, four to a day: pages of 10 split days; paging stops at "total", one request at a time.
    void pagingToTotal()
    {
        seed(monthRows(QStringLiteral("2024-05"), 23, 4));
        QVERIFY(pickMonth(QStringLiteral("2024-5")));
        QCOMPARE(m_page->records().size(), 10);

        scrollToEnd();
        // A second drag while the page is out asks nothing more.
        list()->verticalScrollBar()->setValue(0);
        list()->verticalScrollBar()->setValue(list()->verticalScrollBar()->maximum());
        m_page->loadNextPage();
        QCOMPARE(request()->pendingCount(), 1);
        QVERIFY(settled());
        QCOMPARE(listRequests().size(), 2);
        QCOMPARE(listRequests().last().json().value(QStringLiteral("page")).toInt(), 2);
        QCOMPARE(m_page->records().size(), 20);

        scrollToEnd();
        QVERIFY(settled());
        QCOMPARE(listRequests().last().json().value(QStringLiteral("page")).toInt(), 3);
        QCOMPARE(m_page->records().size(), 23);

        scrollToEnd();
        m_page->loadNextPage();
        QTest::qWait(100);
        QCOMPARE(listRequests().size(), 3);

        // Every day has one header, also the days cut by a page end (rows 9-12 and 17-20).
        const QStringList rows = shownRows();
        QCOMPARE(rows.filter(QRegularExpression(QStringLiteral("^H "))).size(), 6);
        QCOMPARE(rows.filter(QStringLiteral("H 2024-05-26")).size(), 1);
        QCOMPARE(rows.size(), 23 + 6);
    }

    // The seeded month on lists of different heights: while the rows do not fill the list the next page
    // follows by itself, until they fill it or the month ends; then only a drag to the end asks.
    void shortListAsksForMore_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("records");
        QTest::newRow("first page fills") << 420 << 1 << 10;
        QTest::newRow("1600 px, two pages fill") << 1600 << 2 << 20;
        QTest::newRow("3200 px, the whole month") << 3200 << 3 << 23;
    }

    void shortListAsksForMore()
    {
        QFETCH(int, height);
        QFETCH(int, requests);
        QFETCH(int, records);
        seed(MeetCollectPaths::defaults());
        m_pages.host()->resize(900, height);
        m_page->resize(805, height);
        const QDate wallToday = QDateTime::currentDateTimeUtc().addSecs(8 * 3600).date();
        const QDate previous = QDate(wallToday.year(), wallToday.month(), 1).addMonths(-1);
        // A page that wants a next one asks while its answer is handled: nothing is out in between.
        QVERIFY(pickMonth(QStringLiteral("%1-%2").arg(previous.year()).arg(previous.month())));
        QCOMPARE(m_page->records().size(), records);
        QCOMPARE(listRequests().size(), requests);
        for (int i = 0; i < requests; ++i)
            QCOMPARE(listRequests().at(i).json().value(QStringLiteral("page")).toInt(), i + 1);
        QCOMPARE(list()->verticalScrollBar()->maximum() > 0, records < 23);
        QCOMPARE(m_page->pager().atEnd(), records == 23);
    }

    // While a page is out, neither a drag to the end nor a taller list asks again; the page's answer
    // then leads on to the last page, which the taller list still has room for.
    void onePageRequestAtATime()
    {
        const QString month = QStringLiteral("2024-05");
        const QJsonObject rows = monthRows(month, 23, 4);
        seed(rows);
        QVERIFY(pickMonth(QStringLiteral("2024-5")));
        QCOMPARE(m_page->records().size(), 10);
        QJsonArray second;
        for (int i = 11; i <= 20; ++i)
            second.append(rows.value(QStringLiteral("uuid-%1-%2").arg(month).arg(i)));
        service().script(kList, ScriptedAnswer::ok({{"page", 2}, {"total", 23}, {"data", second}}).delayed(800));

        scrollToEnd();
        QCOMPARE(request()->pendingCount(), 1);
        scrollToEnd();
        m_pages.host()->resize(900, 3200);
        m_page->resize(805, 3200);
        QTRY_VERIFY(list()->viewport()->height() > 3000);
        QCOMPARE(request()->pendingCount(), 1);

        QVERIFY(settled());
        QCOMPARE(m_page->records().size(), 23);
        QCOMPARE(listRequests().size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(listRequests().at(i).json().value(QStringLiteral("page")).toInt(), i + 1);
        const QStringList shown = shownRows();
        QCOMPARE(shown.size(), 23 + 6);
        QCOMPARE(shown.last(), QStringLiteral("80000023"));
    }

    // A page without rows ends paging even when "total" says more.
    void emptyPageEndsPaging()
    {
        seed(monthRows(QStringLiteral("2024-05"), 12, 4));
        QVERIFY(pickMonth(QStringLiteral("2024-5")));
        service().script(kList, ScriptedAnswer::ok({{"page", 2}, {"total", 40}, {"data", QJsonArray()}}));
        scrollToEnd();
        QVERIFY(settled());
        QCOMPARE(listRequests().size(), 2);
        m_page->loadNextPage();
        scrollToEnd();
        QTest::qWait(100);
        QCOMPARE(listRequests().size(), 2);
        QCOMPARE(m_page->records().size(), 10);
    }

    void search_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("subject") << "周会" << QStringList{"81000002"};
        QTest::newRow("number") << "81000003" << QStringList{"81000003"};
        QTest::newRow("part of a number") << "8100000" << QStringList{"81000001", "81000002", "81000003"};
        QTest::newRow("creator") << "王晓明" << QStringList{"81000001", "81000003"};
        QTest::newRow("nothing") << "不存在" << QStringList{};
    }

    void search()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, numbers);
        QJsonObject rows = monthRows(QStringLiteral("2024-04"), 2, 1);
        auto add = [&rows](int i, const QString& subject, const QString& creator, const QString& start) {
            const QString uuid = QStringLiteral("s%1").arg(i);
            rows.insert(uuid, MeetCollectPaths::row(uuid, QString::number(81000000 + i), subject, start, creator));
        };
        add(1, QStringLiteral("设计评审"), QStringLiteral("王晓明"), QStringLiteral("2024-05-20 10:00"));
        add(2, QStringLiteral("项目周会"), QStringLiteral("李雷"), QStringLiteral("2024-05-19 10:00"));
        add(3, QStringLiteral("客户回访"), QStringLiteral("王晓明"), QStringLiteral("2024-05-18 10:00"));
        seed(rows);
        QVERIFY(pickMonth(QStringLiteral("2024-5")));
        const int before = listRequests().size();

        searchBox()->lineEdit()->setText(key);
        QVERIFY(settled());
        QCOMPARE(listRequests().size(), before + 1);
        const QJsonObject body = listRequests().last().json();
        QCOMPARE(body.value(QStringLiteral("searchKey")).toString(), key);
        QCOMPARE(body.value(QStringLiteral("yearMonth")).toString(), QStringLiteral("2024-05"));
        QCOMPARE(body.value(QStringLiteral("page")).toInt(), 1);
        QStringList shown;
        for (const MeetingListItem& item : m_page->records())
            shown << item.conferenceId;
        QCOMPARE(shown, numbers);
        QCOMPARE(stack()->currentIndex(), numbers.isEmpty() ? 1 : 0);
        QCOMPARE(searchBox()->text(), key);
    }

    // Every edit searches; an older search answered late is dropped, not appended.
    void supersededAnswerDropped()
    {
        seed(monthRows(QStringLiteral("2024-05"), 5, 5));
        QVERIFY(pickMonth(QStringLiteral("2024-5")));
        const QJsonObject late{{"conferenceId", "79999999"}, {"subject", "late"}, {"startTime", "2024-05-02 09:00"},
                               {"confUUID", "late"}};
        service().script(kList, ScriptedAnswer::ok({{"page", 1}, {"total", 1}, {"data", QJsonArray{late}}}).delayed(700));
        // The first edit's request takes the late answer before the next edits are typed.
        searchBox()->lineEdit()->insert(QStringLiteral("会"));
        QVERIFY(service().waitForRequest(kList, TestWaits::kEventMs, 1));
        for (const char* typed : {"议", "3"})
            searchBox()->lineEdit()->insert(QString::fromUtf8(typed));
        QVERIFY(settled());
        // One request per edit: the typed "会", "议" and "3".
        QCOMPARE(listRequests().size(), 4);
        QStringList shown;
        for (const MeetingListItem& item : m_page->records())
            shown << item.conferenceId;
        QCOMPARE(shown, QStringList{"80000003"});
        QCOMPARE(shownRows(), (QStringList{"H 2024-05-28", "80000003"}));
        QVERIFY(AppLog::count(QStringLiteral("answer of a superseded list dropped")) >= 1);
    }

    // A reload empties the search box without a search of its own: one request, for the whole month.
    void reloadSendsOneRequest()
    {
        seed(monthRows(QStringLiteral("2024-05"), 5, 5));
        QVERIFY(pickMonth(QStringLiteral("2024-5")));
        searchBox()->lineEdit()->setText(QStringLiteral("会议2"));
        QVERIFY(settled());
        QCOMPARE(m_page->records().size(), 1);
        const int before = listRequests().size();
        m_page->list_flush_slot();
        QVERIFY(settled());
        QCOMPARE(listRequests().size(), before + 1);
        QCOMPARE(listRequests().last().json().value(QStringLiteral("searchKey")).toString(), QString());
        QCOMPARE(searchBox()->text(), QString());
        QCOMPARE(m_page->records().size(), 5);

        // A row whose meeting was deleted reloads the list once, after its own signal has returned.
        QPointer<ItemEnd> row = qobject_cast<ItemEnd*>(list()->itemWidget(list()->item(1)));
        QVERIFY(row);
        emit row->notify_parentlist_flush();
        QVERIFY(row);
        QTRY_VERIFY(!row);
        QVERIFY(settled());
        QCOMPARE(listRequests().size(), before + 2);
        QCOMPARE(m_page->records().size(), 5);
    }

    // An unreadable picker text sends an empty month on search and paging; a reload picks the current month.
    void unreadablePickerText()
    {
        seed(monthRows(QStringLiteral("2024-05"), 15, 5));
        m_page->monthPicker()->setText(QStringLiteral("五月"));
        searchBox()->lineEdit()->setText(QStringLiteral("会议"));
        QVERIFY(settled());
        QCOMPARE(listRequests().last().json().value(QStringLiteral("yearMonth")).toString(), QString());
        QCOMPARE(m_page->records().size(), 10);
        scrollToEnd();
        QVERIFY(settled());
        QCOMPARE(listRequests().size(), 2);
        QCOMPARE(listRequests().last().json().value(QStringLiteral("yearMonth")).toString(), QString());
        QCOMPARE(listRequests().last().json().value(QStringLiteral("searchKey")).toString(), QStringLiteral("会议"));

        m_page->list_flush_slot();
        QVERIFY(settled());
        const QDate today = QDate::currentDate();
        QCOMPARE(m_page->monthPicker()->text(), QStringLiteral("%1-%2").arg(today.year()).arg(today.month()));
        QCOMPARE(listRequests().last().json().value(QStringLiteral("yearMonth")).toString(), today.toString(QStringLiteral("yyyy-MM")));
    }

    // A click on a meeting posts its detail and fills the panel; a header does nothing.
    void clickOpensDetail()
    {
        seed(monthRows(QStringLiteral("2024-05"), 3, 2));
        QVERIFY(pickMonth(QStringLiteral("2024-5")));
        QSignalSpy routed(m_page.data(), &MeetCollect::notify_tab_meetting_signal);

        m_page->on_listWidget_itemClicked(list()->item(0));
        QTest::qWait(50);
        QCOMPARE(service().requestCount(kDetail), 0);

        const QRect rect = list()->visualItemRect(list()->item(2));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
        QVERIFY(settled());
        const RecordedRequest posted = service().requests(kDetail).value(0);
        QCOMPARE(posted.json().value(QStringLiteral("confUUID")).toString(), QStringLiteral("uuid-2024-05-2"));
        QCOMPARE(posted.json().value(QStringLiteral("pageSize")).toInt(), 5);
        DetailEnd* panel = m_page->detailPanel();
        QTRY_VERIFY(panel->isVisible());
        QCOMPARE(panel->parentWidget(), m_pages.host());
        QCOMPARE(panel->confUuid(), QStringLiteral("uuid-2024-05-2"));
        QCOMPARE(panel->meetingId(), QStringLiteral("80000002"));
        QCOMPARE(panel->width(), 375);
        QCOMPARE(panel->x(), m_pages.host()->width() - 375);

        emit panel->notify_tab_meetting_signal(QStringLiteral("MEET_BOOK"), QStringLiteral("80000002"), QString());
        QCOMPARE(routed.count(), 1);
        QCOMPARE(routed.first().at(0).toString(), QStringLiteral("MEET_BOOK"));

        // A reload hides the panel.
        m_page->list_flush_slot();
        QVERIFY(!panel->isVisible());
        QVERIFY(settled());

        // A detail answered after a reload, or after a click on another meeting, opens nothing old.
        service().script(kDetail, ScriptedAnswer::ok({{"meeting", QJsonObject{{"conferenceId", "stale"}}}}).delayed(500));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(1)).center());
        m_page->list_flush_slot();
        QVERIFY(settled());
        QVERIFY(!panel->isVisible());
        service().script(kDetail, ScriptedAnswer::ok({{"meeting", QJsonObject{{"conferenceId", "stale"}}}}).delayed(500));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(1)).center());
        QVERIFY(service().waitForRequest(kDetail, TestWaits::kEventMs, 2));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(4)).center());
        QVERIFY(settled());
        QTRY_COMPARE(panel->meetingId(), QStringLiteral("80000003"));
        QCOMPARE(panel->confUuid(), QStringLiteral("uuid-2024-05-3"));
    }

    // A failed answer shows its "msg" and keeps the list and the page.
    void failureShowsMessage_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("list") << kList;
        QTest::newRow("detail") << kDetail;
    }

    void failureShowsMessage()
    {
        QFETCH(QString, path);
        seed(monthRows(QStringLiteral("2024-05"), 15, 5));
        QVERIFY(pickMonth(QStringLiteral("2024-5")));
        service().script(path, ScriptedAnswer::error(400, 400, QStringLiteral("服务繁忙，请稍后再试")));
        if (path == kList)
            scrollToEnd();
        else
            QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(1)).center());
        QVERIFY(settled());
        QTRY_VERIFY(ShownToUser::openBox());
        auto* text = ShownToUser::openBox()->findChild<QLabel*>(QStringLiteral("label_tips"));
        QVERIFY(text);
        QCOMPARE(text->text(), QStringLiteral("服务繁忙，请稍后再试"));
        QCOMPARE(m_page->records().size(), 10);
        QVERIFY(!m_page->detailPanel()->isVisible());
        ShownToUser::clear();
        // The failed page is asked for again on the next drag.
        if (path == kList) {
            scrollToEnd();
            QVERIFY(settled());
            QCOMPARE(listRequests().last().json().value(QStringLiteral("page")).toInt(), 2);
            QCOMPARE(m_page->records().size(), 15);
        }
    }

    // A favourite removed while a page request is out: together they list every remaining favourite once,
    // whatever order the answers take, and the list ends only then. Twelve favourites, pages of ten.
    void favouriteRemovedWhilePaging_data()
    {
        QTest::addColumn<bool>("answerFirst"); // the page's answer reaches the list before the removal's
        QTest::addColumn<int>("removed");      // the meeting's place in the list
        QTest::newRow("answer before removal") << true << 2;
        QTest::newRow("removal before answer") << false << 2;
        QTest::newRow("removal of the last row of a page") << false << 9;
    }
    void favouriteRemovedWhilePaging()
    {
        QFETCH(bool, answerFirst);
        QFETCH(int, removed);
        seed(monthRows(QStringLiteral("2024-05"), 12, 2));
        QStringList numbers;
        for (int i = 1; i <= 12; ++i)
            numbers << QString::number(80000000 + i);
        const QString gone = QStringLiteral("uuid-2024-05-%1").arg(removed + 1);
        QVERIFY(pickMonth(QStringLiteral("2024-5")));
        QCOMPARE(listed(), numbers.mid(0, 10));

        GatedRemoval gates(service(), kList, 2, QStringLiteral("/middle/meeting/collect/cancel/") + gone, QStringLiteral("collected"), gone);
        if (answerFirst)
            gates.openPage();
        else
            gates.openRemoval();
        auto removeFavourite = [&] {
            int row = -1;
            for (int i = 0; i < list()->count() && row < 0; ++i) {
                list()->scrollToItem(list()->item(i));
                if (auto* w = qobject_cast<ItemEnd*>(list()->itemWidget(list()->item(i))); w && w->item().confUUID == gone)
                    row = i;
            }
            QVERIFY(row >= 0);
            list()->itemWidget(list()->item(row))->findChild<QPushButton*>(QStringLiteral("pushButton_collect"))->click();
            QTRY_VERIFY(gates.removalMade());
        };
        if (answerFirst) {
            removeFavourite();
            scrollToEnd();
            QVERIFY(service().waitForRequest(kList, TestWaits::kEventMs, 1));
            QVERIFY(settled());
            gates.openRemoval();
        } else {
            scrollToEnd();
            QVERIFY(service().waitForRequest(kList, TestWaits::kEventMs, 1));
            removeFavourite();
        }
        QTRY_VERIFY(!listed().contains(numbers.at(removed)));
        gates.openPage();
        QVERIFY(settled());
        for (int i = 0; i < 5 && !m_page->pager().atEnd(); ++i) {
            scrollToEnd();
            QVERIFY(settled());
        }
        QStringList expected = numbers;
        expected.removeAt(removed);
        QCOMPARE(listed(), expected);
        QVERIFY(m_page->pager().atEnd());
        QCOMPARE(m_page->pager().total(), 11);
    }

    // The history page's favourites tab opens the page ("按月查看"), which loads the current month.
    void historyFavouritesTab()
    {
        seed(monthRows(QStringLiteral("2024-05"), 3, 2));
        MeetHistory history(m_pages.host());
        auto* tab = history.findChild<QPushButton*>(QStringLiteral("btn_tab2"));
        QVERIFY(tab);
        QCOMPARE(tab->text(), QStringLiteral("我的收藏"));
        history.show();
        QTest::mouseClick(tab, Qt::LeftButton);
        QVERIFY(tab->isChecked());
        QVERIFY(!history.collectPage()->isVisible());
        auto* byMonth = history.findChild<QPushButton*>(QStringLiteral("btn_collect_month"));
        QVERIFY(byMonth && byMonth->isVisible());
        QCOMPARE(byMonth->text(), QStringLiteral("按月查看"));
        QTest::mouseClick(byMonth, Qt::LeftButton);
        QVERIFY(history.collectPage()->isVisible());
        QTRY_COMPARE(monthRequests().size(), 1);
        QCOMPARE(monthRequests().last().json().value(QStringLiteral("yearMonth")).toString(),
                 QDate::currentDate().toString(QStringLiteral("yyyy-MM")));
        history.resetTabs();
        QVERIFY(!tab->isChecked());
        QVERIFY(!history.collectPage()->isVisible());
        QTRY_COMPARE(history.collectPage()->findChild<HttpRequrest*>()->pendingCount(), 0);
    }

    // From the home page: the meeting space's history entry, then its favourites tab.
    void reachedFromHomePage()
    {
        seed(monthRows(QDate::currentDate().toString(QStringLiteral("yyyy-MM")), 2, 2));
        Tessaly home;
        home.resize(960, 640);
        home.show();
        home.switchPage(2);
        QVERIFY(Find::child<MainRoomPage>(&home, QStringLiteral("MainRoomPage")));
        QTRY_VERIFY(Find::child<MainRoomPage>(&home, QStringLiteral("MainRoomPage"))->historyPage());
        MeetHistory* history = Find::child<MainRoomPage>(&home, QStringLiteral("MainRoomPage"))->historyPage();
        QTRY_VERIFY(history->isVisible());
        service().clearRequests();
        QTest::mouseClick(history->findChild<QPushButton*>(QStringLiteral("btn_tab2")), Qt::LeftButton);
        QTest::mouseClick(history->findChild<QPushButton*>(QStringLiteral("btn_collect_month")), Qt::LeftButton);
        QTRY_COMPARE(history->collectPage()->records().size(), 2);
        QVERIFY(history->collectPage()->isVisible());
        QCOMPARE(monthRequests().size(), 1);
    }
};

QTEST_MAIN(TstMeetCollect)
#include "tst_meetcollect.moc"
