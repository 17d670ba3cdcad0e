#pragma once

#include "Tools/net/RequestContext.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <memory>

class CurlUtil;
struct RequestSnapshot;

// The client's way to the service's HTTP API. Each owner keeps one (itself as parent), connects
// `response` and `requestFail` to its slot handleHttpResponse(int, QByteArray, QString, QVariantMap) and
// tells its requests apart by tag. Every request runs one transfer on one of the long-lived transfer
// threads (TransferThreads; uploads and transfers without a time limit on a thread of their own), which
// also enciphers the body, deciphers the answer and writes the request's log lines. The answer comes back
// on the thread of the request object (the GUI thread for pages), judged by the service's rules (401 logs
// out, 402 is the anti-fraud block, 403/404 a service failure, a transfer failure a connection failure).
//
// The option map, the extra-header map and the form-field map are created by the caller with `new` and
// belong to the request from the call on. The option map's switches are named in RequestOptions.h
// (RequestOption::...), where RequestOptions builds the map: no loading indicator, no log lines, which
// failures reach the owner, which toasts are left out, a masked answer in the log, and what the transfer
// worker reads (account, proxy, headers, no time limit). The request adds the address, the start time,
// the trace id (32 hex digits) and for POST the body's keys; a copy of the whole map comes back with the
// answer, which a page reads as an HttpAnswer.
class HttpRequrest : public QObject
{
    Q_OBJECT
public:
    using Headers = QMap<QString, QString>;

    explicit HttpRequrest(QObject* parent = nullptr);
    // Cancels what this object has in flight and waits for it (about a second at most); those answers are
    // not delivered.
    ~HttpRequrest() override;

    // The body is sent as indented JSON.
    void post(const QString& url, const QJsonObject& body, const QString& tag, bool noLoading = false,
              QVariantMap* option = nullptr, Headers* headers = nullptr);
    void post(const QString& url, const QByteArray& body, const QString& tag, bool noLoading = false,
              QVariantMap* option = nullptr, Headers* headers = nullptr);
    void post(const QString& url, const QJsonObject& body, const QString& tag, QVariantMap* option);
    void post(const QString& url, const QByteArray& body, const QString& tag, QVariantMap* option);
    void post(const QString& url, const QJsonObject& body, const RequestContext& ctx, bool noLoading,
              QVariantMap* option, Headers* headers = nullptr);
    void post(const QString& url, const QJsonObject& body, const RequestContext& ctx, QVariantMap* option);
    void post(const QString& url, const QByteArray& body, const RequestContext& ctx, QVariantMap* option);

    // Parameters go into the query in key order, each key and value percent-encoded.
    void get(const QString& url, const QJsonObject& params, const QString& tag, bool noLoading = false,
             QVariantMap* option = nullptr);
    void get(const QString& url, const QJsonObject& params, const QString& tag, QVariantMap* option);
    void get(const QString& url, const QJsonObject& params, const RequestContext& ctx, QVariantMap* option);

    // Multipart upload: "sendfile" and "file" name files, other keys are text fields. Not enciphered.
    void sendFile(const QString& tag, const QString& url, Headers* formFields, QVariantMap* option);
    void startSendFile(const RequestContext& ctx, const QString& url, Headers* formFields, QVariantMap* option);

    // Reachability probe; the libcurl result code comes back as responseHeader.
    void requestHeader(const QString& url, QVariantMap* option);

    // Every request in flight under that context, or with that module and tag, ends silently.
    void cancel(const RequestContext& ctx);
    void cancel(const QString& module, const QString& tag);

    // Requests of this object then use this copy of the session instead of taking one from the session
    // each time, so that an object on a worker thread never reads the GUI thread's state.
    void setSnapshot(const RequestSnapshot& snapshot);

    // Requests started and not yet answered.
    int pendingCount() const { return int(m_inFlight.size()); }

