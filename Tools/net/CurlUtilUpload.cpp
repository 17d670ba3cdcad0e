/*
 * Uploads files as one multipart form, on the calling thread. sendFile leases a handle, sets
 * headers, form, limits and proxy on it, and performAndAnnounce then runs the transfer.
 * addFormParts loads each file whole into a FileBuffer and gives libcurl a BufferCursor on it,
 * which readBuffer and seekBuffer move along. Since libcurl holds pointers into the buffers and
 * the header list, both have to stay until the transfer is over.
 */
#include "Tools/net/CurlUtil.h"

#include "InstallationSettings.h"
#include "QsLog/Logger.h"
#include "Tools/net/CurlHandles.h"
#include "Tools/net/CurlLease.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/TransferLimits.h"
#include "Tools/util/Utils.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <list>
#include <memory>

namespace {
// Read position in one file buffer: the form reads the bytes straight from the buffer, without a copy.
struct BufferCursor
{
    const FileBuffer* buffer = nullptr;
    qint64 position = 0;
};

// Hands libcurl the next piece: with 100000 bytes and room for 65536, the calls return 65536, then
// 34464, then 0 for the end.
size_t readBuffer(char* out, size_t size, size_t count, void* arg)
{
    auto* cursor = static_cast<BufferCursor*>(arg);
    const qint64 left = cursor->buffer->data.size() - cursor->position;
    const qint64 n = qMin<qint64>(left, qint64(size * count));
    std::memcpy(out, cursor->buffer->data.constData() + cursor->position, size_t(n));
    cursor->position += n;
    return size_t(n);
}

// libcurl rewinds through this when it has to send the body again, for instance after a redirect.
// The end itself is a valid target; a target outside the buffer fails and leaves the position as
// it was.
int seekBuffer(void* arg, curl_off_t offset, int origin)
{
    auto* cursor = static_cast<BufferCursor*>(arg);
    const qint64 base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? cursor->position : cursor->buffer->data.size();
    const qint64 target = base + qint64(offset);
    if (target < 0 || target > cursor->buffer->data.size())
        return CURL_SEEKFUNC_FAIL;
    cursor->position = target;
    return CURL_SEEKFUNC_OK;
}

// Runs when the form is freed. The buffer belongs to sendFile's list and is not touched.
void freeCursor(void* arg) { delete static_cast<BufferCursor*>(arg); }

// Option "headers": a QMap<QString,QString>, or a QVariantMap of texts.
QMap<QString, QString> baseUploadHeaders(const QVariantMap* option)
{
    QMap<QString, QString> headers;
    if (!option)
        return headers;
    const QVariant value = option->value(RequestOption::Headers);
    // The type check keeps a QVariantMap out of this branch whatever canConvert says; its values
    // are turned into text one by one below.
    if (value.canConvert<QMap<QString, QString>>() && value.userType() != QMetaType::QVariantMap)
        return value.value<QMap<QString, QString>>();
    const QVariantMap map = value.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        headers.insert(it.key(), it.value().toString());
    return headers;
}
}  // namespace

void CurlUtil::addFormParts(curl_mime* form, const QMap<QString, QString>& fields, std::list<FileBuffer>& buffers)
{
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        // The key picks the kind of part: "sendfile" and "file" hold a path whose content is sent,
        // as "crashFile" and "file"; the value of another key is sent as text.
        const bool crashFile = it.key() == QLatin1String("sendfile");
        if (!crashFile && it.key() != QLatin1String("file")) {
            curl_mimepart* part = curl_mime_addpart(form);
            const QByteArray value = it.value().toUtf8();
            curl_mime_name(part, it.key().toUtf8().constData());
            // libcurl copies this data, unlike the file parts' bytes, so `value` may go at the end
            // of the round.
            curl_mime_data(part, value.constData(), size_t(value.size()));
            continue;
        }
        FileBuffer buffer = readFileToBuffer(it.value(), QString());
        // A file that is missing or empty drops out of the form; the other parts are still sent.
        if (buffer.data.isEmpty() || buffer.size == 0) {
            APP_LOG(LOG_ERROR, QStringLiteral("CurlUtil::sendFile Failed to read file content:%1").arg(it.value()));
            continue;
        }
        // A std::list keeps its elements in place as it grows. In a vector the next file could
        // move this one and leave its cursor dangling.
        buffers.push_back(std::move(buffer));
        const FileBuffer& kept = buffers.back();
        curl_mimepart* part = curl_mime_addpart(form);
        curl_mime_name(part, crashFile ? "crashFile" : "file");
        curl_mime_filename(part, kept.fileName.constData());
        // Crash dumps and log archives: opaque bytes to the service.
        curl_mime_type(part, "application/octet-stream");
        // The part now owns the cursor and frees it through freeCursor. The size given ahead lets
        // libcurl announce the body's length.
        curl_mime_data_cb(part, curl_off_t(kept.size), &readBuffer, &seekBuffer, &freeCursor, new BufferCursor{&kept, 0});
    }
}

