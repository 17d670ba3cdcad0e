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
    // False when the answer's "appCode" was no whole number; toJson then passes it on as null, which the
    // update check takes for a malformed offer rather than a forced update.
    bool appCodeReadable = true;

    // Sets each of the five members whose key is present.
    void fromJson(const QJsonObject& object);
    // {"version", "url", "appCode", "versionDescription", "md5"}; "appCode" null when it was unreadable
    QJsonObject toJson() const;
};
