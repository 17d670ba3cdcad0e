#pragma once

#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

// What every file download through Qt's access manager shares: the TLS trust of the service's requests
// (the system's CAs plus the installation's "service/ca_bundle", peer and host name verified), redirects
// only when no less safe, and the rule for a file name taken from the other side.
class DownloadRequest
{
public:
    static QSslConfiguration tlsConfiguration();
    // A GET request for `url` with that trust and redirect policy.
    static QNetworkRequest forUrl(const QUrl& url);
    // Only the name part (after the last "/" or "\"): the other side must not steer a file into another
    // folder. "." and "..", and a name holding a NUL, give no name.
    static QString fileNamePart(const QString& suggested);
};
