/*
 * Reads the package offer key by key and writes it back, remembering whether "appCode" was
 * readable so that a bad one leaves as null and not as a number.
 */
#include "Model/LoginVersionInfo.h"

void LoginVersionInfo::fromJson(const QJsonObject& object)
{
    auto text = [&object](const char* key, QString& member) {
        const QString name = QLatin1String(key);
        if (object.contains(name))
            member = object.value(name).toString();
    };
    text("version", version);
    text("versionDescription", versionDescription);
    text("url", url);
    if (object.contains(QStringLiteral("appCode"))) {
        const QJsonValue code = object.value(QStringLiteral("appCode"));
        bool ok = false;
        // Through QVariant both 7 and "7" give 7; a failed conversion leaves 0, not the initial 2.
        appCode = code.toVariant().toInt(&ok);
        // A JSON true would convert to 1, so the type is tested too.
        appCodeReadable = ok && (code.isDouble() || code.isString());
    }
    text("md5", md5);
}

QJsonObject LoginVersionInfo::toJson() const
{
    return QJsonObject{{QStringLiteral("version"), version},
                       {QStringLiteral("url"), url},
                       {QStringLiteral("appCode"), appCodeReadable ? QJsonValue(appCode) : QJsonValue()},
                       {QStringLiteral("versionDescription"), versionDescription},
                       {QStringLiteral("md5"), md5}};
}
