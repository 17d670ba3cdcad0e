/*
 * Runs an HTTPS service on the loopback address that records what a client sends and answers from
 * scripts, a rule, path handlers or files. handle() passes a request through record(), which
 * deciphers and stores it, choose(), which picks the answer, and send(), which puts it on the
 * wire. The constructor installs the path handlers; start() loads keys and data, binds the port
 * and starts the listener thread. Requests run on pool threads, so one mutex guards the shared
 * lists, and its condition variable wakes those waiting for a request or for the stop.
 */
#include "LocalService.h"

#include "CaptchaPaths.h"

#include "AccountPaths.h"
#include "AiAssistantPaths.h"
#include "ConnectionTracker.h"
#include "ContactPaths.h"
#include "HeaderCheck.h"
#include "HomePaths.h"
#include "ImPaths.h"
#include "LegalPages.h"
#include "MeetAgendaPaths.h"
#include "MeetBookingPaths.h"
#include "MeetBriefPaths.h"
#include "MeetCollectPaths.h"
#include "MeetFilesPaths.h"
#include "MeetHistoryPaths.h"
#include "MeetCreatePaths.h"
#include "MeetHomePaths.h"
#include "MeetJoinPaths.h"
#include "OneTimeTokens.h"
#include "QrCodes.h"
#include "QrLoginPaths.h"
#include "RecordPaths.h"
#include "RegisterPaths.h"
#include "ReportPaths.h"
#include "SeedData.h"
#include "SeminarPaths.h"
#include "ServiceCrypto.h"
#include "ServiceState.h"
#include "SessionPaths.h"
#include "ShellPaths.h"
#include "SimLoginPaths.h"
#include "SmsLoginPaths.h"
#include "StaticFiles.h"
#include "StreamWriter.h"
#include "TestCertificates.h"
#include "UnsubscribePaths.h"
#include "UserSettingPaths.h"
#include "VerificationCodes.h"
#include "WebTestPages.h"

#include <httplib.h>

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QPair>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <openssl/ssl.h>

#include <sys/socket.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {
// Listening on loopback keeps the service out of reach of other machines; baseUrl() uses the same
// address.
const char* const kHost = "127.0.0.1";

struct HandlerEntry {
    QString method;
    QString path;
    LocalService::Handler handler;
};

bool pathMatches(const QString& pattern, const QString& path)
{
    if (pattern.endsWith(QLatin1Char('*')))
        return path.startsWith(pattern.chopped(1));
    // "/a/*/b": one path value between a fixed beginning and end (the value may hold a decoded "/").
    const int star = pattern.indexOf(QLatin1Char('*'));
    if (star >= 0) {
        const QString head = pattern.left(star);
        const QString tail = pattern.mid(star + 1);
        return path.size() > head.size() + tail.size() && path.startsWith(head) && path.endsWith(tail);
    }
    return pattern == path;
}

// Headers that cpp-httplib adds to a request itself; the client never sent them.
bool isServerAddedHeader(const std::string& name)
{
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

// A POST or PUT with neither a length nor a chunked body. HTTP/1.1 gives it no body, but cpp-httplib
// reads on until the connection times out and then answers 400 without any handler seeing the request.
bool lacksBodyLength(const httplib::Request& req)
{
    return (req.method == "POST" || req.method == "PUT") && !req.has_header("Content-Length")
        && !req.has_header("Transfer-Encoding");
}
}

// The members declared after `mutex` are guarded by it. `port` and `stopping` are atomic, so they
// can be read without the lock.
struct LocalService::Impl {
    explicit Impl(const Options& o) : options(o) {}

    // A one-time script taken for a request, and the key it was scripted under.
    struct Reserved {
        QString key;
        std::optional<ScriptedAnswer> answer;
    };
    RecordedRequest record(const httplib::Request& req, Reserved* reserved);
    ScriptedAnswer choose(const RecordedRequest& r, Reserved reserved);
    void giveBack(Reserved reserved);
    void send(const ScriptedAnswer& answer, const RecordedRequest& r, const httplib::Request& req, httplib::Response& res);
    QByteArray encipher(const ScriptedAnswer& answer, const RecordedRequest& r) const;
    bool sleepUnlessStopped(int ms);
    void log(const QString& line);
    // `refusal`, when given, answers instead of the usual choice.
    void handle(const httplib::Request& req, httplib::Response& res,
                const std::optional<ScriptedAnswer>& refusal = std::nullopt);
    QString baseUrl() const { return QStringLiteral("https://%1:%2").arg(QLatin1String(kHost)).arg(port); }

