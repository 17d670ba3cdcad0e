#pragma once

#include <QJsonObject>
#include <QString>

// One update answer of the service as the update dialog reads it: the top-level "version",
// "versionDescription", "url", "md5" and "appCode". The service alone decides whether an update exists,
// by "appCode": 2 up to date, 1 optional, any other whole number forced. An "appCode" that is missing or
// not a whole number makes the answer malformed, so that a broken answer never reads as a forced update.
class UpdateOffer
{
public:
    enum Kind { UpToDate, Optional, Forced, Malformed };

    explicit UpdateOffer(const QJsonObject& answer = QJsonObject());

    Kind kind() const { return m_kind; }
    // The whole number read from "appCode"; -1 for a malformed answer.
    int appCode() const { return m_appCode; }
    const QString& version() const { return m_version; }
    const QString& notes() const { return m_notes; }
    const QString& url() const { return m_url; }
    const QString& md5() const { return m_md5; }

private:
    Kind m_kind = Malformed;
    int m_appCode = -1;
    QString m_version;
    QString m_notes;
    QString m_url;
    QString m_md5;
};
