/*
 * Fills one snapshot by value from two process-wide singletons, the session and the installation
 * settings, so nothing in it points back at either.
 */
#include "Tools/net/RequestSnapshot.h"

#include "DataCenter.h"
#include "InstallationSettings.h"
#include "Model/LoginInfoBean.h"

RequestSnapshot RequestSnapshot::capture()
{
    const DataCenter* center = DataCenter::instance();
    const InstallationSettings* installation = InstallationSettings::instance();
    RequestSnapshot s;
    s.languageCode = center->languageCode;
    s.loginStatus = center->loginStatus();
    // Without a user record, token and location stay empty; the login status above is copied
    // either way.
    if (center->userInfo) {
        s.accessToken = center->userInfo->accessToken;
        s.locationTag = center->userInfo->property("xlocation").toString();
    }
    s.webOrigin = center->serverInfo.serverBaseUrl;
    // The session's address wins; the installation's is only the fallback.
    if (s.webOrigin.isEmpty())
        s.webOrigin = installation->value(QStringLiteral("service/web_origin"));
    // An empty session version keeps the compiled-in default of the member.
    if (!center->serverInfo.clientVersion.isEmpty())
        s.clientVersion = center->serverInfo.clientVersion;
    s.rsaPublicKey = installation->value(QStringLiteral("service/rsa_public_key"));
    s.proxyEnabled = center->proxyEnabled;
    s.appProxy = center->appProxy;
    return s;
}
