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
#include "MeetHistoryPaths.h"
#include "platform/bridge/EngineSignals.h"
#include "RequestTestService.h"
#include "ScriptedAnswer.h"
#include "SeedData.h"
#include "ShownToUser.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/widgets/DropEditor.h"
#include "Tools/widgets/NumberLineEdit.h"
#include "Find.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <QThread>

#include <memory>

namespace {

const QString kVideo = QStringLiteral("/middle/meeting/history/list/v2");
const QString kFaceToFace = QStringLiteral("/middle/meeting/maxhub/list");
const QString kCollected = QStringLiteral("/middle/meeting/collect/list");
const QString kDetail = QStringLiteral("/middle/meeting/history/detail/v2");
const QString kCancel = QStringLiteral("/middle/meeting/collect/cancel/");

// An answer element as the service's list gives it.
QJsonObject element(const QString& number, const QString& start, const QString& uuid = QString())
{
    return {{"conferenceId", number}, {"subject", QStringLiteral("脚本会议") + number}, {"startTime", start},
            {"endTime", start},       {"creatorName", QStringLiteral("王晓明")},       {"confUUID", uuid}};
}

// A row as the list shows it: "H yyyy-MM-dd" for a day header, the meeting number for a meeting.
QString rowText(QWidget* w)
{
    if (auto* header = qobject_cast<ItemDate*>(w))
        return QStringLiteral("H ") + header->date().toString(QStringLiteral("yyyy-MM-dd"));
    if (auto* meeting = qobject_cast<ItemEnd*>(w))
        return meeting->item().conferenceId;
    return QStringLiteral("?");
}

} // namespace

