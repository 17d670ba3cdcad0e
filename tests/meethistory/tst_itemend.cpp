/*
 * Checks the row of an ended meeting by putting it on a visible host widget, clicking its
 * favourite button and comparing three things: the requests the local service received, the toast
 * or box shown to the user, and the flag the row keeps. The session, the logged-in user and the
 * local database are set up once; the host, the service's scripts and its request log start afresh
 * for each test. The last test goes through the whole history page instead, to see that removing a
 * row, its day header and the paging stay in step.
 */
#include "AppDataLocation.h"
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Meet/DetailEnd.h"
#include "Meet/ItemDate.h"
#include "Meet/ItemEnd.h"
#include "Meet/MeetCollect.h"
#include "Meet/MeetHistory.h"
#include "MeetCollectPaths.h"
#include "RequestTestService.h"
#include "SeedData.h"
#include "ShownToUser.h"
#include "Tools/calendar/Calendar.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/util/DbSource.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

#include <memory>

namespace {
const QString kAdd = QStringLiteral("/middle/meeting/collect");
// The confUUID is appended to this path, whereas the add path carries its ids in the request body.
const QString kCancel = QStringLiteral("/middle/meeting/collect/cancel/");
const QString kCollected = QStringLiteral("/middle/meeting/collect/list");

// The subject holds tags and an ampersand on purpose: a label or tool tip that read it as markup
// would lose the tags, and the comparisons in marks() would fail.
MeetingListItem meeting(const QString& number, const QString& uuid)
{
    MeetingListItem item;
    item.conferenceId = number;
    item.confUUID = uuid;
    item.subject = QStringLiteral("周会 <b>A&B</b>");
    item.creatorName = QStringLiteral("王晓明");
    item.startTime = QStringLiteral("2024-05-06 09:00");
    return item;
}
} // namespace

// QFETCH and addColumn carry the item in a QVariant, which needs this declaration. It has to stand
// at global scope, so it comes after the unnamed namespace.
Q_DECLARE_METATYPE(MeetingListItem)

