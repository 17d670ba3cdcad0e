#pragma once

#include <QJsonObject>
#include <QString>

// The client package the service offered with the login ("versionInfo" of the login answer). Only the
// interactive login fills it; the stored login record does not carry it.
struct LoginVersionInfo
{
    QString version;
    QString versionDescription;
    QString url;
    int appCode = 2;
    QString md5;

    // Sets each of the five members whose key is present.
    void fromJson(const QJsonObject& object);
    // {"version", "url", "appCode", "versionDescription", "md5"}
    QJsonObject toJson() const;
};
