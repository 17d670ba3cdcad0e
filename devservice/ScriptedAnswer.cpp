/*
 * Builds the description of an answer; nothing is sent from here. A static function chooses the
 * kind and the starting values, most of them through status() or stream(), and the other methods
 * return a changed copy. Calls can therefore be chained, and an answer already queued or shared
 * stays as it was.
 */
#include "ScriptedAnswer.h"

#include "ServiceCrypto.h"

#include <QJsonArray>
#include <QJsonDocument>

ScriptedAnswer ScriptedAnswer::ok(const QJsonObject& fields)
{
    QJsonObject body{{QStringLiteral("code"), 0}, {QStringLiteral("msg"), QStringLiteral("success")}};
    // Inserted after the defaults, so a field named "code" or "msg" replaces the standard one.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        body.insert(it.key(), it.value());
    return json(body);
}

ScriptedAnswer ScriptedAnswer::error(int httpStatus, int code, const QString& msg)
{
    return json(QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("msg"), msg}}, httpStatus);
}

ScriptedAnswer ScriptedAnswer::json(const QJsonValue& value, int httpStatus)
{
    // Anything that is not an array goes through toObject(), so a plain text or number is sent as
    // {}.
    const QJsonDocument doc = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return status(httpStatus, doc.toJson(QJsonDocument::Compact));
}

ScriptedAnswer ScriptedAnswer::status(int httpStatus, const QByteArray& body, const QByteArray& contentType)
{
    ScriptedAnswer a;
    a.status_ = httpStatus;
    a.body_ = body;
    a.contentType_ = contentType;
    return a;
}

ScriptedAnswer ScriptedAnswer::redirect(const QByteArray& location, int httpStatus)
{
    return status(httpStatus, {}, "text/plain").withHeader("Location", location);
}

ScriptedAnswer ScriptedAnswer::dropConnection()
{
    ScriptedAnswer a;
    a.kind_ = Kind::DropConnection;
    return a;
}

ScriptedAnswer ScriptedAnswer::garbageBody(int size)
{
    QByteArray bytes = ServiceCrypto::randomBytes(size);
    // Never valid JSON, and an odd length never deciphers.
    if (!bytes.isEmpty())
        bytes[0] = char(0xff);
    // An added byte breaks the 16-byte block length: a size of 32 becomes 33, a size of 0 becomes
    // 1, and the default 61 stays.
    if (bytes.size() % 16 == 0)
        bytes.append(char(0xfe));
    // Sent plain, since enciphering would wrap the bytes in a body that deciphers properly.
    return status(200, bytes, "application/octet-stream").unenciphered();
}

ScriptedAnswer ScriptedAnswer::garbageWire()
{
    ScriptedAnswer a;
    a.kind_ = Kind::GarbageWire;
    return a;
}

ScriptedAnswer ScriptedAnswer::stream(int httpStatus, const QByteArray& body, const QByteArray& contentType)
{
    ScriptedAnswer a = status(httpStatus, body, contentType);
    a.kind_ = Kind::Stream;
    // Replaces the automatic choice, so a stream goes out plain even when the request came
    // enciphered.
    a.cipher_ = Cipher::Plain;
    return a;
}

ScriptedAnswer ScriptedAnswer::streamFile(int httpStatus, const QString& path, qint64 offset, qint64 length,
                                          const QByteArray& contentType)
{
    // The body stays empty, and streamLength() reports the given length only because a path is
    // set.
    ScriptedAnswer a = stream(httpStatus, QByteArray(), contentType);
    a.streamPath_ = path;
    a.streamOffset_ = offset;
    a.streamLength_ = length;
    return a;
}

ScriptedAnswer ScriptedAnswer::withoutLength() const
{
    ScriptedAnswer a = *this;
    a.chunked_ = true;
    return a;
}

ScriptedAnswer ScriptedAnswer::cutAfter(qint64 bytes) const
{
    // Only the limit changes; the kind stays, so this belongs on an answer made by stream() or
    // streamFile().
    ScriptedAnswer a = *this;
    a.cutAfter_ = bytes;
    return a;
}

ScriptedAnswer ScriptedAnswer::paced(int pieceBytes, int pauseMs) const
{
    ScriptedAnswer a = *this;
    // At least one byte per piece, so that writing always advances: paced(0, -5) becomes one byte
    // without a pause.
    a.pieceBytes_ = qMax(1, pieceBytes);
    a.pauseMs_ = qMax(0, pauseMs);
    return a;
}

ScriptedAnswer ScriptedAnswer::delayed(int ms) const
{
    ScriptedAnswer a = *this;
    a.delayMs_ = ms;
    return a;
}

ScriptedAnswer ScriptedAnswer::withHeader(const QByteArray& name, const QByteArray& value) const
{
    ScriptedAnswer a = *this;
    // Appended, not replaced: using a name twice keeps both headers.
    a.headers_.append({name, value});
    return a;
}

ScriptedAnswer ScriptedAnswer::withCipher(Cipher cipher) const
{
    ScriptedAnswer a = *this;
    a.cipher_ = cipher;
    return a;
}