    // The query text of a GET: "k=v&..." in key order; booleans as 1/0, numbers in 'g' form, strings as
    // they are, anything else empty; every key and value percent-encoded.
    static QString buildQuery(const QJsonObject& params);

signals:
    void response(int code, QByteArray body, QString tag, QVariantMap option);
    void requestFail(int code, QByteArray body, QString tag, QVariantMap option);
    void responseHeader(int status);
    void uploadProgress(qlonglong bytesSent, qlonglong totalBytes);

private slots:
    void coreUploadProgress(qlonglong bytesSent, qlonglong totalBytes);

private:
    // What a transfer thread learnt of one request: filled there, read here once the transfer has ended.
    struct Outcome
    {
        enum class Kind { Answer, Failure, Probe };
        Kind kind = Kind::Failure;
        int code = 2;       // HTTP status, libcurl's result code, or the probe's result
        QByteArray body;    // deciphered
        QString logged;     // the answer as the log shows it
    };
    // Shared by a request in flight and its transfer thread.
    struct Ticket
    {
        std::atomic<bool> abandoned{false};  // the request object is going: no answer, no log lines
        std::promise<void> done;             // set when the transfer thread is through with the request
    };
    using Transfer = std::function<void(CurlUtil*)>;
    // A request in flight, under its own key: requests that share a caller's context stay apart.
    struct InFlight
    {
        RequestContext ctx;
        QVariantMap* option = nullptr;
        std::unique_ptr<CurlUtil> worker;
        std::shared_ptr<Ticket> ticket;
        std::shared_future<void> done;
        InFlight();
        InFlight(InFlight&&) noexcept;
        ~InFlight();
    };
    using Key = quint64;
    enum class Lane { Short, Long };

    void startPost(const QString& url, const QByteArray& body, const RequestContext& ctx, bool noLoading,
                   QVariantMap* option, Headers* headers);
    void startGet(const QString& url, const QJsonObject& params, const RequestContext& ctx, bool noLoading,
                  QVariantMap* option);
    // "_url_", "_start_time", "_uuid_" and the loading indicator; returns the option map (made when null).
    QVariantMap* prepare(const QString& url, QVariantMap* option, bool noLoading);
    // Runs `transfer` on a transfer thread, then there the answer's deciphering and log lines; the outcome
    // comes back to this object's thread.
    void launch(const RequestContext& ctx, QVariantMap* option, const RequestSnapshot& snapshot, Lane lane,
                Transfer transfer);

    // On the transfer thread: the answer deciphered, and its log lines.
    static void digest(Outcome& outcome, const QVariantMap& option, bool log);
    static QByteArray decryptBody(const QByteArray& data, const QVariantMap& option);

    // The "use time" log line, unless the request asked for no URL lines.
    static void logUseTime(const QVariantMap& opt);
    void onOutcome(Key key, const Outcome& outcome);
    void onCurlResponse(Key key, const QVariantMap& opt, const Outcome& outcome);
    void onCurlFail(Key key, const QVariantMap& opt, const Outcome& outcome);
    void onCurlResponseHeader(Key key, int status);
    // Hides the loading indicator, frees the option map and the worker.
    void finish(Key key, bool hideLoading);

    // The re-login box after a 401 (with the fixed text when the service sends no "msg") or a 402.
    static void showSessionEndedDialog(const QByteArray& body, bool withFallback);
    static bool sessionActive();
    static bool toastsAllowed(const QVariantMap& option);
    static void showToast(const QString& text);
    static QString redactedBody(const QByteArray& body);
    // The answer as it goes to the log: masked whole under "_log_mask_answer_", else with secrets masked.
    static QString loggedAnswer(const QByteArray& body, const QVariantMap& option);
    RequestSnapshot snapshot() const;

    std::map<Key, InFlight> m_inFlight;
    Key m_nextKey = 0;
    std::unique_ptr<RequestSnapshot> m_fixedSnapshot;
};
