#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_set>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

// The service's view of its TLS connections: counts of accepted connections and of full and resumed
// handshakes, Nagle switched off on each accepted socket (an answer written in two parts would otherwise
// wait for the client's delayed ACK), and a watchdog that cuts a connection which neither completes a
// request nor receives answer bytes within the read limit. Everything hangs off the SSL_CTX's callbacks,
// since cpp-httplib hands out neither the accepted sockets nor the connections' lifetimes.
class ConnectionTracker
{
public:
    struct Counts {
        int accepted = 0;
        int fullHandshakes = 0;
        int resumedHandshakes = 0;
        int cut = 0;
    };

    ConnectionTracker() = default;
    ~ConnectionTracker();
    ConnectionTracker(const ConnectionTracker&) = delete;
    ConnectionTracker& operator=(const ConnectionTracker&) = delete;

    // Installs the callbacks on the server's context; call from its set-up callback.
    void attach(SSL_CTX* ctx);
    // Starts the watchdog (a read limit of 0 or less starts none).
    void start(int readLimitMs);
    // Closes every open connection (so idle keep-alive ones do not hold up a stop) and ends the watchdog.
    void closeAll();

    // A request on `ssl` is being answered: the read limit does not apply until it is done.
    static void beginRequest(const SSL* ssl);
    static void endRequest(const SSL* ssl);

    Counts counts() const;
    void resetCounts();
    int openConnections() const;

private:
    struct Connection;
    static void infoCallback(const SSL* ssl, int where, int ret);
    static void messageCallback(int writing, int version, int contentType, const void* buf, size_t len, SSL* ssl,
                                void* arg);
    static void freeConnection(void* parent, void* ptr, struct crypto_ex_data_st* ad, int idx, long argl, void* argp);
    static int connectionIndex();
    static Connection* connectionOf(const SSL* ssl);
    void watch(int readLimitMs);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::unordered_set<Connection*> m_open;
    Counts m_counts;
    bool m_stopping = false;
    std::thread m_watchdog;
};
