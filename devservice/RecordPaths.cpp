/*
 * Serves the list of recordings and the files of each from the seed section "records", an object
 * of rows keyed by confUUID. row builds such a row with its file list nested under "files", and
 * defaults makes a set that install stores when the section is empty. The list path takes the
 * sorted rows from a cache, cuts out one page and strips the nested files; the urls path answers
 * those files for one recording. Lookups go by the key, so a row must be stored under its own
 * confUUID.
 */
#include "RecordPaths.h"

#include "LocalService.h"
#include "RecordedRequest.h"
#include "SectionCache.h"
#include "SeedData.h"
#include "SessionPaths.h"

#include <QJsonArray>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace {

const QString kRecordPathsSection = QStringLiteral("records");
const QString kFiles = QStringLiteral("files");
const QString kUrlsPrefix = QStringLiteral("/middle/meeting/record/download/urls/");

// Fixed width from year down to minute, so comparing these texts compares the times;
// recordPathsNewestFirst relies on that.
QString recordPathsText(const QDateTime& wall) { return wall.toString(QStringLiteral("yyyy-MM-dd hh:mm")); }

bool recordPathsMatches(const QJsonObject& row, const QString& key)
{
    if (key.isEmpty())
        return true;
    // A hit in one field is enough, and case does not count.
    for (const char* field : {"subject", "confID", "scheduserName"}) {
        if (row.value(QLatin1String(field)).toString().contains(key, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Takes the row by value, so the cached row keeps its files.
QJsonObject recordPathsListElement(QJsonObject row)
{
    row.remove(kFiles);
    return row;
}

// The index counts from 0 but the name from 1: index 1 with duration 900 gives file name number 2,
// beginTime 1000, endTime 1900 and fileSize 2097152.
QJsonObject file(const QString& uuid, int index, int duration)
{
    return {{QStringLiteral("index"), index},
            {QStringLiteral("fileName"), QStringLiteral("录制文件 %1.mp4").arg(index + 1)},
            {QStringLiteral("duration"), duration},
            {QStringLiteral("beginTime"), 1000 * index},
            {QStringLiteral("endTime"), 1000 * index + duration},
            {QStringLiteral("fileSize"), 1048576 * (index + 1)},
            {QStringLiteral("playUrl"), QStringLiteral("https://media.norvane.example/%1/%2.mp4").arg(uuid).arg(index)}};
}

// The recordings newest first (those of one start in the section's order).
QList<QJsonObject> recordPathsNewestFirst(const QJsonObject& all)
{
    QList<QJsonObject> rows;
    for (auto it = all.begin(); it != all.end(); ++it)
        rows.append(it.value().toObject());
    // Stable, so that rows with equal start texts keep the order in which the section lists them.
    std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value(QStringLiteral("startTime")).toString() > b.value(QStringLiteral("startTime")).toString();
    });
    return rows;
}

ScriptedAnswer recordListAnswer(const QList<QJsonObject>& sorted, const RecordedRequest& r)
{
    const QJsonObject body = r.json();
    // This is the one sort order served; a request that names another, or none, is refused.
    if (body.value(QStringLiteral("sortType")).toString() != QLatin1String("DSC_StartTIME"))
        return ScriptedAnswer::error(400, 400, QStringLiteral("参数错误"));
    // Missing values become page 1 and size 10; zero and negative ones are raised to 1.
    const int page = std::max(1, body.value(QStringLiteral("page")).toInt(1));
    const int size = std::max(1, body.value(QStringLiteral("pageSize")).toInt(10));
    const QString key = body.value(QStringLiteral("searchKey")).toString().trimmed();
    // Page 2 of size 10 takes the indexes 10 to 19; end itself is excluded.
    const int first = (page - 1) * size;
    const int end = page * size;
    QJsonArray rows;
    int total = 0;
    if (key.isEmpty()) {
        total = sorted.size();
        // A page past the last recording gives an empty "data" with the full total.
        for (int i = first; i < sorted.size() && i < end; ++i)
            rows.append(recordPathsListElement(sorted.at(i)));
    } else {
        // A search reads every recording once, in order, for the count of hits.
        for (const QJsonObject& row : sorted) {
            if (!recordPathsMatches(row, key))
                continue;
            // Before it is raised, total is the index of this hit: on page 2 of size 10 the
            // eleventh hit comes with total 10 and is the first one taken. Counting goes on after
            // the page is full.
            if (total >= first && total < end)
                rows.append(recordPathsListElement(row));
            ++total;
        }
    }
    return ScriptedAnswer::ok({{QStringLiteral("page"), page},
                               {QStringLiteral("pageSize"), size},
                               {QStringLiteral("total"), total},
                               {QStringLiteral("data"), rows}});
}

} // namespace

QJsonObject RecordPaths::row(const QString& confUUID, const QString& number, const QString& subject, const QString& start,
                             const QString& owner, const QJsonArray& files, const QString& linkType)
{
    QJsonArray urls;
    int seconds = 0;
    // The row's length and addresses come from its files: durations 1500 and 900 give an "rcdTime"
    // of 2400. No files give 0 and an empty list.
    for (const QJsonValue& f : files) {
        urls.append(f.toObject().value(QStringLiteral("playUrl")));
        seconds += f.toObject().value(QStringLiteral("duration")).toInt();
    }
    // The object under "files" is what the urls path answers. Its "meetingId" is "r" and the last
    // six characters of confUUID, so recordings need different endings for findByMeetingId to tell
    // them apart.
    return {{QStringLiteral("confUUID"), confUUID},
            {QStringLiteral("confID"), number},
            {QStringLiteral("subject"), subject},
            {QStringLiteral("startTime"), start},
            {QStringLiteral("scheduserName"), owner},
            {QStringLiteral("rcdTime"), seconds},
            {QStringLiteral("rcdSize"), 1048576 * files.size()},
            {QStringLiteral("url"), urls},
            {QStringLiteral("isDecodeFinish"), true},
            {QStringLiteral("linkType"), linkType},
            {kFiles, QJsonObject{{QStringLiteral("meetingId"), QStringLiteral("r%1").arg(confUUID.right(6))},
                                 {QStringLiteral("records"), files},
                                 {QStringLiteral("linkType"), linkType},
                                 {QStringLiteral("creatorName"), owner}}}};
}

QJsonObject RecordPaths::defaults(const QString& owner, const QDateTime& now)
{
    static const char* const subjects[] = {"项目周会", "产品评审", "客户演示", "技术分享", "季度总结", "培训课程", "预算讨论"};
    // The wall clock at UTC+8, whatever the machine's zone: 20:00 UTC already belongs to the next
    // day. Only the date is used below.
    const QDateTime wallNow = now.toUTC().addSecs(8 * 3600);
    QJsonObject rows;
    for (int n = 1; n <= 35; ++n) {
        // Three recordings a day, from yesterday back: 1 to 3 fall one day ago, 4 to 6 two days,
        // 35 twelve days. The hours fall within a day, so a higher n is always older.
        const QDate day = wallNow.date().addDays(-((n - 1) / 3 + 1));
        const int hour = QVector<int>{17, 14, 10}.at((n - 1) % 3);
        // "rec0" and 28 digits make 32 characters. The number sits at the end, so recording 7 gets
        // the meetingId "r000007".
        const QString uuid = QStringLiteral("rec0%1").arg(n, 28, 10, QLatin1Char('0'));
        QJsonArray files;
        QList<int> durations;
        // Recording 3 has three files, of 59 s, exactly one hour and 1:23:45; recording 5 has
        // none. The others have one file when n is odd and two when it is even, 2400 s in sum
        // either way, except recording 4 with a single half hour.
        switch (n) {
        case 3:
            durations = {59, 3600, 5025};
            break;
        case 4:
            durations = {1800};
            break;
        case 5:
            break;
        default:
            durations = n % 2 ? QList<int>{2400} : QList<int>{1500, 900};
        }
        for (int i = 0; i < durations.size(); ++i)
            files.append(file(uuid, i, durations.at(i)));
        QJsonObject r = row(uuid, QString::number(98000000 + n), QStringLiteral("%1 %2").arg(QString::fromUtf8(subjects[n % 7])).arg(n),
                            recordPathsText(QDateTime(day, QTime(hour, n % 2 ? 0 : 30))), owner, files,
                            n == 2 ? QStringLiteral("PORTAL") : QStringLiteral("H5"));
        // Replaces the true that row sets, so the newest recording is the one not yet decoded.
        if (n == 1)
            r.insert(QStringLiteral("isDecodeFinish"), false);
        rows.insert(uuid, r);
    }
    return rows;
}

// An empty or unknown id gives an empty object, which the caller tests with isEmpty.
QJsonObject RecordPaths::find(const SeedData& data, const QString& confUUID)
{
    return confUUID.isEmpty() ? QJsonObject() : data.section(kRecordPathsSection).value(confUUID).toObject();
}

QJsonObject RecordPaths::findByMeetingId(const SeedData& data, const QString& meetingId)
{
    if (meetingId.isEmpty())
        return {};
    const QJsonObject all = data.section(kRecordPathsSection);
    // The section is keyed by confUUID, so a meetingId needs a walk through the rows; the first
    // match wins.
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QJsonObject row = it.value().toObject();
        if (row.value(kFiles).toObject().value(QStringLiteral("meetingId")).toString() == meetingId)
            return row;
    }
    return {};
}

