/*
 * Builds a compact HS256-signed JSON Web Token that identifies this installation to a service. The
 * client id and signing key are read from InstallationSettings at each call; if either is empty,
 * an error is logged and an empty string comes back, so callers must test for that before using
 * the result.
 */
#include "Tools/util/Utils.h"

#include "InstallationSettings.h"
#include "QsLog/Logger.h"
#include "Tools/crypto/QJsonWebToken.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

QString Utils::createJwtToken()
{
    // Issued by the service operator for this installation; never shown or logged.
    const QString clientId = InstallationSettings::instance()->value(QStringLiteral("jwt/client_id"));
    const QString signingKey = InstallationSettings::instance()->value(QStringLiteral("jwt/hmac_key"));
    if (clientId.isEmpty() || signingKey.isEmpty()) {
        // The message names the two settings keys but not their values.
        APP_LOG(LOG_ERROR, QStringLiteral("[Utils][createJwtToken] installation has no jwt/client_id or jwt/hmac_key"));
        return QString();
    }

    QJsonObject header;
    header.insert(QStringLiteral("alg"), QStringLiteral("HS256"));
    header.insert(QStringLiteral("typ"), QStringLiteral("JWT"));

    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Id128 gives 32 hex digits without braces or hyphens; the random id keeps tokens issued
    // within the same second distinct.
    const QString jti = QUuid::createUuid().toString(QUuid::Id128);

    QJsonObject payload;
    payload.insert(QStringLiteral("jti"), jti);
    payload.insert(QStringLiteral("iat"), now);
    payload.insert(QStringLiteral("client_id"), clientId);

    QJsonWebToken token;
    token.setHeaderJDoc(QJsonDocument(header));
    token.setPayloadJDoc(QJsonDocument(payload));
    token.setSecret(signingKey);
    return token.getToken();
}
