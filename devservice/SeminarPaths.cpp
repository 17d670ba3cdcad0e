/*
 * Answers the POST requests below one path prefix, where an empty path tail books a seminar and a
 * number reads or changes one. The handler checks the token, takes a lock, copies the "meetings"
 * section, and lets the body's keys decide between the detail answer and a change. Booking and
 * changing share one routine that checks the body and fills a record. The copy goes back into the
 * section only after that routine has accepted the body, so a refused request leaves the stored
 * data as it was.
 */
#include "SeminarPaths.h"

#include "LocalService.h"
#include "MeetBookingPaths.h"
#include "RecordedRequest.h"
#include "SeedData.h"
#include "SeedMeetings.h"
#include "ServiceCrypto.h"
#include "SessionPaths.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>

#include <mutex>

namespace {

const QString kSeminarPathsMeetings = QStringLiteral("meetings");
const QString kPrefix = QStringLiteral("/middle/meeting/manage/");
const QString kWallFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// Seminar changes read the meetings, change one and write them back: one at a time.
std::mutex& seminarMutex()
{
    // A function-local static is built on first use, thread-safely, and is then the same mutex for
    // all callers.
    static std::mutex m;
    return m;
}

ScriptedAnswer seminarPathsRefusal(const QString& msg) { return ScriptedAnswer::error(400, 400, msg); }

ScriptedAnswer unknownSeminar() { return seminarPathsRefusal(QStringLiteral("研讨会不存在")); }

// The instant of a zone-56 wall clock.
QDateTime instantOf(const QString& wall)
{
    // The pattern must match in full, so a text without seconds gives an invalid time. The caller
    // tests for that with isValid().
    const QDateTime t = QDateTime::fromString(wall, kWallFormat);
    if (!t.isValid())
        return t;
    // The parsed value counts as local time, so its date and time are relabelled as UTC before the
    // eight hours come off: "2024-05-01 09:00:00" becomes 01:00:00 UTC.
    return QDateTime(t.date(), t.time(), Qt::UTC).addSecs(-8 * 3600);
}

// The creator's entry in the attendee list. It starts from the common guest form, and the two
// inserts then overwrite that form's fixed "businessKeys" and "deviceType" with the account's own
// values.
QJsonObject ownLongForm(const QJsonObject& account)
{
    QJsonObject g = SeminarPaths::guest(account.value(QStringLiteral("userId")).toString(),
                                        account.value(QStringLiteral("username")).toString(),
                                        account.value(QStringLiteral("account")).toString());
    g.insert(QStringLiteral("businessKeys"), account.value(QStringLiteral("businessTypes")).toArray());
    g.insert(QStringLiteral("deviceType"), account.value(QStringLiteral("deviceType")).toString());
    return g;
}

// Checks a seminar body and writes its fields into the meeting record; the refusal's text when it fails.
QString applyBody(const LocalService& service, QJsonObject& meeting, const QJsonObject& body, const QJsonObject& creator)
{
    // All checks come before the first insert into the record, so a refusal leaves the record
    // untouched. An empty return text means success.
    if (body.value(QStringLiteral("meetingSort")).toString() != QLatin1String("SEMINAR"))
        return QStringLiteral("会议类型错误");
    const QString subject = body.value(QStringLiteral("meetingTheme")).toString().trimmed();
    if (subject.isEmpty())
        return QStringLiteral("会议主题不能为空");
    const QString wall = body.value(QStringLiteral("meetingStartTime")).toString();
    const QDateTime start = instantOf(wall);
    if (!start.isValid())
        return QStringLiteral("会议开始时间无效");
    // The bound itself is accepted: at 10:00:00 a start of 10:05:00 passes and 10:04:59 is
    // refused.
    if (start.toSecsSinceEpoch() < QDateTime::currentSecsSinceEpoch() + SeminarPaths::kMinimumLeadSecs)
        return QStringLiteral("会议开始时间需晚于当前时间5分钟");
    QString password;
    // An empty field skips decryption and leaves the password empty, so a change request without a
    // password clears the one stored before.
    const QString sealed = body.value(QStringLiteral("meetingPasswd")).toString();
    if (!sealed.isEmpty()) {
        const auto plain = service.crypto().rsaDecrypt(sealed.toLatin1());
        if (!plain)
            return QStringLiteral("会议密码无法解密");
        password = QString::fromUtf8(*plain);
        // The digit rule can only be tested on the decrypted text.
        if (!QRegularExpression(QStringLiteral("^[0-9]{4,16}$")).match(password).hasMatch())
            return QStringLiteral("会议密码需为4-16位数字");
    }
    // A missing or non-numeric duration reads as 0 and so fails the lower bound. 15 and 1440
    // minutes are both accepted.
    const int duration = body.value(QStringLiteral("duration")).toInt();
    if (duration < 15 || duration > 1440)
        return QStringLiteral("会议时长无效");

    // Guests known to the seminar keep their long form; others get one from their short form.
    QHash<QString, QJsonObject> known;
    // Must be read before "guests" is overwritten below. A new booking has no guests yet, so this
    // map stays empty and each attendee gets a fresh long form.
    for (const QJsonValue& v : meeting.value(QStringLiteral("guests")).toArray())
        known.insert(v.toObject().value(QStringLiteral("userId")).toString(), v.toObject());
    const QString creatorId = creator.value(QStringLiteral("userId")).toString();
    QJsonArray guests;
    // The creator heads the participants with a 1 in third place, where attendees get 0. He is not
    // put into "guests", because detailOf adds him in front when it answers.
    QJsonArray participants{MeetBookingPaths::participant(creatorId, creator.value(QStringLiteral("username")).toString(), 1,
                                                          creator.value(QStringLiteral("account")).toString())};
    for (const QJsonValue& v : body.value(QStringLiteral("attendees")).toArray()) {
        const QJsonObject a = v.toObject();
        const QString id = a.value(QStringLiteral("accountId")).toString();
        // The creator may also appear among the attendees sent. Skipping him here keeps him from
        // being listed twice.
        if (!id.isEmpty() && id == creatorId)
            continue;
        QJsonObject g = known.value(id);
        // Guests without an id all share the empty key in the map, so a hit there could belong to
        // somebody else. They get a new form each time.
        if (id.isEmpty() || g.isEmpty()) {
            g = SeminarPaths::guest(id, a.value(QStringLiteral("name")).toString(), QString(),
                                    a.value(QStringLiteral("type")).toString());
        }
        guests.append(g);
        // The name comes from the request even for a known guest, while the mobile number comes
        // from the long form and is empty for a newly built one.
        participants.append(MeetBookingPaths::participant(id, a.value(QStringLiteral("name")).toString(), 0,
                                                          g.value(QStringLiteral("mobile")).toString()));
    }

    meeting.insert(QStringLiteral("subject"), subject);
    meeting.insert(QStringLiteral("startTime"), SeedMeetings::wallClock(start));
    // The end is derived, not sent: 09:00 with 90 minutes gives 10:30. The cast makes the product
    // 64-bit, the type addSecs takes.
    meeting.insert(QStringLiteral("endTime"), SeedMeetings::wallClock(start.addSecs(60 * qint64(duration))));
    meeting.insert(QStringLiteral("timeZoneID"), body.value(QStringLiteral("timeZone")).toString());
    meeting.insert(QStringLiteral("meetingContent"), body.value(QStringLiteral("meetingContent")).toString());
    // Kept decrypted, since detailOf has to process it with the private key for its answer.
    meeting.insert(QStringLiteral("guestPassword"), password);
    meeting.insert(QStringLiteral("silentJoin"), body.value(QStringLiteral("silentJoin")).toBool());
    meeting.insert(QStringLiteral("watermark"), body.value(QStringLiteral("watermark")).toBool());
    meeting.insert(QStringLiteral("duration"), duration);
    meeting.insert(QStringLiteral("guests"), guests);
    meeting.insert(QStringLiteral("participants"), participants);
    return QString();
}

// Translates a stored record into the field names of the answer. The creator's account is passed
// separately because the record holds only his number.
QJsonObject detailOf(const LocalService& service, const QJsonObject& m, const QJsonObject& creator)
{
    // An empty password is answered as an empty string and not as an encrypted block, so the
    // reader can tell that none is set.
    const QString password = m.value(QStringLiteral("guestPassword")).toString();
    // "ended" becomes END and "running" becomes START. Whatever else is stored, a missing state
    // included, is answered as WAIT.
    const QString state = m.value(QStringLiteral("state")).toString();
    QJsonArray attendees{ownLongForm(creator)};
    for (const QJsonValue& g : m.value(QStringLiteral("guests")).toArray())
        attendees.append(g);
    // Only a record without the key falls back to "56". A zone stored as an empty string is
    // answered as it stands.
    const QString zone = m.contains(QStringLiteral("timeZoneID")) ? m.value(QStringLiteral("timeZoneID")).toString()
                                                                  : QStringLiteral("56");
    return {{QStringLiteral("meetingId"), m.value(QStringLiteral("conferenceId")).toString()},
            {QStringLiteral("meetingTheme"), m.value(QStringLiteral("subject")).toString()},
            {QStringLiteral("meetingContent"), m.value(QStringLiteral("meetingContent")).toString()},
            {QStringLiteral("meetingStartTime"), m.value(QStringLiteral("startTime")).toString()},
            {QStringLiteral("timeZone"), zone},
            {QStringLiteral("duration"), m.value(QStringLiteral("duration")).toInt(60)},
            {QStringLiteral("meetingPasswd"),
             password.isEmpty() ? QString() : QString::fromLatin1(service.crypto().privateEncrypt(password.toUtf8()))},
            {QStringLiteral("silentJoin"), m.value(QStringLiteral("silentJoin")).toBool()},
            {QStringLiteral("watermark"), m.value(QStringLiteral("watermark")).toBool()},
            {QStringLiteral("meetingType"), QStringLiteral("PRECONTRACT")},
            {QStringLiteral("meetingMode"), QStringLiteral("VIDEO")},
            {QStringLiteral("meetingStatus"), state == QLatin1String("ended") ? QStringLiteral("END")
                                                : state == QLatin1String("running") ? QStringLiteral("START")
                                                                                    : QStringLiteral("WAIT")},
            {QStringLiteral("meetingSort"), QStringLiteral("SEMINAR")},
            {QStringLiteral("attendeeList"), attendees}};
}

// Counts up from the first number until one is free: with 96900001 and 96900002 taken it returns
// 96900003. Nothing is reserved here, so the caller must hold the lock from reading the meetings
// until the new record is stored.
QString seminarPathsNewNumber(const QJsonObject& meetings)
{
    for (int n = 96900001;; ++n) {
        const QString number = QString::number(n);
        if (!meetings.contains(number))
            return number;
    }
}

// An ended seminar of the caller's history list, as a seminar record of his: booking it again reads it here.
QJsonObject endedSeminarOfHistory(LocalService& service, const QString& id, const QString& account)
{
    const QJsonObject history = service.data().section(QStringLiteral("history"));
    for (const QJsonValue& value : history) {
        const QJsonObject row = value.toObject();
        // The row must match in number and also be a webinar. The first such row is used.
        if (row.value(QStringLiteral("conferenceId")).toString() != id || !row.value(QStringLiteral("webinar")).toBool())
            continue;
        const QJsonObject detail = row.value(QStringLiteral("detail")).toObject();
        // The history's start time gets ":00" appended to reach the format with seconds:
        // "2024-05-01 09:00" becomes "2024-05-01 09:00:00". Guests and duration are not set, so
        // detailOf shows the creator alone and 60 minutes.
        return {{QStringLiteral("conferenceId"), id},
                {QStringLiteral("subject"), row.value(QStringLiteral("subject")).toString()},
                {QStringLiteral("startTime"), row.value(QStringLiteral("startTime")).toString() + QStringLiteral(":00")},
                {QStringLiteral("meetingContent"), detail.value(QStringLiteral("meetingContent")).toString()},
                {QStringLiteral("state"), QStringLiteral("ended")},
                {QStringLiteral("creator"), account},
                {QStringLiteral("isWebinar"), true}};
    }
    // An empty object tells the caller that nothing was found.
    return {};
}
} // namespace