void CurlUtil::sendFile(const RequestContext& ctx, QString url, QMap<QString, QString>* formFields,
                        QVariantMap* option)
{
    // Takes over formFields, so the early returns free it too; `option` is not freed here.
    const std::unique_ptr<QMap<QString, QString>> fields(formFields);
    const QString uuid = option ? option->value(RequestOption::TraceId).toString() : QString();
    AnswerSink answer(InstallationSettings::instance()->maxAnswerBytes());

    const QByteArray target = url.toUtf8();
    CurlLease curl = CurlShare::instance()->acquire(target, proxyKey(), routeKey(option));
    if (!curl) {
        emit requestFail(2, QByteArray(), ctx, option, QString());
        return;
    }

    QMap<QString, QString> headers = baseUploadHeaders(option);
    // An empty "Expect" stops libcurl's 100-continue handshake: the body follows the headers at once.
    headers.insert(QStringLiteral("Expect"), QString());
    // Set after the option's headers, so these values replace a header of the same spelling that
    // the option brought.
    headers.insert(QStringLiteral("traceId"), uuid);
    headers.insert(QStringLiteral("from"), QStringLiteral("PC_WIN"));
    headers.insert(QStringLiteral("Origin"), m_snapshot.webOrigin);
    headers.insert(QStringLiteral("version"), m_snapshot.clientVersion);
    headers.insert(QStringLiteral("OSVersion"), Utils::kernelVersionText());
    headers.insert(QStringLiteral("OSModel"), Utils::windowsVersionText());
    if (!headersSafe(headers)) {
        emit requestFail(int(CURLE_BAD_FUNCTION_ARGUMENT), QByteArray(), ctx, option, QString());
        return;
    }
    curl_slist* rawList = nullptr;
    applyHeaders(curl.get(), &rawList, headers);
    // libcurl keeps the list by pointer, so its owner has to live past performAndAnnounce.
    const CurlSlistPtr headerList(rawList);

    curl_easy_setopt(curl.get(), CURLOPT_URL, target.constData());
    curl_easy_setopt(curl.get(), CURLOPT_HEADER, 0L);

    // The buffers are read before the form is built and live until the transfer has ended.
    std::list<FileBuffer> buffers;
    // Declared after the lease and the buffers, so the form is freed before either of them.
    const CurlMimePtr form(curl_mime_init(curl.get()));
    if (fields)
        addFormParts(form.get(), *fields, buffers);
    curl_easy_setopt(curl.get(), CURLOPT_MIMEPOST, form.get());

    // The key's presence decides, not its value; 0 then stands in for the total time limit.
    const bool unlimited = option && option->contains(RequestOption::NoTimeout);
    applyTransferSettings(curl.get(), &answer, unlimited ? 0L : TransferLimits::totalMs(), true);
    applyProxy(curl.get(), option);
    performAndAnnounce(curl, true, uuid, answer, nullptr, ctx, option);
    // The form still points at these structs, but freeing it deletes the cursors without reading
    // the data.
    for (FileBuffer& buffer : buffers)
        releaseBuffer(&buffer);
}

// Reads the whole file into memory. A file that cannot be opened gives an empty buffer, which
// addFormParts skips. Without a fileName the path's last part is used: "C:/logs/a.zip" gives
// "a.zip".
FileBuffer CurlUtil::readFileToBuffer(const QString& path, const QString& fileName)
{
    FileBuffer buffer;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        APP_LOG(LOG_ERROR, QStringLiteral("CurlUtil::readFileToBuffer Cannot open file: %1").arg(path));
        return buffer;
    }
    buffer.data = file.readAll();
    buffer.size = buffer.data.size();
    buffer.fileName = (fileName.isEmpty() ? QFileInfo(path).fileName() : fileName).toUtf8();
    return buffer;
}

void CurlUtil::releaseBuffer(FileBuffer* buffer)
{
    if (!buffer || buffer->data.isEmpty())
        return;
    buffer->data = QByteArray();
    buffer->size = 0;
}
