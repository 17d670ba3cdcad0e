/*
 * Runs HTTP exchanges over libcurl on handles borrowed from the shared pool and hands the outcome
 * back by signal, or as a plain result from probeUrl. The calls post, get and request meet in
 * transfer, which borrows a handle, builds and checks the headers, sets method, limits and proxy,
 * and leaves the rest to performAndAnnounce. Body and header text gather in two sinks on
 * transfer's stack, which libcurl writes to while the transfer runs. The cancel flag is shared
 * between threads: cancel sets it and the progress callback reads it in mid-transfer.
 */
#include "Tools/net/CurlUtil.h"

#include "InstallationSettings.h"
#include "QsLog/Logger.h"
#include "Tools/net/CurlHandles.h"
#include "Tools/net/CurlLease.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/TlsTrust.h"
#include "Tools/net/TransferLimits.h"

#include <memory>

namespace {
const char* const kJsonContentType = "Content-Type: application/json";

// Claiming the full byte count tells libcurl that the data was taken; a smaller number would end
// the transfer with a write error. With no write function set, libcurl would print the body to
// standard output.
size_t discardCallback(char*, size_t size, size_t count, void*) { return size * count; }

// Characters that may not stand in a URL as they are. "%" and the delimiters are not among them, so an
// already encoded URL passes unchanged.
bool mustEncode(unsigned char c)
{
    // Covers the controls, the space, DEL (0x7F) and the bytes of multi-byte UTF-8 characters,
    // which are 0x80 or higher: "é" is C3 A9, so both of its bytes are encoded.
    if (c <= 0x20 || c >= 0x7F)
        return true;
    switch (c) {
    case '"': case '<': case '>': case '\\': case '^': case '`': case '{': case '|': case '}':
        return true;
    default:
        return false;
    }
}
// An HTTP method: letters, digits and the few marks a token allows; no space, no control character.
bool isMethodToken(const QString& method)
{
    // The loop below would accept an empty text without looking at anything.
    if (method.isEmpty())
        return false;
    for (const QChar c : method) {
        const ushort u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')
            || QByteArrayLiteral("!#$%&'*+-.^_`|~").contains(char(u));
        // The upper bound is needed because char(u) keeps the low byte alone: U+0121 becomes 0x21,
        // which is "!" and stands in the list of marks.
        if (!ok || u > 0x7E)
            return false;
    }
    return true;
}
}  // namespace

CurlUtil::CurlUtil(const RequestSnapshot& snapshot, QObject* parent)
    : QObject(parent)
    , m_snapshot(snapshot)
{
    // The result signals cross to the GUI thread queued, with the context and the option pointer. Once:
    // every request makes a worker.
    static const bool registered = [] {
        RequestContext::registerMetaType();
        // A queued connection finds an argument's type by the name it is spelled with. The signals
        // write this pointer as QMap<QString, QVariant>*, other code may write QVariantMap*, so
        // both names are registered.
        qRegisterMetaType<QVariantMap*>("QVariantMap*");
        qRegisterMetaType<QVariantMap*>("QMap<QString,QVariant>*");
        return true;
    }();
    Q_UNUSED(registered);
}

CurlUtil::~CurlUtil() = default;

// Sets a flag and returns at once; the transfer stops when libcurl next calls progressCallback.
// The flag stays set until resetCancel, so a post or get started on this worker in between is
// aborted too.
void CurlUtil::cancel() { cancelFlag.store(true, std::memory_order_seq_cst); }

void CurlUtil::resetCancel() { cancelFlag.store(false, std::memory_order_seq_cst); }

QString CurlUtil::escape(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // The length is passed, so a zero byte inside the text becomes %00 instead of ending it. The
    // result is libcurl's own allocation: it is copied first and then returned through curl_free.
    char* escaped = curl_easy_escape(nullptr, utf8.constData(), utf8.size());
    if (!escaped)
        return QString();
    const QString result = QString::fromLatin1(escaped);
    curl_free(escaped);
    return result;
}

