#include "MeetCreatePaths.h"

#include "LocalService.h"
#include "RecordedRequest.h"
#include "SeedData.h"
#include "SessionPaths.h"

#include <QJsonArray>
#include <QRegularExpression>

const QString MeetCreatePaths::kPreCheck = QStringLiteral("/middle/meeting/preCheck");
const QString MeetCreatePaths::kGroupPrefix = QStringLiteral("/middle/contact/group/");
const QString MeetCreatePaths::kGroupSuffix = QStringLiteral("/invite/user/list");

namespace {

QJsonObject member(const QString& name, const QString& userId, const QString& type)
{
    return {{QStringLiteral("userName"), name},
            {QStringLiteral("userId"), userId},
            {QStringLiteral("email"), userId + QStringLiteral("@example.invalid")},
            {QStringLiteral("corpId"), QStringLiteral("C1001")},
            {QStringLiteral("businessTypes"), QJsonArray{type}}};
}

QJsonObject group(const QString& id, const QString& name, const QJsonArray& members)
{
    return {{QStringLiteral("groupId"), id}, {QStringLiteral("groupName"), name}, {QStringLiteral("members"), members}};
}

QJsonArray membersOf(const QJsonObject& group)
{
    if (group.contains(QStringLiteral("members")))
        return group.value(QStringLiteral("members")).toArray();
    QJsonArray generated;
    const int count = group.value(QStringLiteral("memberCount")).toInt();
    for (int i = 1; i <= count; ++i)
        generated.append(member(QStringLiteral("群成员%1").arg(i), QStringLiteral("3%1").arg(i, 4, 10, QLatin1Char('0')),
                                QStringLiteral("DESKTOP_CLIENT")));
    return generated;
}

ScriptedAnswer refusal(int status, const QString& code, const QString& msg)
{
    return ScriptedAnswer::json(QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("msg"), msg}}, status);
}

// A value of the steering section: absent keeps `fallback`, null leaves the key out.
void putSteered(QJsonObject& answer, const QJsonObject& steer, const QString& key, const QJsonValue& fallback)
{
    if (!steer.contains(key))
        answer.insert(key, fallback);
    else if (!steer.value(key).isNull())
        answer.insert(key, steer.value(key));
}

} // namespace

QJsonObject MeetCreatePaths::defaultGroups()
{
    QJsonObject allMembers{{QStringLiteral("groupId"), QStringLiteral("g-all")},
                           {QStringLiteral("groupName"), QStringLiteral("全体同事")},
                           {QStringLiteral("memberCount"), 250}};
    const QJsonArray own{
        group(QStringLiteral("g-team"), QStringLiteral("项目组"),
              QJsonArray{member(QStringLiteral("张三"), QStringLiteral("20001"), QStringLiteral("DESKTOP_CLIENT")),
                         member(QStringLiteral("李四"), QStringLiteral("20002"), QStringLiteral("VIVID_ROOM")),
                         member(QStringLiteral("王五"), QStringLiteral("20003"), QStringLiteral("UNKNOWN_KIND"))}),
        allMembers,
        // An id that only arrives whole when the client encodes it as one segment.
        group(QStringLiteral("家/群?#1 .."), QStringLiteral("家人"),
              QJsonArray{member(QStringLiteral("赵六"), QStringLiteral("20004"), QStringLiteral("DESKTOP_CLIENT"))}),
        group(QStringLiteral("g-empty"), QStringLiteral("空群"), QJsonArray{})};
    const QJsonArray second{group(QStringLiteral("g-second"), QStringLiteral("第二用户的群"),
                                  QJsonArray{member(QStringLiteral("钱七"), QStringLiteral("20005"), QStringLiteral("DESKTOP_CLIENT"))})};
    return {{QStringLiteral("13800000001"), own}, {QStringLiteral("13900000002"), second}};
}

QString MeetCreatePaths::maskMobile(const QString& subject)
{
    static const QRegularExpression mobile(QStringLiteral("(?<!\\d)(1[3-9]\\d)\\d{4}(\\d{4})(?!\\d)"));
    QString masked = subject;
    masked.replace(mobile, QStringLiteral("\\1****\\2"));
    return masked;
}

void MeetCreatePaths::install(LocalService& service)
{
    LocalService* s = &service;
    const QString post = QStringLiteral("POST");

    s->setHandler(post, kPreCheck, [s](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        const QJsonObject steer = s->data().section(QStringLiteral("preCheck"));
        if (steer.value(QStringLiteral("refusal")).isObject()) {
            const QJsonObject no = steer.value(QStringLiteral("refusal")).toObject();
            return refusal(no.value(QStringLiteral("status")).toInt(400), no.value(QStringLiteral("code")).toVariant().toString(),
                           no.value(QStringLiteral("msg")).toString());
        }
        const QJsonObject account = s->data().recordForToken(r.bearerToken());
        const bool personalFree = account.value(QStringLiteral("trialFlag")).toInt() == 1;
        QJsonObject answer{{QStringLiteral("subject"), maskMobile(r.json().value(QStringLiteral("subject")).toString())}};
        putSteered(answer, steer, QStringLiteral("autoRecord"), false);
        putSteered(answer, steer, QStringLiteral("shareScreen"), !personalFree);
        return ScriptedAnswer::ok(answer);
    });

    s->setHandler(post, kGroupPrefix + QLatin1Char('*'), [s](const RecordedRequest& r) {
        if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
            return *refused;
        if (!r.path.endsWith(kGroupSuffix) || r.path.size() <= kGroupPrefix.size() + kGroupSuffix.size())
            return refusal(400, QStringLiteral("400"), QStringLiteral("群组不存在"));
        const QString groupId = r.path.mid(kGroupPrefix.size(), r.path.size() - kGroupPrefix.size() - kGroupSuffix.size());
        const QString number = s->data().recordForToken(r.bearerToken()).value(QStringLiteral("account")).toString();
        QJsonObject groups = s->data().section(QStringLiteral("groups"));
        if (groups.isEmpty())
            groups = defaultGroups();
        for (const QJsonValue& value : groups.value(number).toArray()) {
            const QJsonObject g = value.toObject();
            if (g.value(QStringLiteral("groupId")).toString() != groupId)
                continue;
            const int limit = r.json().value(QStringLiteral("limit")).toInt(200);
            const QJsonArray members = membersOf(g);
            QJsonArray answer;
            for (int i = 0; i < members.size() && i < limit; ++i)
                answer.append(members.at(i));
            return ScriptedAnswer::json(answer);
        }
        return refusal(400, QStringLiteral("400"), QStringLiteral("群组不存在"));
    });
}