    Options options;
    TestCertificates certs;
    ServiceCrypto crypto;
    SeedData data;
    // Null when no state file is configured. Declared after `data`, on which it is built, so it is
    // destroyed first.
    std::unique_ptr<ServiceState> state;
    StaticFiles files;
    OneTimeTokens captchaTokens;
    VerificationCodes codes;
    QrCodes qrCodes;
    ConnectionTracker connections;
    // Kept as a member because the folder is deleted together with this object; null when a
    // certificate folder is configured.
    std::unique_ptr<QTemporaryDir> certTempDir;
    // Set once keys, certificates and seed data are loaded, so a restart keeps them and does not
    // merge the seed file again.
    bool prepared = false;

    std::unique_ptr<httplib::SSLServer> server;
    std::thread listener;
    std::atomic<int> port{0};
    std::atomic<bool> stopping{false};

    // Mutable, because const methods such as requests() and waitForRequest() lock and wait too.
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    QList<RecordedRequest> recorded;
    // clearRequests() leaves it alone, so a number in the log stands for one request over the
    // whole life of the service.
    int sequence = 0;
    // By path, or "*" for a script not tied to one; the answers of a key are used in the order
    // they were scripted.
    QHash<QString, QList<ScriptedAnswer>> onceScripts;
    QHash<QString, ScriptedAnswer> persistentScripts;
    std::vector<HandlerEntry> handlers;
    Rule rule;
    LogSink sink;
    LogSink noticeSink;
    QStringList notices;
    QMap<QString, QPair<QString, ConsoleCommand>> consoleCommands; // word -> help, command
};

// A one-time script is taken in the same step that records the request: a test that waits to see a
// request arrive and then sends the next one knows the script went to the first, whichever server
// thread runs first from here on.
RecordedRequest LocalService::Impl::record(const httplib::Request& req, Reserved* reserved)
{
    RecordedRequest r;
    r.receivedAtMs = QDateTime::currentMSecsSinceEpoch();
    r.method = QString::fromStdString(req.method);
    r.path = QString::fromStdString(req.path);
    // The library has already decoded req.path, while `target` keeps the path as sent:
    // "/a%20b?x=1" gives the path "/a b", the target "/a%20b" and the query "x=1". Without a "?"
    // substr takes the whole target.
    const std::string::size_type mark = req.target.find('?');
    r.target = QString::fromStdString(req.target.substr(0, mark));
    if (mark != std::string::npos) {
        r.query = QString::fromStdString(req.target.substr(mark + 1));
        for (const auto& item : QUrlQuery(r.query).queryItems(QUrl::FullyDecoded))
            r.queryItems.append(item);
    }
    for (const auto& h : req.headers) {
        if (!isServerAddedHeader(h.first))
            r.headers.append({QByteArray::fromStdString(h.first), QByteArray::fromStdString(h.second)});
    }
    r.rawBody = QByteArray::fromStdString(req.body);
    // Starts as the raw bytes and is replaced only when deciphering succeeds, so handlers can read
    // `body` in either case.
    r.body = r.rawBody;
    r.remoteAddress = QString::fromStdString(req.remote_addr);
    for (const auto& f : req.files) {
        r.parts.append({QString::fromStdString(f.second.name), QString::fromStdString(f.second.filename),
                        QByteArray::fromStdString(f.second.content_type), QByteArray::fromStdString(f.second.content)});
    }

    // "dkey" carries the body's AES key, wrapped with the service's RSA key. Each failure leaves a
    // text in envelopeError, which makes choose() answer 400; `enciphered` and `aesKey` are set
    // only on success, since encipher() relies on the pair.
    const QByteArray dkey = r.header("dkey");
    if (!dkey.isEmpty()) {
        const std::optional<QByteArray> key = crypto.rsaDecrypt(dkey);
        if (!key) {
            r.envelopeError = QStringLiteral("dkey does not unwrap with the service key");
        } else if (key->size() != 16) {
            r.envelopeError = QStringLiteral("the body key is %1 bytes, not 16").arg(key->size());
        } else if (const std::optional<QByteArray> plain = ServiceCrypto::aesEcbDecrypt(r.rawBody, *key)) {
            r.body = *plain;
            r.enciphered = true;
            r.aesKey = *key;
        } else {
            r.envelopeError = QStringLiteral("the body does not decipher under the body key");
        }
    }
    // An account that does not unwrap just leaves r.account empty; unlike a bad "dkey" it sets no
    // envelopeError.
    const QByteArray account = r.header("X-Account");
    if (!account.isEmpty()) {
        if (const std::optional<QByteArray> plain = crypto.rsaDecrypt(account))
            r.account = QString::fromUtf8(*plain);
    }
    // Runs after the deciphering, so the check sees the finished body and account. The sequence
    // number is not set yet.
    r.headerProblems = HeaderCheck::problems(r);

    // Taken only now, so that the RSA and AES work of one request does not hold up the others.
    // Sequence numbers therefore follow the order of recording, not of arrival.
    std::lock_guard<std::mutex> lock(mutex);
    r.sequence = ++sequence;
    recorded.append(r);
    // Gives the order: one-time for the path, persistent for the path, one-time for "*",
    // persistent for "*". A persistent script for the path ends the search, so a one-time "*"
    // script waits for some other path. choose() looks up the persistent ones and has to keep the
    // same order.
    for (const QString& key : {r.path, QStringLiteral("*")}) {
        auto once = onceScripts.find(key);
        if (once != onceScripts.end() && !once->isEmpty()) {
            *reserved = {key, once->takeFirst()};
            break;
        }
        if (persistentScripts.contains(key))
            break;
    }
    // Wakes waitForRequest(). Delays that sleep on the same condition variable wake as well, test
    // their own condition and sleep on.
    changed.notify_all();
    return r;
}

