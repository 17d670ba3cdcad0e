/*
 * Builds the seeded meetings as one JSON object keyed by meeting number, with times laid out
 * around the moment passed in. The helper meeting() gives a record the common fields, and
 * defaults() then overwrites or adds what makes it special, such as passwords, webinar data or a
 * time zone. Times are worked out in UTC and become UTC+8 text in wallClock(). Some entries hang
 * on `base`, the given moment rounded down, others on fixed clock times of the coming days through
 * the local helper `at`. The states are written by hand and do not follow from the times.
 */
#include "SeedMeetings.h"

#include "MeetBookingPaths.h"
#include "SeminarPaths.h"

#include <QJsonArray>
#include <QTime>

namespace {

// `start` is a moment and the end is counted from it: 02:00 UTC and 120 minutes give a "startTime"
// of 10:00:00 and an "endTime" of 12:00:00. "participants" is a plain count here, which some
// records later replace with an array of people, so a reader of that field has to handle both
// forms.
QJsonObject meeting(const QString& number, const QString& subject, const QDateTime& start, int minutes,
                    const QString& state, const QString& creator, const QString& creatorName)
{
    return {{QStringLiteral("conferenceId"), number},
            {QStringLiteral("subject"), subject},
            {QStringLiteral("startTime"), SeedMeetings::wallClock(start)},
            {QStringLiteral("endTime"), SeedMeetings::wallClock(start.addSecs(60 * minutes))},
            {QStringLiteral("state"), state},
            {QStringLiteral("creator"), creator},
            {QStringLiteral("creatorName"), creatorName},
            {QStringLiteral("imGroupId"), QStringLiteral("@TGS#") + number},
            {QStringLiteral("shareScreen"), true},
            {QStringLiteral("password"), QString()},
            {QStringLiteral("random"), QString()},
            {QStringLiteral("booked"), false},
            {QStringLiteral("isWebinar"), false},
            {QStringLiteral("vmrFlag"), 0},
            {QStringLiteral("meetingFrom"), QStringLiteral("QX")},
            {QStringLiteral("participants"), 3}};
}

} // namespace

