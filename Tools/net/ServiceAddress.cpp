#include "Tools/net/ServiceAddress.h"

#include <QUrl>
#include <QUrlQuery>

#include <mutex>

namespace {

std::mutex& sourceMutex()
{
    static std::mutex mutex;
    return mutex;
}

ServiceAddress::BaseSource& baseSource()
{
    static ServiceAddress::BaseSource source;
    return source;
}

QString encodedValue(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

} // namespace

ServiceAddress::ServiceAddress(const QString& base) : m_base(base) {}

void ServiceAddress::setBaseSource(BaseSource source)
{
    std::lock_guard<std::mutex> lock(sourceMutex());
    baseSource() = std::move(source);
}

ServiceAddress ServiceAddress::current()
{
    BaseSource source;
    {
        std::lock_guard<std::mutex> lock(sourceMutex());
        source = baseSource();
    }
    return ServiceAddress(source ? source() : QString());
}

QString ServiceAddress::api(const QString& path, const QStringList& segments) { return current().at(path, segments); }

ServiceAddress ServiceAddress::path(const QString& fixed) const
{
    ServiceAddress next(*this);
    next.m_path += fixed;
    return next;
}

ServiceAddress ServiceAddress::segment(const QString& value) const
{
    ServiceAddress next(*this);
    if (value.isEmpty())
        next.m_refused = true;
    else
        next.m_path += QLatin1Char('/') + encodeSegment(value);
    return next;
}

ServiceAddress ServiceAddress::segments(const QStringList& values) const
{
    ServiceAddress next(*this);
    for (const QString& value : values)
        next = next.segment(value);
    return next;
}

ServiceAddress ServiceAddress::query(const QString& key, const QString& value) const
{
    ServiceAddress next(*this);
    next.m_query += (m_query.isEmpty() ? QLatin1Char('?') : QLatin1Char('&')) + encodedValue(key) + QLatin1Char('=')
                    + encodedValue(value);
    return next;
}

QString ServiceAddress::toString() const { return m_refused ? QString() : m_base + m_path + m_query; }

QString ServiceAddress::at(const QString& fixed, const QStringList& values) const
{
    return path(fixed).segments(values).toString();
}

QString ServiceAddress::encodeSegment(const QString& value)
{
    // "." is encoded too: no segment can become "." or "..", nor be taken for one after "/" is decoded.
    return QString::fromLatin1(QUrl::toPercentEncoding(value, QByteArray(), QByteArrayLiteral(".")));
}

QString ServiceAddress::withToken(const QString& url, const Query& extra, const QString& token)
{
    QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.scheme() != QLatin1String("https") || address.host().isEmpty())
        return QString();
    QUrlQuery query(address);
    // Values go in encoded, so "&", "=", "+" or "#" inside them stay part of the value.
    const auto add = [&query](const QString& key, const QString& value) {
        query.addQueryItem(key, encodedValue(value));
    };
    for (const auto& item : extra)
        add(item.first, item.second);
    add(QStringLiteral("token"), token);
    address.setQuery(query);
    return address.toString(QUrl::FullyEncoded);
}

QString ServiceAddress::portalAddress(const QString& portal, const QString& nonce, const QString& redirect)
{
    // The nonce is a one-time login: as a query value it must not be cut at "&" or read with "+" as a space.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("lang"), QStringLiteral("zh-CN"));
    query.addQueryItem(QStringLiteral("customer"), QStringLiteral("norvane"));
    query.addQueryItem(QStringLiteral("nonce"), encodedValue(nonce));
    query.addQueryItem(QStringLiteral("redirect"), encodedValue(redirect));
    return portal + QStringLiteral("/?") + query.toString(QUrl::FullyEncoded) + QStringLiteral("#/login");
}