QString CurlUtil::encodeQuery(const QList<QPair<QString, QString>>& items)
{
    // Escaping comes before joining, so a bare "&" or "=" in the result is a separator. The pairs
    // (a, "x&y") and (b, "1 2") give "a=x%26y&b=1%202"; an empty list gives an empty string.
    QStringList parts;
    parts.reserve(items.size());
    for (const auto& item : items)
        parts << escape(item.first) + QLatin1Char('=') + escape(item.second);
    return parts.join(QLatin1Char('&'));
}

QString CurlUtil::encodeUrl(const QString& url)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = url.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    for (const char ch : utf8) {
        // Plain char may be signed: without the cast the byte 0xC3 would be negative, pass for a
        // control character and index the table out of range.
        const auto c = static_cast<unsigned char>(ch);
        if (mustEncode(c)) {
            out += '%';
            // High half first, then the low half: 0xC3 gives index 12, "C", and index 3, "3", so
            // "é" ends up as %C3%A9.
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        } else {
            out += ch;
        }
    }
    return QString::fromLatin1(out);
}

void CurlUtil::post(const RequestContext& ctx, QString url, QByteArray body, QVariantMap* option,
                    QMap<QString, QString>* headers)
{
    transfer(Kind::Post, QString(), ctx, url, body, option, headers);
}

void CurlUtil::get(const RequestContext& ctx, QString url, QVariantMap* option)
{
    transfer(Kind::Get, QString(), ctx, url, QByteArray(), option, nullptr);
}

void CurlUtil::request(QString method, const RequestContext& ctx, QString url, QByteArray body, QVariantMap* option)
{
    transfer(Kind::Request, method, ctx, url, body, option, nullptr);
}

void CurlUtil::transfer(Kind kind, const QString& method, const RequestContext& ctx, const QString& url,
                        const QByteArray& body, QVariantMap* option, QMap<QString, QString>* headers)
{
    // Takes the map over before anything can fail, so the early returns below free it as well.
    const std::unique_ptr<QMap<QString, QString>> extraHeaders(headers);
    const QString uuid = option ? option->value(RequestOption::TraceId).toString() : QString();
    const QString account = option ? option->value(RequestOption::Account).toString() : QString();
    const qint64 limit = InstallationSettings::instance()->maxAnswerBytes();
    // Body and header text are limited separately, each to the full number of bytes.
    AnswerSink answer(limit);
    AnswerSink headerText(limit);

    // The same bytes choose the pooled handle and later become the request URL. Post and request
    // URLs go out unencoded, so their callers must pass them ready for use.
    const QByteArray target = (kind == Kind::Get ? encodeUrl(url) : url).toUtf8();
    CurlLease curl = CurlShare::instance()->acquire(target, proxyKey(), routeKey(option));
    // Code 2 has the value of CURLE_FAILED_INIT, so receivers can treat it like libcurl's own
    // codes.
    if (!curl) {
        emit requestFail(2, QByteArray(), ctx, option, QString());
        return;
    }

    QMap<QString, QString> map = buildHeaders(uuid, account);
    if (kind == Kind::Post) {
        // Inserted between the common and the extra headers, because a later insert replaces an
        // earlier one: a caller's own "dkey" wins over the option. Map keys are case-sensitive, so
        // a replacement must be spelled exactly like the header it replaces.
        map.insert(QStringLiteral("dkey"), option ? option->value(RequestOption::WrappedKey).toString() : QString());
        if (extraHeaders) {
            for (auto it = extraHeaders->cbegin(); it != extraHeaders->cend(); ++it)
                map.insert(it.key(), it.value());
        }
    }
    // The method goes out as the request line's first word: anything but a token would change the request.
    if (kind == Kind::Request && !isMethodToken(method)) {
        APP_LOG(LOG_ERROR, QStringLiteral("http method refused: not a single word, request not sent"));
        emit requestFail(int(CURLE_BAD_FUNCTION_ARGUMENT), QByteArray(), ctx, option, QString());
        return;
    }
    // Checked after merging, so the caller's extra headers are covered, and before applyHeaders
    // turns the entries into lines.
    if (!headersSafe(map)) {
        emit requestFail(int(CURLE_BAD_FUNCTION_ARGUMENT), QByteArray(), ctx, option, QString());
        return;
    }
    curl_slist* rawList = nullptr;
    applyHeaders(curl.get(), &rawList, map);
    // libcurl keeps the pointer to the list and does not copy it, so the owner has to live until
    // performAndAnnounce has returned.
    const CurlSlistPtr headerList(rawList);

    curl_easy_setopt(curl.get(), CURLOPT_URL, target.constData());
    applyMethod(curl.get(), kind, method.toUtf8(), body);
    applyTransferSettings(curl.get(), &answer, TransferLimits::totalMs(), kind != Kind::Request);
    // Header lines arrive through the same callback but in a sink of their own; a refusal by
    // either sink ends the transfer.
    curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, &CurlUtil::writeCallback);
    curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &headerText);
    applyProxy(curl.get(), option);
    performAndAnnounce(curl, kind == Kind::Post, uuid, answer, &headerText, ctx, option);
}

