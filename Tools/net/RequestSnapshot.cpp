#include "Tools/net/RequestSnapshot.h"

#include "InstallationSettings.h"
#include "Tools/session/SessionContext.h"

RequestSnapshot RequestSnapshot::capture()
{
    const SessionContext* session = SessionContext::current();
    const InstallationSettings* installation = InstallationSettings::instance();
    RequestSnapshot s;
    s.languageCode = session->sessionLanguage();
    s.loginStatus = session->loginStatus();
    const SessionUser user = session->sessionUser();
    s.accessToken = user.accessToken;
    s.locationTag = user.locationTag;
    s.webOrigin = session->serviceBase();
    if (s.webOrigin.isEmpty())
        s.webOrigin = installation->value(QStringLiteral("service/web_origin"));
    const QString clientVersion = session->serviceClientVersion();
    if (!clientVersion.isEmpty())
        s.clientVersion = clientVersion;
    s.rsaPublicKey = installation->value(QStringLiteral("service/rsa_public_key"));
    s.proxyEnabled = session->proxyInUse();
    s.appProxy = session->applicationProxy();
    return s;
}
