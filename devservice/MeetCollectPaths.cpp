/*
 * Keeps a list of collected meetings in section "collected" and serves it filtered, sorted and
 * paged. install fills the section with generated rows when it is empty, and the handler reads it
 * afresh for each request, so replaced rows show at once. Rows hold their times as wall-clock
 * text, on which the month filter and the sort work directly.
 */
#include "MeetCollectPaths.h"

#include "LocalService.h"
#include "RecordedRequest.h"
#include "SeedData.h"
#include "SessionPaths.h"

#include <QJsonArray>

#include <algorithm>

namespace {

const QString kMeetCollectPathsSection = QStringLiteral("collected");

// Moves the clock 8 hours ahead but leaves the value marked as UTC, so it serves for date parts
// and text, not as an instant: 20:00 on the 1st becomes 04:00 on the 2nd.
QDateTime wallClock(const QDateTime& utc) { return utc.toUTC().addSecs(8 * 3600); }

QString text(const QDateTime& wall) { return wall.toString(QStringLiteral("yyyy-MM-dd hh:mm")); }

bool meetCollectPathsMatches(const QJsonObject& row, const QString& key)
{
    if (key.isEmpty())
        return true;
    // One field that contains the key, in upper or lower case, is enough.
    for (const char* field : {"subject", "conferenceId", "creatorName"}) {
        if (row.value(QLatin1String(field)).toString().contains(key, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

QJsonObject MeetCollectPaths::row(const QString& confUUID, const QString& number, const QString& subject,
                                  const QString& start, const QString& creatorName)
{
    // The end is set one hour after the start, so 23:30 ends at 00:30 the next day. A start in
    // another format gives an invalid date and an empty "endTime".
    const QDateTime begin = QDateTime::fromString(start, QStringLiteral("yyyy-MM-dd hh:mm"));
    return {{QStringLiteral("confUUID"), confUUID},
            {QStringLiteral("conferenceId"), number},
            {QStringLiteral("subject"), subject},
            {QStringLiteral("startTime"), start},
            {QStringLiteral("endTime"), text(begin.addSecs(3600))},
            {QStringLiteral("creatorName"), creatorName},
            {QStringLiteral("isCollect"), true},
            {QStringLiteral("isCreator"), false},
            {QStringLiteral("webinar"), false},
            {QStringLiteral("hasRecordFile"), false},
            {QStringLiteral("conferenceState"), QStringLiteral("Destroyed")},
            {QStringLiteral("meetingFrom"), QStringLiteral("QX")}};
}

QJsonObject MeetCollectPaths::defaults(const QDateTime& now)
{
    static const char* const subjects[] = {"季度复盘", "设计评审", "客户回访", "周例会", "招聘面试", "预算讨论"};
    static const char* const creators[] = {"本地测试用户", "第二测试用户", "王晓明"};
    const QDateTime wallNow = wallClock(now);
    const QDate firstOfMonth(wallNow.date().year(), wallNow.date().month(), 1);
    const QDate previous = firstOfMonth.addMonths(-1);

    QJsonObject rows;
    auto add = [&rows](int n, const QDateTime& start) {
        // The counter padded to 26 digits makes a 32-character key. n = 7 gives number 98000007
        // and, by 7 % 6 and 7 % 3, the second subject and the second creator.
        const QString uuid = QStringLiteral("c0ffee%1").arg(n, 26, 10, QLatin1Char('0'));
        const QString number = QString::number(98000000 + n);
        rows.insert(uuid, row(uuid, number,
                              QStringLiteral("%1 %2").arg(QString::fromUtf8(subjects[n % 6])).arg(n),
                              text(start), QString::fromUtf8(creators[n % 3])));
    };
    // Previous month: days 1..19, one meeting a day at 10:00, with day 3 holding four.
    int n = 1;
    // The counter runs through 1 to 19 here, 20 to 22 for the extra meetings on day 3, and 23 for
    // day 20.
    for (int day = 1; day <= 19; ++day)
        add(n++, QDateTime(previous.addDays(day - 1), QTime(10, 0)));
    for (int hour : {14, 15, 16})
        add(n++, QDateTime(previous.addDays(2), QTime(hour, 0)));
    add(n++, QDateTime(previous.addDays(19), QTime(9, 30)));
    // The last hours, where they fall in the current month.
    const QDateTime hour = QDateTime(wallNow.date(), QTime(wallNow.time().hour(), 0));
    // On the 2nd at 01:20 the starts are 00:00 that day, 23:00 on the 1st and 23:00 on the last
    // day of the previous month; the third is left out.
    for (int back : {1, 2, 26}) {
        const QDateTime start = hour.addSecs(-3600 * back);
        if (start.date() >= firstOfMonth)
            add(n, start);
        // The counter moves on for a skipped row too, so these rows keep 24, 25 and 26 whatever
        // the date.
        ++n;
    }
    return rows;
}

void MeetCollectPaths::install(LocalService& service)
{
    LocalService* s = &service;
    // Rows put into the section before install are kept.
    if (s->data().section(kMeetCollectPathsSection).isEmpty())
        s->data().setSection(kMeetCollectPathsSection, defaults());

    s->setHandler(QStringLiteral("POST"), QStringLiteral("/middle/meeting/collect/list"), [s](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        const QJsonObject body = r.json();
        // Clamping to 1 keeps the first index below from going negative.
        const int page = std::max(1, body.value(QStringLiteral("page")).toInt(1));
        const int size = std::max(1, body.value(QStringLiteral("pageSize")).toInt(10));
        const QString key = body.value(QStringLiteral("searchKey")).toString().trimmed();
        const QString month = body.value(QStringLiteral("yearMonth")).toString();

        QList<QJsonObject> hits;
        const QJsonObject all = s->data().section(kMeetCollectPathsSection);
        for (auto it = all.begin(); it != all.end(); ++it) {
            const QJsonObject row = it.value().toObject();
            const QString start = row.value(QStringLiteral("startTime")).toString();
            // The added dash makes the month match whole: "2030-1" does not find "2030-10".
            if ((month.isEmpty() || start.startsWith(month + QLatin1Char('-'))) && meetCollectPathsMatches(row, key))
                hits.append(row);
        }
        // Newest first, as the lists show them.
        std::sort(hits.begin(), hits.end(), [](const QJsonObject& a, const QJsonObject& b) {
            // Text order equals time order because the format runs from year to minute with fixed
            // widths. Rows with the same start have no set order.
            return a.value(QStringLiteral("startTime")).toString() > b.value(QStringLiteral("startTime")).toString();
        });
        QJsonArray data;
        // Page 2 of size 10 takes indexes 10 to 19; a page past the end is empty while "total"
        // still counts all the hits.
        for (int i = (page - 1) * size; i < hits.size() && i < page * size; ++i)
            data.append(hits.at(i));
        return ScriptedAnswer::ok({{QStringLiteral("page"), page},
                                   {QStringLiteral("total"), hits.size()},
                                   {QStringLiteral("data"), data}});
    });
}