void CurlUtil::applyMethod(CURL* curl, Kind kind, const QByteArray& method, const QByteArray& body)
{
    switch (kind) {
    case Kind::Post:
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl reads the body from this buffer during the transfer without copying it, so the
        // caller's array must stay alive and unchanged until then. The explicit size sends zero
        // bytes inside the body along with the rest.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
        break;
    case Kind::Get:
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        break;
    // Setting the post fields makes libcurl treat the exchange as a POST; the custom method then
    // replaces just the word in the request line, such as "PUT".
    case Kind::Request:
        // libcurl copies the method text.
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.constData());
        // No length: the body goes up to its first zero byte.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
        break;
    }
}

void CurlUtil::performAndAnnounce(CurlLease& curl, bool logTimes, const QString& uuid, const AnswerSink& answer,
                                  const AnswerSink* headerText, const RequestContext& ctx, QVariantMap* option)
{
    const CURLcode code = curl.perform();
    // Timings and status are read from the handle, so both come before release gives it up.
    if (logTimes)
        logTimings(curl.get(), uuid);
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    // Back to the pool before the outcome is announced, so that the next request finds the connection free.
    curl.release();
    const QString headers = headerText ? QString::fromUtf8(headerText->data()) : QString();
    if (code != CURLE_OK) {
        const int failure = failureCode(code, answer, headerText);
        APP_LOG(LOG_ERROR, QStringLiteral("curl request %1 error").arg(failure));
        emit requestFail(failure, QByteArray(), ctx, option, headers);
        return;
    }
    emit response(int(status), answer.data(), ctx, option, headers);
}

// When a sink refuses data, libcurl reports a general write error (23), which hides the cause, so
// the sinks are asked first: a body over its limit turns 23 into 63. The limit is tested before
// memory, so 63 wins if both apply.
int CurlUtil::failureCode(CURLcode code, const AnswerSink& body, const AnswerSink* headers)
{
    // libcurl refuses an answer whose announced length is over the limit before any of it arrives.
    if (body.overLimit() || (headers && headers->overLimit()) || code == CURLE_FILESIZE_EXCEEDED) {
        // The body's limit serves for the headers too, since transfer builds both sinks with the
        // same number.
        APP_LOG(LOG_ERROR, QStringLiteral("answer larger than %1 bytes, transfer stopped").arg(body.limit()));
        return int(CURLE_FILESIZE_EXCEEDED);
    }
    if (body.outOfMemory() || (headers && headers->outOfMemory())) {
        APP_LOG(LOG_ERROR, QStringLiteral("answer does not fit in memory, transfer stopped"));
        return int(CURLE_OUT_OF_MEMORY);
    }
    return int(code);
}