// The one mobile number fills both "account" and "mobile". An empty business type gives an empty
// "businessKeys" array, not an array holding an empty string.
QJsonObject SeminarPaths::guest(const QString& userId, const QString& userName, const QString& mobile,
                                const QString& businessType)
{
    return {{QStringLiteral("userId"), userId},
            {QStringLiteral("userName"), userName},
            {QStringLiteral("account"), mobile},
            {QStringLiteral("mobile"), mobile},
            {QStringLiteral("perUserName"), QString()},
            {QStringLiteral("deviceType"), QStringLiteral("APP")},
            {QStringLiteral("businessKeys"), businessType.isEmpty() ? QJsonArray() : QJsonArray{businessType}},
            {QStringLiteral("enterpriseId"), QStringLiteral("C1001")},
            {QStringLiteral("inviteStatus"), QStringLiteral("INVITED")}};
}

void SeminarPaths::install(LocalService& service)
{
    // The handler keeps this pointer, so the service must stay alive as long as requests can reach
    // it.
    LocalService* s = &service;
    s->setHandler(QStringLiteral("POST"), kPrefix + QLatin1Char('*'), [s](const RecordedRequest& r) {
        // Runs before the lock and before any data is read, so a request without an accepted token
        // ends here.
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        // "/middle/meeting/manage/96900001" leaves "96900001", and the bare prefix leaves an empty
        // id, which means booking.
        const QString id = r.path.mid(kPrefix.size());
        const QJsonObject body = r.json();
        const QString account = s->data().accountOfToken(r.bearerToken());
        const QJsonObject caller = s->data().accountRecord(account);
        // Held until the handler returns, so no other request here can change the section between
        // the read and setSection.
        std::lock_guard<std::mutex> lock(seminarMutex());
        // This is a copy: changes to it count only once setSection stores it.
        QJsonObject meetings = s->data().section(kSeminarPathsMeetings);

        if (id.isEmpty()) {
            const QString number = seminarPathsNewNumber(meetings);
            // These fields are fixed by the service and not taken from the body. applyBody adds
            // the rest.
            QJsonObject meeting{{QStringLiteral("conferenceId"), number},
                                {QStringLiteral("state"), QStringLiteral("coming")},
                                {QStringLiteral("creator"), account},
                                {QStringLiteral("creatorName"), caller.value(QStringLiteral("username")).toString()},
                                {QStringLiteral("imGroupId"), QStringLiteral("@TGS#") + number},
                                {QStringLiteral("shareScreen"), true},
                                {QStringLiteral("password"), QString()},
                                {QStringLiteral("random"), QString()},
                                {QStringLiteral("booked"), true},
                                {QStringLiteral("isWebinar"), true},
                                {QStringLiteral("audiencePassword"), QString()},
                                {QStringLiteral("vmrFlag"), 0},
                                {QStringLiteral("meetingFrom"), QStringLiteral("QX")}};
            const QString wrong = applyBody(*s, meeting, body, caller);
            if (!wrong.isEmpty())
                return seminarPathsRefusal(wrong);
            meetings.insert(number, meeting);
            s->data().setSection(kSeminarPathsMeetings, meetings);
            return ScriptedAnswer::ok({{QStringLiteral("meetingId"), number}});
        }

        // An unknown number gives an empty object, and only then is the history searched.
        QJsonObject meeting = meetings.value(id).toObject();
        if (meeting.isEmpty())
            meeting = endedSeminarOfHistory(*s, id, account);
        // The number of an ordinary meeting gets the same answer as an unknown one.
        if (meeting.isEmpty() || !meeting.value(QStringLiteral("isWebinar")).toBool())
            return unknownSeminar();
        // The account that booked the seminar, who need not be the caller: the detail lists him
        // first whoever asks.
        const QJsonObject creator = s->data().accountRecord(meeting.value(QStringLiteral("creator")).toString());
        // The body must have this key and no other to count as a read. Its value is not compared,
        // as the path names the seminar. One more key makes the request a change.
        if (body.keys() == QStringList{QStringLiteral("meetingId")})
            return ScriptedAnswer::ok(detailOf(*s, meeting, creator));
        // Placed after the detail branch, so it restricts changes but not reading.
        if (meeting.value(QStringLiteral("creator")).toString() != account)
            return seminarPathsRefusal(QStringLiteral("您没有权限修改该研讨会"));
        // A seminar taken from the history is "ended" and stops here, so it is never written into
        // the meetings section.
        if (meeting.value(QStringLiteral("state")).toString() != QLatin1String("coming"))
            return seminarPathsRefusal(QStringLiteral("研讨会已开始或已结束，无法修改"));
        // The record still carries its earlier guests, which lets applyBody keep their long forms.
        const QString wrong = applyBody(*s, meeting, body, creator);
        if (!wrong.isEmpty())
            return seminarPathsRefusal(wrong);
        // Replaces the record under the same number. Fields that applyBody does not set, such as
        // "imGroupId", keep their values.
        meetings.insert(id, meeting);
        s->data().setSection(kSeminarPathsMeetings, meetings);
        return ScriptedAnswer::ok();
    });
}
