// The cloud-recordings page against the local service over TLS: the list under day headers, paging and
// search with their superseded answers, and opening a recording (portal, AI video page, the video-file
// view) with every way its request can end. Links are read back with Python's urllib and opened against
// the local service.
#include "AppLog.h"
#include "DataCenter.h"
#include "ListPageFixture.h"
#include "Model/LoginInfoBean.h"
#include "Main/MainRoomPage.h"
#include "Main/Tessaly.h"
#include "ProgramCalls.h"
#include "Record/ItemRecord.h"
#include "Record/RecordCloud.h"
#include "Record/RecordCloudItemDate.h"
#include "Record/RecordIVideoItem.h"
#include "RecordPaths.h"
#include "RequestTestService.h"
#include "SeedData.h"
#include "ShownToUser.h"
#include "Tools/list/DayList.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/widgets/LineEditWithIcon.h"
#include "Tools/widgets/QContextMenuEdit.h"
#include "Find.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <memory>

namespace {

const QString kList = QStringLiteral("/middle/meeting/record/list");
const QString kFiles = QStringLiteral("/middle/meeting/record/download/urls/");
const QString kNonce = QStringLiteral("/middle/meeting/getPortalRefNonce");
// Seeded recordings (newest first): being made, portal, three files, one file, none.
const QString kMaking = QStringLiteral("98000001");
const QString kPortal = QStringLiteral("98000002");
const QString kThree = QStringLiteral("98000003");
const QString kOne = QStringLiteral("98000004");
const QString kNone = QStringLiteral("98000005");
// A recording whose confUUID needs every kind of encoding.
const QString kOddUuid = QStringLiteral("rec-中文&#/ ?1");
const QString kOddNumber = QStringLiteral("98000999");

QString uuidOf(const QString& number)
{
    return QStringLiteral("rec0%1").arg(number.right(2).toInt(), 28, 10, QLatin1Char('0'));
}

// A list element as the service sends it.
QJsonObject element(const QString& number, const QString& start)
{
    return {{"confUUID", QStringLiteral("u-") + number}, {"confID", number}, {"subject", QStringLiteral("脚本录制") + number},
            {"startTime", start}, {"scheduserName", QStringLiteral("王晓明")}, {"isDecodeFinish", true}, {"linkType", "H5"}};
}

QJsonObject answer(int page, int total, const QJsonArray& data)
{
    return {{"page", page}, {"pageSize", 10}, {"total", total}, {"data", data}};
}

// `count` recordings numbered from `first`, on `day` at falling hours.
QJsonArray elements(int first, int count, const QString& day)
{
    QJsonArray data;
    for (int i = 0; i < count; ++i)
        data.append(element(QString::number(first + i), QStringLiteral("%1 %2:00").arg(day).arg(20 - i, 2, 10, QLatin1Char('0'))));
    return data;
}

QJsonArray pairs(const QList<QPair<QString, QString>>& items)
{
    QJsonArray list;
    for (const auto& item : items)
        list.append(QJsonArray{item.first, item.second});
    return list;
}

// The address as urllib reads it.
QJsonObject readLink(const QString& link)
{
    QByteArray out;
    const int code = TestEnv::runPython({QStringLiteral(TESSALY_TEST_DIR "/../meethistory/read_link.py"), link}, &out);
    return code == 0 ? QJsonDocument::fromJson(out).object() : QJsonObject();
}

} // namespace

