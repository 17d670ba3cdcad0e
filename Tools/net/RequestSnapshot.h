#pragma once

#include <QNetworkProxy>
#include <QString>

// What one transfer needs to know about the session, copied on the GUI thread when the request starts.
// The transfer worker reads only this copy, never the session, so a login, logout, language switch or
// proxy change on the GUI thread cannot race with a transfer in flight.
struct RequestSnapshot
{
    QString languageCode;   // "zh-CN", "en-US" or "zh-TW"; empty sends no "Accept-Language"
    int loginStatus = 0;    // SessionContext::loginStatus(): only 1 is logged in
    QString accessToken;    // of the current user record
    QString locationTag;    // the user record's "xlocation"
    QString webOrigin;      // header "Origin": scheme and host of the service, no trailing "/"
    QString clientVersion = QStringLiteral(TESSALY_CLIENT_VERSION);
    QString rsaPublicKey;   // the service's public key (installation "service/rsa_public_key")
    bool proxyEnabled = false;
    QNetworkProxy appProxy; // the application proxy, used when proxyEnabled

    bool loggedIn() const { return loginStatus == 1; }

    // Copies the current values from the session and the installation settings. GUI thread only.
    static RequestSnapshot capture();
};