// Returns a script that record() took for a request which was then refused. It goes to the front
// of its list, so the next request gets it before those scripted later.
void LocalService::Impl::giveBack(Reserved reserved)
{
    if (!reserved.answer)
        return;
    std::lock_guard<std::mutex> lock(mutex);
    onceScripts[reserved.key].prepend(*reserved.answer);
}

// The first that applies wins: envelope error, header problems, rule, one-time script, persistent
// script, handler, file, and at last 404.
ScriptedAnswer LocalService::Impl::choose(const RecordedRequest& r, Reserved reserved)
{
    // A refused request leaves its script to the next one.
    if (!r.envelopeError.isEmpty()) {
        giveBack(std::move(reserved));
        // Sent plain, because a request with a broken envelope has given no key to encipher under.
        return ScriptedAnswer::error(400, 400, r.envelopeError).unenciphered();
    }
    // Without this option the problems are still recorded and logged, but the request is answered
    // as usual.
    if (options.rejectHeaderProblems && !r.headerProblems.isEmpty()) {
        giveBack(std::move(reserved));
        return ScriptedAnswer::error(400, 400, r.headerProblems.join(QStringLiteral("; ")));
    }

    // The rule and the handler run without the lock: they may call back into the service.
    Rule currentRule;
    {
        std::lock_guard<std::mutex> lock(mutex);
        currentRule = rule;
    }
    // An empty optional means that the rule has no objection and the search goes on.
    if (currentRule) {
        if (std::optional<ScriptedAnswer> refused = currentRule(r)) {
            giveBack(std::move(reserved));
            return *refused;
        }
    }
    if (reserved.answer)
        return *reserved.answer;
    // A copy is taken under the lock and called after it, so the call is not disturbed when
    // setHandler() or removeHandler() changes the list meanwhile.
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const QString& key : {r.path, QStringLiteral("*")}) {
            const auto persistent = persistentScripts.constFind(key);
            if (persistent != persistentScripts.constEnd())
                return *persistent;
        }
        // Exact paths first, then the longest matching prefix; a handler for the method before one for any method.
        int best = -1;
        int bestScore = -1;
        for (int i = 0; i < int(handlers.size()); ++i) {
            const HandlerEntry& e = handlers[size_t(i)];
            if ((e.method != QLatin1String("*") && e.method != r.method) || !pathMatches(e.path, r.path))
                continue;
            const int score = (e.path.endsWith(QLatin1Char('*')) ? e.path.size() : 1 << 20) * 2 + (e.method != QLatin1String("*"));
            // Strictly greater, so of two equal scores the handler installed first is kept.
            if (score > bestScore) {
                best = i;
                bestScore = score;
            }
        }
        if (best >= 0)
            handler = handlers[size_t(best)].handler;
    }
    if (handler)
        return handler(r);
    // Files come after the handlers, so a handler on the same path hides the file.
    if (r.method == QLatin1String("GET")) {
        if (std::optional<ScriptedAnswer> file = files.download(r.path, r.header("Range")))
            return *file;
    }
    // The library passes HEAD requests to the handler registered for GET, so they arrive here as
    // well.
    if (r.method == QLatin1String("HEAD")) {
        if (std::optional<ScriptedAnswer> file = files.answer(r.path))
            return *file;
    }
    return ScriptedAnswer::error(404, 404, QStringLiteral("no such path: %1").arg(r.path));
}

