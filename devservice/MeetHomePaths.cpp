/*
 * Answers the home page's two requests, the list of running and coming meetings and the rolling
 * notice, both only after the token check. Open meetings are filtered and sorted once per change
 * of section "meetings" and cached as raw rows. Each list request takes its page from that cache
 * and turns the rows into items through listItem, since roles and passwords depend on who asks.
 * The notice is read from its section on each request, with defaultNotice as the fallback.
 */
#include "MeetHomePaths.h"

#include "LocalService.h"
#include "RecordedRequest.h"
#include "ScriptedAnswer.h"
#include "SectionCache.h"
#include "SeedData.h"
#include "SessionPaths.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <memory>

namespace {

// A seeded meeting as one item of a meeting list, seen by the account `viewer`.
QJsonObject listItem(const QJsonObject& m, const QString& viewer)
{
    const QString creator = m.value(QStringLiteral("creator")).toString();
    // Without the test for an empty viewer, a meeting that has no creator would count as created
    // by an unknown account, which would also reveal its chair password.
    const bool isCreator = !viewer.isEmpty() && creator == viewer;
    // The creator is a chair even when missing from "chairs". This flag decides below whether the
    // chair password is filled in or left empty.
    const bool isChair = isCreator || (!viewer.isEmpty() && m.value(QStringLiteral("chairs")).toArray().contains(viewer));
    const QString number = m.value(QStringLiteral("conferenceId")).toString();
    // The service's own states: a running meeting is "Created", a booked one "Schedule".
    const QString state =
        m.value(QStringLiteral("state")).toString() == QLatin1String("running") ? QStringLiteral("Created") : QStringLiteral("Schedule");
    // Sixteen characters are the length of "yyyy-MM-dd hh:mm", so seconds are cut off and a
    // shorter text passes unchanged. For a webinar the general password is the guest password, and
    // for other meetings the ordinary one.
    return {{QStringLiteral("conferenceId"), number},
            {QStringLiteral("subject"), m.value(QStringLiteral("subject"))},
            {QStringLiteral("startTime"), m.value(QStringLiteral("startTime")).toString().left(16)},
            {QStringLiteral("endTime"), m.value(QStringLiteral("endTime")).toString().left(16)},
            {QStringLiteral("creatorName"), m.value(QStringLiteral("creatorName"))},
            {QStringLiteral("isCreator"), isCreator},
            {QStringLiteral("isChair"), isChair},
            {QStringLiteral("conferenceState"), state},
            {QStringLiteral("webinar"), m.value(QStringLiteral("isWebinar"))},
            {QStringLiteral("chairPassword"), isChair ? m.value(QStringLiteral("chairPassword")).toString() : QString()},
            {QStringLiteral("generalPassword"), m.value(QStringLiteral("isWebinar")).toBool()
                                                    ? m.value(QStringLiteral("guestPassword")).toString()
                                                    : m.value(QStringLiteral("password")).toString()},
            {QStringLiteral("vmrFlag"), m.value(QStringLiteral("vmrFlag")).toInt()},
            {QStringLiteral("vmrConferenceId"), m.value(QStringLiteral("vmrConferenceId")).toString()},
            {QStringLiteral("meetingFrom"), m.value(QStringLiteral("meetingFrom")).toString(QStringLiteral("QX"))},
            {QStringLiteral("timeZoneID"), QStringLiteral("56")},
            {QStringLiteral("guestJoinUri"), QStringLiteral("https://meet.tessaly.example/j/") + number},
            {QStringLiteral("confUUID"), QStringLiteral("uuid-") + number}};
}

bool meetHomePathsMatches(const QJsonObject& m, const QString& key)
{
    if (key.isEmpty())
        return true;
    // Unlike the history's search, this one does not look at vmrConferenceId, so a personal room
    // number finds nothing here unless it also occurs in one of these fields.
    for (const char* field : {"subject", "conferenceId", "creatorName"}) {
        if (m.value(QLatin1String(field)).toString().contains(key, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

int meetHomePathsPositive(const QJsonValue& value, int fallback)
{
    // toInt gives 0 for a missing value, a text such as "5" or a fraction such as 2.5, so these
    // take the fallback just as zero and negative numbers do.
    const int n = value.toInt(0);
    return n > 0 ? n : fallback;
}

} // namespace

QString MeetHomePaths::defaultNotice()
{
    return QStringLiteral("本地服务公告：今晚 22:00 至 23:00 系统升级。\n升级期间会议可正常进行。");
}

void MeetHomePaths::install(LocalService& service)
{
    LocalService* s = &service;
    const QString post = QStringLiteral("POST");

    // The running and coming meetings in the list's order (start, then number), kept until the section
    // changes: a page then costs its own rows.
    auto openMeetings = std::make_shared<SectionCache<QList<QJsonObject>>>(QStringLiteral("meetings"), [](const QJsonObject& meetings) {
        QList<QJsonObject> open;
        for (auto it = meetings.begin(); it != meetings.end(); ++it) {
            const QJsonObject m = it.value().toObject();
            const QString state = m.value(QStringLiteral("state")).toString();
            // Meetings in any other state are dropped before sorting, so they count neither in the
            // total nor as search hits. listItem relies on this when it shows everything not
            // running as "Schedule".
            if (state == QLatin1String("running") || state == QLatin1String("coming"))
                open.append(m);
        }
        // The number breaks ties so that meetings with the same start keep their place from page
        // to page. Both keys compare as text, so the number "10" comes before "9".
        std::stable_sort(open.begin(), open.end(), [](const QJsonObject& a, const QJsonObject& b) {
            const QString startA = a.value(QStringLiteral("startTime")).toString();
            const QString startB = b.value(QStringLiteral("startTime")).toString();
            if (startA != startB)
                return startA < startB;
            return a.value(QStringLiteral("conferenceId")).toString() < b.value(QStringLiteral("conferenceId")).toString();
        });
        return open;
    });
    s->setHandler(post, QStringLiteral("/middle/meeting/list"), [s, openMeetings](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        const QJsonObject body = r.json();
        const int page = meetHomePathsPositive(body.value(QStringLiteral("page")), 1);
        // Caps the work of one request: asking for 250 gives 100. The answer repeats the size
        // actually used, and the offset below is computed from it too.
        const int pageSize = std::min(meetHomePathsPositive(body.value(QStringLiteral("pageSize")), 10), 100);
        const QString viewer = s->data().accountOfToken(r.bearerToken());
        const QString key = body.value(QStringLiteral("searchKey")).toString().trimmed();
        // Holding the pointer keeps this list alive for the whole request, whatever the cache does
        // with its own copy.
        const std::shared_ptr<const QList<QJsonObject>> open = openMeetings->get(s->data());
        const int first = (page - 1) * pageSize;
        QJsonArray data;
        int total = 0;
        if (key.isEmpty()) {
            total = open->size();
            // With 25 open meetings, page 3 of size 10 starts at 20 and returns five rows, and
            // page 4 starts past the end and returns none. The test for a negative index gives an
            // empty page instead of letting at() read out of range.
            for (int i = first; i >= 0 && i < open->size() && data.size() < pageSize; ++i)
                data.append(listItem(open->at(i), viewer));
        } else {
            // A search reads every open meeting once, in order, for the count of hits.
            for (const QJsonObject& m : *open) {
                if (!meetHomePathsMatches(m, key))
                    continue;
                // total is the position of this hit until it is raised below, so hits before the
                // page are skipped by count. Once the page is full the loop goes on, because the
                // answer needs the number of all hits.
                if (total >= first && first >= 0 && data.size() < pageSize)
                    data.append(listItem(m, viewer));
                ++total;
            }
        }
        return ScriptedAnswer::ok({{QStringLiteral("page"), page},
                                   {QStringLiteral("pageSize"), pageSize},
                                   {QStringLiteral("total"), total},
                                   {QStringLiteral("data"), data}});
    });

    s->setHandler(post, QStringLiteral("/middle/sys/env/roll-notice"), [s](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        const QJsonObject section = s->data().section(QStringLiteral("rollNotice"));
        // The key's presence decides, so a stored empty text turns the notice off, while a section
        // without "content" brings back the default.
        const QString content = section.contains(QStringLiteral("content"))
                                    ? section.value(QStringLiteral("content")).toString()
                                    : defaultNotice();
        return ScriptedAnswer::ok({{QStringLiteral("content"), content}});
    });
}
