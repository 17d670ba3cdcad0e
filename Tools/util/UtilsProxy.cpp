#include "Tools/util/Utils.h"

#include "Tools/net/ProxyConnection.h"

#include <QNetworkProxy>

// The proxy text puts the credentials after the address: "scheme://host:port@user:password", with an IPv6
// host in brackets, the user percent-encoded and the password sealed (see ProxyConnection, the writer).
// Credentials without a sealed password, as older clients wrote them, read as they stand.
QNetworkProxy Utils::parseProxyUrl(const QString& text)
{
    QNetworkProxy proxy;
    const QString separator = QStringLiteral("://");
    const int schemeEnd = text.indexOf(separator);
    // A text without a scheme is read as the address alone; the proxy type stays the default one.
    const QString scheme = schemeEnd < 0 ? QString() : text.left(schemeEnd);
    const QString rest = schemeEnd < 0 ? text : text.mid(schemeEnd + separator.size());
    if (scheme == QLatin1String("socks5"))
        proxy.setType(QNetworkProxy::Socks5Proxy);
    else if (scheme == QLatin1String("http"))
        proxy.setType(QNetworkProxy::HttpProxy);

    const QString address = rest.section(QLatin1Char('@'), 0, 0);
    QString portText;
    const int close = address.indexOf(QLatin1Char(']'));
    if (address.startsWith(QLatin1Char('[')) && close > 0) {
        proxy.setHostName(address.mid(1, close - 1));
        if (address.midRef(close + 1).startsWith(QLatin1Char(':')))
            portText = address.mid(close + 2);
    } else {
        proxy.setHostName(address.section(QLatin1Char(':'), 0, 0));
        portText = address.section(QLatin1Char(':'), 1, 1);
    }
    bool isNumber = false;
    const uint port = portText.toUInt(&isNumber);
    // A port that is not a number, or does not fit a port, gives 0 rather than some other port.
    proxy.setPort(isNumber && port <= 0xFFFF ? quint16(port) : 0);

    if (rest.contains(QLatin1Char('@'))) {
        const QString credentials = rest.section(QLatin1Char('@'), 1, 1);
        QString user;
        QString password;
        ProxyConnection::readCredentials(credentials.section(QLatin1Char(':'), 0, 0),
                                         credentials.section(QLatin1Char(':'), 1, 1), &user, &password);
        proxy.setUser(user);
        proxy.setPassword(password);
    }
    return proxy;
}
