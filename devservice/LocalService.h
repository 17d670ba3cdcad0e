#pragma once

#include "RecordedRequest.h"
#include "ScriptedAnswer.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class OneTimeTokens;
class QrCodes;
class SeedData;
class ServiceCrypto;
class StaticFiles;
class VerificationCodes;

// The local stand-in of the Tessaly service: HTTPS on 127.0.0.1 with a test CA, the request envelope
// (body key unwrapped from "dkey", AES-128-ECB bodies both ways), the common-header check, the API paths
// of the client over seeded in-memory data, downloads, and for tests: scripted answers per path and a
// record of every request.
//
// Order in which a request is answered: a POST or PUT with neither a length nor a chunked body (400); an
// envelope that does not come apart (400); a header problem when rejectHeaderProblems is on (400); the
// rule; the scripts of the path (one-shot ones first, in the order queued, then the persistent one), then
// those of "*", which stand for every path; the handler of the path; the download files (GET and HEAD);
// 404. Every request is recorded and, refusals included, logged with one line.
class LocalService
{
public:
    struct Options {
        int port = 0;                 // 0: a free port is chosen
        QString certDir;              // CA and server certificate: loaded from here, or made and written here;
                                      // empty: made in a temporary folder that lives as long as the service
        QString rsaKeyFile;           // service private key (PEM): loaded, or made and written; empty: made
        int rsaBits = 2048;
        QString seedFile;             // JSON merged into the built-in data at start
        QString stateFile;            // what users change, read at start over the seed and written on
                                      // change (ServiceState); empty: nothing is kept
        QString filesDir;             // served below "/files/"
        // Enough workers that a few slow or idle clients cannot hold up the program's own requests.
        int threads = 48;
        // A connection that neither completes a request nor receives answer bytes for this long is cut,
        // so clients that send a byte now and then cannot keep workers for ever.
        int readLimitMs = 15000;
        // How long a worker waits for the next bytes of a TLS handshake or request, and to send, in seconds.
        int readTimeoutSeconds = 5;
        // How long an idle connection is kept open. Longer than the client keeps reusing one (60 s), as
        // deployed servers do (75 s is common): a service closing a connection just as the client sends
        // on it leaves that request without an answer, which the client does not send again.
        int keepAliveSeconds = 75;
        bool sessionPaths = true;     // install the handlers of the session paths
        bool requireToken = true;     // paths of a signed-in user answer 401 without a valid bearer token
        bool rejectHeaderProblems = false;
    };
    using Handler = std::function<ScriptedAnswer(const RecordedRequest&)>;
    // Returns an answer to refuse the request, nothing to let it through.
    using Rule = std::function<std::optional<ScriptedAnswer>(const RecordedRequest&)>;
    using LogSink = std::function<void(const QString&)>;

    LocalService();
    explicit LocalService(const Options& options);
    ~LocalService();
    LocalService(const LocalService&) = delete;
    LocalService& operator=(const LocalService&) = delete;

    // Makes or loads the certificates and the key (first start only), binds and starts serving.
    bool start(QString* error = nullptr);
    // Ends delays in progress, closes the listener and joins every thread of the service.
    void stop();
    bool isRunning() const;
    // stop() has begun: handlers that wait (long polls) give up so that it need not wait for them.
    bool isStopping() const;

    int port() const;
    QString baseUrl() const;          // "https://127.0.0.1:<port>"
    QString caFile() const;           // PEM file of the test CA
    QByteArray caPem() const;
    QByteArray publicKeyPem() const;
    QByteArray publicKeyLine() const; // one-line Base64 form for the client's installation setting

    const ServiceCrypto& crypto() const;
    SeedData& data();
    StaticFiles& files();
    OneTimeTokens& captchaTokens(); // "tokenX" of both captcha kinds
    VerificationCodes& codes();     // the SMS codes it has "sent"
    QrCodes& qrCodes();             // the QR login codes and what the phone did with them

    // Lines for the person at the service's console (a sent code, a code waiting to be scanned): always
    // handed to the notice sink, also when requests are not logged, and kept for tests.
    void notice(const QString& line);
    QStringList notices() const;
    void setNoticeSink(LogSink sink);

    // Words typed at the service's console that play the other side of a login (a phone that scans or
    // confirms). A command gets the words after its own and answers one line for the console.
    using ConsoleCommand = std::function<QString(const QStringList& arguments)>;
    void setConsoleCommand(const QString& word, const QString& help, ConsoleCommand command);
    // Runs one typed line; unknown words and "help" answer the list of commands.
    QString runConsoleLine(const QString& line);

    // `method` "GET", "POST", ... or "*"; a `path` ending in "*" matches every path with that beginning, one
    // with "*" inside ("/a/*/b") every path with that beginning and end, ahead of the beginning alone.
    void setHandler(const QString& method, const QString& path, Handler handler);
    void removeHandler(const QString& method, const QString& path);
    void setRule(Rule rule);
    // One-shot answer for the next request to `path` (first in, first out).
    void script(const QString& path, const ScriptedAnswer& answer);
    // Answer for every request to `path` until cleared; one-shot answers go first.
    void scriptPersistent(const QString& path, const ScriptedAnswer& answer);
    // Clears the scripts of `path`, or of every path when empty.
    void clearScripts(const QString& path = QString());

    // Requests received so far, oldest first; only those to `path` when given.
    QList<RecordedRequest> requests(const QString& path = QString()) const;
    int requestCount(const QString& path = QString()) const;
    void clearRequests();
    // Waits until the request number `index` (from 0) to `path` (any path when empty) has arrived; the
    // default bound holds on a busy machine.
    std::optional<RecordedRequest> waitForRequest(const QString& path, int timeoutMs = 30000, int index = 0) const;

    // What the service saw at the connection level since it was made (kept across restarts), so tests
    // can tell a reused connection and a resumed TLS session from new ones.
    struct ConnectionCounts {
        int accepted = 0;            // TCP connections that reached the TLS layer
        int fullHandshakes = 0;      // TLS handshakes without session resumption
        int resumedHandshakes = 0;   // TLS handshakes that resumed a session
        int cut = 0;                 // connections closed for passing the read limit
    };
    ConnectionCounts connectionCounts() const;
    void resetConnectionCounts();
    // Connections open at this moment.
    int openConnections() const;

    // One line per request (method, path, answer).
    void setLogSink(LogSink sink);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
