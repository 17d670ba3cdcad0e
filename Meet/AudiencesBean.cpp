/*
 * Converts a live-stream viewer between the service's JSON and plain members, in both directions
 * and under the same seventeen keys. A key added to one direction has to be added to the other, or
 * its value is lost on the way through.
 */
#include "Meet/AudiencesBean.h"

#include "Model/MeetJson.h"

#include <QJsonArray>

AudiencesBean::AudiencesBean(QObject* parent) : QObject(parent) {}

AudiencesBean::AudiencesBean(const QJsonObject& json, QObject* parent) : QObject(parent)
{
    // Missing keys and values of another JSON type turn into empty text here and into false below;
    // a number is not converted to text.
    auto text = [&json](const char* key) { return json.value(QLatin1String(key)).toString(); };
    auto flag = [&json](const char* key) { return json.value(QLatin1String(key)).toBool(false); };
    account = text("account");
    accountName = text("accountName");
    accountRole = text("accountRole");
    businessKeys = MeetJson::textList(json.value(QLatin1String("businessKeys")));
    contactFrom = text("contactFrom");
    crossEnterpriseInviteSwitch = flag("crossEnterpriseInviteSwitch");
    departmentId = text("departmentId");
    departmentName = text("departmentName");
    deviceType = text("deviceType");
    emile = text("emile");
    enterpriseId = text("enterpriseId");
    enterpriseName = text("enterpriseName");
    grade = text("grade");
    livePrivilege = flag("livePrivilege");
    mobile = text("mobile");
    notifySwitch = flag("notifySwitch");
    userId = text("userId");
}

// Writes each key even if its member is empty, so absent input becomes explicit. A bean read from
// {"account": "a1"} gives back that account, twelve empty strings, three false flags and whatever
// list the business keys were read as.
QJsonObject AudiencesBean::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("account"), account);
    o.insert(QStringLiteral("accountName"), accountName);
    o.insert(QStringLiteral("accountRole"), accountRole);
    // An empty list is written as [], not left out.
    o.insert(QStringLiteral("businessKeys"), QJsonArray::fromStringList(businessKeys));
    o.insert(QStringLiteral("contactFrom"), contactFrom);
    o.insert(QStringLiteral("crossEnterpriseInviteSwitch"), crossEnterpriseInviteSwitch);
    o.insert(QStringLiteral("departmentId"), departmentId);
    o.insert(QStringLiteral("departmentName"), departmentName);
    o.insert(QStringLiteral("deviceType"), deviceType);
    o.insert(QStringLiteral("emile"), emile);
    o.insert(QStringLiteral("enterpriseId"), enterpriseId);
    o.insert(QStringLiteral("enterpriseName"), enterpriseName);
    o.insert(QStringLiteral("grade"), grade);
    o.insert(QStringLiteral("livePrivilege"), livePrivilege);
    o.insert(QStringLiteral("mobile"), mobile);
    o.insert(QStringLiteral("notifySwitch"), notifySwitch);
    o.insert(QStringLiteral("userId"), userId);
    return o;
}
