#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

// What the service sends back for one request: an HTTP answer (status, body, headers, after an optional
// delay), or a broken exchange (connection dropped, bytes that are not HTTP). Path handlers return one,
// and tests queue them per path. The body goes out enciphered under the request's key when the request
// came enciphered, unless the answer says otherwise.
class ScriptedAnswer
{
public:
    enum class Kind { Respond, DropConnection, GarbageWire };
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

private:
    Kind kind_ = Kind::Respond;
    int status_ = 200;
    QByteArray body_;
    QByteArray contentType_ = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers_;
    int delayMs_ = 0;
    Cipher cipher_ = Cipher::Auto;
};
