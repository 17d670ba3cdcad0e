#include "AppLog.h"
#include "DataCenter.h"
#include "ListPageFixture.h"
#include "Model/LoginInfoBean.h"
#include "Main/Tessaly.h"
#include "Meet/DetailBegain.h"
#include "Meet/ItemBegain.h"
#include "Meet/ItemDate.h"
#include "Meet/ItemProgress.h"
#include "Meet/MeetPlan.h"
#include "Meet/MeetSchedule.h"
#include "platform/bridge/EngineSignals.h"
#include "RequestTestService.h"
#include "SeedData.h"
#include "ShownToUser.h"
#include "StandInCalls.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/widgets/DropEditor.h"
#include "Tools/widgets/NumberLineEdit.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QThread>

#include <memory>

namespace {

const QString kList = QStringLiteral("/middle/meeting/list");
const QString kDetail = QStringLiteral("/middle/meeting/detail");

// One meeting of section "meetings" in the seed's form; `start` is a wall-clock text "yyyy-MM-dd hh:mm".
QJsonObject seedMeeting(const QString& number, const QString& subject, const QString& start, const QString& state,
                        const QString& creator = QStringLiteral("13900000002"),
                        const QString& creatorName = QStringLiteral("第二测试用户"))
{
    return {{"conferenceId", number},   {"subject", subject},         {"startTime", start + QStringLiteral(":00")},
            {"endTime", start + ":00"}, {"state", state},             {"creator", creator},
            {"creatorName", creatorName}, {"isWebinar", false},       {"password", QString()},
            {"vmrFlag", 0},             {"meetingFrom", QStringLiteral("QX")}, {"participants", 3}};
}

// `n` coming meetings 70000001.. from 2031-03-20 on, `perDay` to a day.
QJsonObject agenda(int n, int perDay)
{
    QJsonObject all;
    for (int i = 1; i <= n; ++i) {
        const QDate day = QDate(2031, 3, 20).addDays((i - 1) / perDay);
        const QString start = day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" %1:00").arg(8 + (i - 1) % perDay, 2, 10, QLatin1Char('0'));
        const QString number = QString::number(70000000 + i);
        all.insert(number, seedMeeting(number, QStringLiteral("会议%1").arg(i), start, QStringLiteral("coming")));
    }
    return all;
}

// An answer element as the service's list gives it.
QJsonObject element(const QString& number, const QString& start, const QString& state = QStringLiteral("Schedule"))
{
    return {{"conferenceId", number}, {"subject", QStringLiteral("脚本会议") + number}, {"startTime", start},
            {"endTime", start},       {"creatorName", QStringLiteral("王晓明")},       {"conferenceState", state}};
}

// A row as the list shows it: "H yyyy-MM-dd" for a header, "R <number>" for a running meeting and
// "C <number>" for a coming one.
QString rowText(QWidget* w)
{
    if (auto* header = qobject_cast<ItemDate*>(w))
        return QStringLiteral("H ") + header->date().toString(QStringLiteral("yyyy-MM-dd"));
    if (auto* running = qobject_cast<ItemProgress*>(w))
        return QStringLiteral("R ") + running->item().conferenceId;
    if (auto* coming = qobject_cast<ItemBegain*>(w))
        return QStringLiteral("C ") + coming->item().conferenceId;
    return QStringLiteral("?");
}

} // namespace

// The agenda list against the local service over TLS.
class TstMeetPlan : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;
    LoginInfoBean m_user;
    QJsonObject m_seeded;
    ListPageFixture m_pages;
    QPointer<MeetPlan> m_page;

    LocalService& service() { return m_service.service; }
    QListWidget* list() const { return m_pages.list(); }
    DropEditor* searchBox() const { return m_page->findChild<DropEditor*>(QStringLiteral("lineEdit_search")); }
    QStackedWidget* stack() const { return m_pages.stack(); }
    HttpRequrest* request() const { return m_pages.request(); }
    QStringList shownRows() const { return m_pages.shownRows(rowText); }
    QList<RecordedRequest> listRequests() { return service().requests(kList); }

    void seed(const QJsonObject& meetings) { service().data().setSection(QStringLiteral("meetings"), meetings); }
    bool settled() { return m_pages.settled(); }
    bool reloaded()
    {
        m_page->reload();
        return settled();
    }

    void scrollToEnd() { QVERIFY(m_pages.scrollToEnd()); }

    void typeSearch(const QString& text)
    {
        searchBox()->lineEdit()->setText(text);
    }

    QRect rowRect(int row) { return list()->visualItemRect(list()->item(row)); }

