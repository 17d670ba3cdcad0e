/*
 * Makes the headers that authenticate a report. The app id and signing key come from the
 * installation settings; the id and the current time are signed with HMAC-SHA256, and the id, time
 * and signature go into a new map.
 */
#include "Tools/crypto/ReportSigner.h"

#include "InstallationSettings.h"
#include "QsLog/Logger.h"

#include <QDateTime>
#include <QMessageAuthenticationCode>

QString ReportSigner::signature(const QString& appId, const QString& timestamp, const QByteArray& key)
{
    // The id "app1" at time "1000" is signed as "app1:1000".
    const QByteArray text = (appId + QLatin1Char(':') + timestamp).toUtf8();
    return QString::fromLatin1(QMessageAuthenticationCode::hash(text, key, QCryptographicHash::Sha256).toHex());
}

// The caller owns the returned map and must expect null, which is returned when either setting is
// empty.
QMap<QString, QString>* ReportSigner::envelopeHeaders(const QString& xlocation)
{
    const InstallationSettings* settings = InstallationSettings::instance();
    const QString appId = settings->value(QStringLiteral("report/app_id"));
    const QByteArray key = settings->value(QStringLiteral("report/signing_key")).toUtf8();
    if (appId.isEmpty() || key.isEmpty()) {
        APP_LOG(LOG_WARN, QStringLiteral("[APP][ReportSigner][envelopeHeaders]report app id or signing key not configured"));
        return nullptr;
    }
    // Taken once, because the header must carry the very text that was signed.
    const QString timestamp = QString::number(QDateTime::currentSecsSinceEpoch());
    auto* headers = new QMap<QString, QString>;
    headers->insert(QStringLiteral("appId"), appId);
    headers->insert(QStringLiteral("timestamp"), timestamp);
    headers->insert(QStringLiteral("authType"), QStringLiteral("APP_ID_AUTH"));
    headers->insert(QStringLiteral("Authorization"), QStringLiteral("HMAC-SHA256 signature=") + signature(appId, timestamp, key));
    if (!xlocation.isEmpty())
        headers->insert(QStringLiteral("X-Location"), xlocation);
    return headers;
}