// The history page against the local service over TLS.
class TstMeetHistory : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;
    LoginInfoBean m_user;
    QJsonObject m_seeded;
    QJsonObject m_seededFavourites;
    ListPageFixture m_pages;
    QPointer<MeetHistory> m_page;

    LocalService& service() { return m_service.service; }
    // The parts of the history list (the favourites page has parts of the same names).
    QListWidget* list() const { return m_pages.list(); }
    DropEditor* searchBox() const { return m_page->findChild<DropEditor*>(QStringLiteral("lineEdit_search")); }
    QStackedWidget* stack() const { return m_pages.stack(); }
    HttpRequrest* request() const { return m_pages.request(); }
    QPushButton* tab(const char* name) const { return m_page->findChild<QPushButton*>(QLatin1String(name)); }
    bool settled() { return m_pages.settled(); }
    QStringList shownRows() const { return m_pages.shownRows(rowText); }
    bool reloaded()
    {
        m_page->initData(false);
        return settled();
    }
    QRect rowRect(int row) { return list()->visualItemRect(list()->item(row)); }
    int rowOf(const QString& number)
    {
        for (int i = 0; i < list()->count(); ++i) {
            list()->scrollToItem(list()->item(i));
            if (auto* row = qobject_cast<ItemEnd*>(list()->itemWidget(list()->item(i))); row && row->item().conferenceId == number)
                return i;
        }
        return -1;
    }

    void scrollToEnd() { QVERIFY(m_pages.scrollToEnd()); }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.startSession(&error), qPrintable(error));
        m_user.fromJson(service().data().section(QStringLiteral("user")));
        DataCenter::instance()->userInfo = &m_user;
        DataCenter::instance()->setLoginStatus(1);
        m_seeded = service().data().section(QStringLiteral("history"));
        m_seededFavourites = service().data().section(QStringLiteral("collected"));
    }

    void cleanupTestCase() { DataCenter::instance()->userInfo = nullptr; }

    void init()
    {
        // The history page's own list (the favourites page it holds has one too).
        m_pages.setPart(QStringLiteral("page_history"));
        m_page = m_pages.make<MeetHistory>({900, 600}, {813, 600});
        service().data().setSection(QStringLiteral("history"), m_seeded);
        service().data().setSection(QStringLiteral("collected"), m_seededFavourites);
        service().clearScripts();
        service().clearRequests();
        ShownToUser::clear();
    }

    void cleanup()
    {
        m_pages.reset();
        ShownToUser::clear();
    }

    // The seeded history: 40 ended meetings over ten days, eight of them face to face. The online tab
    // pages through its 32 newest first, one header a day, each meeting once.
    void seededHistory()
    {
        QVERIFY(reloaded());
        QCOMPARE(listRequests(kVideo).last().json(), (QJsonObject{{"page", 1}, {"pageSize", 10}, {"searchKey", ""}}));
        QCOMPARE(m_page->pager().total(), 32);
        while (m_page->records().size() < 32) {
            const int before = m_page->records().size();
            scrollToEnd();
            QVERIFY(settled());
            QVERIFY(m_page->records().size() > before);
        }
        const QStringList rows = shownRows();
        QCOMPARE(rows.filter(QRegularExpression(QStringLiteral("^H "))).size(), 10);
        QCOMPARE(QSet<QString>(rows.cbegin(), rows.cend()).size(), rows.size());
        list()->scrollToItem(list()->item(0));
        QTRY_VERIFY(list()->itemWidget(list()->item(0)));
        QCOMPARE(list()->itemWidget(list()->item(0))->objectName(), QStringLiteral("history_date"));
        scrollToEnd();
        m_page->loadNextPage();
        QTest::qWait(100);
        QCOMPARE(listRequests(kVideo).size(), 4);
    }

    // Each tab asks its own path; the checked tab clicked again stays checked and reloads.
    void tabs_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("placeholder");
        QTest::newRow("online") << "btn_tab" << 0 << kVideo << "video" << "会议名称、会议号、发起人";
        QTest::newRow("face to face") << "btn_tab1" << 2 << kFaceToFace << "faceToFace" << "会议名称、会议号";
        QTest::newRow("favourites") << "btn_tab2" << 1 << kCollected << "mask" << "会议名称、会议号";
    }
    void tabs()
    {
        QFETCH(QString, button);
        QFETCH(int, mode);
        QFETCH(QString, path);
        QFETCH(QString, tag);
        QFETCH(QString, placeholder);
        QCOMPARE(MeetHistory::listPath(mode), path);
        QCOMPARE(MeetHistory::listTag(mode), tag);
        QPushButton* chosen = tab(qPrintable(button));
        for (int click = 1; click <= 2; ++click) {
            QTest::mouseClick(chosen, Qt::LeftButton);
            QVERIFY(chosen->isChecked());
            int checked = 0;
            for (const char* name : {"btn_tab", "btn_tab1", "btn_tab2"})
                checked += tab(name)->isChecked();
            QCOMPARE(checked, 1);
            QCOMPARE(m_page->tabMode(), mode);
            QTRY_COMPARE(service().requestCount(path), click);
        }
        QVERIFY(settled());
        QVERIFY(list()->isVisible());
        QVERIFY(!m_page->records().isEmpty());
        QCOMPARE(searchBox()->lineEdit()->placeholderText(), placeholder);
        QCOMPARE(listRequests(path).last().json(), (QJsonObject{{"page", 1}, {"pageSize", 10}, {"searchKey", ""}}));
        // Favourites may be of either kind.
        for (const MeetingListItem& m : m_page->records()) {
            if (mode != MeetHistory::CollectTab)
                QCOMPARE(m.meetingFrom == QLatin1String("MAXHUB"), mode == MeetHistory::FaceToFaceTab);
        }
        // A reset checks the first tab and loads nothing.
        const int asked = service().requestCount();
        m_page->resetTabs();
        QVERIFY(tab("btn_tab")->isChecked());
        QCOMPARE(tab("btn_tab1")->isChecked() || tab("btn_tab2")->isChecked(), false);
        QTest::qWait(100);
        QCOMPARE(service().requestCount(), asked);
    }

    // A reset to the first tab while the favourites' answer is out: that answer is no longer the shown
    // tab's and is dropped, though the reset itself loads nothing.
    void resetDropsLeftTabsAnswer()
    {
        service().script(kCollected, ScriptedAnswer::ok({{"page", 1}, {"total", 1}, {"data", QJsonArray{element("66000002", "2024-05-02 10:00", "u2")}}}).delayed(800));
        QTest::mouseClick(tab("btn_tab2"), Qt::LeftButton);
        QVERIFY(service().waitForRequest(kCollected, TestWaits::kEventMs));
        const int dropped = AppLog::count(QStringLiteral("history answer of another tab or an earlier load dropped"));
        m_page->resetTabs();
        QVERIFY(settled());
        QVERIFY(m_page->records().isEmpty());
        QCOMPARE(list()->count(), 0);
        QCOMPARE(AppLog::count(QStringLiteral("history answer of another tab or an earlier load dropped")), dropped + 1);
    }

    // A slow answer of the online tab that arrives after the face-to-face tab was chosen is dropped.
    void otherTabsAnswerDropped()
    {
        service().script(kVideo, ScriptedAnswer::ok({{"page", 1}, {"total", 1}, {"data", QJsonArray{element("66000001", "2024-05-02 10:00")}}}).delayed(800));
        m_page->initData(false);
        QVERIFY(service().waitForRequest(kVideo, TestWaits::kEventMs));
        QTest::mouseClick(tab("btn_tab1"), Qt::LeftButton);
        QVERIFY(settled());
        QCOMPARE(m_page->pager().total(), 8);
        QVERIFY(!shownRows().contains(QStringLiteral("66000001")));
        QVERIFY(AppLog::count(QStringLiteral("history answer of another tab or an earlier load dropped")) >= 1);
    }

    // Scripted list answers: headers follow the order of the days, the empty state, rows bounded by "total".
    void answers_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("stackPage");
        QTest::newRow("total 0") << QJsonObject{{"page", 1}, {"total", 0}, {"data", QJsonArray()}} << QStringList{} << 1;
        QTest::newRow("days out of order")
            << QJsonObject{{"page", 1}, {"total", 4}, {"data", QJsonArray{element("1", "2024-05-02 10:00"), element("2", "2024-05-02 09:00"),
                                                                        element("3", "2024-05-01 10:00"), element("4", "2024-05-02 08:00")}}}
            << QStringList{"H 2024-05-02", "1", "2", "H 2024-05-01", "3", "H 2024-05-02", "4"} << 0;
        QTest::newRow("more rows than total")
            << QJsonObject{{"page", 1}, {"total", 1}, {"data", QJsonArray{element("1", "2024-05-02 10:00"), element("2", "2024-05-02 09:00")}}}
            << QStringList{"H 2024-05-02", "1"} << 0;
    }
    void answers()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QStringList, rows);
        QFETCH(int, stackPage);
        service().script(kVideo, ScriptedAnswer::ok(answer));
        QVERIFY(reloaded());
        QCOMPARE(shownRows(), rows);
        QCOMPARE(stack()->currentIndex(), stackPage);
        if (stackPage == 1)
            QCOMPARE(stack()->findChild<QLabel*>(QStringLiteral("label_text"))->text(), QStringLiteral("暂无会议"));
        for (int i = 0; i < list()->count(); ++i)
            QCOMPARE(list()->item(i)->data(Qt::UserRole).toInt(), rows.at(i).startsWith('H') ? 1 : 2);
        m_page->loadNextPage();
        QTest::qWait(100);
        QCOMPARE(listRequests(kVideo).size(), 1);
    }

    // A next page that fails (the connection dropped, a status the request layer tells the user itself)
    // frees the list: the next scroll to the end asks that page again.
    void failedNextPageIsAskedAgain_data()
    {
        QTest::addColumn<int>("kind"); // 0 dropped, 1 404, 2 service error
        QTest::newRow("dropped connection") << 0;
        QTest::newRow("404") << 1;
        QTest::newRow("service error") << 2;
    }
    void failedNextPageIsAskedAgain()
    {
        QFETCH(int, kind);
        const ScriptedAnswer failures[] = {ScriptedAnswer::dropConnection(), ScriptedAnswer::status(404, "not here", "text/plain"),
                                           ScriptedAnswer::error(500, 500, QStringLiteral("busy"))};
        QVERIFY(reloaded());
        QCOMPARE(m_page->records().size(), 10);
        service().script(kVideo, failures[kind]);
        scrollToEnd();
        QVERIFY(service().waitForRequest(kVideo, TestWaits::kEventMs, 1));
        QVERIFY(settled());
        QCOMPARE(m_page->records().size(), 10);
        QVERIFY(!m_page->pager().inFlight());

        service().clearScripts();
        scrollToEnd();
        m_page->loadNextPage();
        QVERIFY(service().waitForRequest(kVideo, TestWaits::kEventMs, 2));
        QVERIFY(settled());
        QCOMPARE(listRequests(kVideo).at(2).json().value("page").toInt(), 2);
        QCOMPARE(m_page->records().size(), 20);
    }

    // A search over subject, number and creator pages with its key; a reload empties the box.
    void search()
    {
        QVERIFY(reloaded());
        searchBox()->lineEdit()->setText(QStringLiteral("项目周会"));
        QTRY_COMPARE(service().requestCount(kVideo), 2);
        QVERIFY(settled());
        QCOMPARE(listRequests(kVideo).last().json(), (QJsonObject{{"page", 1}, {"pageSize", 10}, {"searchKey", "项目周会"}}));
        QVERIFY(m_page->records().size() > 0);
        for (const MeetingListItem& m : m_page->records())
            QVERIFY(m.subject.startsWith(QStringLiteral("项目周会")));
        QVERIFY(reloaded());
        QCOMPARE(searchBox()->text(), QString());
        QTest::qWait(700);
        QCOMPARE(service().requestCount(kVideo), 3);
    }

    // A click on a header asks nothing; a meeting without confUUID is asked by its number; of two quick
    // clicks the second's detail fills the panel.
    void detailClicks()
    {
        const QJsonObject noUuid = MeetHistoryPaths::find(service().data(), QStringLiteral("97000039"));
        QVERIFY(!noUuid.isEmpty());
        const QJsonObject other = m_seeded.value(m_seeded.keys().first()).toObject();
        service().script(kVideo, ScriptedAnswer::ok({{"page", 1}, {"total", 2}, {"data", QJsonArray{noUuid, other}}}));
        QVERIFY(reloaded());
        DetailEnd* panel = m_page->detailPage();
        m_page->on_listWidget_itemClicked(list()->item(0));
        QTest::qWait(100);
        QCOMPARE(service().requestCount(kDetail), 0);

        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowRect(1).center());
        QVERIFY(settled());
        QTRY_VERIFY(panel->isVisible());
        QCOMPARE(service().requests(kDetail).value(0).json(), (QJsonObject{{"confUUID", "97000039"}, {"page", 1}, {"pageSize", 5}}));
        QCOMPARE(panel->confUuid(), QStringLiteral("97000039"));
        QCOMPARE(panel->meetingId(), QStringLiteral("m000039"));
        QCOMPARE(panel->parentWidget(), m_pages.host());
        QCOMPARE(panel->geometry(), QRect(m_pages.host()->width() - DetailEnd::kWidth, 1, DetailEnd::kWidth, m_pages.host()->height()));

        const int second = list()->count() - 1;
        service().script(kDetail, ScriptedAnswer::ok({{"meeting", QJsonObject{{"meetingId", "late"}}}}).delayed(2000));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowRect(1).center());
        QVERIFY(!panel->isVisible());
        QVERIFY(service().waitForRequest(kDetail, TestWaits::kEventMs, 1));
        m_page->on_listWidget_itemClicked(list()->item(second));
        QVERIFY(service().waitForRequest(kDetail, TestWaits::kEventMs, 2));
        QVERIFY(settled());
        QTRY_VERIFY(panel->isVisible());
        QCOMPARE(panel->confUuid(), other.value("confUUID").toString());
        QTest::qWait(200);
        QCOMPARE(panel->confUuid(), other.value("confUUID").toString());

        // A reload hides the panel.
        m_page->initData(true);
        QVERIFY(!panel->isVisible());
        QVERIFY(settled());
    }

    // A finished recording or transcript of the open meeting asks its detail again; of another meeting,
    // or with the panel hidden, nothing.
    void noticesRefreshOpenDetail()
    {
        QVERIFY(reloaded());
        DetailEnd* panel = m_page->detailPage();
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowRect(1).center());
        QVERIFY(settled());
        QTRY_VERIFY(panel->isVisible());
        const QString open = panel->meetingId();
        QVERIFY(!open.isEmpty());
        emit DataCenter::instance()->flushRecordList(QStringLiteral("someone-else"));
        emit DataCenter::instance()->flushTransscription(QStringLiteral("someone-else"));
        QTest::qWait(100);
        QCOMPARE(service().requestCount(kDetail), 1);
        emit DataCenter::instance()->flushRecordList(open);
        QVERIFY(service().waitForRequest(kDetail, TestWaits::kEventMs, 1));
        emit DataCenter::instance()->flushTransscription(open);
        QVERIFY(service().waitForRequest(kDetail, TestWaits::kEventMs, 2));
        QCOMPARE(service().requests(kDetail).last().json().value("confUUID").toString(), panel->confUuid());
        QVERIFY(settled());
        panel->hide();
        emit DataCenter::instance()->flushRecordList(open);
        QTest::qWait(100);
        QCOMPARE(service().requestCount(kDetail), 3);
    }

    // The engine's history notice, from its own thread, reloads quietly two seconds later: a new load from
    // page 1 whose failure the user is not told of, unlike that of a reload the user asked for.
    void engineNoticeReloads()
    {
        QVERIFY(reloaded());
        const int loads = m_page->pager().generation();
        const ScriptedAnswer missing = ScriptedAnswer::status(404, "not here", "text/plain");
        service().script(kVideo, missing);
        std::unique_ptr<QThread> thread(QThread::create([] { emit EngineSignals::instance()->notify_meetHistoryListFlush(); }));
        thread->start();
        thread->wait();
        QTest::qWait(1000);
        QCOMPARE(service().requestCount(kVideo), 1);
        QTRY_COMPARE_WITH_TIMEOUT(service().requestCount(kVideo), 2, TestWaits::kEventMs);
        QCOMPARE(m_page->pager().generation(), loads + 1);
        QCOMPARE(listRequests(kVideo).last().json(), (QJsonObject{{"page", 1}, {"pageSize", 10}, {"searchKey", ""}}));
        QVERIFY(settled());
        QVERIFY(!m_page->pager().inFlight()); // the failure came back to the list
        QCOMPARE(ShownToUser::toasts(), QStringList());
        QCOMPARE(ShownToUser::openBoxTitles(), QStringList());

        service().script(kVideo, missing);
        QVERIFY(reloaded());
        QCOMPARE(service().requestCount(kVideo), 3);
        QCOMPARE(ShownToUser::toasts().size(), 1);
    }

    // On the online tab a removed favourite keeps its row.
    void removedFavouriteStaysOnOtherTabs()
    {
        QVERIFY(reloaded());
        int row = -1;
        for (int i = 0; i < m_page->records().size() && row < 0; ++i) {
            if (m_page->records().at(i).isCollect)
                row = rowOf(m_page->records().at(i).conferenceId);
        }
        QVERIFY(row > 0);
        const int count = list()->count();
        auto* widget = qobject_cast<ItemEnd*>(list()->itemWidget(list()->item(row)));
        QPushButton* button = widget->findChild<QPushButton*>(QStringLiteral("pushButton_collect"));
        QVERIFY(button->isChecked());
        button->click();
        QVERIFY(service().waitForRequest(QStringLiteral("/middle/meeting/collect/cancel/") + widget->item().confUUID,
                                         TestWaits::kEventMs));
        QTRY_VERIFY(ShownToUser::toasts().contains(QStringLiteral("取消收藏会议成功")));
        QCOMPARE(list()->count(), count);
        QVERIFY(!m_page->records().at(list()->item(row)->data(Qt::UserRole + 1).toInt()).isCollect);
    }

    // From the home page: the meeting space's history entry loads the online tab.
    void reachedFromHomePage()
    {
        Tessaly home;
        home.resize(1100, 700);
        home.show();
        home.switchPage(2);
        QTRY_VERIFY(Find::child<MainRoomPage>(&home, QStringLiteral("MainRoomPage")) && Find::child<MainRoomPage>(&home, QStringLiteral("MainRoomPage"))->historyPage());
        MeetHistory* history = Find::child<MainRoomPage>(&home, QStringLiteral("MainRoomPage"))->historyPage();
        QTRY_VERIFY(history->isVisible());
        QTRY_COMPARE(history->records().size(), 10);
        QVERIFY(service().requestCount(kVideo) >= 1);
    }

    // The favourites tab is this page's own list: every favourite of every month, paged, newest first,
    // each once; the collected-meetings page shows them month by month from the tab.
    void favouritesTab()
    {
        QVERIFY(!m_page->findChild<QPushButton*>(QStringLiteral("btn_collect_month"))->isVisible());
        QTest::mouseClick(tab("btn_tab2"), Qt::LeftButton);
        QVERIFY(settled());
        const int total = m_seededFavourites.size();
        QVERIFY(total >= 12);
        QCOMPARE(m_page->pager().total(), total);
        while (m_page->records().size() < total) {
            const int before = m_page->records().size();
            scrollToEnd();
            QVERIFY(settled());
            QVERIFY(m_page->records().size() > before);
        }
        const QStringList all = listed();
        QCOMPARE(all.size(), total);
        QCOMPARE(QSet<QString>(all.cbegin(), all.cend()).size(), total);
        for (const RecordedRequest& r : listRequests(kCollected))
            QVERIFY(!r.json().contains(QStringLiteral("yearMonth")));

        QPushButton* byMonth = m_page->findChild<QPushButton*>(QStringLiteral("btn_collect_month"));
        QVERIFY(byMonth->isVisible());
        QTest::mouseClick(byMonth, Qt::LeftButton);
        QVERIFY(m_page->collectPage()->isVisible());
        QVERIFY(!list()->isVisible());
        QTRY_VERIFY(!listRequests(kCollected).last().json().value(QStringLiteral("yearMonth")).toString().isEmpty());
        QTRY_COMPARE(m_page->collectPage()->findChild<HttpRequrest*>()->pendingCount(), 0);
        // The tab brings its list back.
        QTest::mouseClick(tab("btn_tab2"), Qt::LeftButton);
        QVERIFY(!m_page->collectPage()->isVisible());
        QVERIFY(list()->isVisible());
        QVERIFY(settled());
        m_page->resetTabs();
        QVERIFY(!byMonth->isVisible());
    }

    // A favourite removed while a page request is out: together they list every remaining favourite
    // once, in every order the answers can come, and the list ends only then. Twelve favourites, pages of
    // ten; the page request's answer is made after the service dropped the row.
    void favouriteRemovedWhilePaging_data()
    {
        QTest::addColumn<bool>("answerFirst"); // the page's answer reaches the list before the removal's
        QTest::addColumn<int>("removed");      // the meeting's place in the list
        QTest::newRow("answer before removal") << true << 2;
        QTest::newRow("removal before answer") << false << 2;
        QTest::newRow("removal of the last row of a page") << false << 9;
        QTest::newRow("last row of a page, answer before removal") << true << 9;
    }
    void favouriteRemovedWhilePaging()
    {
        QFETCH(bool, answerFirst);
        QFETCH(int, removed);
        QJsonObject rows;
        QStringList numbers;
        QStringList uuids;
        for (int i = 0; i < 12; ++i) {
            const QString uuid = QStringLiteral("fa%1").arg(i, 30, 10, QLatin1Char('0'));
            const QString number = QString::number(70000001 + i);
            // Newest first, two a day.
            const QDateTime start(QDate(2024, 5, 20).addDays(-(i / 2)), QTime(i % 2 ? 9 : 15, 0));
            rows.insert(uuid, MeetCollectPaths::row(uuid, number, QStringLiteral("收藏") + number,
                                                    start.toString(QStringLiteral("yyyy-MM-dd hh:mm")), QStringLiteral("王晓明")));
            numbers << number;
            uuids << uuid;
        }
        service().data().setSection(QStringLiteral("collected"), rows);
        QTest::mouseClick(tab("btn_tab2"), Qt::LeftButton);
        QVERIFY(settled());
        QCOMPARE(listed(), numbers.mid(0, 10));

        // The removal is made on the service at the click; its answer and the page's wait at their gates.
        GatedRemoval gates(service(), kCollected, 2, kCancel + uuids.at(removed), QStringLiteral("collected"), uuids.at(removed));
        if (answerFirst)
            gates.openPage();
        else
            gates.openRemoval();

        auto removeFavourite = [&] {
            const int row = rowOf(numbers.at(removed));
            QVERIFY(row >= 0);
            auto* widget = qobject_cast<ItemEnd*>(list()->itemWidget(list()->item(row)));
            QVERIFY(widget);
            widget->findChild<QPushButton*>(QStringLiteral("pushButton_collect"))->click();
            QTRY_VERIFY(gates.removalMade());
        };
        if (answerFirst) {
            removeFavourite();
            scrollToEnd();
            QVERIFY(service().waitForRequest(kCollected, TestWaits::kEventMs, 1));
            QVERIFY(settled());
            gates.openRemoval();
        } else {
            scrollToEnd();
            QVERIFY(service().waitForRequest(kCollected, TestWaits::kEventMs, 1));
            removeFavourite();
        }
        QTRY_VERIFY(!listed().contains(numbers.at(removed)));
        gates.openPage();
        QVERIFY(settled());

        // Scrolling on lists the rest, each once, and only then the list ends.
        for (int i = 0; i < 5 && !m_page->pager().atEnd(); ++i) {
            scrollToEnd();
            QVERIFY(settled());
        }
        QStringList expected = numbers;
        expected.removeAt(removed);
        QCOMPARE(listed(), expected);
        QVERIFY(m_page->pager().atEnd());
        QCOMPARE(m_page->pager().total(), 11);
        // Every page asked names a page of the list as it stood then.
        for (const RecordedRequest& r : listRequests(kCollected))
            QVERIFY(r.json().value(QStringLiteral("page")).toInt() <= 2);
        scrollToEnd();
        const int asked = service().requestCount(kCollected);
        QTest::qWait(100);
        QCOMPARE(service().requestCount(kCollected), asked);
    }

    // A quiet reload that fails still frees the list: nothing is shown, and the next reload asks again.
    void quietReloadFailure_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("path");
        QTest::newRow("online") << int(MeetHistory::VideoTab) << kVideo;
        QTest::newRow("favourites") << int(MeetHistory::CollectTab) << kCollected;
    }
    void quietReloadFailure()
    {
        QFETCH(int, tab);
        QFETCH(QString, path);
        QTest::mouseClick(m_page->tabButton(tab), Qt::LeftButton);
        QVERIFY(settled());
        QCOMPARE(m_page->records().size(), 10);
        service().script(path, ScriptedAnswer::error(500, 500, QStringLiteral("busy")));
        m_page->initData(true);
        QVERIFY(service().waitForRequest(path, TestWaits::kEventMs, 1));
        QVERIFY(settled());
        QTRY_VERIFY(!m_page->pager().inFlight());
        QCOMPARE(ShownToUser::toasts(), QStringList());
        QCOMPARE(ShownToUser::openBoxTitles(), QStringList());
        QVERIFY(reloaded());
        QCOMPARE(service().requestCount(path), 3);
        QCOMPARE(m_page->records().size(), 10);
    }

private:
    // The favourites' numbers as the list holds them, rows out of view included.
    QStringList listed() const
    {
        QStringList numbers;
        for (int i = 0; i < list()->count(); ++i) {
            const QListWidgetItem* item = list()->item(i);
            if (item->data(Qt::UserRole).toInt() == MeetHistory::MeetingKind)
                numbers << m_page->records().value(item->data(Qt::UserRole + 1).toInt()).conferenceId;
        }
        return numbers;
    }
    QList<RecordedRequest> listRequests(const QString& path) { return service().requests(path); }
};

QTEST_MAIN(TstMeetHistory)
#include "tst_meethistory.moc"