// Auto mirrors the request: an enciphered one gets its answer under the key it brought, a plain
// one a plain answer.
QByteArray LocalService::Impl::encipher(const ScriptedAnswer& answer, const RecordedRequest& r) const
{
    switch (answer.cipher()) {
    case ScriptedAnswer::Cipher::Plain:
        return answer.body();
    case ScriptedAnswer::Cipher::Auto:
        return r.enciphered ? ServiceCrypto::aesEcbEncrypt(answer.body(), r.aesKey) : answer.body();
    case ScriptedAnswer::Cipher::WrongKey:
        break;
    }
    // A key whose ciphertext does not decipher under the request's key even by chance.
    for (int attempt = 0; attempt < 64; ++attempt) {
        // Deciphering under a wrong key can succeed by chance, so the result is tried against the
        // request's key and another random key drawn if it does. For a plain request there is
        // nothing to test, and the first ciphertext is used.
        const QByteArray cipher = ServiceCrypto::aesEcbEncrypt(answer.body(), ServiceCrypto::randomBytes(16));
        if (!r.enciphered || !ServiceCrypto::aesEcbDecrypt(cipher, r.aesKey))
            return cipher;
    }
    return answer.body();
}

// True when the full time has passed, false when the service is stopping. The predicate is tested
// again at each wake-up, so the notification of a new request does not shorten the delay.
bool LocalService::Impl::sleepUnlessStopped(int ms)
{
    std::unique_lock<std::mutex> lock(mutex);
    return !changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping.load(); });
}

void LocalService::Impl::log(const QString& line)
{
    // The sink is copied under the lock and called without it, so it may call back into the
    // service without a deadlock.
    LogSink current;
    {
        std::lock_guard<std::mutex> lock(mutex);
        current = sink;
    }
    if (current)
        current(line);
}

void LocalService::Impl::send(const ScriptedAnswer& answer, const RecordedRequest& r, const httplib::Request& req,
                              httplib::Response& res)
{
    // A stop during the delay ends the request with 503 instead of making the shutdown wait for
    // the rest.
    if (answer.delayMs() > 0 && !sleepUnlessStopped(answer.delayMs())) {
        res.status = 503;
        return;
    }
    // The TLS connection of this request; cpp-httplib hands it over read-only, but breaking the exchange
    // on purpose needs the socket and a raw write.
    SSL* ssl = const_cast<SSL*>(req.ssl);
    switch (answer.kind()) {
    case ScriptedAnswer::Kind::GarbageWire: {
        static const char garbage[] = "\x16\x03garbage that is not HTTP\r\n\x00\xff\r\n\r\n";
        // sizeof counts past the zero byte inside the text, where strlen would end; the 1 taken
        // off is the closing zero.
        if (ssl)
            SSL_write(ssl, garbage, int(sizeof garbage - 1));
        // The garbage is followed by the same hard end as a dropped connection.
        [[fallthrough]];
    }
    // shutdown() ends the exchange but leaves the descriptor open, because the library still owns
    // it and closes it itself. The status set afterwards only completes the response object; the
    // socket no longer carries it to the client.
    case ScriptedAnswer::Kind::DropConnection:
        if (ssl)
            ::shutdown(SSL_get_fd(ssl), SHUT_RDWR);
        res.status = 500;
        return;
    // The writer gets sleepUnlessStopped() for its pauses, so a slow stream learns of a stop as
    // well.
    case ScriptedAnswer::Kind::Stream:
        // Written here and the connection closed, so that the library adds nothing of its own.
        StreamWriter::write(ssl, answer, [this](int ms) { return sleepUnlessStopped(ms); });
        if (ssl)
            ::shutdown(SSL_get_fd(ssl), SHUT_RDWR);
        res.status = 500;
        return;
    case ScriptedAnswer::Kind::Respond:
        break;
    }
    res.status = answer.httpStatus();
    // cpp-httplib cuts the body to the requested byte ranges itself; the status must say so.
    if (res.status == 200 && !req.ranges.empty())
        res.status = 206;
    for (const auto& h : answer.headers()) {
        QByteArray value = h.second;
        if (h.first.compare("Location", Qt::CaseInsensitive) == 0 && value.startsWith('/'))
            value = baseUrl().toUtf8() + value;
        res.set_header(h.first.toStdString(), value.toStdString());
    }
    const QByteArray body = encipher(answer, r);
    // Whether the body was enciphered is read off by comparison; ciphertext is labelled as raw
    // bytes, since the answer's own content type would no longer fit it.
    const bool plain = body == answer.body();
    const QByteArray contentType = plain ? answer.contentType() : QByteArray("application/octet-stream");
    res.set_content(body.toStdString(), contentType.toStdString());
}

