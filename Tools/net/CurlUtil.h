#pragma once

#include "Tools/net/AnswerSink.h"
#include "Tools/net/FileBuffer.h"
#include "Tools/net/RequestContext.h"
#include "Tools/net/RequestSnapshot.h"
#include "Tools/net/TransferTimings.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <curl/curl.h>

#include <atomic>
#include <list>

class CurlLease;

// One exchange with the service over libcurl. The request object creates a worker on the GUI thread
// (which takes the session snapshot there) and runs exactly one transfer operation on a transfer thread
// (TransferThreads); the outcome comes back through exactly one signal, emitted on that thread before the
// operation returns. The worker never interprets an answer.
//
// Ownership: the option map belongs to the caller (read only here, handed back as the same pointer); the
// extra-header map of post() and the form-field map of sendFile() are deleted by the worker on every path.
//
// Answers are kept up to the installation setting "net/max_answer_bytes" (64 MiB by default): a larger
// one ends the exchange with requestFail(63) and a log line of its own; an answer that does not fit in
// memory ends it with requestFail(27). A header whose name or value holds CR, LF or NUL would go out as
// lines of its own: the exchange then fails at once with requestFail(43), nothing is sent, and the log
// names the header but never shows its value.
//
// Every transfer verifies the server's certificate and host name against the system's CAs plus the CA
// file named by the installation setting "service/ca_bundle". Time limits are 30 s overall and 20 s to
// connect (3 s for requestHeader); the installation settings "net/timeout_ms", "net/connect_timeout_ms"
// and "net/probe_timeout_ms" may lower them.
class CurlUtil : public QObject
{
    Q_OBJECT
public:
    explicit CurlUtil(const RequestSnapshot& snapshot = RequestSnapshot::capture(), QObject* parent = nullptr);
    ~CurlUtil() override;

    // JSON API call: common headers, "dkey" from option "dkey" (not sent when empty), then the caller's
    // extra headers (replacing common ones of the same name). Phase times are logged.
    void post(const RequestContext& ctx, QString url, QByteArray body, QVariantMap* option,
              QMap<QString, QString>* headers);
    // GET with the common headers. `url` is sent as it is except that characters which cannot stand in a
    // URL (space, non-ASCII, controls, "\"<>\\^`{|}") are percent-encoded as UTF-8; "%" and every
    // delimiter are kept. So the caller must build the query with encodeQuery()/escape() (each key and
    // value on its own), and a value holding "&", "=" or "%" cannot change the query.
    void get(const RequestContext& ctx, QString url, QVariantMap* option);
    // Exchange with a caller-chosen method; the body is sent up to its first zero byte. Not cancellable.
    // A method that is not a single HTTP token (a space, a line break) fails at once with requestFail(43).
    void request(QString method, const RequestContext& ctx, QString url, QByteArray body, QVariantMap* option);
    // Multipart upload: form keys "sendfile" (part "crashFile") and "file" (part "file") name files,
    // every other key is a text field. Base headers from option "headers"; "noTimeout" lifts the overall
    // limit. The header text of the result is always empty.
    void sendFile(const RequestContext& ctx, QString url, QMap<QString, QString>* formFields, QVariantMap* option);
    // Reachability probe (GET, body dropped): emits responseHeader with the libcurl result code (0 when
    // the server answered at all, -1 without a transfer handle) and returns it. Proxy only with an option map.
    int requestHeader(const RequestContext& ctx, QString url, QVariantMap* option);
    // HEAD probe: true when the transfer succeeded with a status from 200 to 399.
    static bool probeUrl(QString url, int timeoutSeconds);

    // Any thread. A cancelled post, get or sendFile ends within about a second with requestFail(42).
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void resetCancel();

    // One query key or value, percent-encoded as UTF-8 (only A-Z a-z 0-9 - . _ ~ stay).
    static QString escape(const QString& text);
    // "k1=v1&k2=v2" from pairs, each key and value escaped on its own.
    static QString encodeQuery(const QList<QPair<QString, QString>>& items);
    // What get() does to its URL.
    static QString encodeUrl(const QString& url);

