#include "Tools/net/ProxyConnection.h"

#include "Tools/crypto/MachineSecret.h"

#include <QByteArray>
#include <QUrl>

namespace {
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

QString ProxyConnection::toText() const
{
    QString text = QStringLiteral("%1://%2:%3").arg(protocol, hostForAddress(host)).arg(port);
    if (!user.isEmpty())
        text += QLatin1Char('@') + encodeCredential(user) + QLatin1Char(':') + MachineSecret::seal(password);
    return text;
}

QString ProxyConnection::hostForAddress(const QString& host)
{
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
        return QLatin1Char('[') + host + QLatin1Char(']');
    return host;
}

QString ProxyConnection::encodeCredential(const QString& text)
{
    // "~" too, which marks a sealed password.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArray(), QByteArrayLiteral("~")));
}

QString ProxyConnection::decodeCredential(const QString& text)
{
    const QByteArray in = text.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    for (int i = 0; i < in.size(); ++i) {
        if (in.at(i) == '%' && i + 2 < in.size()) {
            const int high = hexValue(in.at(i + 1));
            const int low = hexValue(in.at(i + 2));
            if (high >= 0 && low >= 0) {
                out.append(char(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.append(in.at(i));
    }
    return QString::fromUtf8(out);
}

void ProxyConnection::readCredentials(const QString& userPart, const QString& passwordPart, QString* user, QString* password)
{
    if (MachineSecret::unseal(passwordPart, password)) {
        *user = decodeCredential(userPart);
        return;
    }
    *user = userPart;
    *password = passwordPart;
}
