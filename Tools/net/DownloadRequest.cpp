/*
 * Prepares Qt downloads: forUrl joins the address with the TLS settings of tlsConfiguration and a
 * redirect rule, while fileNamePart reduces a suggested name to one that cannot name a folder.
 */
#include "Tools/net/DownloadRequest.h"

#include "InstallationSettings.h"

#include <QSslCertificate>

QSslConfiguration DownloadRequest::tlsConfiguration()
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::SecureProtocols);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // The installation may trust one more CA (the local service's), next to the system's.
    const QString bundle = InstallationSettings::instance()->value(QStringLiteral("service/ca_bundle"));
    if (!bundle.isEmpty()) {
        // Added to the list already there, since setCaCertificates replaces the whole list.
        QList<QSslCertificate> authorities = tls.caCertificates();
        authorities += QSslCertificate::fromPath(bundle, QSsl::Pem);
        tls.setCaCertificates(authorities);
    }
    return tls;
}

QNetworkRequest DownloadRequest::forUrl(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setSslConfiguration(tlsConfiguration());
    // Never from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

QString DownloadRequest::fileNamePart(const QString& suggested)
{
    QString name = suggested;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole name; "..\a\b.txt" gives
    // "b.txt", and "a/" an empty name.
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    if (name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QChar(0)))
        return QString();
    return name;
}
