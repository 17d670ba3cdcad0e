/*
 * Serves three POST paths of a meeting: its detail, its cancelling and its ending. Each handler
 * first lets SessionPaths refuse a request without a valid token, then looks the meeting up in the
 * service's SeedData by its number. The detail path only reads: it merges the agenda's view with
 * the booked fields and adds a list of participants. Cancelling and ending also require an open
 * meeting and the right role, then change a copy of the "meetings" section and store it back.
 */
#include "MeetAgendaPaths.h"

#include "LocalService.h"
#include "MeetBookingPaths.h"
#include "RecordedRequest.h"
#include "ScriptedAnswer.h"
#include "SeedData.h"
#include "SessionPaths.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace {

const QString kMeetAgendaPathsSection = QStringLiteral("meetings");
// Each prefix both registers the wildcard path and is cut off the request path to get the meeting
// number, so the two uses cannot drift apart.
const QString kCancelPrefix = QStringLiteral("/middle/meeting/cancel/");
const QString kControlPrefix = QStringLiteral("/middle/meeting/control/");
const QString kEndSuffix = QStringLiteral("/end");

// UTF-8 text, decoded with fromUtf8 where used. The length is computed from the array, so names
// can be added freely, but reordering them renames the invented participants.
const char* const kNames[] = {"王晓明", "李雷", "韩梅梅", "赵敏", "周杰", "陈静", "刘洋", "孙悦", "吴昊"};

ScriptedAnswer unknownMeeting() { return ScriptedAnswer::error(400, 400, QStringLiteral("会议不存在")); }

// A missing state reads as an empty string and so counts as not open, like "ended".
bool isOpen(const QJsonObject& m)
{
    const QString state = m.value(QStringLiteral("state")).toString();
    return state == QLatin1String("running") || state == QLatin1String("coming");
}

bool isChair(const QJsonObject& m, const QString& viewer)
{
    // The check for an empty viewer must stay: a meeting without a creator reads as "", which
    // would otherwise equal an unknown viewer and make him chair.
    return !viewer.isEmpty()
           && (m.value(QStringLiteral("creator")).toString() == viewer
               || m.value(QStringLiteral("chairs")).toArray().contains(viewer));
}

// A join link of the meeting, with its random code when it has one.
QString joinUri(const QString& number, const QString& random)
{
    const QString uri = QStringLiteral("https://meet.tessaly.example/j/") + number;
    return random.isEmpty() ? uri : uri + QStringLiteral("?random=") + random;
}

// Only isCreator, isChair and chairPassword depend on the viewer; a viewer who is no chair gets
// the chair password as an empty string.
QJsonObject detailMeeting(const QJsonObject& m, const QString& viewer)
{
    const bool creator = !viewer.isEmpty() && m.value(QStringLiteral("creator")).toString() == viewer;
    const bool chair = isChair(m, viewer);
    // A webinar takes its general password and guest link from the guest fields, and only a
    // webinar has an audience link.
    const bool webinar = m.value(QStringLiteral("isWebinar")).toBool();
    const QString number = m.value(QStringLiteral("conferenceId")).toString();
    // Times are cut to 16 characters, enough for an ISO date and time down to the minute. Any
    // state but "running" is reported as "Schedule".
    return {{QStringLiteral("conferenceId"), number},
            {QStringLiteral("subject"), m.value(QStringLiteral("subject"))},
            {QStringLiteral("startTime"), m.value(QStringLiteral("startTime")).toString().left(16)},
            {QStringLiteral("endTime"), m.value(QStringLiteral("endTime")).toString().left(16)},
            {QStringLiteral("timeZoneID"), QStringLiteral("56")},
            {QStringLiteral("conferenceState"),
             m.value(QStringLiteral("state")).toString() == QLatin1String("running") ? QStringLiteral("Created")
                                                                                   : QStringLiteral("Schedule")},
            {QStringLiteral("creatorName"), m.value(QStringLiteral("creatorName"))},
            {QStringLiteral("isCreator"), creator},
            {QStringLiteral("isChair"), chair},
            {QStringLiteral("chairPassword"), chair ? m.value(QStringLiteral("chairPassword")).toString() : QString()},
            {QStringLiteral("generalPassword"), webinar ? m.value(QStringLiteral("guestPassword")).toString()
                                                        : m.value(QStringLiteral("password")).toString()},
            {QStringLiteral("webinar"), webinar},
            {QStringLiteral("vmrFlag"), m.value(QStringLiteral("vmrFlag")).toInt()},
            {QStringLiteral("vmrConferenceId"), m.value(QStringLiteral("vmrConferenceId")).toString()},
            // A count of its own where the service counts people the list does not carry.
            {QStringLiteral("participantCount"),
             m.value(QStringLiteral("participantCount")).toInt(m.value(QStringLiteral("participants")).toInt())},
            {QStringLiteral("meetingContent"), m.value(QStringLiteral("meetingContent")).toString()},
            {QStringLiteral("guestJoinUri"), joinUri(number, m.value(webinar ? QStringLiteral("guestRandom") : QStringLiteral("random")).toString())},
            {QStringLiteral("audienceJoinUri"), webinar ? joinUri(number, m.value(QStringLiteral("audienceRandom")).toString()) : QString()},
            {QStringLiteral("confUUID"), QStringLiteral("uuid-") + number}};
}

