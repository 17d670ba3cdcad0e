#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

// Builds an address on the service: its origin, the program's fixed paths, path segments that come from
// outside (meeting numbers, group ids) and query items. A segment is percent-encoded as UTF-8 with only
// A-Z a-z 0-9 "-" "_" "~" left as they are, so whatever it holds it stays one segment: "/", "?", "#" and
// "%" are encoded, and so is ".", so that it can never be read as "." or "..". An empty segment has no
// encoding that keeps it apart from a shorter path: it refuses the address, which then comes out empty.
//
// The origin reaches the builder as a value (the constructor) or, for the session's service, through a
// source set once by whoever holds it:
//     ServiceAddress::api(ServicePaths::meetingCheck, number)
//     ServiceAddress::current().path(ServicePaths::contactGroup).segment(id).path("/invite/user/list").toString()
class ServiceAddress
{
public:
    using Query = QList<QPair<QString, QString>>;
    using BaseSource = std::function<QString()>;

    // `base`: an origin such as "https://host:8443", without a trailing "/".
    explicit ServiceAddress(const QString& base = QString());

    // Where current() reads the session's service origin; called once where the origin is kept.
    static void setBaseSource(BaseSource source);
    // The session service's origin as the source says now (empty without a source).
    static ServiceAddress current();
    // current().at(path, segments): the usual API address.
    static QString api(const QString& path, const QStringList& segments = QStringList());

    // Appends the program's own path text as written (a ServicePaths constant); never for outside values.
    ServiceAddress path(const QString& fixed) const;
    // Appends "/" and `value` as one encoded segment; an empty value refuses the address.
    ServiceAddress segment(const QString& value) const;
    ServiceAddress segments(const QStringList& values) const;
    // Appends one query item, key and value percent-encoded (only A-Z a-z 0-9 "-" "." "_" "~" stay).
    ServiceAddress query(const QString& key, const QString& value) const;

    QString base() const { return m_base; }
    bool isRefused() const { return m_refused; }
    // The address; empty when refused.
    QString toString() const;
    // The address for one that carries a secret (an access token, a one-time token or nonce): empty
    // unless the base is an https origin with a host, so the secret never travels in clear.
    QString toSecureString() const;
    // path(fixed).segments(values).toString()
    QString at(const QString& fixed, const QStringList& values = QStringList()) const;

    // One path segment, encoded as described above; empty for an empty value.
    static QString encodeSegment(const QString& value);

    // `url` with `extra` and then "token" added to its query, each value percent-encoded so that "&", "=",
    // "+" or "#" inside it stay part of the value. Empty unless `url` is an https address with a host, so
    // the access token never travels in clear or to an address that is not one.
    static QString withToken(const QString& url, const Query& extra, const QString& token);
    // The web portal's login link for a one-time nonce, landing on `redirect`: web management by default,
    // "user_webinar_new" for the seminar portal. Nonce and redirect go into the query percent-encoded.
    static QString portalAddress(const QString& portal, const QString& nonce,
                                 const QString& redirect = QStringLiteral("user_conference_list"));
    // The portal's login link with `query` (names and values percent-encoded, in the order given):
    // "<portal>/?<query>#/login". portalAddress is the web-management form of it.
    static QString portalLink(const QString& portal, const Query& query);

    // Whether `url` is an https address with a host.
    static bool isHttps(const QString& url);
    // The AI pages of a meeting on the AI-page host (an origin: scheme, host, optional port), signed in
    // with the user's access token: the subtitle record "<host>/aisub/<meetingId>?Authorization=&xlocation="
    // and a recording file "<host>/aivideo/<meetingId>?index=&Authorization=&xlocation=&confUUID=". Empty
    // unless the host is https, or without a meeting id.
    static QString aiSubtitleAddress(const QString& aiHost, const QString& meetingId, const QString& token,
                                     const QString& xlocation);
    static QString aiVideoAddress(const QString& aiHost, const QString& meetingId, int index, const QString& token,
                                  const QString& xlocation, const QString& confUuid);

private:
    QString m_base;
    QString m_path;
    QString m_query;
    bool m_refused = false;
};