// The eight hours are added to a UTC time, so the text does not depend on the machine's zone or on
// daylight saving. 18:30 UTC gives 02:30:00 of the next day. The text carries no zone mark; a
// reader has to know it is UTC+8.
QString SeedMeetings::wallClock(const QDateTime& utc)
{
    return utc.toUTC().addSecs(8 * 3600).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QJsonObject SeedMeetings::defaults(const QDateTime& now)
{
    // These numbers and names repeat the records in SeedData::defaults(), which is how the
    // meetings belong to the built-in user and the second account. They have to change together.
    const QString user = QStringLiteral("13800000001");
    const QString userName = QStringLiteral("本地测试用户");
    const QString other = QStringLiteral("13900000002");
    const QString otherName = QStringLiteral("第二测试用户");
    // Whole quarter hours, so that lists and cards show round times.
    const QDateTime base = QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch() / 900 * 900, Qt::UTC);

    // The integer division drops the rest of the quarter: 10:07:42 UTC gives a `base` of 10:00:00,
    // so this meeting runs from 09:30 to 11:30 UTC, shown as 17:30 to 19:30. As `now` is less than
    // 15 minutes after `base`, more than 75 minutes are left at that moment.
    QJsonObject running = meeting(QStringLiteral("91234567"), QStringLiteral("项目周会"), base.addSecs(-1800), 120,
                                  QStringLiteral("running"), user, userName);
    QJsonObject withPassword = meeting(QStringLiteral("92345678"), QStringLiteral("季度评审"), base.addSecs(-900), 90,
                                       QStringLiteral("running"), other, otherName);
    withPassword.insert(QStringLiteral("password"), QStringLiteral("246810"));
    withPassword.insert(QStringLiteral("shareScreen"), false);
    withPassword.insert(QStringLiteral("chairPassword"), QStringLiteral("802466"));
    QJsonObject coming = meeting(QStringLiteral("93456789"), QStringLiteral("产品需求讨论"), base.addSecs(2 * 3600), 60,
                                 QStringLiteral("coming"), user, userName);
    coming.insert(QStringLiteral("booked"), true);
    QJsonObject tomorrow = meeting(QStringLiteral("94567890"), QStringLiteral("客户演示彩排"), base.addDays(1), 45,
                                   QStringLiteral("coming"), other, otherName);
    tomorrow.insert(QStringLiteral("booked"), true);
    tomorrow.insert(QStringLiteral("random"), QStringLiteral("r7Kx2QpZ"));
    // Starts ten minutes before `base` and is still "coming", as the state is given and not
    // computed. The error code and its text are stored in the record itself.
    QJsonObject refused = meeting(QStringLiteral("95678901"), QStringLiteral("已锁定的会议"), base.addSecs(-600), 60,
                                  QStringLiteral("coming"), other, otherName);
    refused.insert(QStringLiteral("errCode"), QStringLiteral("m0111"));
    refused.insert(QStringLiteral("errMsg"), QStringLiteral("会议已锁定，暂时无法加入"));
    // Guests and audience each get a password and a random text under keys of their own, apart
    // from the common "password" and "random" that meeting() sets.
    QJsonObject webinar = meeting(QStringLiteral("96789012"), QStringLiteral("新品发布研讨会"), base.addSecs(3 * 3600), 120,
                                  QStringLiteral("coming"), user, userName);
    webinar.insert(QStringLiteral("booked"), true);
    webinar.insert(QStringLiteral("isWebinar"), true);
    webinar.insert(QStringLiteral("guestPassword"), QStringLiteral("135790"));
    webinar.insert(QStringLiteral("audiencePassword"), QStringLiteral("864200"));
    webinar.insert(QStringLiteral("guestRandom"), QStringLiteral("g4Tn8WcE"));
    webinar.insert(QStringLiteral("audienceRandom"), QStringLiteral("a9Lm3VsR"));
    // The seminar form's fields: booked in zone "26", its guest password as the meeting password, two guests.
    webinar.insert(QStringLiteral("timeZoneID"), QStringLiteral("26"));
    webinar.insert(QStringLiteral("meetingContent"), QStringLiteral("新品亮点与问答"));
    webinar.insert(QStringLiteral("silentJoin"), false);
    webinar.insert(QStringLiteral("watermark"), true);
    webinar.insert(QStringLiteral("duration"), 120);
    webinar.insert(QStringLiteral("guests"),
                   QJsonArray{SeminarPaths::guest(QStringLiteral("20001"), QStringLiteral("张三"), QStringLiteral("13700000001")),
                              SeminarPaths::guest(QStringLiteral("20002"), QStringLiteral("李四"), QStringLiteral("13700000002"),
                                                  QStringLiteral("VIVID_ROOM"))});
    QJsonObject ended = meeting(QStringLiteral("97890123"), QStringLiteral("上周复盘会"), base.addDays(-6), 60,
                                QStringLiteral("ended"), user, userName);
    // An ended seminar of the user, to be booked again.
    QJsonObject endedSeminar = meeting(QStringLiteral("97901234"), QStringLiteral("上月用户大会研讨会"), base.addDays(-20), 90,
                                       QStringLiteral("ended"), user, userName);
    endedSeminar.insert(QStringLiteral("booked"), true);
    endedSeminar.insert(QStringLiteral("isWebinar"), true);
    endedSeminar.insert(QStringLiteral("guestPassword"), QStringLiteral("24682468"));
    endedSeminar.insert(QStringLiteral("timeZoneID"), QStringLiteral("26"));
    endedSeminar.insert(QStringLiteral("meetingContent"), QStringLiteral("年度回顾"));
    endedSeminar.insert(QStringLiteral("silentJoin"), false);
    endedSeminar.insert(QStringLiteral("duration"), 90);
    endedSeminar.insert(QStringLiteral("guests"),
                        QJsonArray{SeminarPaths::guest(QStringLiteral("20003"), QStringLiteral("王五"), QStringLiteral("13700000003"))});

    // Booked meetings of the built-in user whose details the booking form loads: one on the personal
    // number, one with a guest password for invited people only, one whose zone came back as "null".
    const QJsonObject host = MeetBookingPaths::participant(QStringLiteral("10001"), userName, 1, user);
    const QJsonObject colleague = MeetBookingPaths::participant(QStringLiteral("20001"), QStringLiteral("张三"), 0,
                                                                QStringLiteral("13700000001"));
    QJsonObject personal = meeting(QStringLiteral("93567890"), QStringLiteral("个人会议室例会"), base.addDays(2), 60,
                                   QStringLiteral("coming"), user, userName);
    personal.insert(QStringLiteral("booked"), true);
    personal.insert(QStringLiteral("vmrFlag"), 1);
    // The same number as "personalMeetingId" in SeedData::defaults(); the two have to stay equal
    // for this meeting to be on the user's personal number. The record is still keyed by its
    // "conferenceId".
    personal.insert(QStringLiteral("vmrConferenceId"), QStringLiteral("9001000100"));
    personal.insert(QStringLiteral("timeZoneID"), QStringLiteral("56"));
    personal.insert(QStringLiteral("participants"), QJsonArray{host, colleague});
    QJsonObject guarded = meeting(QStringLiteral("93678901"), QStringLiteral("合作方沟通会"), base.addDays(3), 60,
                                  QStringLiteral("coming"), user, userName);
    guarded.insert(QStringLiteral("booked"), true);
    guarded.insert(QStringLiteral("password"), QStringLiteral("135246"));
    guarded.insert(QStringLiteral("callInRestriction"), 3);
    guarded.insert(QStringLiteral("enableWaitingRoom"), true);
    guarded.insert(QStringLiteral("allowGuestStartConf"), true);
    guarded.insert(QStringLiteral("autoRecord"), 1);
    guarded.insert(QStringLiteral("timeZoneID"), QStringLiteral("26"));
    guarded.insert(QStringLiteral("meetingContent"), QStringLiteral("合作细则确认"));
    guarded.insert(QStringLiteral("participants"),
                   QJsonArray{host, colleague,
                              MeetBookingPaths::participant(QString(), QStringLiteral("外部来宾"), 0,
                                                            QStringLiteral("13600000003"))});
    QJsonObject nullZone = meeting(QStringLiteral("93789012"), QStringLiteral("跨时区同步会"), base.addDays(4), 30,
                                   QStringLiteral("coming"), user, userName);
    nullZone.insert(QStringLiteral("booked"), true);
    // A text of four letters and not a JSON null: isNull() is false for it, so a reader has to
    // compare the text.
    nullZone.insert(QStringLiteral("timeZoneID"), QStringLiteral("null"));
    nullZone.insert(QStringLiteral("participants"), QJsonArray{host});

    QJsonObject all;
    // The list holds copies, so each record has to be complete by this point; a field set on one
    // of them later would not reach `all`. QJsonObject sorts by key, so meetings come out by
    // number and not by time.
    for (const QJsonObject& m : {running, withPassword, coming, tomorrow, refused, webinar, ended, endedSeminar})
        all.insert(m.value(QStringLiteral("conferenceId")).toString(), m);

    // The rest of the agenda: today and the next three days (wall clock), created by the user, chaired
    // by the user, or only attended.
    const QDate today = QDateTime::fromString(wallClock(now), QStringLiteral("yyyy-MM-dd hh:mm:ss")).date();
    // Takes a UTC+8 clock time and returns the moment in UTC, the reverse of wallClock(): at(1, 9,
    // 0) is 01:00 UTC tomorrow, which wallClock() turns back into 09:00:00. An hour below 8 lands
    // on the previous day in UTC and still comes back right.
    const auto at = [&today](int day, int hour, int minute) {
        return QDateTime(today.addDays(day), QTime(hour, minute), Qt::UTC).addSecs(-8 * 3600);
    };
    // The number is the key, so a number used twice would replace the earlier meeting without
    // notice.
    const auto add = [&all](QJsonObject m) { all.insert(m.value(QStringLiteral("conferenceId")).toString(), m); };
    const QString later = QStringLiteral("coming");
    // Created by the other account; "chairs" is what ties the built-in user to it. Entries placed
    // from `base` move with `now`, so late in the evening this one falls on the next day.
    QJsonObject chaired = meeting(QStringLiteral("90100001"), QStringLiteral("部门晨会"), base.addSecs(3600), 30, later,
                                  other, otherName);
    chaired.insert(QStringLiteral("chairs"), QJsonArray{user});
    chaired.insert(QStringLiteral("chairPassword"), QStringLiteral("731902"));
    add(chaired);
    add(meeting(QStringLiteral("90100002"),
                QStringLiteral("2025年度全国渠道合作伙伴大会筹备工作第三次协调会暨分会场技术联调与应急预案演练"),
                base.addSecs(5 * 3600), 90, later, other,
                QStringLiteral("欧阳·纳兰容若·司马长风（华东大区市场与渠道拓展中心）")));
    QJsonObject faceToFace = meeting(QStringLiteral("90100003"), QStringLiteral("会议室A面对面沟通"),
                                     base.addSecs(6 * 3600), 60, later, user, userName);
    faceToFace.insert(QStringLiteral("meetingFrom"), QStringLiteral("MAXHUB"));
    add(faceToFace);
    QJsonObject personalRoom = meeting(QStringLiteral("90100004"), QStringLiteral("个人会议室例会"), at(1, 9, 0), 60,
                                       later, user, userName);
    personalRoom.insert(QStringLiteral("vmrFlag"), 1);
    // Not the user's "personalMeetingId", unlike the booked meeting on a personal number above.
    personalRoom.insert(QStringLiteral("vmrConferenceId"), QStringLiteral("6681234567"));
    add(personalRoom);
    // Has a chair password but no "chairs", so the record does not name the built-in user as a
    // chair.
    QJsonObject attended = meeting(QStringLiteral("90100005"), QStringLiteral("供应商洽谈"), at(1, 10, 30), 60, later,
                                   other, otherName);
    attended.insert(QStringLiteral("password"), QStringLiteral("520131"));
    attended.insert(QStringLiteral("chairPassword"), QStringLiteral("909090"));
    add(attended);
    QJsonObject crowded = meeting(QStringLiteral("90100006"), QStringLiteral("全员大会"), at(1, 14, 0), 120, later,
                                  user, userName);
    crowded.insert(QStringLiteral("participants"), 45);
    // The service counts two people invited after the list was taken.
    crowded.insert(QStringLiteral("participantCount"), 47);
    crowded.insert(QStringLiteral("meetingContent"), QStringLiteral("一、年度总结\n二、表彰\n三、下半年计划"));
    add(crowded);
    add(meeting(QStringLiteral("90100007"), QStringLiteral("技术分享：现代C++"), at(1, 16, 0), 60, later, other, otherName));
    add(meeting(QStringLiteral("90100008"), QStringLiteral("研发周会"), at(2, 9, 30), 60, later, user, userName));
    QJsonObject seminar = meeting(QStringLiteral("90100009"), QStringLiteral("产品路演研讨会"), at(2, 11, 0), 90, later,
                                  other, otherName);
    // Unlike the two seminars above, this one has no "guests", "timeZoneID" or "duration", so a
    // reader cannot count on those fields in every webinar.
    seminar.insert(QStringLiteral("isWebinar"), true);
    seminar.insert(QStringLiteral("guestPassword"), QStringLiteral("246135"));
    seminar.insert(QStringLiteral("audiencePassword"), QStringLiteral("975310"));
    add(seminar);
    QJsonObject chairedReview = meeting(QStringLiteral("90100010"), QStringLiteral("市场月度复盘"), at(2, 13, 0), 60,
                                        later, other, otherName);
    chairedReview.insert(QStringLiteral("chairs"), QJsonArray{user});
    chairedReview.insert(QStringLiteral("chairPassword"), QStringLiteral("314159"));
    add(chairedReview);
    add(meeting(QStringLiteral("90100011"), QStringLiteral("招聘面试（前端）"), at(2, 15, 0), 45, later, user, userName));
    add(meeting(QStringLiteral("90100012"), QStringLiteral("财务预算评审"), at(2, 17, 0), 60, later, other, otherName));
    // Booked in New York's zone: its times are that zone's wall clock (GMT-05:00 in the zone table).
    QJsonObject newYork = meeting(QStringLiteral("90100013"), QStringLiteral("季度OKR对齐"), at(3, 9, 0), 60, later, user,
                                  userName);
    newYork.insert(QStringLiteral("timeZoneID"), QStringLiteral("13"));
    // Both texts replace the UTC+8 ones from meeting(). at(3, 9, 0) is 01:00 UTC, and five hours
    // less gives 20:00:00 of the day before; the end becomes 21:00:00. wallClock() would not do
    // here, as it adds eight hours. The offset is fixed and takes no account of daylight saving.
    newYork.insert(QStringLiteral("startTime"), at(3, 9, 0).addSecs(-5 * 3600).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    newYork.insert(QStringLiteral("endTime"), at(3, 10, 0).addSecs(-5 * 3600).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    add(newYork);
    add(meeting(QStringLiteral("90100014"), QStringLiteral("客户成功案例分享"), at(3, 10, 0), 60, later, other, otherName));
    QJsonObject drill = meeting(QStringLiteral("90100015"), QStringLiteral("安全演练复盘"), at(3, 14, 0), 60, later, user,
                                userName);
    drill.insert(QStringLiteral("password"), QStringLiteral("661188"));
    add(drill);
    add(meeting(QStringLiteral("90100016"), QStringLiteral("架构评审"), at(3, 15, 30), 90, later, other, otherName));
    add(meeting(QStringLiteral("90100017"), QStringLiteral("团建活动筹备"), at(3, 18, 0), 60, later, user, userName));
    // These go in under the same kind of key as the rest. Their numbers are used by no other
    // meeting here, so they replace none and the order of insertion makes no difference.
    for (const QJsonObject& m : {personal, guarded, nullZone})
        all.insert(m.value(QStringLiteral("conferenceId")).toString(), m);
    return all;
}