void CurlUtil::applyTransferSettings(CURL* curl, AnswerSink* body, long totalMs, bool progress)
{
    TlsTrust::apply(curl);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlUtil::writeCallback);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, body);
    // Stops an answer early when its length is announced; one that comes without a length, such as
    // a chunked answer, is stopped by the sink at the same limit.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(body->limit()));
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPIDLE, 120L);
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPINTVL, 20L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, totalMs);
    // Keeps libcurl from using signals for its timeouts, which does not work with transfers on
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, TransferLimits::connectMs());
    if (progress) {
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CurlUtil::progressCallback);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        // Progress reporting is off by default in libcurl. Without this line the callback would
        // not run and the cancel flag would go unread.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    }
}

// What is emitted and returned is a libcurl code, not an HTTP status: an answer of 404 still gives
// 0, and a timeout gives 28.
int CurlUtil::requestHeader(const RequestContext& ctx, QString url, QVariantMap* option)
{
    const QByteArray target = url.toUtf8();
    CurlLease curl = CurlShare::instance()->acquire(target, proxyKey(), routeKey(option));
    if (!curl) {
        emit responseHeader(ctx, -1, option);
        return -1;
    }
    const CurlSlistPtr headerList(curl_slist_append(nullptr, kJsonContentType));
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(curl.get(), CURLOPT_URL, target.constData());
    TlsTrust::apply(curl.get());
    // Connecting and the whole exchange share one limit, so a slow connect can use up all of the
    // time.
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, TransferLimits::probeMs());
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT_MS, TransferLimits::probeMs());
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &discardCallback);
    if (option)
        applyProxy(curl.get(), option);
    const int code = int(curl.perform());
    curl.release();
    emit responseHeader(ctx, code, option);
    return code;
}

bool CurlUtil::probeUrl(QString url, int timeoutSeconds)
{
    const QByteArray target = url.toUtf8();
    // No proxy here: the pool's proxy state is left as it is.
    CurlLease curl = CurlShare::instance()->acquire(target);
    if (!curl)
        return false;
    const CurlSlistPtr headerList(curl_slist_append(nullptr, kJsonContentType));
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(curl.get(), CURLOPT_URL, target.constData());
    TlsTrust::apply(curl.get());
    // Blocks the calling thread for up to this many seconds. To libcurl 0 means no overall limit,
    // so callers should pass a positive number.
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, long(timeoutSeconds));
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, long(timeoutSeconds));
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_NOBODY, 1L);
    if (curl.perform() != CURLE_OK)
        return false;
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    // A redirect such as 302 counts as reachable; 404 and 500 do not.
    return status >= 200 && status <= 399;
}

size_t CurlUtil::writeCallback(char* data, size_t size, size_t count, void* sink)
{
    return AnswerSink::write(data, size, count, sink);
}

int CurlUtil::progressCallback(void* worker, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploadNow)
{
    auto* self = static_cast<CurlUtil*>(worker);
    if (!self)
        return 0;
    // A non-zero return makes libcurl abort with CURLE_ABORTED_BY_CALLBACK (42), which then
    // arrives through requestFail.
    if (self->cancelFlag.load(std::memory_order_seq_cst))
        return 1;
    // libcurl calls back many times per transfer with the same figures; each signal crosses to the owner's
    // thread, so only a change is reported.
    if (uploadTotal > 0 && (uploadNow != self->m_reportedUploadNow || uploadTotal != self->m_reportedUploadTotal)) {
        // Both figures start at -1, so the first report, say 0 of 1000 bytes, counts as a change
        // and is sent. A transfer without an upload has a total of 0 and emits nothing.
        self->m_reportedUploadNow = uploadNow;
        self->m_reportedUploadTotal = uploadTotal;
        emit self->uploadProgress(qlonglong(uploadNow), qlonglong(uploadTotal));
    }
    return 0;
}
