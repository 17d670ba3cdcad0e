/*
 * Follows each TLS connection of a server through OpenSSL's callbacks. The first handshake start
 * creates a Connection, stores it in the SSL object and enters it in m_open; freeing the SSL
 * object removes and deletes it. Written records and finished requests refresh its progress time,
 * which the watchdog thread compares with the read limit. m_mutex guards the open set, the counts
 * and the stop flag, while the two atomics are updated without it. The tracker must outlive the
 * connections, because their clean-up locks its mutex.
 */
#include "ConnectionTracker.h"

#include <QtGlobal>

#include <openssl/ssl.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>

namespace {
// The steady clock does not jump when the system time is changed, so such a change cannot cut
// connections.
qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

struct ConnectionTracker::Connection {
    ConnectionTracker* owner = nullptr;
    int fd = -1;
    bool handshakeDone = false;
    bool cut = false;
    std::atomic<int> requestsInHand{0};
    std::atomic<qint64> progressMs{0};   // last time a request was done or answer bytes went out
};

ConnectionTracker::~ConnectionTracker() { closeAll(); }

// The static makes OpenSSL hand out one index for the whole process, shared by all trackers, and
// registers freeConnection with it.
int ConnectionTracker::connectionIndex()
{
    static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, &ConnectionTracker::freeConnection);
    return index;
}

ConnectionTracker::Connection* ConnectionTracker::connectionOf(const SSL* ssl)
{
    return ssl ? static_cast<Connection*>(SSL_get_ex_data(ssl, connectionIndex())) : nullptr;
}

void ConnectionTracker::attach(SSL_CTX* ctx)
{
    connectionIndex();
    SSL_CTX_set_app_data(ctx, this);
    SSL_CTX_set_info_callback(ctx, &ConnectionTracker::infoCallback);
    SSL_CTX_set_msg_callback(ctx, &ConnectionTracker::messageCallback);
}

void ConnectionTracker::infoCallback(const SSL* ssl, int where, int)
{
    auto* self = static_cast<ConnectionTracker*>(SSL_CTX_get_app_data(SSL_get_SSL_CTX(ssl)));
    if (!self)
        return;
    if (where & SSL_CB_HANDSHAKE_START) {
        // A later handshake start on the same SSL finds its record and stops here, so accepted
        // counts connections, not handshakes.
        if (connectionOf(ssl))
            return;
        auto* connection = new Connection;
        connection->owner = self;
        connection->fd = SSL_get_fd(ssl);
        connection->progressMs = nowMs();
        const int yes = 1;
        ::setsockopt(connection->fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        // Freed with the SSL object, just before cpp-httplib closes the socket.
        SSL_set_ex_data(const_cast<SSL*>(ssl), connectionIndex(), connection);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_open.insert(connection);
        ++self->m_counts.accepted;
    } else if (where & SSL_CB_HANDSHAKE_DONE) {
        Connection* connection = connectionOf(ssl);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        // TLS 1.3 reports further "handshakes" for messages after the first one; only the first counts.
        if (!connection || connection->handshakeDone)
            return;
        connection->handshakeDone = true;
        if (SSL_session_reused(const_cast<SSL*>(ssl)))
            ++self->m_counts.resumedHandshakes;
        else
            ++self->m_counts.fullHandshakes;
    }
}

void ConnectionTracker::messageCallback(int writing, int, int contentType, const void*, size_t, SSL* ssl, void*)
{
    // Every record written is progress of an answer; records read are not (a slow client sends them).
    if (writing && contentType == SSL3_RT_HEADER) {
        if (Connection* connection = connectionOf(ssl))
            connection->progressMs = nowMs();
    }
}

// OpenSSL also calls this for SSL objects that never got a record, hence the null check. Erasing
// under the lock keeps watch() and closeAll(), which use the pointers only while holding it, from
// touching a deleted record.
void ConnectionTracker::freeConnection(void*, void* ptr, CRYPTO_EX_DATA*, int, long, void*)
{
    auto* connection = static_cast<Connection*>(ptr);
    if (!connection)
        return;
    {
        std::lock_guard<std::mutex> lock(connection->owner->m_mutex);
        connection->owner->m_open.erase(connection);
    }
    delete connection;
}

void ConnectionTracker::beginRequest(const SSL* ssl)
{
    if (Connection* connection = connectionOf(ssl))
        ++connection->requestsInHand;
}

void ConnectionTracker::endRequest(const SSL* ssl)
{
    if (Connection* connection = connectionOf(ssl)) {
        // The time is refreshed before the count drops. In the reverse order the watchdog could
        // see no request in hand together with an old time and cut a connection that had just been
        // served.
        connection->progressMs = nowMs();
        --connection->requestsInHand;
    }
}

void ConnectionTracker::start(int readLimitMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = false;
    // A watchdog that is already running keeps its first limit; after closeAll() has joined it, a
    // new one can be started.
    if (readLimitMs > 0 && !m_watchdog.joinable())
        m_watchdog = std::thread([this, readLimitMs] { watch(readLimitMs); });
}

void ConnectionTracker::watch(int readLimitMs)
{
    // Checks ten times per limit, but no more often than every 50 ms and no less often than every
    // 500: a limit of 1000 gives 100, 200 gives 50 and 30000 gives 500. A cut can therefore come
    // about one interval late.
    const auto interval = std::chrono::milliseconds(qBound(50, readLimitMs / 10, 500));
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_wake.wait_for(lock, interval, [this] { return m_stopping; })) {
        const qint64 now = nowMs();
        for (Connection* connection : m_open) {
            if (connection->cut || connection->requestsInHand > 0 || now - connection->progressMs <= readLimitMs)
                continue;
            // The socket stays open until the worker frees the connection: the worker's next read fails.
            ::shutdown(connection->fd, SHUT_RDWR);
            connection->cut = true;
            ++m_counts.cut;
        }
    }
}

void ConnectionTracker::closeAll()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        for (Connection* connection : m_open)
            ::shutdown(connection->fd, SHUT_RDWR);
    }
    // The lock is released before the join, since the watchdog needs m_mutex to wake up and see
    // m_stopping. A second call finds nothing to join, so the destructor may follow an explicit
    // call.
    m_wake.notify_all();
    if (m_watchdog.joinable())
        m_watchdog.join();
}

ConnectionTracker::Counts ConnectionTracker::counts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_counts;
}

void ConnectionTracker::resetCounts()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_counts = Counts();
}

// Counts connections until their SSL object is freed, so one that was cut may still be included;
// resetCounts() does not affect it.
int ConnectionTracker::openConnections() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_open.size());
}
