#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// The signed report envelope: headers "appId", "timestamp", "authType" and "Authorization" (an
// HMAC-SHA256 over "<app id>:<timestamp>" under the report signing key). App id and key are settings of
// the installation ("report/app_id", "report/signing_key"); neither the key nor the Authorization value
// is ever logged.
class ReportSigner
{
public:
    // 64 lower-case hexadecimal digits. The key is used as its bytes (a hex text is not decoded).
    static QString signature(const QString& appId, const QString& timestamp, const QByteArray& key);

    // A new header map for a request signed now (the caller hands it to the request object), with
    // "X-Location" = `xlocation` when that is not empty. Null when the installation lacks the app id or
    // the key: nothing can be signed then.
    static QMap<QString, QString>* envelopeHeaders(const QString& xlocation = QString());
};
