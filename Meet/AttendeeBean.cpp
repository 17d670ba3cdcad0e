/*
 * Builds an invited attendee from the service's JSON or from a contact of the enterprise book, and
 * writes a short form back. The two directions share no members: toJson() takes accountId, name,
 * appId, role and type, which neither filling constructor sets, so they go out as empty strings
 * until the owner assigns them.
 */
#include "Meet/AttendeeBean.h"

#include "Book/EnterpriseContactBean.h"
#include "Model/MeetJson.h"

AttendeeBean::AttendeeBean(QObject* parent) : QObject(parent) {}

AttendeeBean::AttendeeBean(const QJsonObject& json, QObject* parent) : QObject(parent)
{
    // Neither helper converts: a missing key or another JSON type gives empty text or false, so a
    // flag sent as 1 or "true" reads as false.
    auto text = [&json](const char* key) { return json.value(QLatin1String(key)).toString(); };
    auto flag = [&json](const char* key) { return json.value(QLatin1String(key)).toBool(false); };
    account = text("account");
    userName = text("userName");
    businessKeys = MeetJson::textList(json.value(QLatin1String("businessKeys")));
    contactFrom = text("contactFrom");
    contactType = text("contactType");
    departmentId = text("departmentId");
    departmentName = text("departmentName");
    deviceType = text("deviceType");
    emile = text("emile");
    email = text("email");
    enterpriseId = text("enterpriseId");
    // A JSON number leaves the text read empty and is taken here: 1024 becomes "1024".
    if (enterpriseId.isEmpty())
        enterpriseId = QString::number(MeetJson::number(json.value(QLatin1String("enterpriseId"))));
    enterpriseName = text("enterpriseName");
    mobile = text("mobile");
    notifySwitch = flag("notifySwitch");
    userId = text("userId");
    perUserName = text("perUserName");
    livePrivilege = flag("livePrivilege");
    inviteStatus = text("inviteStatus");
}

// Members without a counterpart here, such as contactFrom and inviteStatus, keep their defaults.
AttendeeBean::AttendeeBean(const EnterpriseContactBean& contact, QObject* parent)
    : QObject(parent)
    , account(contact.account)
    , userName(contact.userName)
    , businessKeys(contact.businessTypes)
    , departmentId(contact.departmentId)
    , departmentName(contact.departmentName)
    , deviceType(QStringLiteral("APP"))
    , email(contact.email)
    , enterpriseId(contact.enterpriseId)
    , enterpriseName(contact.enterpriseName)
    , mobile(contact.mobile)
    , userId(contact.userId)
    , perUserName(QLatin1String(""))
{
}

QJsonObject AttendeeBean::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("accountId"), accountId);
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("appId"), appId);
    o.insert(QStringLiteral("role"), role);
    o.insert(QStringLiteral("type"), type);
    return o;
}