    // The common headers of an API request for this worker's snapshot.
    QMap<QString, QString> buildHeaders(const QString& traceId, const QString& account) const;
    // Appends one "Name: value" line per entry to *list, logs them (secrets masked) and sets *list as the
    // transfer's header list. The caller frees the list after the transfer.
    static void applyHeaders(CURL* curl, curl_slist** list, const QMap<QString, QString>& headers);
    // False, with an ERROR log line naming the first offending header (never its value), when a header
    // name or value holds CR, LF or NUL.
    static bool headersSafe(const QMap<QString, QString>& headers);
    // Option "_proxy_" when set, otherwise the application proxy when switched on; nothing else.
    void applyProxy(CURL* curl, QVariantMap* option) const;
    static TransferTimings readTimings(CURL* curl);
    static void logTimings(CURL* curl, const QString& uuid);

    // Reads a whole file; an empty fileName means the file's own name. Empty buffer when unreadable.
    static FileBuffer readFileToBuffer(const QString& path, const QString& fileName);
    static void releaseBuffer(FileBuffer* buffer);

    const RequestSnapshot& snapshot() const { return m_snapshot; }

signals:
    // Every completed exchange, whatever its HTTP status: status, body, context, option, header text.
    void response(int status, QByteArray body, RequestContext tag, QMap<QString, QVariant>* option, QString respHeaders);
    // libcurl result code (2 without a transfer handle), empty body, context, option, header text so far.
    void requestFail(int code, QByteArray body, RequestContext tag, QMap<QString, QVariant>* option, QString respHeaders);
    void responseHeader(RequestContext ctx, int status, QMap<QString, QVariant>* option);
    void uploadProgress(qlonglong bytesSent, qlonglong totalBytes);

private:
    enum class Kind { Post, Get, Request };
    void transfer(Kind kind, const QString& method, const RequestContext& ctx, const QString& url,
                  const QByteArray& body, QVariantMap* option, QMap<QString, QString>* headers);
    // The method and body of a transfer of `kind` (`method` only for Kind::Request).
    static void applyMethod(CURL* curl, Kind kind, const QByteArray& method, const QByteArray& body);
    // The form of an upload: a file part for "file" and "sendfile" (as "crashFile"), read into `buffers`,
    // which must live until the transfer ends; a text part for every other field.
    static void addFormParts(curl_mime* form, const QMap<QString, QString>& fields, std::list<FileBuffer>& buffers);
    // Runs the transfer and announces its outcome (response or requestFail); the connection goes back to
    // the pool before. `headerText` may be null (uploads keep no header text).
    void performAndAnnounce(CurlLease& curl, bool logTimes, const QString& uuid, const AnswerSink& answer,
                            const AnswerSink* headerText, const RequestContext& ctx, QVariantMap* option);
    // Certificate checks, answer sink (and its limit), keep-alive, limits (0 ms: no overall limit), no
    // signals, and the progress callback (cancel, upload progress) when `progress` is set.
    void applyTransferSettings(CURL* curl, AnswerSink* body, long totalMs, bool progress);
    // Appends to the AnswerSink given as `sink`: the body, and the header text where it is collected.
    // Refuses (returns 0) past the sink's limit or when memory runs out; never throws.
    static size_t writeCallback(char* data, size_t size, size_t count, void* sink);
    // The failure code of a transfer that ended with `code`: the sinks' own reason when one refused the
    // answer (logged here), otherwise `code`. `headers` may be null (uploads keep no header text).
    static int failureCode(CURLcode code, const AnswerSink& body, const AnswerSink* headers);
    // Names the application proxy settings of this worker's snapshot (empty when off), so that the pool
    // sees a change of them.
    QByteArray proxyKey() const;
    // Names the proxy this transfer goes through (its option "_proxy_", else the application proxy; empty
    // when direct), so that the pool lends it a handle of the same route.
    QByteArray routeKey(const QVariantMap* option) const;
    static int progressCallback(void* worker, curl_off_t downloadTotal, curl_off_t downloadNow,
                                curl_off_t uploadTotal, curl_off_t uploadNow);

    const RequestSnapshot m_snapshot;
    std::atomic<bool> cancelFlag{false};
    // The upload figures last reported (transfer thread only).
    curl_off_t m_reportedUploadNow = -1;
    curl_off_t m_reportedUploadTotal = -1;
};