void LocalService::Impl::handle(const httplib::Request& req, httplib::Response& res,
                                const std::optional<ScriptedAnswer>& refusal)
{
    // The read limit stops at the request's last byte and starts again once the answer is on its way.
    struct InHand {
        const SSL* ssl;
        explicit InHand(const SSL* s) : ssl(s) { ConnectionTracker::beginRequest(ssl); }
        ~InHand() { ConnectionTracker::endRequest(ssl); }
    } inHand(req.ssl);
    // A request refused in advance is recorded too, and recording may take a one-time script,
    // which therefore goes back before the refusal is sent.
    Reserved reserved;
    const RecordedRequest r = record(req, &reserved);
    if (refusal)
        giveBack(reserved);
    const ScriptedAnswer answer = refusal ? *refusal : choose(r, std::move(reserved));
    QString outcome;
    switch (answer.kind()) {
    case ScriptedAnswer::Kind::DropConnection: outcome = QStringLiteral("dropped"); break;
    case ScriptedAnswer::Kind::GarbageWire: outcome = QStringLiteral("garbage"); break;
    case ScriptedAnswer::Kind::Respond: outcome = QString::number(answer.httpStatus()); break;
    case ScriptedAnswer::Kind::Stream:
        // A negative cutAfterBytes means that the stream is not cut.
        outcome = QStringLiteral("%1 (stream%2)")
                      .arg(answer.httpStatus())
                      .arg(answer.cutAfterBytes() >= 0 ? QStringLiteral(", cut after %1 bytes").arg(answer.cutAfterBytes()) : QString());
        break;
    }
    // Logged before sending, so the line appears before any delay. Reads like "#3 POST /x
    // (enciphered) -> 200 after 50 ms". The texts go into one arg() call, which fills the places
    // in a single pass, so a "%5" in a path is not taken for a placeholder.
    log(QStringLiteral("#%1 %2 %3%4 -> %5%6%7")
            .arg(r.sequence)
            .arg(r.method, r.path, r.enciphered ? QStringLiteral(" (enciphered)") : QString(), outcome,
                 answer.delayMs() > 0 ? QStringLiteral(" after %1 ms").arg(answer.delayMs()) : QString(),
                 r.headerProblems.isEmpty() ? QString() : QStringLiteral(" [headers: %1]").arg(r.headerProblems.join(QStringLiteral("; ")))));
    send(answer, r, req, res);
}

LocalService::LocalService(const Options& options)
    : d(std::make_unique<Impl>(options))
{
    // The handlers go in before start(), so the first request already finds them. setHandler()
    // replaces an entry with the same method and path, so a later call, also by the user of this
    // class, overrides a built-in answer.
    d->data.setTokenRequired(options.requireToken);
    if (options.sessionPaths) {
        SessionPaths::install(*this);
        ReportPaths::install(*this);
        ImPaths::install(*this);
        ShellPaths::install(*this);
        UserSettingPaths::install(*this);
        SimLoginPaths::install(*this);
        CaptchaPaths::install(*this);
        SmsLoginPaths::install(*this);
        RegisterPaths::install(*this);
        QrLoginPaths::install(*this);
        AccountPaths::install(*this);
        UnsubscribePaths::install(*this);
    }
    WebTestPages::install(*this);
    LegalPages::install(*this);
    AiAssistantPaths::install(*this);
    HomePaths::install(*this);
    MeetCollectPaths::install(*this);
    MeetHistoryPaths::install(*this);
    MeetFilesPaths::install(*this);
    MeetBriefPaths::install(*this);
    MeetHomePaths::install(*this);
    MeetCreatePaths::install(*this);
    ContactPaths::install(*this);
    MeetJoinPaths::install(*this);
    MeetAgendaPaths::install(*this);
    MeetBookingPaths::install(*this);
    SeminarPaths::install(*this);
    RecordPaths::install(*this);
}