class TstRecordCloud : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;
    LoginInfoBean m_user;
    QJsonObject m_seeded;
    ListPageFixture m_pages;
    QPointer<RecordCloud> m_page;
    ProgramCalls m_programs;

    LocalService& service() { return m_service.service; }
    template <class T> T* part(const char* name) const { return m_page->findChild<T*>(QLatin1String(name)); }
    DayList* list() const { return m_pages.list(); }
    QListWidget* files() const { return part<QListWidget>("listWidget_subList"); }
    QStackedWidget* stack() const { return m_pages.stack(); }
    LineEditWithIcon* searchBox() const { return part<LineEditWithIcon>("lineEdit_search"); }
    QString text(const char* label) const { return part<QLabel>(label)->text(); }
    HttpRequrest* request() const { return m_pages.request(); }
    bool settled() { return m_pages.settled(); }
    bool refreshed()
    {
        m_page->refresh(false);
        return settled();
    }
    QList<RecordedRequest> listRequests() { return service().requests(kList); }

    // What the list shows, row by row: "H <header text>" for a day header, the number for a recording.
    QStringList shownRows() const
    {
        return m_pages.shownRows([](QWidget* w) {
            if (auto* header = qobject_cast<RecordCloudItemDate*>(w))
                return QStringLiteral("H ") + header->text();
            if (auto* row = qobject_cast<ItemRecord*>(w))
                return row->record().confID;
            return QStringLiteral("?");
        });
    }

    int rowOf(const QString& number)
    {
        for (int i = 0; i < list()->count(); ++i) {
            const int index = list()->item(i)->data(DayList::PayloadRole).toInt();
            if (list()->kind(i) == RecordCloud::RecordKind && m_page->records().value(index).confID == number)
                return i;
        }
        return -1;
    }

    // A click on the recording `number` as the user makes it.
    void clickRecording(const QString& number)
    {
        const int row = rowOf(number);
        QVERIFY2(row >= 0, qPrintable(number));
        list()->scrollToItem(list()->item(row));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(row)).center());
    }

    void scrollToEnd() { QVERIFY(m_pages.scrollToEnd()); }

    // The AI video link opened last, checked value by value and opened against the local service.
    void checkVideoLink(const QString& meetingId, int index, const QString& confUUID, const QString& status)
    {
        // The portal's link is not the video page's.
        const QStringList opened = m_programs.opened().filter(QStringLiteral("/aivideo/"));
        QVERIFY(!opened.isEmpty());
        const QJsonObject link = readLink(opened.last());
        QCOMPARE(link.value("segments").toArray(), (QJsonArray{"aivideo", meetingId}));
        QCOMPARE(link.value("query").toArray(), pairs({{"index", QString::number(index)}, {"Authorization", m_user.accessToken},
                                                       {"xlocation", m_user.xlocation}, {"confUUID", confUUID}}));
        QCOMPARE(m_service.curlStatus(opened.last()), status);
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.startSession(&error), qPrintable(error));
        m_user.fromJson(service().data().section(QStringLiteral("user")));
        m_user.parseUserFunction(service().data().section(QStringLiteral("assist")));
        QVERIFY(ServiceAddress::isHttps(m_user.portalAddress()));
        DataCenter::instance()->userInfo = &m_user;
        DataCenter::instance()->setLoginStatus(1);
        QJsonObject records = service().data().section(QStringLiteral("records"));
        QCOMPARE(records.size(), 35);
        // One more, older than the seed, with one file.
        QJsonObject odd = RecordPaths::row(kOddUuid, kOddNumber, QStringLiteral("编码检查"), QStringLiteral("2020-01-01 09:00"),
                                           QStringLiteral("王晓明"), QJsonArray{QJsonObject{{"index", 0}, {"fileName", "a.mp4"}, {"duration", 60}}});
        records.insert(kOddUuid, odd);
        m_seeded = records;
    }

    void cleanupTestCase()
    {
        DataCenter::instance()->userInfo = nullptr;
    }

    void init()
    {
        service().data().setSection(QStringLiteral("records"), m_seeded);
        DataCenter::instance()->serverInfo.aiHost = service().baseUrl();
        m_page = m_pages.make<RecordCloud>({720, 640}, {720, 640});
        QVERIFY(QTest::qWaitForWindowExposed(m_pages.host()));
        service().clearScripts();
        service().clearRequests();
        m_programs.clear();
        ShownToUser::clear();
    }

    void cleanup()
    {
        if (m_page)
            QVERIFY(settled());
        m_pages.reset();
        ShownToUser::clear();
    }

    // The seeded recordings, newest first: page 1 with the overlay, later pages without; one header a day,
    // each recording once; nothing is asked past "total".
    void seededRecordings()
    {
        QSignalSpy loading(DataCenter::instance(), &DataCenter::networkLoadingVisiable);
        QVERIFY(refreshed());
        QCOMPARE(listRequests().last().json(), (QJsonObject{{"page", 1}, {"pageSize", 10}, {"sortType", "DSC_StartTIME"}}));
        QCOMPARE(m_page->pager().total(), 36);
        QCOMPARE(stack()->currentWidget(), part<QWidget>("page"));
        auto shown = [&loading] {
            int count = 0;
            for (const QList<QVariant>& args : loading)
                count += args.at(1).toBool();
            return count;
        };
        QCOMPARE(shown(), 1);
        while (m_page->records().size() < 36) {
            const int before = m_page->records().size();
            scrollToEnd();
            QVERIFY(settled());
            QVERIFY(m_page->records().size() > before);
        }
        QCOMPARE(shown(), 1);
        QCOMPARE(listRequests().size(), 4);
        QCOMPARE(listRequests().at(1).json(), (QJsonObject{{"page", 2}, {"pageSize", 10}, {"searchKey", ""}, {"sortType", "DSC_StartTIME"}}));
        const QStringList rows = shownRows();
        QCOMPARE(rows.filter(QRegularExpression(QStringLiteral("^H \\d{4}-\\d\\d-\\d\\d$"))).size(), 13);
        QCOMPARE(QSet<QString>(rows.cbegin(), rows.cend()).size(), rows.size());
        QCOMPARE(rows.mid(0, 3), (QStringList{rows.first(), kMaking, kPortal}));
        scrollToEnd();
        m_page->loadNextPage();
        QTest::qWait(100);
        QCOMPARE(listRequests().size(), 4);
    }

    // The slot that sets a row's height (nothing in the program connects it) keeps the row's width.
    void rowHeightSlot()
    {
        QVERIFY(refreshed());
        QListWidgetItem* item = list()->item(1);
        QVERIFY(item);
        const int width = item->sizeHint().width();
        QVERIFY(QMetaObject::invokeMethod(m_page, "listHeightChangeSlot", Q_ARG(int, 1), Q_ARG(int, 123)));
        QCOMPARE(item->sizeHint(), QSize(width, 123));
        // A row that is not there changes nothing.
        QVERIFY(QMetaObject::invokeMethod(m_page, "listHeightChangeSlot", Q_ARG(int, list()->count()), Q_ARG(int, 5)));
    }

    // Scripted answers: the empty view, one header a day in the answer's order, headers for unreadable
    // start times only after a dated one (without text), rows bounded by "total".
    void answers_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("total 0") << answer(1, 0, {}) << QStringList{};
        QTest::newRow("days in the answer's order")
            << answer(1, 4, {element("1", "2024-05-06 10:00"), element("2", "2024-05-06 09:00"), element("3", "2024-05-05 10:00"),
                             element("4", "2024-05-06 08:00")})
            << QStringList{"H 2024-05-06", "1", "2", "H 2024-05-05", "3", "H 2024-05-06", "4"};
        QTest::newRow("unreadable start times")
            << answer(1, 6, {element("1", "gestern"), element("2", "2024-05-06 10:00"), element("3", "2024-05-06"),
                             element("4", ""), element("5", "2024-05-06 09:00"), element("6", "2024-05-06 08:00")})
            << QStringList{"1", "H 2024-05-06", "2", "H ", "3", "4", "H 2024-05-06", "5", "6"};
        QTest::newRow("more rows than total")
            << answer(1, 1, {element("1", "2024-05-06 10:00"), element("2", "2024-05-06 09:00")}) << QStringList{"H 2024-05-06", "1"};
    }
    void answers()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QStringList, rows);
        service().script(kList, ScriptedAnswer::ok(answer));
        QVERIFY(refreshed());
        QCOMPARE(shownRows(), rows);
        QCOMPARE(stack()->currentIndex(), rows.isEmpty() ? 1 : 0);
        if (rows.isEmpty()) {
            QCOMPARE(text("label_text"), QStringLiteral("暂无会议录制"));
            QVERIFY(part<QLabel>("label_3")->isVisible());
        }
        for (int i = 0; i < list()->count(); ++i)
            QCOMPARE(list()->item(i)->data(Qt::UserRole).toInt(), rows.at(i).startsWith('H') ? 1 : 2);
        m_page->loadNextPage();
        QTest::qWait(100);
        QCOMPARE(listRequests().size(), 1);
    }

    // A later page: no header for its first row on the last header's day; one request while it is out;
    // an empty page ends paging though "total" is not reached.
    void paging()
    {
        service().script(kList, ScriptedAnswer::ok(answer(1, 30, elements(100, 10, "2024-05-06"))));
        QJsonArray second = elements(110, 3, "2024-05-06");
        for (const QJsonValue& e : elements(113, 7, "2024-05-05"))
            second.append(e);
        service().script(kList, ScriptedAnswer::ok(answer(2, 30, second)).delayed(800));
        service().script(kList, ScriptedAnswer::ok(answer(3, 30, {})));
        QVERIFY(refreshed());
        scrollToEnd();
        QVERIFY(service().waitForRequest(kList, TestWaits::kEventMs, 1));
        scrollToEnd();
        m_page->loadNextPage();
        QVERIFY(settled());
        QCOMPARE(listRequests().size(), 2);
        const QStringList rows = shownRows();
        QCOMPARE(rows.filter(QStringLiteral("H ")), (QStringList{"H 2024-05-06", "H 2024-05-05"}));
        QCOMPARE(rows.indexOf(QStringLiteral("H 2024-05-05")), rows.indexOf(QStringLiteral("112")) + 1);
        scrollToEnd();
        QVERIFY(service().waitForRequest(kList, TestWaits::kEventMs, 2));
        QVERIFY(settled());
        QCOMPARE(listRequests().last().json().value("page").toInt(), 3);
        QCOMPARE(m_page->records().size(), 20);
        scrollToEnd();
        m_page->loadNextPage();
        QTest::qWait(100);
        QCOMPARE(listRequests().size(), 3);
    }

    // A next page lost on the way is asked again at the next scroll to the end; the request layer's
    // toast is the only word of it.
    void lostNextPage()
    {
        service().script(kList, ScriptedAnswer::ok(answer(1, 30, elements(100, 10, "2024-05-06"))));
        service().script(kList, ScriptedAnswer::dropConnection());
        QVERIFY(refreshed());
        scrollToEnd();
        QVERIFY(service().waitForRequest(kList, TestWaits::kEventMs, 1));
        QVERIFY(settled());
        QTRY_VERIFY(!ShownToUser::toasts().isEmpty());
        QVERIFY(ShownToUser::openBoxTitle().isNull());
        scrollToEnd();
        QVERIFY(service().waitForRequest(kList, TestWaits::kEventMs, 2));
        QCOMPARE(listRequests().at(2).json().value("page").toInt(), 2);
        QVERIFY(settled());
        QCOMPARE(m_page->records().size(), 20);
    }

    // A finished recording reloads the list from page 1, without the search text.
    void noticeReloads()
    {
        QVERIFY(refreshed());
        searchBox()->lineEdit()->setText(QStringLiteral("评审"));
        QVERIFY(settled());
        QVERIFY(m_page->records().size() < 10);
        emit DataCenter::instance()->flushRecordList(QStringLiteral("any"));
        QVERIFY(settled());
        QCOMPARE(listRequests().size(), 3);
        QCOMPARE(listRequests().last().json(), (QJsonObject{{"page", 1}, {"pageSize", 10}, {"sortType", "DSC_StartTIME"}}));
        QCOMPARE(searchBox()->text(), QString());
        QCOMPARE(m_page->records().size(), 10);
        QCOMPARE(m_page->pager().total(), 36);
    }

    // Each keystroke asks page 1 with its key; an earlier keystroke's late answer is dropped.
    void search()
    {
        QVERIFY(refreshed());
        service().script(kList, ScriptedAnswer::ok(answer(1, 1, {element("1", "2024-05-06 10:00")})).delayed(1500));
        service().script(kList, ScriptedAnswer::ok(answer(1, 2, {element("2", "2024-05-06 10:00"), element("3", "2024-05-06 09:00")})));
        searchBox()->lineEdit()->setFocus();
        // The second keystroke once the first one's request is at the service: its answer is the late one.
        QTest::sendKeyEvent(QTest::Click, searchBox()->lineEdit(), Qt::Key_unknown, QStringLiteral("周"), Qt::NoModifier);
        QVERIFY(service().waitForRequest(kList, TestWaits::kEventMs, 1));
        QTest::sendKeyEvent(QTest::Click, searchBox()->lineEdit(), Qt::Key_unknown, QStringLiteral("会"), Qt::NoModifier);
        QVERIFY(service().waitForRequest(kList, TestWaits::kEventMs, 2));
        QCOMPARE(listRequests().at(1).json(), (QJsonObject{{"page", 1}, {"pageSize", 10}, {"searchKey", "周"}, {"sortType", "DSC_StartTIME"}}));
        QCOMPARE(listRequests().at(2).json(), (QJsonObject{{"page", 1}, {"pageSize", 10}, {"searchKey", "周会"}, {"sortType", "DSC_StartTIME"}}));
        QVERIFY(settled());
        QCOMPARE(shownRows(), (QStringList{"H 2024-05-06", "2", "3"}));
        QVERIFY(AppLog::count(QStringLiteral("recording list answer of an earlier load dropped")) >= 1);

        // The service searches subject, number and organiser.
        searchBox()->setText(kThree);
        QVERIFY(settled());
        QCOMPARE(shownRows().mid(1), QStringList{kThree});
        searchBox()->setText(QStringLiteral("本地测试"));
        QVERIFY(settled());
        QCOMPARE(m_page->pager().total(), 35);
    }

    // A header, a recording being made and any click while one opens do nothing.
    void clicksThatDoNothing()
    {
        QVERIFY(refreshed());
        m_page->on_listWidget_itemClicked(list()->item(0));
        clickRecording(kMaking);
        QTest::qWait(100);
        QVERIFY(!m_page->isOpening());
        QCOMPARE(service().requestCount(kFiles + uuidOf(kThree)) + service().requestCount(kNonce), 0);

        service().script(kFiles + uuidOf(kThree), ScriptedAnswer::ok({{"meetingId", "r000003"}, {"records", QJsonArray()}, {"linkType", "H5"}}).delayed(1000));
        clickRecording(kThree);
        QVERIFY(m_page->isOpening());
        clickRecording(kOne);
        clickRecording(kPortal);
        QVERIFY(settled());
        QVERIFY(!m_page->isOpening());
        QCOMPARE(service().requestCount(kFiles + uuidOf(kOne)) + service().requestCount(kNonce), 0);
        QCOMPARE(m_programs.opened().size(), 1);
        QCOMPARE(readLink(m_programs.opened().first()).value("query").toArray().last(), (QJsonArray{"confUUID", uuidOf(kThree)}));
    }

    // "PORTAL": no file request, a nonce, and the portal's recording page of that recording.
    void portalRecording()
    {
        QVERIFY(refreshed());
        clickRecording(kPortal);
        QTRY_COMPARE(m_programs.opened().size(), 1);
        QCOMPARE(service().requestCount(kNonce), 1);
        QCOMPARE(service().requestCount(kFiles + uuidOf(kPortal)), 0);
        const QJsonObject link = readLink(m_programs.opened().first());
        QCOMPARE(link.value("path").toString(), QStringLiteral("/portal/"));
        QCOMPARE(link.value("fragment").toString(), QStringLiteral("/login"));
        const QString nonce = link.value("query").toArray().at(3).toArray().at(1).toString();
        QVERIFY(!nonce.isEmpty());
        QCOMPARE(link.value("query").toArray(), pairs({{"lang", "zh-CN"}, {"customer", "norvane"}, {"redirect", "user_mmr_record"},
                                                       {"nonce", nonce}, {"conferenceUUID", uuidOf(kPortal)}, {"conferenceId", kPortal}}));
        QCOMPARE(m_service.curlStatus(m_programs.opened().first()), QStringLiteral("200"));
        QCOMPARE(m_service.curlStatus(m_programs.opened().first()), QStringLiteral("401"));
        QVERIFY(AppLog::lines().filter(nonce).isEmpty());
        QVERIFY(!m_page->isOpening());
        QCOMPARE(stack()->currentIndex(), 0);
    }

    // One file or none: the AI video page at index 0, the list stays. The confUUID goes into the path as
    // one segment and into the link whole.
    void singleFile_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QString>("status"); // of the AI video page
        QTest::newRow("one file") << kOne << uuidOf(kOne) << "200";
        QTest::newRow("no file") << kNone << uuidOf(kNone) << "404";
        QTest::newRow("confUUID to encode") << kOddNumber << kOddUuid << "200";
    }
    void singleFile()
    {
        QFETCH(QString, number);
        QFETCH(QString, uuid);
        QFETCH(QString, status);
        if (number == kOddNumber) {
            searchBox()->setText(number);
            QVERIFY(settled());
        } else {
            QVERIFY(refreshed());
        }
        clickRecording(number);
        QTRY_COMPARE(m_programs.opened().size(), 1);
        QCOMPARE(service().requestCount(kFiles + uuid), 1);
        QCOMPARE(service().requests(kFiles + uuid).first().target, kFiles + ServiceAddress::encodeSegment(uuid));
        checkVideoLink(RecordPaths::find(service().data(), uuid).value("files").toObject().value("meetingId").toString(), 0, uuid, status);
        QCOMPARE(stack()->currentIndex(), 0);
        QVERIFY(searchBox()->isVisible());
        QVERIFY(!m_page->isOpening());
    }

    // Three files: the video-file view; a file opens with its own index and its recording's confUUID; the
    // back button shows the empty view, then the quiet reload fills the list.
    void videoFiles()
    {
        QJsonObject records = service().data().section(QStringLiteral("records"));
        QJsonObject three = records.value(uuidOf(kThree)).toObject();
        QJsonObject filesOf = three.value("files").toObject();
        filesOf.insert("creatorName", QStringLiteral("录制助手"));
        QJsonArray list = filesOf.value("records").toArray();
        QJsonObject last = list.at(2).toObject();
        last.insert("index", 7);
        list.replace(2, last);
        filesOf.insert("records", list);
        three.insert("files", filesOf);
        records.insert(uuidOf(kThree), three);
        service().data().setSection(QStringLiteral("records"), records);

        // Opened from a search: the back button's reload drops the search text.
        searchBox()->setText(QStringLiteral("技术分享 3"));
        QVERIFY(settled());
        clickRecording(kThree);
        QVERIFY(settled());
        QCOMPARE(stack()->currentWidget(), part<QWidget>("page_3"));
        QVERIFY(!searchBox()->isVisible());
        QCOMPARE(text("label_meeting_title"), three.value("subject").toString());
        QCOMPARE(text("label_meeting_num"), kThree);
        QCOMPARE(text("label_meeting_time"), three.value("startTime").toString());
        QCOMPARE(text("label_meeting_creator"), QStringLiteral("录制助手"));
        QStringList durations;
        for (int i = 0; i < files()->count(); ++i)
            durations << files()->itemWidget(files()->item(i))->findChild<QLabel*>(QStringLiteral("label_duration"))->text();
        QCOMPARE(durations, (QStringList{"00:59", "01:00:00", "01:23:45"}));
        QVERIFY(m_programs.opened().isEmpty());

        QTest::mouseClick(files()->viewport(), Qt::LeftButton, {}, files()->visualItemRect(files()->item(2)).center());
        QTRY_COMPARE(m_programs.opened().size(), 1);
        checkVideoLink(QStringLiteral("r000003"), 7, uuidOf(kThree), QStringLiteral("200"));
        QTest::mouseClick(files()->viewport(), Qt::LeftButton, {}, files()->visualItemRect(files()->item(1)).center());
        QTRY_COMPARE(m_programs.opened().size(), 2);
        checkVideoLink(QStringLiteral("r000003"), 1, uuidOf(kThree), QStringLiteral("200"));

        service().script(kList, ScriptedAnswer::ok(answer(1, 1, {element("1", "2024-05-06 10:00")})).delayed(500));
        QTest::mouseClick(part<QPushButton>("pushButton_back"), Qt::LeftButton);
        QCOMPARE(stack()->currentWidget(), part<QWidget>("page_2"));
        QVERIFY(searchBox()->isVisible());
        QVERIFY(settled());
        QCOMPARE(stack()->currentWidget(), part<QWidget>("page"));
        QCOMPARE(shownRows(), (QStringList{"H 2024-05-06", "1"}));
        QCOMPARE(listRequests().size(), 2);
        QCOMPARE(listRequests().last().json(), (QJsonObject{{"page", 1}, {"pageSize", 10}, {"sortType", "DSC_StartTIME"}}));
        QCOMPARE(searchBox()->text(), QString());
    }

    // A portal file's nonce that arrives after another recording was opened still names its own recording.
    void linkNamesClickedRecording()
    {
        QJsonObject records = service().data().section(QStringLiteral("records"));
        QJsonObject three = records.value(uuidOf(kThree)).toObject();
        QJsonObject filesOf = three.value("files").toObject();
        filesOf.insert("linkType", "PORTAL");
        three.insert("files", filesOf);
        records.insert(uuidOf(kThree), three);
        service().data().setSection(QStringLiteral("records"), records);

        QVERIFY(refreshed());
        clickRecording(kThree);
        QVERIFY(settled());
        service().script(kNonce, ScriptedAnswer::ok({{"nonce", "late"}}).delayed(3000));
        QTest::mouseClick(files()->viewport(), Qt::LeftButton, {}, files()->visualItemRect(files()->item(0)).center());
        QVERIFY(service().waitForRequest(kNonce, TestWaits::kEventMs));
        QTest::mouseClick(part<QPushButton>("pushButton_back"), Qt::LeftButton);
        QTRY_VERIFY(m_page->records().size() == 10 && rowOf(kOne) >= 0);
        clickRecording(kOne);
        QVERIFY(settled());
        QTRY_COMPARE(m_programs.opened().size(), 2);
        // The AI video page opens at once, the portal when its nonce comes.
        const QStringList portal = m_programs.opened().filter(QStringLiteral("/portal/"));
        QCOMPARE(portal.size(), 1);
        checkVideoLink(QStringLiteral("r000004"), 0, uuidOf(kOne), QStringLiteral("200"));
        const QJsonArray query = readLink(portal.first()).value("query").toArray();
        QCOMPARE(query.at(4), QJsonValue(QJsonArray{"conferenceUUID", uuidOf(kThree)}));
        QCOMPARE(query.at(5), QJsonValue(QJsonArray{"conferenceId", kThree}));
    }

    // Links carrying the access token or a nonce go to https origins only.
    void httpsOnly_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("aiHost");
        QTest::addColumn<QString>("portal");
        QTest::newRow("AI video page on http") << kOne << "http://127.0.0.1:1" << "";
        QTest::newRow("no AI-page host") << kOne << "" << "";
        QTest::newRow("portal on http") << kPortal << "" << "http://127.0.0.1:1/portal";
    }
    void httpsOnly()
    {
        QFETCH(QString, number);
        QFETCH(QString, aiHost);
        QFETCH(QString, portal);
        DataCenter::instance()->serverInfo.aiHost = aiHost;
        const QString ownPortal = m_user.userFunction.webPortal;
        if (!portal.isEmpty())
            m_user.userFunction.webPortal = portal;
        QVERIFY(refreshed());
        clickRecording(number);
        QVERIFY(settled());
        m_user.userFunction.webPortal = ownPortal;
        QVERIFY(!m_page->isOpening());
        QVERIFY(m_programs.opened().isEmpty());
    }

    // However an opening request ends, the list takes clicks again; what the request layer told is not
    // told twice, a service failure shows its "msg".
    void openingFails_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("status"); // -1: the connection drops
        QTest::addColumn<bool>("toast");
        QTest::addColumn<QString>("box");
        QTest::newRow("files: dropped connection") << kThree << -1 << true << "";
        QTest::newRow("files: 404") << kThree << 404 << true << "";
        QTest::newRow("files: 500") << kThree << 500 << false << "录制服务繁忙";
        QTest::newRow("nonce: dropped connection") << kPortal << -1 << true << "";
        QTest::newRow("nonce: 500") << kPortal << 500 << false << "录制服务繁忙";
    }
    void openingFails()
    {
        QFETCH(QString, number);
        QFETCH(int, status);
        QFETCH(bool, toast);
        QFETCH(QString, box);
        QVERIFY(refreshed());
        const QString path = number == kPortal ? kNonce : kFiles + uuidOf(number);
        service().script(path, status == -1 ? ScriptedAnswer::dropConnection() : ScriptedAnswer::error(status, status, QStringLiteral("录制服务繁忙")));
        clickRecording(number);
        QVERIFY(settled());
        QVERIFY(!m_page->isOpening());
        QCOMPARE(!ShownToUser::toasts().isEmpty(), toast);
        QCOMPARE(ShownToUser::openBoxTitle().isNull(), box.isEmpty());
        if (!box.isEmpty())
            QCOMPARE(ShownToUser::openBoxTitle(), box);
        QVERIFY(m_programs.opened().isEmpty());
        QCOMPARE(stack()->currentIndex(), 0);
        ShownToUser::clear();
        // The next click opens.
        clickRecording(number);
        QVERIFY(service().waitForRequest(path, TestWaits::kEventMs, 1));
        QVERIFY(settled());
        if (number == kPortal)
            QTRY_COMPARE(m_programs.opened().size(), 1);
        else
            QCOMPARE(stack()->currentWidget(), part<QWidget>("page_3"));
    }

    // From the home page: the meeting space's recordings entry shows the seeded list.
    void reachedFromHomePage()
    {
        Tessaly home;
        home.resize(1100, 700);
        home.show();
        home.switchPage(2);
        QTRY_VERIFY(Find::child<MainRoomPage>(&home, QStringLiteral("MainRoomPage")));
        QTest::mouseClick(Find::child<MainRoomPage>(&home, QStringLiteral("MainRoomPage"))->findChild<QPushButton*>(QStringLiteral("btnMyRecord")), Qt::LeftButton);
        RecordCloud* page = Find::child<MainRoomPage>(&home, QStringLiteral("MainRoomPage"))->recordPage();
        QVERIFY(page);
        QTRY_VERIFY(page->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(page->records().size(), 10, TestWaits::kEventMs);
        QCOMPARE(page->records().first().confID, kMaking);
    }
};

QTEST_MAIN(TstRecordCloud)
#include "tst_recordcloud.moc"