// Participant `i` (from 0) of a meeting: the creator first (the host, under his own account id and
// number, as the service lists the booking user), then invented colleagues with their business types.
// The fourth is a guest invited by number, without an account.
QJsonObject participant(const QJsonObject& m, int i, const QJsonObject& creator)
{
    const int names = int(sizeof(kNames) / sizeof(kNames[0]));
    // With nine names, i = 9 takes the last one plain; i = 10 wraps to the first and gets "10"
    // appended, which keeps names distinct.
    const QString name = i == 0 ? m.value(QStringLiteral("creatorName")).toString()
                                : QString::fromUtf8(kNames[(i - 1) % names]) + (i > names ? QString::number(i) : QString());
    // 1000 + i has four digits up to i = 8999, which keeps the number at eleven digits. The
    // business type is 2 for i = 2, 5, 8 and so on, and sits in a string that itself holds JSON.
    QJsonObject p{{QStringLiteral("participantID"), QStringLiteral("p%1").arg(i + 1)},
                  {QStringLiteral("name"), name},
                  {QStringLiteral("role"), i == 0 ? 1 : 0},
                  {QStringLiteral("phone"), QStringLiteral("1380000%1").arg(1000 + i)},
                  {QStringLiteral("extendedField"), QStringLiteral("{\"btype\":\"%1\"}").arg(i % 3 == 2 ? 2 : 1)}};
    // i = 1 gives "30002". For the guest the key is absent, not empty.
    if (i != 3)
        p.insert(QStringLiteral("accountId"), QStringLiteral("3%1").arg(i + 1, 4, 10, QLatin1Char('0')));
    const QString creatorId = creator.value(QStringLiteral("userId")).toString();
    // insert replaces the generated values; a creator without an account record keeps them.
    if (i == 0 && !creatorId.isEmpty()) {
        p.insert(QStringLiteral("accountId"), creatorId);
        p.insert(QStringLiteral("phone"), creator.value(QStringLiteral("account")).toString());
    }
    return p;
}

int positive(const QJsonValue& value, int fallback)
{
    // toInt(0) also yields 0 for a missing value, a string or a fraction, so "2" in quotes gets
    // the fallback too.
    const int n = value.toInt(0);
    return n > 0 ? n : fallback;
}

} // namespace