LocalService::LocalService()
    : LocalService(Options())
{
}

LocalService::~LocalService() { stop(); }

// Returns true at once when already running. It can be called again after stop() or after a
// failure; d->server is set only once the port is bound, so a failed start leaves the service not
// running.
bool LocalService::start(QString* error)
{
    if (d->server)
        return true;
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // A client that hangs up while an answer is being written must not end the process.
    ::signal(SIGPIPE, SIG_IGN);

    // `prepared` is set at the end of the block, so when one step fails the next start() goes
    // through them all again.
    if (!d->prepared) {
        QString why;
        QString certDir = d->options.certDir;
        if (certDir.isEmpty()) {
            d->certTempDir = std::make_unique<QTemporaryDir>();
            if (!d->certTempDir->isValid())
                return fail(QStringLiteral("no temporary folder for the certificates"));
            certDir = d->certTempDir->path();
        }
        if (!d->certs.loadOrCreate(certDir, &why))
            return fail(why);
        if (!d->crypto.loadOrCreate(d->options.rsaKeyFile, d->options.rsaBits, &why))
            return fail(why);
        if (!d->options.seedFile.isEmpty() && !d->data.mergeFile(d->options.seedFile, &why))
            return fail(why);
        // Opened after the seed file is merged, since the state works on that same data. A note
        // from opening does not stop the start; it is passed on as a notice.
        if (!d->options.stateFile.isEmpty()) {
            d->state = std::make_unique<ServiceState>(d->data, d->options.stateFile);
            const QString note = d->state->open();
            if (!note.isEmpty())
                notice(note);
        }
        if (!d->options.filesDir.isEmpty())
            d->files.setRoot(d->options.filesDir);
        d->prepared = true;
    }

    X509* cert = d->certs.serverCert();
    EVP_PKEY* key = d->certs.serverKey();
    ConnectionTracker* tracker = &d->connections;
    // The library calls this while the server is constructed, and a false result shows up in
    // is_valid() below. OpenSSL takes its own references to the certificate and key, so d->certs
    // keeps its own.
    auto server = std::make_unique<httplib::SSLServer>([cert, key, tracker](SSL_CTX& ctx) {
        tracker->attach(&ctx);
        return SSL_CTX_set_min_proto_version(&ctx, TLS1_2_VERSION) == 1 && SSL_CTX_use_certificate(&ctx, cert) == 1
            && SSL_CTX_use_PrivateKey(&ctx, key) == 1 && SSL_CTX_check_private_key(&ctx) == 1;
    });
    if (!server->is_valid())
        return fail(QStringLiteral("the TLS context could not be set up"));
    // At least one, since an empty pool would serve nobody. The library keeps a thread on a
    // connection for as long as it is open, so long polls and idle keep-alives count against this
    // number.
    const size_t threads = size_t(std::max(1, d->options.threads));
    server->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // The first answer on a connection goes out at once (the tracker also sets it on each accepted socket).
    server->set_tcp_nodelay(true);
    // stop() closes idle connections itself, so a long keep-alive does not hold up the end.
    server->set_keep_alive_timeout(std::max(1, d->options.keepAliveSeconds));
    // The library's default closes a connection after its fifth request.
    server->set_keep_alive_max_count(100000);
    server->set_read_timeout(std::max(1, d->options.readTimeoutSeconds));
    server->set_write_timeout(std::max(1, d->options.readTimeoutSeconds));
    // The library's default adds SO_REUSEPORT, which would let a second service share a busy port unnoticed.
    server->set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    Impl* impl = d.get();
    const auto handler = [impl](const httplib::Request& req, httplib::Response& res) { impl->handle(req, res); };
    // Refused at once, before the library waits for a body that does not come, and recorded and logged
    // like every other refusal.
    server->set_pre_routing_handler([impl](const httplib::Request& req, httplib::Response& res) {
        if (!lacksBodyLength(req))
            return httplib::Server::HandlerResponse::Unhandled;
        const QString why = QStringLiteral("%1 without Content-Length or a chunked body").arg(QString::fromStdString(req.method));
        // Handled tells the library that the response is complete, so it goes on to neither the
        // body nor the routes.
        impl->handle(req, res, ScriptedAnswer::error(400, 400, why).unenciphered());
        return httplib::Server::HandlerResponse::Handled;
    });
    // The library only sorts by method; which answer a path gets is decided in choose().
    server->Get(".*", handler);
    server->Post(".*", handler);
    server->Put(".*", handler);
    server->Patch(".*", handler);
    server->Delete(".*", handler);
    server->Options(".*", handler);

    // Port 0 lets the system choose. Binding happens here and not on the listener thread, so a
    // busy port is reported by start() itself.
    int port = d->options.port;
    if (port == 0) {
        port = server->bind_to_any_port(kHost);
        if (port <= 0)
            return fail(QStringLiteral("no free port on %1").arg(QLatin1String(kHost)));
    } else if (!server->bind_to_port(kHost, port)) {
        return fail(QStringLiteral("cannot listen on %1:%2").arg(QLatin1String(kHost)).arg(port));
    }
    // Set before the listener starts, so a handler that builds an address from baseUrl() finds the
    // real port.
    d->port = port;
    // Still true after an earlier stop(); left so, it would end every delay and poll at once.
    d->stopping = false;
    // The thread uses a plain pointer. d->server owns the object, and stop() joins the thread
    // before it lets go of it.
    httplib::SSLServer* raw = server.get();
    d->server = std::move(server);
    d->connections.start(d->options.readLimitMs);
    d->listener = std::thread([raw] { raw->listen_after_bind(); });
    // stop() only takes effect once the accept loop runs.
    while (!raw->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Has to come after the port is set, because the portal's address contains it.
    HomePaths::nameOwnPortal(*this);
    if (d->state)
        d->state->keep();
    return true;
}

// The order matters: first the flag, so waiting handlers give up, then the accept loop, then the
// open connections, so blocked reads end, and the join last. A handler must not call this, because
// the listener thread waits for the pool's threads and the join would wait for the caller itself.
void LocalService::stop()
{
    if (!d->server)
        return;
    {
        // The flag is atomic, yet set under the lock: otherwise a thread that has just tested it
        // and is about to sleep could miss the notification.
        std::lock_guard<std::mutex> lock(d->mutex);
        d->stopping = true;
    }
    d->changed.notify_all();
    d->server->stop();
    d->connections.closeAll();
    if (d->listener.joinable())
        d->listener.join();
    // A null server is what isRunning() reports and what lets start() build a new one.
    d->server.reset();
}

bool LocalService::isRunning() const { return d->server != nullptr; }
bool LocalService::isStopping() const { return d->stopping.load(); }
int LocalService::port() const { return d->port; }
QString LocalService::baseUrl() const { return d->baseUrl(); }
QString LocalService::caFile() const { return d->certs.caFile(); }
QByteArray LocalService::caPem() const { return d->certs.caPem(); }
QByteArray LocalService::publicKeyPem() const { return d->crypto.publicKeyPem(); }
QByteArray LocalService::publicKeyLine() const { return d->crypto.publicKeyLine(); }
const ServiceCrypto& LocalService::crypto() const { return d->crypto; }
SeedData& LocalService::data() { return d->data; }
StaticFiles& LocalService::files() { return d->files; }

// Replaces in place, so the entry keeps its position, which decides between equal scores in
// choose().
void LocalService::setHandler(const QString& method, const QString& path, Handler handler)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    for (HandlerEntry& e : d->handlers) {
        if (e.method == method && e.path == path) {
            e.handler = std::move(handler);
            return;
        }
    }
    d->handlers.push_back({method, path, std::move(handler)});
}

