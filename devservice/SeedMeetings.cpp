#include "SeedMeetings.h"

#include "MeetBookingPaths.h"

#include <QJsonArray>

namespace {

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
            {QStringLiteral("isWebinar"), false}};
}

} // namespace

QString SeedMeetings::wallClock(const QDateTime& utc)
{
    return utc.toUTC().addSecs(8 * 3600).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QJsonObject SeedMeetings::defaults(const QDateTime& now)
{
    const QString user = QStringLiteral("13800000001");
    const QString userName = QStringLiteral("本地测试用户");
    const QString other = QStringLiteral("13900000002");
    const QString otherName = QStringLiteral("第二测试用户");
    // Whole quarter hours, so that lists and cards show round times.
    const QDateTime base = QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch() / 900 * 900, Qt::UTC);

    QJsonObject running = meeting(QStringLiteral("91234567"), QStringLiteral("项目周会"), base.addSecs(-1800), 120,
                                  QStringLiteral("running"), user, userName);
    QJsonObject withPassword = meeting(QStringLiteral("92345678"), QStringLiteral("季度评审"), base.addSecs(-900), 90,
                                       QStringLiteral("running"), other, otherName);
    withPassword.insert(QStringLiteral("password"), QStringLiteral("246810"));
    withPassword.insert(QStringLiteral("shareScreen"), false);
    QJsonObject coming = meeting(QStringLiteral("93456789"), QStringLiteral("产品需求讨论"), base.addSecs(2 * 3600), 60,
                                 QStringLiteral("coming"), user, userName);
    coming.insert(QStringLiteral("booked"), true);
    QJsonObject tomorrow = meeting(QStringLiteral("94567890"), QStringLiteral("客户演示彩排"), base.addDays(1), 45,
                                   QStringLiteral("coming"), other, otherName);
    tomorrow.insert(QStringLiteral("booked"), true);
    tomorrow.insert(QStringLiteral("random"), QStringLiteral("r7Kx2QpZ"));
    QJsonObject refused = meeting(QStringLiteral("95678901"), QStringLiteral("已锁定的会议"), base.addSecs(-600), 60,
                                  QStringLiteral("running"), other, otherName);
    refused.insert(QStringLiteral("errCode"), QStringLiteral("m0111"));
    refused.insert(QStringLiteral("errMsg"), QStringLiteral("会议已锁定，暂时无法加入"));
    QJsonObject webinar = meeting(QStringLiteral("96789012"), QStringLiteral("新品发布研讨会"), base.addSecs(3 * 3600), 120,
                                  QStringLiteral("coming"), user, userName);
    webinar.insert(QStringLiteral("booked"), true);
    webinar.insert(QStringLiteral("isWebinar"), true);
    webinar.insert(QStringLiteral("guestPassword"), QStringLiteral("135790"));
    webinar.insert(QStringLiteral("audiencePassword"), QStringLiteral("864200"));
    webinar.insert(QStringLiteral("guestRandom"), QStringLiteral("g4Tn8WcE"));
    webinar.insert(QStringLiteral("audienceRandom"), QStringLiteral("a9Lm3VsR"));
    QJsonObject ended = meeting(QStringLiteral("97890123"), QStringLiteral("上周复盘会"), base.addDays(-6), 60,
                                QStringLiteral("ended"), user, userName);

    // Booked meetings of the built-in user whose details the booking form loads: one on the personal
    // number, one with a guest password for invited people only, one whose zone came back as "null".
    const QJsonObject host = MeetBookingPaths::participant(QStringLiteral("10001"), userName, 1, user);
    const QJsonObject colleague = MeetBookingPaths::participant(QStringLiteral("20001"), QStringLiteral("张三"), 0,
                                                                QStringLiteral("13700000001"));
    QJsonObject personal = meeting(QStringLiteral("93567890"), QStringLiteral("个人会议室例会"), base.addDays(2), 60,
                                   QStringLiteral("coming"), user, userName);
    personal.insert(QStringLiteral("booked"), true);
    personal.insert(QStringLiteral("vmrFlag"), 1);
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
    nullZone.insert(QStringLiteral("timeZoneID"), QStringLiteral("null"));
    nullZone.insert(QStringLiteral("participants"), QJsonArray{host});

    QJsonObject all;
    for (const QJsonObject& m : {running, withPassword, coming, tomorrow, refused, webinar, ended})
        all.insert(m.value(QStringLiteral("conferenceId")).toString(), m);
    for (const QJsonObject& m : {personal, guarded, nullZone})
        all.insert(m.value(QStringLiteral("conferenceId")).toString(), m);
    return all;
}
