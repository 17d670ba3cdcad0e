#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QtGlobal>
#include <QString>

// What the service sends back for one request: an HTTP answer (status, body, headers, after an optional
// delay), an answer the service writes on the wire itself (a download: in pieces, paced, without a
// length, or cut off part-way), or a broken exchange (connection dropped, bytes that are not HTTP). Path handlers return one,
// and tests queue them per path. The body goes out enciphered under the request's key when the request
// came enciphered, unless the answer says otherwise.
class ScriptedAnswer
{
public:
    enum class Kind { Respond, DropConnection, GarbageWire, Stream };
    enum class Cipher {
        Auto,       // enciphered under the request's key when the request was enciphered
        Plain,      // sent as it is
        WrongKey,   // enciphered under a key other than the request's (plain when the request had none)
    };

    // {"code":0,"msg":"success"} with `fields` added at the top level, status 200.
    static ScriptedAnswer ok(const QJsonObject& fields = {});
    // {"code":code,"msg":msg} with the HTTP status.
    static ScriptedAnswer error(int httpStatus, int code, const QString& msg);
    // A JSON object or array.
    static ScriptedAnswer json(const QJsonValue& value, int httpStatus = 200);
    static ScriptedAnswer status(int httpStatus, const QByteArray& body = {},
                                 const QByteArray& contentType = "application/json");
    // A redirect to `location`: an absolute address, or a path of this service.
    static ScriptedAnswer redirect(const QByteArray& location, int httpStatus = 302);
    // The connection is closed without an answer.
    static ScriptedAnswer dropConnection();
    // Status 200 with `size` random bytes that are neither JSON nor whole cipher blocks.
    static ScriptedAnswer garbageBody(int size = 61);
    // Bytes that are not an HTTP answer at all, then the connection is closed.
    static ScriptedAnswer garbageWire();

    // A download answer written byte for byte by the service, never touched by the HTTP library (which
    // would cut a body to a requested range itself): the status line, the headers with "Content-Length"
    // (or chunked, see withoutLength) and "Connection: close", then the body; the connection closes after
    // it. The body is `body`, or with streamFile `length` bytes of a file from `offset`, read piece by
    // piece so that a large file is never held whole.
    static ScriptedAnswer stream(int httpStatus, const QByteArray& body,
                                 const QByteArray& contentType = "application/octet-stream");
    static ScriptedAnswer streamFile(int httpStatus, const QString& path, qint64 offset, qint64 length,
                                     const QByteArray& contentType = "application/octet-stream");
    // A stream without a length: "Transfer-Encoding: chunked".
    ScriptedAnswer withoutLength() const;
    // A stream whose connection is dropped after `bytes` bytes of the body (the headers promise all).
    ScriptedAnswer cutAfter(qint64 bytes) const;
    // A stream written in pieces of `pieceBytes` with `pauseMs` between them.
    ScriptedAnswer paced(int pieceBytes, int pauseMs) const;

    ScriptedAnswer delayed(int ms) const;
    ScriptedAnswer withHeader(const QByteArray& name, const QByteArray& value) const;
    ScriptedAnswer withCipher(Cipher cipher) const;
    ScriptedAnswer unenciphered() const { return withCipher(Cipher::Plain); }
    ScriptedAnswer underWrongKey() const { return withCipher(Cipher::WrongKey); }

    Kind kind() const { return kind_; }
    int httpStatus() const { return status_; }
    QByteArray body() const { return body_; }
    QByteArray contentType() const { return contentType_; }
    QList<QPair<QByteArray, QByteArray>> headers() const { return headers_; }
    int delayMs() const { return delayMs_; }
    Cipher cipher() const { return cipher_; }
    QString streamPath() const { return streamPath_; }
    qint64 streamOffset() const { return streamOffset_; }
    qint64 streamLength() const { return streamPath_.isEmpty() ? body_.size() : streamLength_; }
    bool chunked() const { return chunked_; }
    qint64 cutAfterBytes() const { return cutAfter_; } // -1: the whole body
    int pieceBytes() const { return pieceBytes_; }
    int pauseMs() const { return pauseMs_; }

private:
    Kind kind_ = Kind::Respond;
    int status_ = 200;
    QByteArray body_;
    QByteArray contentType_ = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers_;
    int delayMs_ = 0;
    Cipher cipher_ = Cipher::Auto;
    QString streamPath_;
    qint64 streamOffset_ = 0;
    qint64 streamLength_ = 0;
    bool chunked_ = false;
    qint64 cutAfter_ = -1;
    int pieceBytes_ = 65536;
    int pauseMs_ = 0;
};
