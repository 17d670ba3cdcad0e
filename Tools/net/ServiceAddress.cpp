/*
 * Builds addresses by copying: each step returns a changed copy and leaves its own object alone,
 * so a half-built address can be reused. Base, path and query are separate strings joined only in
 * toString(), so a segment added after a query item still lands in the path. A refusal is a flag
 * that later copies inherit and that empties the result. The session's origin comes from one
 * shared source function, guarded by a mutex.
 */
#include "Tools/net/ServiceAddress.h"

#include <QUrl>
#include <QUrlQuery>

#include <mutex>
#include <numeric>

namespace {

// Created on first use, like baseSource(), so a call made while other sources' statics are still
// being constructed finds it ready.
std::mutex& sourceMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Touched only under sourceMutex(); holds no function until setBaseSource() runs.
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
    // The source is copied under the lock but called after its release: a source that came back to
    // this class would otherwise block on the non-recursive mutex.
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
    // Skipping the empty value silently would turn "/group/<id>/list" into "/group/list", another
    // request altogether.
    if (value.isEmpty())
        next.m_refused = true;
    else
        next.m_path += QLatin1Char('/') + encodeSegment(value);
    return next;
}

ServiceAddress ServiceAddress::segments(const QStringList& values) const
{
    ServiceAddress next(*this);
    // No values leave the address unchanged; {"12", "a/b"} appends "/12/a%2Fb".
    for (const QString& value : values)
        next = next.segment(value);
    return next;
}

ServiceAddress ServiceAddress::query(const QString& key, const QString& value) const
{
    ServiceAddress next(*this);
    // The first item opens the query, later ones join it: ("a", "1") then ("b", "x&y") gives
    // "?a=1&b=x%26y".
    next.m_query += (m_query.isEmpty() ? QLatin1Char('?') : QLatin1Char('&')) + encodedValue(key) + QLatin1Char('=')
                    + encodedValue(value);
    return next;
}

QString ServiceAddress::toString() const { return m_refused ? QString() : m_base + m_path + m_query; }

QString ServiceAddress::toSecureString() const { return isHttps(m_base) ? toString() : QString(); }

bool ServiceAddress::isHttps(const QString& url)
{
    const QUrl address(url, QUrl::StrictMode);
    return address.isValid() && address.scheme() == QLatin1String("https") && !address.host().isEmpty();
}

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
    if (!isHttps(url))
        return QString();
    QUrl address(url, QUrl::StrictMode);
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
    return portalLink(portal, {{QStringLiteral("lang"), QStringLiteral("zh-CN")},
                               {QStringLiteral("customer"), QStringLiteral("norvane")},
                               {QStringLiteral("nonce"), nonce},
                               {QStringLiteral("redirect"), redirect}});
}

QString ServiceAddress::portalLink(const QString& portal, const Query& query)
{
    // The nonce is a one-time login: as a query value it must not be cut at "&" or read with "+" as a space.
    const ServiceAddress link = std::accumulate(query.begin(), query.end(), ServiceAddress(portal).path(QStringLiteral("/")),
                                                [](const ServiceAddress& address, const QPair<QString, QString>& item) {
                                                    return address.query(item.first, item.second);
                                                });
    // The fragment goes on last, since query items after "#" would belong to it. An empty query
    // gives "<portal>/#/login".
    return link.toString() + QStringLiteral("#/login");
}

QString ServiceAddress::aiSubtitleAddress(const QString& aiHost, const QString& meetingId, const QString& token,
                                          const QString& xlocation)
{
    // An empty meeting id refuses here, and the flag survives both query steps to the end.
    return ServiceAddress(aiHost)
        .path(QStringLiteral("/aisub"))
        .segment(meetingId)
        .query(QStringLiteral("Authorization"), token)
        .query(QStringLiteral("xlocation"), xlocation)
        .toSecureString();
}

QString ServiceAddress::aiVideoAddress(const QString& aiHost, const QString& meetingId, int index, const QString& token,
                                       const QString& xlocation, const QString& confUuid)
{
    return ServiceAddress(aiHost)
        .path(QStringLiteral("/aivideo"))
        .segment(meetingId)
        .query(QStringLiteral("index"), QString::number(index))
        .query(QStringLiteral("Authorization"), token)
        .query(QStringLiteral("xlocation"), xlocation)
        .query(QStringLiteral("confUUID"), confUuid)
        .toSecureString();
}