// Without its handler a path falls to a matching pattern, to the files or to the 404. An unknown
// pair changes nothing.
void LocalService::removeHandler(const QString& method, const QString& path)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->handlers.erase(std::remove_if(d->handlers.begin(), d->handlers.end(),
                                     [&](const HandlerEntry& e) { return e.method == method && e.path == path; }),
                      d->handlers.end());
}

// An empty rule switches the check off.
void LocalService::setRule(Rule rule)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->rule = std::move(rule);
}

// Several calls for one path queue up and answer one request each, in that order.
void LocalService::script(const QString& path, const ScriptedAnswer& answer)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->onceScripts[path].append(answer);
}

// Stays until cleared; a second call for the path replaces the first.
void LocalService::scriptPersistent(const QString& path, const ScriptedAnswer& answer)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->persistentScripts.insert(path, answer);
}

// "*" clears only the scripts kept under that key; the empty path clears everything.
void LocalService::clearScripts(const QString& path)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    if (path.isEmpty()) {
        d->onceScripts.clear();
        d->persistentScripts.clear();
    } else {
        d->onceScripts.remove(path);
        d->persistentScripts.remove(path);
    }
}

// Returns copies, so the caller can go through them while new requests come in. The path is
// compared literally, without patterns.
QList<RecordedRequest> LocalService::requests(const QString& path) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    if (path.isEmpty())
        return d->recorded;
    QList<RecordedRequest> out;
    for (const RecordedRequest& r : d->recorded) {
        if (r.path == path)
            out.append(r);
    }
    return out;
}