private slots:
    void initTestCase()
    {
        StandInCalls::setRecording(true);
        QString error;
        QVERIFY2(m_service.startSession(&error), qPrintable(error));
        m_user.fromJson(service().data().section(QStringLiteral("user")));
        DataCenter::instance()->userInfo = &m_user;
        DataCenter::instance()->setLoginStatus(1);
        m_seeded = service().data().section(QStringLiteral("meetings"));
    }

    void cleanupTestCase() { DataCenter::instance()->userInfo = nullptr; }

    void init()
    {
        m_page = m_pages.make<MeetPlan>({900, 600}, {814, 600});
        seed(m_seeded);
        service().clearScripts();
        service().clearRequests();
        StandInCalls::clear();
        ShownToUser::clear();
    }

    void cleanup() { m_pages.reset(); }

    // The seeded agenda: 26 open meetings (three of them the booking form's) over five days, two of them
    // running; page 1 holds 10, oldest start first, running rows first among them.
    void seededAgenda()
    {
        QVERIFY(reloaded());
        QCOMPARE(m_page->pager().total(), 26);
        QCOMPARE(m_page->records().size(), 10);
        const QJsonObject body = listRequests().last().json();
        QCOMPARE(body, (QJsonObject{{"page", 1}, {"pageSize", 10}}));
        const QStringList rows = shownRows();
        QCOMPARE(rows.filter(QRegularExpression(QStringLiteral("^R "))),
                 (QStringList{QStringLiteral("R 91234567"), QStringLiteral("R 92345678")}));
        QCOMPARE(list()->itemWidget(list()->item(0))->objectName(), QStringLiteral("plan_date"));
        QCOMPARE(list()->itemWidget(list()->item(1))->objectName(), QStringLiteral("progress_91234567"));
        while (m_page->records().size() < 23) {
            const int before = m_page->records().size();
            scrollToEnd();
            QVERIFY(settled());
            QVERIFY(m_page->records().size() > before);
        }
        QSet<QDate> days;
        for (const MeetingListItem& m : m_page->records())
            days.insert(QDateTime::fromString(m.startTime, QStringLiteral("yyyy-MM-dd HH:mm")).date());
        QVERIFY2(days.size() >= 4, qPrintable(QString::number(days.size())));
    }

    // Answers of the list, scripted: the rows shown, the page shown and what a scroll to the end asks.
    void paging_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("stackPage");
        QJsonArray twelve;
        for (int i = 1; i <= 12; ++i)
            twelve.append(element(QString::number(60000000 + i), QStringLiteral("2031-04-0%1 10:00").arg(1 + (i - 1) / 5)));
        QJsonArray fifteen = twelve;
        for (int i = 13; i <= 15; ++i)
            fifteen.append(element(QString::number(60000000 + i), QStringLiteral("2031-04-09 10:00")));
        QTest::newRow("total 0") << QJsonObject{{"page", 1}, {"total", 0}, {"data", QJsonArray()}} << QStringList{} << 1;
        QTest::newRow("data longer than total")
            << QJsonObject{{"page", 1}, {"pageSize", 10}, {"total", 3}, {"data", fifteen}}
            << QStringList{"H 2031-04-01", "C 60000001", "C 60000002", "C 60000003"} << 0;
        QJsonArray states{element("61000001", "2031-04-01 10:00", "Created"), element("61000002", "2031-04-01 11:00", "created"),
                          element("61000003", "2031-04-01 12:00", ""), element("61000004", "2031-04-02 09:00", "Schedule")};
        QTest::newRow("conference states")
            << QJsonObject{{"page", 1}, {"total", 4}, {"data", states}}
            << QStringList{"H 2031-04-01", "R 61000001", "C 61000002", "C 61000003", "H 2031-04-02", "C 61000004"} << 0;
    }

    void paging()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QStringList, rows);
        QFETCH(int, stackPage);
        service().script(kList, ScriptedAnswer::ok(answer));
        QVERIFY(reloaded());
        QCOMPARE(shownRows(), rows);
        QCOMPARE(stack()->currentIndex(), stackPage);
        if (stackPage == 1) {
            QCOMPARE(m_page->findChild<QLabel*>(QStringLiteral("label_text"))->text(), QStringLiteral("暂无会议"));
            QVERIFY(!m_page->findChild<QLabel*>(QStringLiteral("label_2"))->pixmap()->isNull());
        }
        for (int i = 0; i < list()->count(); ++i) {
            QWidget* w = list()->itemWidget(list()->item(i));
            if (!w)
                continue;
            const QString name = w->objectName();
            const QString expected = rows.at(i).startsWith('H') ? QStringLiteral("plan_date")
                                     : rows.at(i).startsWith('R') ? QStringLiteral("progress_") + rows.at(i).mid(2)
                                                                  : QStringLiteral("begain_") + rows.at(i).mid(2);
            QCOMPARE(name, expected);
            QCOMPARE(list()->item(i)->data(Qt::UserRole).toInt(), rows.at(i).startsWith('H') ? 1 : rows.at(i).startsWith('R') ? 2 : 3);
        }
        // Nothing more to ask: the rows reached "total".
        m_page->loadNextPage();
        QTest::qWait(100);
        QCOMPARE(listRequests().size(), 1);
    }

    // Twelve meetings, five to a day: page 1 shows ten; the end asks page 2 with "PAGE" once, which adds
    // two rows to the last day without a second header; then nothing more is asked.
    void twelveAtPageSizeTen()
    {
        seed(agenda(12, 5));
        QVERIFY(reloaded());
        QCOMPARE(m_page->records().size(), 10);
        QCOMPARE(shownRows().size(), 10 + 2);
        scrollToEnd();
        // A second scroll to the end before the answer sends nothing more.
        list()->verticalScrollBar()->setValue(0);
        list()->verticalScrollBar()->setValue(list()->verticalScrollBar()->maximum());
        QVERIFY(settled());
        QCOMPARE(listRequests().size(), 2);
        QCOMPARE(listRequests().last().json(), (QJsonObject{{"page", 2}, {"pageSize", 10}}));
        QCOMPARE(m_page->records().size(), 12);
        const QStringList rows = shownRows();
        QCOMPARE(rows.filter(QRegularExpression(QStringLiteral("^H "))),
                 (QStringList{"H 2031-03-20", "H 2031-03-21", "H 2031-03-22"}));
        QCOMPARE(rows.last(), QStringLiteral("C 70000012"));
        scrollToEnd();
        m_page->loadNextPage();
        QTest::qWait(100);
        QCOMPARE(listRequests().size(), 2);
    }

    // Page 2 continues page 1's last day: no second header for it.
    void nextPageContinuesTheDay()
    {
        seed(agenda(14, 14));
        QVERIFY(reloaded());
        scrollToEnd();
        QVERIFY(settled());
        const QStringList rows = shownRows();
        QCOMPARE(rows.size(), 14 + 1);
        QCOMPARE(rows.first(), QStringLiteral("H 2031-03-20"));
    }

    // A page without rows ends paging for its load even when "total" says more; an answer without a
    // positive "pageSize" keeps the page's own.
    void emptyPageEndsPaging()
    {
        seed(agenda(12, 5));
        QVERIFY(reloaded());
        service().script(kList, ScriptedAnswer::ok({{"page", 2}, {"pageSize", 0}, {"total", 40}, {"data", QJsonArray()}}));
        scrollToEnd();
        QVERIFY(settled());
        QCOMPARE(listRequests().size(), 2);
        QVERIFY(m_page->pager().atEnd());
        QCOMPARE(m_page->pager().pageSize(), 10);
        scrollToEnd();
        m_page->loadNextPage();
        QTest::qWait(100);
        QCOMPARE(listRequests().size(), 2);
        // A reload is a new load that pages again.
        QVERIFY(reloaded());
        scrollToEnd();
        QVERIFY(settled());
        QCOMPARE(listRequests().last().json().value("page").toInt(), 2);
    }

    // A slow answer of an earlier load, arriving after the newer one, changes nothing.
    void staleLoadDropped()
    {
        seed(agenda(12, 5));
        QVERIFY(reloaded());
        const QJsonArray stale{element("69999999", "2031-03-20 23:00")};
        service().script(kList, ScriptedAnswer::ok({{"page", 2}, {"total", 12}, {"data", stale}}).delayed(800));
        scrollToEnd();
        QTRY_VERIFY(service().requestCount(kList) > 1);
        QVERIFY(reloaded());
        QTest::qWait(900);
        QCOMPARE(m_page->records().size(), 10);
        QVERIFY(!shownRows().contains(QStringLiteral("C 69999999")));
        QVERIFY(AppLog::count(QStringLiteral("agenda answer of a superseded load dropped")) >= 1);
    }

    void search_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("subject") << "项目周会" << QStringList{"91234567"};
        QTest::newRow("number") << "90100006" << QStringList{"90100006"};
        QTest::newRow("creator") << "欧阳" << QStringList{"90100002"};
        QTest::newRow("no match") << "不存在的会议" << QStringList{};
    }

    // One search request 500 ms after the last key, over subject, number and creator.
    void search()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, numbers);
        QVERIFY(reloaded());
        const int before = listRequests().size();
        for (int i = 1; i <= key.size(); ++i)
            typeSearch(key.left(i));
        QTRY_VERIFY(service().requestCount(kList) > before);
        QVERIFY(settled());
        QTest::qWait(600);
        QCOMPARE(listRequests().size(), before + 1);
        QCOMPARE(listRequests().last().json(), (QJsonObject{{"page", 1}, {"pageSize", 10}, {"searchKey", key}}));
        QStringList shown;
        for (const MeetingListItem& m : m_page->records())
            shown << m.conferenceId;
        QCOMPARE(shown, numbers);
        QCOMPARE(stack()->currentIndex(), numbers.isEmpty() ? 1 : 0);
        if (numbers.isEmpty())
            QCOMPARE(m_page->findChild<QLabel*>(QStringLiteral("label_text"))->text(), QStringLiteral("暂无会议"));

        // Clearing the box searches page 1 again with an empty key.
        typeSearch(QString());
        QTRY_VERIFY(service().requestCount(kList) > before + 1);
        QVERIFY(settled());
        QCOMPARE(listRequests().last().json(), (QJsonObject{{"page", 1}, {"pageSize", 10}, {"searchKey", ""}}));
        QCOMPARE(m_page->records().size(), 10);
    }

    // After a search with more than ten matches, the next page keeps the key; a reload empties the box
    // without a search of its own.
    void searchPagesWithItsKey()
    {
        seed(agenda(15, 5));
        QVERIFY(reloaded());
        typeSearch(QStringLiteral("会议1"));
        QTRY_VERIFY(service().requestCount(kList) > 1);
        QVERIFY(settled());
        QCOMPARE(m_page->pager().total(), 7); // 会议1, 会议10..15
        seed(agenda(30, 5));
        typeSearch(QStringLiteral("会议2"));
        QTRY_VERIFY(service().requestCount(kList) > 2);
        QVERIFY(settled());
        QCOMPARE(m_page->pager().total(), 11); // 会议2, 会议20..29
        scrollToEnd();
        QVERIFY(settled());
        QCOMPARE(listRequests().last().json(), (QJsonObject{{"page", 2}, {"pageSize", 10}, {"searchKey", QStringLiteral("会议2")}}));
        QCOMPARE(m_page->records().size(), 11);

        const int before = listRequests().size();
        QVERIFY(reloaded());
        QTest::qWait(700);
        QCOMPARE(listRequests().size(), before + 1);
        QCOMPARE(listRequests().last().json(), (QJsonObject{{"page", 1}, {"pageSize", 10}}));
        QCOMPARE(searchBox()->text(), QString());
    }

    // Two searches, the first answered late: only the second's rows show.
    void laterSearchWins()
    {
        QVERIFY(reloaded());
        const QJsonArray unfiltered{element("68000001", "2031-03-20 09:00"), element("68000002", "2031-03-20 10:00")};
        service().script(kList, ScriptedAnswer::ok({{"page", 1}, {"total", 2}, {"data", unfiltered}}).delayed(900));
        typeSearch(QStringLiteral("季度"));
        QTRY_VERIFY(service().requestCount(kList) > 1);
        typeSearch(QStringLiteral("全员"));
        QTRY_VERIFY(service().requestCount(kList) > 2);
        QVERIFY(settled());
        QStringList shown;
        for (const MeetingListItem& m : m_page->records())
            shown << m.conferenceId;
        QCOMPARE(shown, QStringList{"90100006"});
        QCOMPARE(shownRows().filter(QStringLiteral("6800000")).size(), 0);
    }

    // A click on a header hides the panel and sends nothing; a row asks its detail and the panel opens at
    // the host's right edge, full height.
    void clicks()
    {
        QVERIFY(reloaded());
        DetailBegain* panel = m_page->detailPage();
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowRect(1).center());
        QVERIFY(settled());
        QTRY_VERIFY(panel->isVisible());
        const RecordedRequest asked = service().requests(kDetail).value(0);
        QCOMPARE(asked.json(), (QJsonObject{{"page", 1}, {"pageSize", 5}, {"conferenceId", "91234567"}}));
        QCOMPARE(panel->meetingId(), QStringLiteral("91234567"));
        QCOMPARE(panel->parentWidget(), m_pages.host());
        QCOMPARE(panel->geometry(), QRect(m_pages.host()->width() - DetailBegain::kWidth, 1, DetailBegain::kWidth, m_pages.host()->height()));

        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowRect(0).center());
        QVERIFY(!panel->isVisible());
        m_page->on_listWidget_itemClicked(list()->item(0));
        QTest::qWait(100);
        QCOMPARE(service().requestCount(kDetail), 1);

        // Two quick clicks whose first answer comes last: the panel shows the second.
        const QJsonObject late{{"meeting", QJsonObject{{"conferenceId", "91234567"}, {"subject", "late"}}}};
        // The second click goes to the list's click handler itself: on a busy machine the first answer
        // can come before it, and the panel it opens would take a mouse click.
        service().script(kDetail, ScriptedAnswer::ok(late).delayed(3000));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowRect(1).center());
        QVERIFY(service().waitForRequest(kDetail, TestWaits::kEventMs, 1));
        // Near midnight the two running meetings sit under different days: found by number.
        const int second = shownRows().indexOf(QStringLiteral("R 92345678"));
        QVERIFY(second > 1);
        m_page->on_listWidget_itemClicked(list()->item(second));
        QVERIFY(service().waitForRequest(kDetail, TestWaits::kEventMs, 2));
        QVERIFY(settled());
        QTRY_VERIFY(panel->isVisible());
        QCOMPARE(panel->meetingId(), QStringLiteral("92345678"));
        QCOMPARE(panel->reply()->meeting.subject, QStringLiteral("季度评审"));

        // An unknown meeting: the service's "msg" in a box, the panel stays hidden.
        service().script(kDetail, ScriptedAnswer::error(400, 400, QStringLiteral("会议<b>不存在</b>")));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowRect(1).center());
        QVERIFY(settled());
        QTRY_COMPARE(ShownToUser::openBoxTitle(), QStringLiteral("会议<b>不存在</b>"));
        QCOMPARE(ShownToUser::openBoxTitleFormat(), Qt::PlainText);
        QVERIFY(!panel->isVisible());
    }

    // The engine's list notice comes from its own thread; it reloads only a visible agenda.
    void engineNoticeReloadsVisibleAgenda()
    {
        QVERIFY(reloaded());
        auto notify = [] {
            std::unique_ptr<QThread> thread(QThread::create([] { emit EngineSignals::instance()->notify_meetListFlush({}); }));
            thread->start();
            thread->wait();
        };
        m_pages.host()->hide();
        notify();
        QTest::qWait(300);
        QCOMPARE(listRequests().size(), 1);
        m_pages.host()->show();
        notify();
        QTRY_VERIFY(service().requestCount(kList) > 1);
        QVERIFY(settled());
        QCOMPARE(listRequests().size(), 2);
    }

    // From the home page: the agenda entry loads the list; the meeting page's "PLAN" routing reloads it.
    void reachedFromHomePage()
    {
        Tessaly home;
        home.resize(1100, 700);
        home.show();
        home.switchPage(Tessaly::AgendaPage);
        QVERIFY(home.agendaPage());
        MeetPlan* plan = home.agendaPage()->plan();
        QTRY_COMPARE(plan->records().size(), 10);
        QVERIFY(plan->isVisible());
        service().clearRequests();
        home.agendaPage()->refreshIfPlan(QStringLiteral("PLAN"));
        home.agendaPage()->refreshIfPlan(QStringLiteral("MEET_BOOK"));
        QVERIFY(service().waitForRequest(kList, TestWaits::kEventMs));
        QTRY_COMPARE(plan->findChild<HttpRequrest*>(QString(), Qt::FindDirectChildrenOnly)->pendingCount(), 0);
        QCOMPARE(listRequests().size(), 1);
    }
};

QTEST_MAIN(TstMeetPlan)
#include "tst_meetplan.moc"