// The row of an ended meeting and its favourite button, against the local service over TLS.
class TstItemEnd : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;
    // DataCenter is given a plain pointer to this member, so cleanupTestCase() takes the pointer
    // back before the test object goes.
    LoginInfoBean m_user;
    // Parent and owner of the rows the tests create with new; resetting it deletes them.
    std::unique_ptr<QWidget> m_host;

    LocalService& service() { return m_service.service; }
    static QLabel* label(ItemEnd* row, const char* name) { return row->findChild<QLabel*>(QLatin1String(name)); }
    static QPushButton* favourite(ItemEnd* row) { return row->findChild<QPushButton*>(QStringLiteral("pushButton_collect")); }
    // Waits on the request object inside the row, so the row must have one. With nothing pending
    // it returns true at once; call it after the click that sends the request.
    static bool idle(ItemEnd* row)
    {
        return QTest::qWaitFor([row] { return row->findChild<HttpRequrest*>()->pendingCount() == 0; }, TestWaits::kEventMs);
    }
    // A seeded history meeting with the favourite state `collected`.
    MeetingListItem seededMeeting(bool collected)
    {
        // Takes the first match in key order, so the same data gives the same meeting.
        // Face-to-face meetings are passed over because their rows have no favourite button, and
        // those without a confUUID because the cancel path needs one. An item with an empty
        // confUUID means that nothing matched.
        const QJsonObject all = service().data().section(QStringLiteral("history"));
        for (const QString& key : all.keys()) {
            const QJsonObject row = all.value(key).toObject();
            if (row.value("isCollect").toBool() == collected && row.value("meetingFrom").toString() != QLatin1String("MAXHUB")
                && !row.value("confUUID").toString().isEmpty()) {
                MeetingListItem item = meeting(row.value("conferenceId").toString(), row.value("confUUID").toString());
                item.isCollect = collected;
                return item;
            }
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.startSession(&error), qPrintable(error));
        m_user.fromJson(service().data().section(QStringLiteral("user")));
        DataCenter::instance()->userInfo = &m_user;
        DataCenter::instance()->setLoginStatus(1);
        // The folder has to exist before the database file can be created in it.
        QDir().mkpath(appDataLocation());
        QVERIFY(DbSource::instance()->init(appDataLocation() + QStringLiteral("/meeting.db")));
        // The confUUID ties this record to the "recording in meeting.db" case, whose item has no
        // hasRecordFile set and is still expected to show the record mark.
        DbSource::instance()->addLocalRecord(QStringLiteral("uuid-local"), QStringLiteral("m1"), QStringLiteral("/tmp/none.mp4"));
    }

    void cleanupTestCase() { DataCenter::instance()->userInfo = nullptr; }

    void init()
    {
        m_host = std::make_unique<QWidget>();
        m_host->resize(900, 600);
        // isVisible() is true only when the parents are visible too, so the host must be shown for
        // the checks on marks and buttons to mean anything.
        m_host->show();
        service().clearScripts();
        service().clearRequests();
        ShownToUser::clear();
    }

    void cleanup()
    {
        // The rows go first, so events still queued run without them and cannot carry over into
        // the next test.
        m_host.reset();
        ShownToUser::clear();
        QCoreApplication::processEvents();
    }

    // What a row shows: the number before the subject (none face to face), and which marks.
    void marks_data()
    {
        QTest::addColumn<MeetingListItem>("item");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("record");
        QTest::addColumn<bool>("faceToFace");
        QTest::addColumn<bool>("seminar");
        QTest::addColumn<bool>("button");
        MeetingListItem plain = meeting(QStringLiteral("97000001"), QStringLiteral("uuid-plain"));
        QTest::newRow("plain") << plain << "97000001  |  周会 <b>A&B</b>" << false << false << false << true;
        MeetingListItem room = plain;
        // With the flag at 1 the title takes vmrConferenceId: 9001000100 is expected instead of
        // 97000001.
        room.vmrFlag = 1;
        room.vmrConferenceId = QStringLiteral("9001000100");
        room.isSeminar = true;
        QTest::newRow("personal room seminar") << room << "9001000100  |  周会 <b>A&B</b>" << false << false << true << true;
        MeetingListItem recorded = plain;
        recorded.hasRecordFile = true;
        QTest::newRow("cloud recording") << recorded << "97000001  |  周会 <b>A&B</b>" << true << false << false << true;
        MeetingListItem local = meeting(QStringLiteral("97000002"), QStringLiteral("uuid-local"));
        QTest::newRow("recording in meeting.db") << local << "97000002  |  周会 <b>A&B</b>" << true << false << false << true;
        // Has both grounds for a record mark, the flag copied from `recorded` and the confUUID
        // stored in the database, yet none is expected: being face to face outweighs them.
        MeetingListItem faceToFace = recorded;
        faceToFace.meetingFrom = QStringLiteral("MAXHUB");
        faceToFace.confUUID = QStringLiteral("uuid-local");
        QTest::newRow("face to face") << faceToFace << "周会 <b>A&B</b>" << false << true << false << false;
    }
    void marks()
    {
        QFETCH(MeetingListItem, item);
        QFETCH(QString, title);
        QFETCH(bool, record);
        QFETCH(bool, faceToFace);
        QFETCH(bool, seminar);
        QFETCH(bool, button);
        auto* row = new ItemEnd(m_host.get(), nullptr);
        row->resize(760, 90);
        row->setData(item);
        // A child added to a host that is already visible stays hidden until it is shown itself.
        row->show();
        QCOMPARE(label(row, "label_title")->text(), title);
        QCOMPARE(label(row, "label_title")->textFormat(), Qt::PlainText);
        // The tool tip shows the subject as written, not as markup.
        QTextDocument tip;
        tip.setHtml(label(row, "label_title")->toolTip());
        QCOMPARE(tip.toPlainText(), item.subject);
        QCOMPARE(label(row, "label_master")->text(), QStringLiteral("创建人：王晓明"));
        QCOMPARE(label(row, "label_time")->text(), QStringLiteral("会议时间：2024-05-06 09:00"));
        QCOMPARE(label(row, "label_record")->isVisible(), record);
        QCOMPARE(label(row, "label_faceToface")->isVisible(), faceToFace);
        QCOMPARE(label(row, "label_sort")->isVisible(), seminar);
        QCOMPARE(favourite(row)->isVisible(), button);
        QVERIFY(!row->findChild<QPushButton*>(QStringLiteral("pushButton_more"))->isVisible());
    }

    // Adding and removing: one request at a time with the button held, the toast, the flag taken over.
    void toggle()
    {
        auto* row = new ItemEnd(m_host.get(), nullptr);
        QSignalSpy removed(row, &ItemEnd::collect);
        QSignalSpy changed(row, &ItemEnd::collectChanged);
        const MeetingListItem item = seededMeeting(false);
        QVERIFY(!item.confUUID.isEmpty());
        row->setData(item);
        row->show();
        QVERIFY(!favourite(row)->isChecked());
        // The delay keeps the request pending long enough for the second click to land on the held
        // button.
        service().script(kAdd, ScriptedAnswer::ok().delayed(600));
        QTest::mouseClick(favourite(row), Qt::LeftButton);
        // The button flips at the click, before the answer; the row's own flag is checked after
        // it.
        QVERIFY(favourite(row)->isChecked());
        QVERIFY(!favourite(row)->isEnabled());
        QTest::mouseClick(favourite(row), Qt::LeftButton);
        QVERIFY(idle(row));
        QCOMPARE(service().requestCount(kAdd), 1);
        QCOMPARE(service().requests(kAdd).value(0).json(),
                 (QJsonObject{{"conferenceId", item.conferenceId}, {"confUUID", item.confUUID}}));
        QTRY_VERIFY(ShownToUser::toasts().contains(QStringLiteral("收藏会议成功")));
        QVERIFY(favourite(row)->isChecked() && favourite(row)->isEnabled());
        QVERIFY(row->item().isCollect);

        QTest::mouseClick(favourite(row), Qt::LeftButton);
        QVERIFY(service().waitForRequest(kCancel + item.confUUID, TestWaits::kEventMs));
        QVERIFY(idle(row));
        QTRY_VERIFY(ShownToUser::toasts().contains(QStringLiteral("取消收藏会议成功")));
        QVERIFY(!favourite(row)->isChecked());
        QVERIFY(!row->item().isCollect);
        // Looks at the service's own data, so the removal is proved there as well as on the row.
        QVERIFY(!service().data().section(QStringLiteral("collected")).contains(item.confUUID));
        // Without a list item nothing names a row to remove.
        QCOMPARE(removed.count(), 0);
        // One signal for the add and one for the removal; the click on the held button adds none.
        QCOMPARE(changed.count(), 2);
    }

    // A failed request shows the service's "msg" and puts the button back to the flag.
    void failureRestores_data()
    {
        QTest::addColumn<bool>("collected");
        QTest::newRow("add") << false;
        QTest::newRow("remove") << true;
    }
    void failureRestores()
    {
        QFETCH(bool, collected);
        auto* row = new ItemEnd(m_host.get(), nullptr);
        const MeetingListItem item = seededMeeting(collected);
        row->setData(item);
        row->show();
        const QString path = collected ? kCancel + item.confUUID : kAdd;
        service().script(path, ScriptedAnswer::error(500, 500, QStringLiteral("收藏<b>失败</b>")));
        QTest::mouseClick(favourite(row), Qt::LeftButton);
        // Read before the event loop runs again, so this is the state the click set: for "add" the
        // button is checked here and unchecked again after the failure.
        QCOMPARE(favourite(row)->isChecked(), !collected);
        QVERIFY(idle(row));
        QTRY_COMPARE(ShownToUser::openBoxTitle(), QStringLiteral("收藏<b>失败</b>"));
        // The service's text contains tags, so the box has to show it as plain text.
        QCOMPARE(ShownToUser::openBoxTitleFormat(), Qt::PlainText);
        QCOMPARE(favourite(row)->isChecked(), collected);
        QVERIFY(favourite(row)->isEnabled());
        QCOMPARE(row->item().isCollect, collected);
    }

    // On the favourites by month a removed favourite leaves with its day's header when it was the day's
    // only meeting; scrolling then lists every other favourite once and asks nothing past the end.
    void favouritesTabRemoves()
    {
        QJsonObject rows;
        for (int i = 1; i <= 23; ++i) {
            const QString uuid = QStringLiteral("fav-%1").arg(i, 2, 10, QLatin1Char('0'));
            // Integer division puts two meetings on a day except the first: i = 1 gives 05-28, 2
            // and 3 give 05-27, and 22 and 23 give 05-17. All 23 stay within one month.
            rows.insert(uuid, MeetCollectPaths::row(uuid, QString::number(80000000 + i), QStringLiteral("会议%1").arg(i),
                                                    QStringLiteral("2024-05-%1 10:00").arg(28 - i / 2, 2, 10, QLatin1Char('0')),
                                                    QStringLiteral("创建人")));
        }
        service().data().setSection(QStringLiteral("collected"), rows);
        MeetHistory history(m_host.get());
        history.resize(813, 600);
        history.show();
        // The by-month button is hidden until the favourites tab is chosen, so the order of these
        // two clicks matters.
        QTest::mouseClick(history.tabButton(MeetHistory::CollectTab), Qt::LeftButton);
        QTest::mouseClick(history.findChild<QPushButton*>(QStringLiteral("btn_collect_month")), Qt::LeftButton);
        MeetCollect* page = history.collectPage();
        auto* list = page->findChild<QListWidget*>(QStringLiteral("listWidget"));
        auto settled = [page] {
            return QTest::qWaitFor([page] { return page->findChild<HttpRequrest*>()->pendingCount() == 0; }, TestWaits::kEventMs);
        };
        QVERIFY(service().waitForRequest(kCollected, TestWaits::kEventMs));
        QVERIFY(settled());
        page->monthPicker()->setText(QStringLiteral("2024-5"));
        // Emitted by hand, as the picker would after a choice, to make the page load the month
        // just set.
        emit page->monthPicker()->timeChanged();
        QVERIFY(settled());
        QTRY_COMPARE(page->records().size(), 10);
        // 80000001 is alone on 05-28.
        QCOMPARE(list->item(0)->data(Qt::UserRole).toInt(), 1);
        list->scrollToItem(list->item(1));
        auto* first = qobject_cast<ItemEnd*>(list->itemWidget(list->item(1)));
        QCOMPARE(first->item().conferenceId, QStringLiteral("80000001"));
        const int before = list->count();
        QTest::mouseClick(favourite(first), Qt::LeftButton);
        QVERIFY(service().waitForRequest(kCancel + QStringLiteral("fav-01"), TestWaits::kEventMs));
        // Ten meetings over six days make 16 rows with their headers; the meeting and its header
        // leave 14.
        QTRY_COMPARE(list->count(), before - 2);
        QTRY_VERIFY(ShownToUser::toasts().contains(QStringLiteral("取消收藏会议成功")));
        QCOMPARE(page->pager().total(), 22);

        // The removal shifts the service's pages: with ten rows a page, the eleventh favourite
        // moves up to page 1, so asking just for page 2 next would skip it. The counts below catch
        // such a gap as well as a row listed twice.
        while (!page->pager().atEnd()) {
            QScrollBar* bar = list->verticalScrollBar();
            // A scroll bar reports only a change of value, so going to the top first makes the
            // move to the end count even when the bar was already there. The maximum is read again
            // each round because the list grows.
            bar->setValue(0);
            bar->setValue(bar->maximum());
            QVERIFY(settled());
        }
        QStringList numbers;
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->data(Qt::UserRole).toInt() == 1)
                continue;
            // The second role holds the index into records(), so the numbers come from the data
            // and rows out of view are counted too.
            numbers << page->records().at(list->item(i)->data(Qt::UserRole + 1).toInt()).conferenceId;
        }
        QCOMPARE(numbers.size(), 22);
        QCOMPARE(QSet<QString>(numbers.cbegin(), numbers.cend()).size(), 22);
        QVERIFY(!numbers.contains(QStringLiteral("80000001")));
        const int asked = service().requestCount(kCollected);
        list->verticalScrollBar()->setValue(0);
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        // Asks directly as well, so the end of the list must hold even without a scroll.
        page->loadNextPage();
        // A request that should not come cannot be waited for, so the test allows it a moment to
        // appear before comparing the counts.
        QTest::qWait(200);
        QCOMPARE(service().requestCount(kCollected), asked);
    }
};

QTEST_MAIN(TstItemEnd)
#include "tst_itemend.moc"
