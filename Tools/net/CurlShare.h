#pragma once

#include <QByteArray>
#include <QMutex>
#include <QVector>

#include <curl/curl.h>

#include <memory>

class CurlLease;

// The process-wide connection and TLS-session pool of the request layer. One libcurl share object holds
// the TLS session ids and the DNS cache of every transfer (with lock callbacks: transfers run on threads
// of their own). Open connections live in the easy handles' own caches, one each: a transfer borrows an
// idle handle that last talked to the same origin by the same route (or a new one), and gives it back
// with its kept-alive connection when done. libcurl does not support one connection cache shared by transfers on concurrent threads, so
// connections are pooled by handle instead; a handle serves one transfer at a time, so concurrent
// transfers never use more connections than are in flight.
//
// libcurl matches a pooled connection to a transfer itself: a connection through a proxy is never used
// for a direct transfer or another proxy, and one that a cancelled or failed transfer left half used is
// closed, not pooled. A kept-alive connection that the server has closed (or begun to close) while it
// was idle is found before it is used, and the transfer opens a new one. A request is sent at most once: when a
// reused connection dies after the request went out, libcurl would send it again on a new connection,
// and the server may have acted on the first one (a booking made twice, a dump uploaded twice); that
// transfer fails as if the server had answered nothing.
class CurlShare
{
public:
    static CurlShare* instance();

    // A reset easy handle attached to the share, for one transfer to `url` by `route` (the proxy it goes
    // through, empty: direct) on the calling thread: one that last served that server by that route, or a
    // new one.
    CurlLease acquire(const QByteArray& url, const QByteArray& route = QByteArray());
    // The same, for a transfer made under the application proxy settings named by `proxyKey` (empty: no
    // proxy): when they differ from those of the previous such transfer, the settings have changed and
    // every pooled connection and TLS session is dropped first.
    CurlLease acquire(const QByteArray& url, const QByteArray& proxyKey, const QByteArray& route);

    // Drops every pooled connection, TLS session and DNS entry: idle handles are closed now, handles in
    // use are closed when their transfer ends; later transfers start on a new share. Any thread.
    void dropConnections();

    int idleHandles() const;

    // A pooled connection idle for longer is not used again: servers commonly close theirs after 75 s, and
    // one closed just as a request goes out would fail that request.
    static constexpr long MaxIdleSeconds = 60;

    struct Share;

private:
    friend class CurlLease;
    struct Idle {
        CURL* handle = nullptr;
        QByteArray origin;   // origin and route of its connection
        std::shared_ptr<Share> share;
        curl_socket_t socket = CURL_SOCKET_BAD;   // its last connection's, open while the handle is idle
    };
    // Whether the server has hung up or begun to (an idle connection has nothing to read otherwise).
    static bool serverGaveUp(curl_socket_t socket);
    CurlShare();
    void giveBack(CURL* handle, std::shared_ptr<Share> share, const QByteArray& origin);

    mutable QMutex m_mutex;
    std::shared_ptr<Share> m_share;
    QVector<Idle> m_idle;      // most recently returned last
    QByteArray m_proxyKey;
    bool m_proxyKnown = false;
};
