/*
 * Lookups over one recorded request. The header, query and part searches walk their list in order
 * and stop at the first match, so a repeated name yields its earliest value; a miss gives an empty
 * value, false or nullptr.
 */
#include "RecordedRequest.h"

QByteArray RecordedRequest::header(const QByteArray& name) const
{
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray& name) const
{
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString RecordedRequest::bearerToken() const
{
    // The name matches in either case, the scheme does not: "Bearer abc" gives "abc", "bearer abc"
    // gives an empty token.
    const QByteArray value = header("Authorization");
    static const QByteArray prefix("Bearer ");
    return value.startsWith(prefix) ? QString::fromUtf8(value.mid(prefix.size())) : QString();
}

QString RecordedRequest::queryValue(const QString& name) const
{
    for (const auto& item : queryItems) {
        if (item.first == name)
            return item.second;
    }
    return {};
}

const RecordedRequest::Part* RecordedRequest::part(const QString& name) const
{
    for (const Part& p : parts) {
        if (p.name == name)
            return &p;
    }
    return nullptr;
}

QString RecordedRequest::field(const QString& name) const
{
    const Part* p = part(name);
    // A part sent with a file name gives empty text, just like a missing one.
    return p && !p->isFile() ? QString::fromUtf8(p->content) : QString();
}
