#include "Tools/net/CurlShare.h"

#include "Tools/net/CurlLease.h"

#include <QMutexLocker>
#include <QUrl>

#include <mutex>

#include <sys/socket.h>
#include <cerrno>

namespace {
// Idle handles kept beyond this many are closed with their connections.
const int kMaxIdleHandles = 16;

QByteArray parsedOrigin(const QByteArray& url)
{
    const QUrl parsed(QString::fromUtf8(url));
    const int defaultPort = parsed.scheme() == QLatin1String("https") ? 443 : 80;
    return QStringLiteral("%1://%2:%3").arg(parsed.scheme(), parsed.host()).arg(parsed.port(defaultPort)).toUtf8();
}

// The origin of a request's address. Requests of a thread mostly go to one server: the last origin is
// kept with the text it came from, the scheme and authority, which alone decide it (parsing the whole
// address costs more than the rest of taking a handle).
QByteArray originOf(const QByteArray& url)
{
    int end = url.size();
    const int authority = url.indexOf("://");
    if (authority >= 0) {
        for (int i = authority + 3; i < url.size(); ++i) {
            const char c = url.at(i);
            if (c == '/' || c == '?' || c == '#') {
                end = i;
                break;
            }
        }
    }
    struct Last
    {
        QByteArray prefix;
        QByteArray origin;
    };
    thread_local Last last;
    const QByteArray prefix = url.left(end);
    if (last.origin.isEmpty() || last.prefix != prefix)
        last = Last{prefix, parsedOrigin(prefix)};
    return last.origin;
}
}  // namespace

// One libcurl share object with a lock per kind of data it holds.
struct CurlShare::Share {
    Share()
    {
        handle = curl_share_init();
        if (!handle)
            return;
        curl_share_setopt(handle, CURLSHOPT_LOCKFUNC, &Share::lock);
        curl_share_setopt(handle, CURLSHOPT_UNLOCKFUNC, &Share::unlock);
        curl_share_setopt(handle, CURLSHOPT_USERDATA, this);
        curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }
    // Only when no easy handle uses it any more (each lease holds a reference).
    ~Share()
    {
        if (handle)
            curl_share_cleanup(handle);
    }
    Share(const Share&) = delete;
    Share& operator=(const Share&) = delete;

    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self)
    {
        static_cast<Share*>(self)->locks[slot(data)].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* self) { static_cast<Share*>(self)->locks[slot(data)].unlock(); }
    static int slot(curl_lock_data data) { return data >= 0 && data < CURL_LOCK_DATA_LAST ? int(data) : 0; }

    CURLSH* handle = nullptr;
    std::mutex locks[CURL_LOCK_DATA_LAST];
};

CurlShare* CurlShare::instance()
{
    // Never destroyed: at exit libcurl and OpenSSL may already be gone, and the process's end closes all.
    static CurlShare* const pool = new CurlShare;
    return pool;
}

CurlShare::CurlShare()
    : m_share(std::make_shared<Share>())
{
}

CurlLease CurlShare::acquire(const QByteArray& url, const QByteArray& proxyKey, const QByteArray& route)
{
    bool changed = false;
    {
        QMutexLocker lock(&m_mutex);
        changed = m_proxyKnown && proxyKey != m_proxyKey;
        m_proxyKey = proxyKey;
        m_proxyKnown = true;
    }
    if (changed)
        dropConnections();
    return acquire(url, route);
}

bool CurlShare::serverGaveUp(curl_socket_t socket)
{
    if (socket == CURL_SOCKET_BAD)
        return false;
    char byte = 0;
    const ssize_t n = ::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    // 0: closed; data: a TLS close alert (libcurl takes a readable connection for a live one and would
    // send the request into it); an error other than "nothing yet": broken.
    return n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
}

CurlLease CurlShare::acquire(const QByteArray& url, const QByteArray& route)
{
    // A handle serves one server by one route, so that its one kept connection is the one checked here.
    const QByteArray origin = originOf(url) + '|' + route;
    std::shared_ptr<Share> share;
    CURL* handle = nullptr;
    QVector<Idle> gone;
    {
        QMutexLocker lock(&m_mutex);
        while (!handle) {
            int pick = -1;
            for (int i = m_idle.size() - 1; i >= 0 && pick < 0; --i) {
                if (m_idle[i].origin == origin)
                    pick = i;
            }
            if (pick < 0)
                break;
            Idle idle = m_idle.takeAt(pick);
            if (serverGaveUp(idle.socket)) {
                gone.append(std::move(idle));
                continue;
            }
            handle = idle.handle;
            share = std::move(idle.share);
        }
        if (!handle)
            share = m_share;
    }
    for (Idle& idle : gone) {
        curl_easy_cleanup(idle.handle);
        idle.share.reset();
    }
    if (!handle) {
        handle = curl_easy_init();
        if (!handle)
            return CurlLease();
        if (share->handle)
            curl_easy_setopt(handle, CURLOPT_SHARE, share->handle);
    }
    return CurlLease(handle, std::move(share), origin);
}

void CurlShare::giveBack(CURL* handle, std::shared_ptr<Share> share, const QByteArray& origin)
{
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(handle, CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK)
        socket = CURL_SOCKET_BAD;
    // A form still set points back into the handle: unbind it now, while the caller's form is alive and
    // before another transfer may take the handle.
    curl_easy_setopt(handle, CURLOPT_MIMEPOST, static_cast<curl_mime*>(nullptr));
    // Options go, the open connections stay (and the share with them).
    curl_easy_reset(handle);
    QVector<Idle> surplus;
    {
        QMutexLocker lock(&m_mutex);
        if (share == m_share) {
            m_idle.append({handle, origin, std::move(share), socket});
            handle = nullptr;
            while (m_idle.size() > kMaxIdleHandles)
                surplus.append(m_idle.takeFirst());
        }
    }
    if (handle)
        curl_easy_cleanup(handle);
    for (Idle& idle : surplus)
        curl_easy_cleanup(idle.handle);
}

void CurlShare::dropConnections()
{
    QVector<Idle> idle;
    {
        QMutexLocker lock(&m_mutex);
        idle.swap(m_idle);
        m_share = std::make_shared<Share>();
    }
    // Closing a handle closes its connections; the old share goes with its last handle.
    for (Idle& entry : idle) {
        curl_easy_cleanup(entry.handle);
        entry.share.reset();
    }
}

int CurlShare::idleHandles() const
{
    QMutexLocker lock(&m_mutex);
    return m_idle.size();
}
