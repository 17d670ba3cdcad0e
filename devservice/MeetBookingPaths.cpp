/*
 * Serves the create and modify requests for booked meetings and builds the detail answer of a
 * stored one. Both handlers check the token, the subject and the start, then applyBody writes the
 * form into the meeting object, so a new and a changed meeting get the same fields. The shared
 * state is section "meetings", which a handler reads whole, changes in one entry and writes back
 * while it holds bookingMutex. detailOf later reads the keys stored that way and gives them the
 * names and shapes of the detail answer.
 */
#include "MeetBookingPaths.h"

#include "LocalService.h"
#include "RecordedRequest.h"
#include "SeedData.h"
#include "SeedMeetings.h"
#include "SessionPaths.h"

#include <mutex>

namespace {

const QString kMeetings = QStringLiteral("meetings");

// Booking changes read the meetings, change one and write them back: one at a time.
std::mutex& bookingMutex()
{
    static std::mutex m;
    return m;
}

ScriptedAnswer meetBookingPathsRefusal(const QString& msg) { return ScriptedAnswer::error(400, 400, msg); }

// The start of a create or modify body, checked: epoch milliseconds at least 300 s from now.
QString checkStart(const QJsonObject& body, QDateTime& start)
{
    bool number = false;
    // The start travels as text: a JSON number yields an empty string here, fails to parse and is
    // refused as unreadable.
    const qint64 ms = body.value(QStringLiteral("startTime")).toString().toLongLong(&number);
    if (!number)
        return QStringLiteral("会议开始时间无效");
    start = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    // The lead is inclusive: with the clock at 1000000 ms a start of 1300000 passes and 1299999 is
    // refused.
    if (ms < QDateTime::currentMSecsSinceEpoch() + MeetBookingPaths::kMinimumLeadMs)
        return QStringLiteral("会议开始时间需晚于当前时间5分钟");
    // An empty text means accepted. Callers must test it before they use `start`, which is also
    // filled when the start is merely too near.
    return QString();
}

QJsonArray participantsOf(const QJsonArray& attendees)
{
    QJsonArray list;
    for (const QJsonValue& value : attendees) {
        const QJsonObject a = value.toObject();
        QJsonObject p;
        // A key the attendee lacks stays out of the copy, because inserting an undefined value
        // adds nothing to a QJsonObject.
        for (const char* key : {"accountId", "name", "role", "sms", "email", "corpId", "extendedField"})
            p.insert(QLatin1String(key), a.value(QLatin1String(key)));
        // The attendee's number arrives as "sms" only; the detail answer carries it under "phone"
        // as well, as participant() does.
        p.insert(QStringLiteral("phone"), a.value(QStringLiteral("sms")));
        list.append(p);
    }
    return list;
}

// The form's fields of a create or modify body written into a stored meeting.
void applyBody(QJsonObject& meeting, const QJsonObject& body, const QDateTime& start, const QJsonObject& creator)
{
    const QJsonObject options = body.value(QStringLiteral("confConfigInfo")).toObject();
    // The old times must be read before the inserts below overwrite them, since the form sends a
    // start but no end.
    const QDateTime oldStart = QDateTime::fromString(meeting.value(QStringLiteral("startTime")).toString(),
                                                     QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QDateTime oldEnd = QDateTime::fromString(meeting.value(QStringLiteral("endTime")).toString(),
                                                   QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // A moved meeting keeps its length: 10:00 to 11:30 is 5400 s, so a new start of 14:00 ends at
    // 15:30. A new meeting has no stored times, both dates are invalid, and it gets one hour.
    const qint64 length = oldStart.isValid() && oldEnd.isValid() ? oldStart.secsTo(oldEnd) : 3600;
    // From here each form field is replaced, not merged: a key missing from a modify body resets
    // its field, for example "autoRecord" to 0 or "meetingContent" to an empty text.
    meeting.insert(QStringLiteral("subject"), body.value(QStringLiteral("subject")).toString());
    meeting.insert(QStringLiteral("startTime"), SeedMeetings::wallClock(start));
    meeting.insert(QStringLiteral("endTime"), SeedMeetings::wallClock(start.addSecs(length)));
    meeting.insert(QStringLiteral("timeZoneID"), body.value(QStringLiteral("timeZoneID")).toString());
    meeting.insert(QStringLiteral("meetingContent"), body.value(QStringLiteral("meetingContent")).toString());
    meeting.insert(QStringLiteral("autoRecord"), body.value(QStringLiteral("autoRecord")).toInt());
    const int vmrFlag = body.value(QStringLiteral("vmrFlag")).toInt();
    meeting.insert(QStringLiteral("vmrFlag"), vmrFlag);
    // Only flag 1 takes the creator's personal number; other values clear the field, so a modify
    // that turns the flag off leaves no old number behind.
    meeting.insert(QStringLiteral("vmrConferenceId"),
                   vmrFlag == 1 ? creator.value(QStringLiteral("personalMeetingId")).toString() : QString());
    // A missing "isGuestFreePwd" counts as true. The password is then stored empty even if
    // "guestPwd" was sent, and detailOf derives the flag back from that emptiness.
    const bool free = options.value(QStringLiteral("isGuestFreePwd")).toBool(true);
    meeting.insert(QStringLiteral("password"), free ? QString() : options.value(QStringLiteral("guestPwd")).toString());
    meeting.insert(QStringLiteral("callInRestriction"), options.value(QStringLiteral("callInRestriction")).toInt());
    meeting.insert(QStringLiteral("enableWaitingRoom"), options.value(QStringLiteral("enableWaitingRoom")).toBool());
    meeting.insert(QStringLiteral("allowGuestStartConf"), options.value(QStringLiteral("allowGuestStartConf")).toBool());
    meeting.insert(QStringLiteral("participants"), participantsOf(body.value(QStringLiteral("attendees")).toArray()));
}

QString newNumber(const QJsonObject& meetings)
{
    // Returns the lowest free number from 93900001 up: with 93900001 and 93900003 taken it is
    // 93900002. A number whose meeting has left the section can be given out again. The caller
    // must hold bookingMutex until the new meeting is stored, or two requests could pick the same
    // number.
    for (int n = 93900001;; ++n) {
        const QString number = QString::number(n);
        if (!meetings.contains(number))
            return number;
    }
}

} // namespace

// Builds the same keys that participantsOf stores, so both kinds of entry look alike in an answer.
// "extendedField" is a text that holds JSON, not a nested object: btype 1 gives {"btype":"1"}.
QJsonObject MeetBookingPaths::participant(const QString& accountId, const QString& name, int role, const QString& sms,
                                          const QString& btype)
{
    return {{QStringLiteral("accountId"), accountId},
            {QStringLiteral("name"), name},
            {QStringLiteral("role"), role},
            {QStringLiteral("sms"), sms},
            {QStringLiteral("phone"), sms},
            {QStringLiteral("email"), QString()},
            {QStringLiteral("corpId"), QStringLiteral("C1001")},
            {QStringLiteral("extendedField"), QStringLiteral("{\"btype\":\"%1\"}").arg(btype)}};
}

QJsonObject MeetBookingPaths::detailOf(const QJsonObject& m, const QString& creatorUserId)
{
    QJsonObject meeting;
    // Reading through toString() gives a missing field as an empty text, so these four keys are
    // present in the answer.
    for (const char* key : {"conferenceId", "subject", "meetingContent", "vmrConferenceId"})
        meeting.insert(QLatin1String(key), m.value(QLatin1String(key)).toString());
    // The first 16 characters drop the seconds: "2030-05-01 10:00:00" becomes "2030-05-01 10:00".
    meeting.insert(QStringLiteral("startTime"), m.value(QStringLiteral("startTime")).toString().left(16));
    meeting.insert(QStringLiteral("endTime"), m.value(QStringLiteral("endTime")).toString().left(16));
    // A meeting stored without a zone keeps the key out; "null" is passed on as the service sent it.
    if (m.contains(QStringLiteral("timeZoneID")))
        meeting.insert(QStringLiteral("timeZoneID"), m.value(QStringLiteral("timeZoneID")));
    meeting.insert(QStringLiteral("vmrFlag"), m.value(QStringLiteral("vmrFlag")).toInt());
    meeting.insert(QStringLiteral("autoRecord"), m.value(QStringLiteral("autoRecord")).toInt());
    meeting.insert(QStringLiteral("generalPassword"), m.value(QStringLiteral("password")).toString());
    meeting.insert(QStringLiteral("mediaTypes"), QStringLiteral("HDVideo"));
    meeting.insert(QStringLiteral("webinar"), m.value(QStringLiteral("isWebinar")).toBool());
    // Only "coming" maps to "Schedule"; another state, or none, reads as "Created".
    meeting.insert(QStringLiteral("conferenceState"),
                   m.value(QStringLiteral("state")).toString() == QLatin1String("coming") ? QStringLiteral("Schedule")
                                                                                         : QStringLiteral("Created"));
    const QString password = m.value(QStringLiteral("password")).toString();
    meeting.insert(QStringLiteral("confConfigInfo"),
                   QJsonObject{{QStringLiteral("callInRestriction"), m.value(QStringLiteral("callInRestriction")).toInt()},
                               {QStringLiteral("enableWaitingRoom"), m.value(QStringLiteral("enableWaitingRoom")).toBool()},
                               {QStringLiteral("allowGuestStartConf"), m.value(QStringLiteral("allowGuestStartConf")).toBool()},
                               {QStringLiteral("isGuestFreePwd"), password.isEmpty()},
                               {QStringLiteral("guestPwd"), password}});
    QJsonArray participants = m.value(QStringLiteral("participants")).toArray();
    // The test is for the key, not for an empty list: a meeting stored with no attendees stays
    // without participants. Without the key the creator is added with role 1 and the stored
    // "creator" value as the number.
    if (!m.contains(QStringLiteral("participants")))
        participants.append(participant(creatorUserId, m.value(QStringLiteral("creatorName")).toString(), 1,
                                        m.value(QStringLiteral("creator")).toString()));
    return {{QStringLiteral("meeting"), meeting}, {QStringLiteral("participantInfos"), participants}};
}

void MeetBookingPaths::install(LocalService& service)
{
    // The handlers keep this bare pointer, so the service must outlive them.
    LocalService* s = &service;
    const QString post = QStringLiteral("POST");

    s->setHandler(post, QStringLiteral("/middle/meeting/create"), [s](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        const QJsonObject body = r.json();
        if (body.value(QStringLiteral("subject")).toString().trimmed().isEmpty())
            return meetBookingPathsRefusal(QStringLiteral("会议主题不能为空"));
        QDateTime start;
        const QString wrong = checkStart(body, start);
        if (!wrong.isEmpty())
            return meetBookingPathsRefusal(wrong);
        const QString account = s->data().accountOfToken(r.bearerToken());
        const QJsonObject creator = s->data().accountRecord(account);
        // The lock covers everything from the read to setSection, so that newNumber sees each
        // booking made before this one. The checks above do not touch the section and run without
        // it.
        std::lock_guard<std::mutex> lock(bookingMutex());
        QJsonObject meetings = s->data().section(kMeetings);
        const QString number = newNumber(meetings);
        // These fields are not part of the form and applyBody leaves them alone, so they survive a
        // modify. "booked" and "coming" are what the modify handler requires later.
        QJsonObject meeting{{QStringLiteral("conferenceId"), number},
                            {QStringLiteral("state"), QStringLiteral("coming")},
                            {QStringLiteral("creator"), account},
                            {QStringLiteral("creatorName"), creator.value(QStringLiteral("username")).toString()},
                            {QStringLiteral("imGroupId"), QStringLiteral("@TGS#") + number},
                            {QStringLiteral("shareScreen"), true},
                            {QStringLiteral("random"), QString()},
                            {QStringLiteral("booked"), true},
                            {QStringLiteral("isWebinar"), false}};
        applyBody(meeting, body, start, creator);
        meetings.insert(number, meeting);
        s->data().setSection(kMeetings, meetings);
        return ScriptedAnswer::ok({{QStringLiteral("conferenceId"), number}});
    });

    s->setHandler(post, QStringLiteral("/middle/meeting/modify"), [s](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        const QJsonObject body = r.json();
        const QString number = body.value(QStringLiteral("conferenceId")).toString();
        const QString account = s->data().accountOfToken(r.bearerToken());
        // Taken before the read, because the state and creator checks must hold for the same copy
        // that is written back.
        std::lock_guard<std::mutex> lock(bookingMutex());
        QJsonObject meetings = s->data().section(kMeetings);
        QJsonObject meeting = meetings.value(number).toObject();
        // An unknown number reads as an empty object. The meeting is judged before the body:
        // existence, then state, then creator, so another user's started meeting is refused for
        // its state.
        if (number.isEmpty() || meeting.isEmpty())
            return meetBookingPathsRefusal(QStringLiteral("会议不存在"));
        if (!meeting.value(QStringLiteral("booked")).toBool()
            || meeting.value(QStringLiteral("state")).toString() != QLatin1String("coming"))
            return meetBookingPathsRefusal(QStringLiteral("会议已开始或已结束，无法修改"));
        if (meeting.value(QStringLiteral("creator")).toString() != account)
            return meetBookingPathsRefusal(QStringLiteral("您没有权限修改该会议"));
        if (body.value(QStringLiteral("subject")).toString().trimmed().isEmpty())
            return meetBookingPathsRefusal(QStringLiteral("会议主题不能为空"));
        QDateTime start;
        const QString wrong = checkStart(body, start);
        if (!wrong.isEmpty())
            return meetBookingPathsRefusal(wrong);
        // The changes go into a local copy and count only once setSection stores it, so a refused
        // request leaves the meeting as it was. The caller is known to be the creator here, so the
        // account record is the creator's.
        applyBody(meeting, body, start, s->data().accountRecord(account));
        meetings.insert(number, meeting);
        s->data().setSection(kMeetings, meetings);
        return ScriptedAnswer::ok();
    });
}
