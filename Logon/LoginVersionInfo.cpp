/*
 * Copies the version record between JSON and the members; a key that is absent leaves its member
 * as it was.
 */
#include "Logon/LoginVersionInfo.h"

void LoginVersionInfo::fromJson(const QJsonObject& object)
{
    // A key that is present but holds no string, such as a number or null, empties the member.
    auto text = [&object](const char* key, QString& member) {
        const QString name = QLatin1String(key);
        if (object.contains(name))
            member = object.value(name).toString();
    };
    text("version", version);
    text("versionDescription", versionDescription);
    text("url", url);
    // Through QVariant a string also counts: "5" gives 5, where QJsonValue::toInt() would give 0.
    if (object.contains(QStringLiteral("appCode")))
        appCode = object.value(QStringLiteral("appCode")).toVariant().toInt();
    text("md5", md5);
}

QJsonObject LoginVersionInfo::toJson() const
{
    return QJsonObject{{QStringLiteral("version"), version},
                       {QStringLiteral("url"), url},
                       {QStringLiteral("appCode"), appCode},
                       {QStringLiteral("versionDescription"), versionDescription},
                       {QStringLiteral("md5"), md5}};
}
