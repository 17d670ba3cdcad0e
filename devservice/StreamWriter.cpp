/*
 * Sends one answer over a TLS connection: the head first, then the body piece by piece from memory
 * or from a file, with optional pauses and an optional early stop. The body loop in write() counts
 * the bytes sent against a limit, and each write stops at the first failure.
 */
#include "StreamWriter.h"

#include <QFile>

#include <openssl/ssl.h>

namespace {
QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

bool writeAll(SSL* ssl, const char* data, qint64 size)
{
    while (size > 0) {
        const int piece = int(qMin<qint64>(size, 1 << 16));
        // SSL_write may accept less than it was given, so the loop moves on by the count it
        // returns.
        const int written = SSL_write(ssl, data, piece);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

bool writePiece(SSL* ssl, const QByteArray& piece, bool chunked)
{
    if (!chunked)
        return writeAll(ssl, piece.constData(), piece.size());
    // A chunk is its size in hexadecimal, the data and a line break: 300 bytes start with "12c".
    // An empty piece would read as the end of the body, and the loop in write() never passes one.
    const QByteArray framed = QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    return writeAll(ssl, framed.constData(), framed.size());
}
} // namespace

QByteArray StreamWriter::head(const ScriptedAnswer& answer)
{
    QByteArray text = "HTTP/1.1 " + QByteArray::number(answer.httpStatus()) + ' ' + reason(answer.httpStatus()) + "\r\n";
    text += "Content-Type: " + answer.contentType() + "\r\n";
    // A body has either chunk framing or a stated length. The length is the full one even when the
    // answer is to be cut short.
    if (answer.chunked())
        text += "Transfer-Encoding: chunked\r\n";
    else
        text += "Content-Length: " + QByteArray::number(answer.streamLength()) + "\r\n";
    text += "Accept-Ranges: bytes\r\nConnection: close\r\n";
    for (const auto& h : answer.headers())
        text += h.first + ": " + h.second + "\r\n";
    return text + "\r\n";
}

bool StreamWriter::write(SSL* ssl, const ScriptedAnswer& answer, const Pause& pause)
{
    if (!ssl)
        return false;
    const QByteArray headText = head(answer);
    if (!writeAll(ssl, headText.constData(), headText.size()))
        return false;

    QFile file;
    if (!answer.streamPath().isEmpty()) {
        file.setFileName(answer.streamPath());
        if (!file.open(QIODevice::ReadOnly) || !file.seek(answer.streamOffset()))
            return false;
    }
    const qint64 total = answer.streamLength();
    // With a total of 1000, a cut after 300 and pieces of 256, the loop sends 256 and then 44
    // bytes. A negative cut means no cut.
    const qint64 limit = answer.cutAfterBytes() < 0 ? total : qMin(total, answer.cutAfterBytes());
    qint64 sent = 0;
    while (sent < limit) {
        const qint64 size = qMin<qint64>(answer.pieceBytes(), limit - sent);
        const QByteArray piece = file.isOpen() ? file.read(size) : answer.body().mid(int(sent), int(size));
        // A short read, as when the file has shrunk since its length was taken, ends the stream,
        // because the promised length can no longer be kept.
        if (piece.size() != size)
            return false;
        if (!writePiece(ssl, piece, answer.chunked()))
            return false;
        sent += size;
        // No pause follows the last piece, and pause has to be callable whenever pauseMs() is
        // above zero.
        if (answer.pauseMs() > 0 && sent < limit && !pause(answer.pauseMs()))
            return false;
    }
    if (sent < total)
        return true; // cut off: the caller drops the connection without an end
    if (answer.chunked())
        return writeAll(ssl, "0\r\n\r\n", 5);
    return true;
}
