/*
 * Answers a signed-in user's requests about ended meetings from two stored sections, "history" and
 * "collected". install seeds both when there is no history yet, then sets five handlers, each of
 * which turns away a request without a token before it touches data. The two list handlers page
 * through one shared sorted cache, while collecting and cancelling go through setCollected, which
 * rewrites the history row and adds or drops its full copy among the favourites. The detail
 * handler looks a row up with find and lays the row's own detail over stand-by values. Section
 * keys come from keyOf, and the writers need exactly that key.
 */
#include "MeetHistoryPaths.h"

#include "LocalService.h"
#include "MeetBookingPaths.h"
#include "RecordedRequest.h"
#include "SectionCache.h"
#include "SeedData.h"
#include "SessionPaths.h"

#include <QJsonArray>

#include <algorithm>
#include <memory>

namespace {

const QString kMeetHistoryPathsSection = QStringLiteral("history");
const QString kCollected = QStringLiteral("collected");
// Held inside each row so that one stored object serves both answers; listElement strips it for
// the lists and the detail handler unpacks it.
const QString kMeetHistoryPathsDetail = QStringLiteral("detail");
const QString kFaceToFace = QStringLiteral("MAXHUB");
const QString kMeetHistoryPathsCancelPrefix = QStringLiteral("/middle/meeting/collect/cancel/");

// This pattern puts the largest unit first and pads with zeros, so comparing two such texts as
// strings orders them by time. historyLists sorts by it, and row() parses the same pattern back.
QString meetHistoryPathsText(const QDateTime& wall) { return wall.toString(QStringLiteral("yyyy-MM-dd hh:mm")); }

bool meetHistoryPathsMatches(const QJsonObject& row, const QString& key)
{
    if (key.isEmpty())
        return true;
    // A field the row lacks reads as empty text and cannot contain a non-empty key. Among the
    // seeded rows "9001" therefore hits just those that carry a personal room number.
    for (const char* field : {"subject", "conferenceId", "vmrConferenceId", "creatorName"}) {
        if (row.value(QLatin1String(field)).toString().contains(key, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The list answer's element: the row without what only the detail tells.
QJsonObject listElement(QJsonObject row)
{
    // The row came in by value, so removing the key leaves the cached list's row whole for later
    // requests.
    row.remove(kMeetHistoryPathsDetail);
    return row;
}

// The history's rows, newest first as the lists show them (rows of one start in the section's order),
// split into meetings held online and face to face.
struct HistoryLists
{
    QList<QJsonObject> online;
    QList<QJsonObject> faceToFace;
};

HistoryLists historyLists(const QJsonObject& all)
{
    HistoryLists lists;
    // QJsonObject iterates in key order, and that order is what the stable sorts below keep for
    // meetings with the same start.
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QJsonObject row = it.value().toObject();
        // Any other value, or none at all, counts as online, so each row lands in exactly one of
        // the two lists.
        const bool rowFaceToFace = row.value(QStringLiteral("meetingFrom")).toString() == kFaceToFace;
        (rowFaceToFace ? lists.faceToFace : lists.online).append(row);
    }
    // Strictly greater, as std::stable_sort requires: equal starts compare false both ways and
    // keep their order. With ">=" the ordering would be invalid.
    const auto newestFirst = [](const QJsonObject& a, const QJsonObject& b) {
        return a.value(QStringLiteral("startTime")).toString() > b.value(QStringLiteral("startTime")).toString();
    };
    std::stable_sort(lists.online.begin(), lists.online.end(), newestFirst);
    std::stable_sort(lists.faceToFace.begin(), lists.faceToFace.end(), newestFirst);
    return lists;
}

ScriptedAnswer historyListAnswer(const QList<QJsonObject>& sorted, const RecordedRequest& r)
{
    const QJsonObject body = r.json();
    // A missing or non-numeric page falls back to 1, and zero or a negative one is raised to 1, so
    // the first index below does not start before the list. The page size gets the same treatment
    // with 10 as its fallback.
    const int page = std::max(1, body.value(QStringLiteral("page")).toInt(1));
    const int size = std::max(1, body.value(QStringLiteral("pageSize")).toInt(10));
    const QString key = body.value(QStringLiteral("searchKey")).toString().trimmed();
    // The page covers the half-open range from first to end. With the 32 seeded online meetings
    // and a size of 10, page 4 spans 30 to 40 and yields the two rows 30 and 31; page 5 yields
    // none, yet still reports a total of 32.
    const int first = (page - 1) * size;
    const int end = page * size;
    QJsonArray rows;
    int total = 0;
    if (key.isEmpty()) {
        // Without a search the total is known up front, so the loop visits just the rows of the
        // page.
        total = sorted.size();
        for (int i = first; i < sorted.size() && i < end; ++i)
            rows.append(listElement(sorted.at(i)));
    } else {
        // A search reads every row once, in order, for the count of hits.
        for (const QJsonObject& row : sorted) {
            if (!meetHistoryPathsMatches(row, key))
                continue;
            // Here total is still the zero-based position of this hit among the hits. For page 2
            // of size 10, hits 0 to 9 are counted only, hits 10 to 19 are added, and later ones
            // are again only counted, so the loop must not stop when the page is full.
            if (total >= first && total < end)
                rows.append(listElement(row));
            ++total;
        }
    }
    return ScriptedAnswer::ok({{QStringLiteral("page"), page}, {QStringLiteral("total"), total}, {QStringLiteral("data"), rows}});
}

QJsonObject findIn(const QJsonObject& section, const QString& key)
{
    // Tries the section key first, which costs one lookup; an absent key gives an empty object and
    // falls through to the scan.
    const QJsonObject direct = section.value(key).toObject();
    if (!direct.isEmpty())
        return direct;
    for (auto it = section.begin(); it != section.end(); ++it) {
        const QJsonObject row = it.value().toObject();
        // Only rows without a confUUID may be found by number. "97000039" finds the seeded row
        // stored as "number:97000039", while "97000001" finds nothing, because that meeting has a
        // confUUID to go by.
        if (row.value(QStringLiteral("confUUID")).toString().isEmpty()
            && row.value(QStringLiteral("conferenceId")).toString() == key)
            return row;
    }
    return {};
}

// Sets "isCollect" of the history row `uuid`; false when there is none.
bool setCollected(SeedData& data, const QString& uuid, bool collected)
{
    // section() results are changed here as local objects, so nothing is stored until the
    // setSection calls below.
    QJsonObject history = data.section(kMeetHistoryPathsSection);
    QJsonObject row = history.value(uuid).toObject();
    QJsonObject favourites = data.section(kCollected);
    // A favourite whose meeting is no longer in the history can still be collected again or
    // cancelled through its own copy.
    if (row.isEmpty())
        row = favourites.value(uuid).toObject();
    if (row.isEmpty())
        return false;
    // The flag is set before either section is written, so the history row and the favourite's
    // copy agree.
    row.insert(QStringLiteral("isCollect"), collected);
    // Guards against putting a row that exists only among the favourites back into the history.
    if (history.contains(uuid)) {
        history.insert(uuid, row);
        data.setSection(kMeetHistoryPathsSection, history);
    }
    // The whole row is stored, detail included, so find can answer a detail request from the
    // favourites alone. Repeating either action is harmless: insert replaces the same key and
    // remove ignores an absent one.
    if (collected)
        favourites.insert(uuid, row);
    else
        favourites.remove(uuid);
    data.setSection(kCollected, favourites);
    return true;
}

// Attendees of a row without its own list: the caller as host and colleagues up to `count`.
QJsonArray defaultParticipants(const QJsonObject& caller, int count)
{
    static const char* const names[] = {"张三", "李四", "王五", "赵六", "孙七", "周八"};
    // The caller goes in first and counts towards `count`, which is why the loop starts at 1. A
    // count of 3 gives the caller, 张三 and 李四; a count below 1 still gives the caller.
    QJsonArray list{MeetBookingPaths::participant(caller.value(QStringLiteral("userId")).toString(),
                                                  caller.value(QStringLiteral("username")).toString(), 1,
                                                  caller.value(QStringLiteral("account")).toString())};
    for (int i = 1; i < count; ++i)
        list.append(MeetBookingPaths::participant(QString::number(20000 + i), QString::fromUtf8(names[(i - 1) % 6]), 0,
                                                  QStringLiteral("137%1").arg(i, 8, 10, QLatin1Char('0')),
                                                  i == 2 ? QStringLiteral("2") : QStringLiteral("1")));
    return list;
}

} // namespace

QJsonObject MeetHistoryPaths::row(const QString& confUUID, const QString& number, const QString& subject,
                                  const QString& start, const QString& creatorName)
{
    // `start` must match the pattern exactly. Otherwise the date is invalid and the end time comes
    // out as empty text, while startTime keeps whatever was passed.
    const QDateTime begin = QDateTime::fromString(start, QStringLiteral("yyyy-MM-dd hh:mm"));
    return {{QStringLiteral("confUUID"), confUUID},
            {QStringLiteral("conferenceId"), number},
            {QStringLiteral("subject"), subject},
            {QStringLiteral("startTime"), start},
            {QStringLiteral("endTime"), meetHistoryPathsText(begin.addSecs(3600))},
            {QStringLiteral("creatorName"), creatorName},
            {QStringLiteral("isCollect"), false},
            {QStringLiteral("isCreator"), false},
            {QStringLiteral("webinar"), false},
            {QStringLiteral("hasRecordFile"), false},
            {QStringLiteral("vmrFlag"), 0},
            {QStringLiteral("conferenceState"), QStringLiteral("Destroyed")},
            {QStringLiteral("meetingFrom"), QStringLiteral("QX")}};
}

QString MeetHistoryPaths::keyOf(const QJsonObject& row)
{
    const QString uuid = row.value(QStringLiteral("confUUID")).toString();
    // The prefix keeps a bare conference number from being mistaken for a confUUID key: a row with
    // number 97000039 and no confUUID gets "number:97000039".
    return uuid.isEmpty() ? QStringLiteral("number:") + row.value(QStringLiteral("conferenceId")).toString() : uuid;
}

QJsonObject MeetHistoryPaths::defaults(const QDateTime& now)
{
    static const char* const subjects[] = {"项目周会", "产品评审", "客户演示", "技术分享", "季度总结", "招聘面试",
                                           "预算讨论", "上周复盘会"};
    static const char* const creators[] = {"本地测试用户", "第二测试用户", "王晓明", "李娜"};
    // Shifts the UTC time by eight hours and then reads its date as the local one. At 17:00 UTC
    // the wall clock already shows 01:00 of the next day, so "yesterday" is the current UTC date.
    const QDateTime wallNow = now.toUTC().addSecs(8 * 3600);
    QJsonObject rows;
    int n = 0;
    for (int back = 1; back <= 10; ++back) {
        const QDate day = wallNow.date().addDays(-back);
        // Hours run downwards as days run backwards, so n rises from 1, yesterday at 16:00, to 40,
        // ten days back at 09:30. All the variety below derives from n, which makes the seed the
        // same apart from its dates.
        for (int hour : {16, 14, 11, 9}) {
            ++n;
            const QString uuid = QStringLiteral("e11d%1").arg(n, 28, 10, QLatin1Char('0'));
            const QString number = QString::number(97000000 + n);
            QJsonObject r = row(uuid, number, QStringLiteral("%1 %2").arg(QString::fromUtf8(subjects[n % 8])).arg(n),
                                meetHistoryPathsText(QDateTime(day, QTime(hour, n % 2 ? 0 : 30))), QString::fromUtf8(creators[n % 4]));
            // These values overwrite the detail handler's stand-by ones of the same name. The
            // remainders cycle at different lengths so that states combine: for n = 10
            // participantCount is 12, transmitDone 1, recordDone 2 and linkType "PORTAL".
            QJsonObject detail{{QStringLiteral("meetingId"), QStringLiteral("m%1").arg(n, 6, 10, QLatin1Char('0'))},
                               {QStringLiteral("participantCount"), 2 + n % 11},
                               {QStringLiteral("joinDateTime"), meetHistoryPathsText(QDateTime(day, QTime(hour, 2)))},
                               {QStringLiteral("joinDuration"), 3000 + 60 * n},
                               {QStringLiteral("meetingContent"), n % 3 == 0 ? QString() : QStringLiteral("议程：进展、风险与下一步")},
                               // Files and recordings in every state, the user's part in each role.
                               {QStringLiteral("transmitDone"), (n % 4) - 1},
                               {QStringLiteral("recordDone"), ((n + 1) % 4) - 1},
                               {QStringLiteral("linkType"), n % 5 == 0 ? QStringLiteral("PORTAL") : QStringLiteral("H5")},
                               {QStringLiteral("participantType"), QJsonArray{0, 0, 3, 0, 4, 0, 5, 0}.at(n % 8).toInt()}};
            // Minutes: none, two or one; names and addresses with Chinese, "&" and "#".
            QJsonArray summaries;
            // n % 3 is the number of files: n = 6 gets none, n = 7 one and n = 8 two. In the
            // address, arg() fills both places marked %2, so the file name and the part number
            // agree.
            for (int i = 0; i < n % 3; ++i)
                summaries.append(QJsonObject{
                    {QStringLiteral("summaryName"), i == 0 ? QStringLiteral("会议纪要 %1.docx").arg(n) : QStringLiteral("AI 摘要 & 待办 #%1.pdf").arg(n)},
                    {QStringLiteral("downloadUrl"), QStringLiteral("https://files.norvane.example/minutes/m%1/纪要%2.docx?part=%2&lang=zh")
                                                        .arg(n, 6, 10, QLatin1Char('0'))
                                                        .arg(i + 1)}});
            detail.insert(QStringLiteral("summaries"), summaries);
            // Must stay the same expression as recordDone above, so that recordings exist exactly
            // where that value is 1. This holds when n % 4 is 1, as for n = 1, 5 and 9.
            if (((n + 1) % 4) - 1 == 1) {
                QJsonArray records;
                for (int i = 0; i < 3; ++i)
                    records.append(QJsonObject{{QStringLiteral("index"), i + 1},
                                               {QStringLiteral("fileName"), QStringLiteral("录像 %1-%2.mp4").arg(n).arg(i + 1)},
                                               {QStringLiteral("duration"), 1200},
                                               {QStringLiteral("fileSize"), 52428800.0 * (i + 1)},
                                               {QStringLiteral("playUrl"), QStringLiteral("https://media.norvane.example/%1/%2.mp4").arg(uuid).arg(i + 1)}});
                detail.insert(QStringLiteral("records"), records);
                r.insert(QStringLiteral("hasRecordFile"), true);
            }
            // Every fifth meeting face to face, every seventh in the personal room, every ninth a seminar,
            // every sixth a favourite; one meeting of the oldest day has no confUUID.
            if (n % 5 == 0)
                r.insert(QStringLiteral("meetingFrom"), kFaceToFace);
            if (n % 7 == 0) {
                r.insert(QStringLiteral("vmrFlag"), 1);
                r.insert(QStringLiteral("vmrConferenceId"), QStringLiteral("9001000100"));
            }
            if (n % 9 == 0)
                r.insert(QStringLiteral("webinar"), true);
            if (n % 6 == 0)
                r.insert(QStringLiteral("isCollect"), true);
            // n = 39 is the 11:00 meeting of the tenth day back. The confUUID has to be blanked
            // before keyOf runs below, or the row would be stored under the old value and not
            // under its number.
            if (n == 39)
                r.insert(QStringLiteral("confUUID"), QString());
            r.insert(kMeetHistoryPathsDetail, detail);
            rows.insert(keyOf(r), r);
        }
    }
    return rows;
}

QJsonObject MeetHistoryPaths::find(const SeedData& data, const QString& key)
{
    if (key.isEmpty())
        return {};
    // History wins because setCollected keeps it current; the favourites serve rows that have left
    // it.
    const QJsonObject row = findIn(data.section(kMeetHistoryPathsSection), key);
    return row.isEmpty() ? findIn(data.section(kCollected), key) : row;
}

QJsonObject MeetHistoryPaths::findByMeetingId(const SeedData& data, const QString& meetingId)
{
    if (meetingId.isEmpty())
        return {};
    const QJsonObject all = data.section(kMeetHistoryPathsSection);
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QJsonObject row = it.value().toObject();
        const QJsonObject detail = row.value(kMeetHistoryPathsDetail).toObject();
        // Having the key decides, not its content: a row with its own meetingId cannot be reached
        // by number. "m000007" finds the seventh seeded meeting and "97000007" finds none. The
        // favourites are not searched here.
        const QString id = detail.contains(QStringLiteral("meetingId")) ? detail.value(QStringLiteral("meetingId")).toString()
                                                                         : row.value(QStringLiteral("conferenceId")).toString();
        if (id == meetingId)
            return row;
    }
    return {};
}

void MeetHistoryPaths::install(LocalService& service)
{
    // The handlers keep this plain pointer, so the service has to outlive them.
    LocalService* s = &service;
    // Seeds only an empty section, so stored history and earlier changes to favourites survive a
    // later install.
    if (s->data().section(kMeetHistoryPathsSection).isEmpty()) {
        const QJsonObject rows = defaults();
        s->data().setSection(kMeetHistoryPathsSection, rows);
        // The seeded favourites are on the favourites page too.
        QJsonObject favourites = s->data().section(kCollected);
        // Adds to what the section already holds, under the same keys as the history. In the seed
        // these are n = 6, 12, 18, 24, 30 and 36.
        for (auto it = rows.begin(); it != rows.end(); ++it) {
            if (it.value().toObject().value(QStringLiteral("isCollect")).toBool())
                favourites.insert(it.key(), it.value());
        }
        s->data().setSection(kCollected, favourites);
    }

    // Sorted once for every change of the section, not for every page.
    auto lists = std::make_shared<SectionCache<HistoryLists>>(kMeetHistoryPathsSection, &historyLists);
    // Both list handlers hold the same cache object, so one split and sort serves them both.
    s->setHandler(QStringLiteral("POST"), QStringLiteral("/middle/meeting/history/list/v2"), [s, lists](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        return historyListAnswer(lists->get(s->data())->online, r);
    });
    s->setHandler(QStringLiteral("POST"), QStringLiteral("/middle/meeting/maxhub/list"), [s, lists](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        return historyListAnswer(lists->get(s->data())->faceToFace, r);
    });

    s->setHandler(QStringLiteral("POST"), QStringLiteral("/middle/meeting/collect"), [s](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        // Only the confUUID is read; a conferenceId sent along has no effect. The value must be
        // the section key itself, since setCollected does not search by number.
        const QString uuid = r.json().value(QStringLiteral("confUUID")).toString();
        if (uuid.isEmpty() || !setCollected(s->data(), uuid, true))
            return ScriptedAnswer::error(400, 400, QStringLiteral("会议不存在"));
        return ScriptedAnswer::ok();
    });
    s->setHandler(QStringLiteral("POST"), kMeetHistoryPathsCancelPrefix + QLatin1Char('*'), [s](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        const QString uuid = r.path.mid(kMeetHistoryPathsCancelPrefix.size());
        // The wildcard route may hand over an empty rest or further path segments, neither of
        // which names a row.
        if (uuid.isEmpty() || uuid.contains(QLatin1Char('/')) || !setCollected(s->data(), uuid, false))
            return ScriptedAnswer::error(400, 400, QStringLiteral("会议不存在"));
        return ScriptedAnswer::ok();
    });

    s->setHandler(QStringLiteral("POST"), QStringLiteral("/middle/meeting/history/detail/v2"), [s](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        const QString key = r.json().value(QStringLiteral("confUUID")).toString();
        const QJsonObject row = find(s->data(), key);
        if (row.isEmpty())
            return ScriptedAnswer::error(400, 400, QStringLiteral("会议不存在"));
        QJsonObject meeting;
        // A field the row lacks gives an undefined value, and QJsonObject::insert then leaves the
        // key out. Most seeded answers thus carry no vmrConferenceId.
        for (const char* field : {"conferenceId", "subject", "startTime", "endTime", "creatorName", "confUUID",
                                  "vmrFlag", "vmrConferenceId", "meetingFrom", "webinar"})
            meeting.insert(QLatin1String(field), row.value(QLatin1String(field)));
        meeting.insert(QStringLiteral("timeZoneID"), QStringLiteral("56"));
        // A row without details of its own goes by its number.
        meeting.insert(QStringLiteral("meetingId"), row.value(QStringLiteral("conferenceId")));
        // The settings it was held with, which booking it again does not take over.
        meeting.insert(QStringLiteral("meetingContent"), QStringLiteral("上次会议的议程"));
        meeting.insert(QStringLiteral("generalPassword"), QStringLiteral("112233"));
        meeting.insert(QStringLiteral("confConfigInfo"), QJsonObject{{QStringLiteral("callInRestriction"), 2},
                                                                     {QStringLiteral("enableWaitingRoom"), true}});
        const QJsonObject detail = row.value(kMeetHistoryPathsDetail).toObject();
        // Runs after the stand-by values so that the row's own ones replace them, even with empty
        // text: every third seeded meeting shows no agenda. The minutes are held back from this
        // answer.
        for (auto it = detail.begin(); it != detail.end(); ++it) {
            if (it.key() != QLatin1String("summaries"))
                meeting.insert(it.key(), it.value());
        }
        // Who took part: the row's own list, else the caller as host and colleagues.
        QJsonArray participants = row.value(QStringLiteral("participants")).toArray();
        // Tests for the key and not for an empty list, so a row can state that nobody took part.
        // Otherwise the count is held between 3 and 6: a participantCount of 2 lists three people,
        // one of 12 lists six.
        if (!row.contains(QStringLiteral("participants")))
            participants = defaultParticipants(s->data().recordForToken(r.bearerToken()),
                                               std::min(6, std::max(3, detail.value(QStringLiteral("participantCount")).toInt(3))));
        return ScriptedAnswer::ok({{QStringLiteral("meeting"), meeting}, {QStringLiteral("participantInfos"), participants}});
    });
}
