/*
 * Reduces web addresses to their origin and checks an origin against the installation's own. The
 * configured addresses and the one being checked both pass through originOf(), so the check is a
 * plain string comparison in which letter case, path and a written-out default port make no
 * difference.
 */
#include "platform/bridge/WebOrigins.h"

#include "InstallationSettings.h"

QString WebOrigins::originOf(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    const QString host = url.host(QUrl::FullyEncoded).toLower();
    if ((scheme != QLatin1String("https") && scheme != QLatin1String("http")) || host.isEmpty() || !url.isValid())
        return QString();
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    const int port = url.port(defaultPort);
    // QUrl gives an IPv6 host without its brackets; they go back on so that the port stays
    // distinguishable from the address.
    QString origin = scheme + QStringLiteral("://") + (host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host);
    // For https, port 443 is dropped and 8443 is kept as ":8443".
    if (port != defaultPort)
        origin += QLatin1Char(':') + QString::number(port);
    return origin;
}

QStringList WebOrigins::allowed()
{
    InstallationSettings* settings = InstallationSettings::instance();
    QStringList origins;
    const auto add = [&origins](const QString& origin) {
        if (!origin.isEmpty() && !origins.contains(origin))
            origins.append(origin);
    };
    add(originOf(settings->value(QStringLiteral("service/base_url"))));
    add(originOf(settings->value(QStringLiteral("service/web_origin"))));
    const QString aiHost = settings->value(QStringLiteral("service/ai_host")).trimmed();
    // Without a scheme, QUrl would read the name in "host:port" as the scheme.
    if (!aiHost.isEmpty())
        add(originOf(aiHost.contains(QStringLiteral("://")) ? aiHost : QStringLiteral("https://") + aiHost));
    return origins;
}

bool WebOrigins::isAllowed(const QString& origin)
{
    const QString normal = originOf(origin);
    return !normal.isEmpty() && allowed().contains(normal);
}