int LocalService::requestCount(const QString& path) const { return requests(path).size(); }

void LocalService::clearRequests()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->recorded.clear();
}

// `index` counts from 0 over the requests recorded since the last clearRequests(), so index 1
// waits for the second one to the path. One that has already arrived is returned at once; after
// the timeout the result is empty.
std::optional<RecordedRequest> LocalService::waitForRequest(const QString& path, int timeoutMs, int index) const
{
    std::unique_lock<std::mutex> lock(d->mutex);
    std::optional<RecordedRequest> found;
    d->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        int seen = 0;
        for (const RecordedRequest& r : d->recorded) {
            if (path.isEmpty() || r.path == path) {
                if (seen++ == index) {
                    found = r;
                    return true;
                }
            }
        }
        return false;
    });
    return found;
}

LocalService::ConnectionCounts LocalService::connectionCounts() const
{
    const ConnectionTracker::Counts c = d->connections.counts();
    ConnectionCounts out;
    out.accepted = c.accepted;
    out.fullHandshakes = c.fullHandshakes;
    out.resumedHandshakes = c.resumedHandshakes;
    out.cut = c.cut;
    return out;
}

void LocalService::resetConnectionCounts() { d->connections.resetCounts(); }

int LocalService::openConnections() const { return d->connections.openConnections(); }

OneTimeTokens& LocalService::captchaTokens() { return d->captchaTokens; }
QrCodes& LocalService::qrCodes() { return d->qrCodes; }

VerificationCodes& LocalService::codes() { return d->codes; }

// The line is kept even when no sink is set, so notices() can still show it later.
void LocalService::notice(const QString& line)
{
    LogSink current;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->notices.append(line);
        current = d->noticeSink;
    }
    if (current)
        current(line);
}

QStringList LocalService::notices() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->notices;
}

// Lines noticed before are not sent to the new sink again.
void LocalService::setNoticeSink(LogSink sink)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->noticeSink = std::move(sink);
}

void LocalService::setConsoleCommand(const QString& word, const QString& help, ConsoleCommand command)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->consoleCommands.insert(word, qMakePair(help, std::move(command)));
}

// "word  a b" calls the command with "a" and "b", as repeated spaces are skipped. A blank line
// gives an empty text, and an unknown word the list of commands, sorted by word because the map
// is.
QString LocalService::runConsoleLine(const QString& line)
{
    QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QString();
    const QString word = words.takeFirst();
    ConsoleCommand command;
    QStringList help;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        const auto found = d->consoleCommands.constFind(word);
        if (found != d->consoleCommands.constEnd())
            command = found->second;
        for (auto it = d->consoleCommands.constBegin(); it != d->consoleCommands.constEnd(); ++it)
            help << QStringLiteral("  %1 %2").arg(it.key(), it->first);
    }
    // Called without the lock, so a command may use the service's own methods.
    if (command)
        return command(words);
    return QStringLiteral("commands:\n") + help.join(QLatin1Char('\n'));
}

// An empty sink turns logging off. A line being logged at this moment may still reach the old
// sink, since log() works on a copy.
void LocalService::setLogSink(LogSink sink)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->sink = std::move(sink);
}