QJsonArray RecordPaths::filesOf(const QJsonObject& row) { return row.value(kFiles).toObject().value(QStringLiteral("records")).toArray(); }

void RecordPaths::install(LocalService& service)
{
    LocalService* s = &service;
    // Filled only when empty, so recordings already in the seed data are kept.
    if (s->data().section(kRecordPathsSection).isEmpty()) {
        const QString owner = s->data().section(QStringLiteral("user")).value(QStringLiteral("username")).toString();
        s->data().setSection(kRecordPathsSection, defaults(owner));
    }

    // Sorted once for every change of the section, not for every page.
    auto sorted = std::make_shared<SectionCache<QList<QJsonObject>>>(kRecordPathsSection, &recordPathsNewestFirst);
    // The handler shares ownership of the cache, which therefore lives on after install returns.
    s->setHandler(QStringLiteral("POST"), QStringLiteral("/middle/meeting/record/list"), [s, sorted](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        return recordListAnswer(*sorted->get(s->data()), r);
    });

    s->setHandler(QStringLiteral("POST"), kUrlsPrefix + QStringLiteral("*"), [s](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        // The confUUID as one encoded segment: a value holding "/" stays whole.
        const QString uuid = QUrl::fromPercentEncoding(r.target.mid(kUrlsPrefix.size()).toUtf8());
        // The id is decoded from the raw target: "a%2Fb" looks up "a/b".
        const QJsonObject row = find(s->data(), uuid);
        if (row.isEmpty())
            return ScriptedAnswer::error(400, 400, QStringLiteral("录制不存在"));
        return ScriptedAnswer::ok(row.value(kFiles).toObject());
    });
}