void MeetAgendaPaths::install(LocalService& service)
{
    // The handlers run after install has returned, so they capture this pointer by value; the
    // service must outlive them.
    LocalService* s = &service;
    const QString post = QStringLiteral("POST");

    s->setHandler(post, QStringLiteral("/middle/meeting/detail"), [s](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        const QJsonObject body = r.json();
        const QJsonObject m = s->data().meeting(body.value(QStringLiteral("conferenceId")).toString());
        if (m.isEmpty())
            return unknownMeeting();
        // The agenda's view of the meeting, completed by the booked fields the booking form reads; a
        // meeting stored with its own zone keeps it.
        const QJsonObject creator = s->data().accountRecord(m.value(QStringLiteral("creator")).toString());
        // The meeting names its creator by account, while the booked view is built with the user
        // id, hence the lookup.
        const QString creatorId = creator.value(QStringLiteral("userId")).toString();
        const QJsonObject booked = MeetBookingPaths::detailOf(m, creatorId);
        const QString viewer = s->data().accountOfToken(r.bearerToken());
        QJsonObject meeting = detailMeeting(m, viewer);
        const QJsonObject bookedMeeting = booked.value(QStringLiteral("meeting")).toObject();
        // On a clash the agenda's value wins, even an empty one. That keeps a chair password
        // blanked above from being filled in again by a booked field of the same name.
        for (auto it = bookedMeeting.begin(); it != bookedMeeting.end(); ++it) {
            if (!meeting.contains(it.key()) || it.key() == QLatin1String("timeZoneID"))
                meeting.insert(it.key(), it.value());
        }
        // Participants: those stored with a booked meeting, a count of invented colleagues for the
        // seeded agenda, or else the creator alone. Paged when the request asks for a page.
        QJsonArray all;
        // This field has two shapes: a number asks for that many generated people, anything else
        // leaves the list to the booked view.
        const QJsonValue stored = m.value(QStringLiteral("participants"));
        if (stored.isDouble()) {
            for (int i = 0; i < stored.toInt(); ++i)
                all.append(participant(m, i, creator));
        } else {
            all = booked.value(QStringLiteral("participantInfos")).toArray();
        }
        QJsonArray people = all;
        // Either field alone turns paging on, and the other takes its default.
        if (body.contains(QStringLiteral("page")) || body.contains(QStringLiteral("pageSize"))) {
            const int page = positive(body.value(QStringLiteral("page")), 1);
            // With 12 people and a page size of 5, page 3 starts at index 10 and holds two; page 4
            // is empty. A size of 500 is lowered to 100.
            const int pageSize = std::min(positive(body.value(QStringLiteral("pageSize")), 5), 100);
            people = QJsonArray();
            for (int i = (page - 1) * pageSize; i < all.size() && people.size() < pageSize; ++i)
                people.append(all.at(i));
        }
        // The total counts everyone before paging, so a client can tell whether more pages follow.
        return ScriptedAnswer::ok({{QStringLiteral("meeting"), meeting},
                                   {QStringLiteral("participantInfos"), people},
                                   {QStringLiteral("total"), all.size()}});
    });

    s->setHandler(post, kCancelPrefix + QLatin1Char('*'), [s](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        const QString number = r.path.mid(kCancelPrefix.size());
        const QJsonObject m = s->data().meeting(number);
        // A meeting that has ended gets the same answer as one that does not exist.
        if (m.isEmpty() || !isOpen(m))
            return unknownMeeting();
        const QString viewer = s->data().accountOfToken(r.bearerToken());
        // Being a chair is not enough here, unlike for ending a meeting.
        if (viewer.isEmpty() || m.value(QStringLiteral("creator")).toString() != viewer)
            return ScriptedAnswer::error(400, 400, QStringLiteral("仅创建人可取消会议"));
        // The section is edited as a local copy, so the removal takes effect only through
        // setSection. The entry is deleted, not marked.
        QJsonObject meetings = s->data().section(kMeetAgendaPathsSection);
        meetings.remove(number);
        s->data().setSection(kMeetAgendaPathsSection, meetings);
        return ScriptedAnswer::ok();
    });

    s->setHandler(post, kControlPrefix + QLatin1Char('*'), [s](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        const QString rest = r.path.mid(kControlPrefix.size());
        // "123/end" passes and leaves "123" as the number; any other operation below the prefix
        // answers 404.
        if (!rest.endsWith(kEndSuffix))
            return ScriptedAnswer::error(404, 404, QStringLiteral("未知操作"));
        const QString number = rest.left(rest.size() - kEndSuffix.size());
        QJsonObject m = s->data().meeting(number);
        if (m.isEmpty() || !isOpen(m))
            return unknownMeeting();
        // The creator and the listed chairs may both end the meeting.
        if (!isChair(m, s->data().accountOfToken(r.bearerToken())))
            return ScriptedAnswer::error(400, 400, QStringLiteral("仅主持人可结束会议"));
        // The entry stays in the section with its other fields intact; with this state isOpen
        // fails, so a second end or a later cancel is refused.
        m.insert(QStringLiteral("state"), QStringLiteral("ended"));
        QJsonObject meetings = s->data().section(kMeetAgendaPathsSection);
        meetings.insert(number, m);
        s->data().setSection(kMeetAgendaPathsSection, meetings);
        return ScriptedAnswer::ok();
    });
}
