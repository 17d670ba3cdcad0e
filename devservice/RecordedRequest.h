#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// One request as the service saw it, after the envelope was taken off. Handlers receive it, and tests
// read every one back from the service.
class RecordedRequest
{
public:
    struct Part {
        QString name;
        QString fileName;      // empty for a text field
        QByteArray contentType;
        QByteArray content;
        bool isFile() const { return !fileName.isEmpty(); }
    };

    int sequence = 0;          // 1 for the first request the service received, then counting up
    qint64 receivedAtMs = 0;   // milliseconds since the epoch
    QString method;
    QString path;              // percent-decoded path, without the query
    QString target;            // the path as sent, still percent-encoded, without the query
    QString query;             // the query text as sent (after "?"), not decoded
    QList<QPair<QString, QString>> queryItems;   // decoded name/value pairs
    QList<QPair<QByteArray, QByteArray>> headers;   // as received; names compare without case
    QByteArray rawBody;        // bytes as received (empty for multipart forms: see parts)
    QByteArray body;           // the deciphered body, or rawBody when the request was not enciphered
    bool enciphered = false;   // a "dkey" header unwrapped and the body deciphered under it
    QByteArray aesKey;         // the 16-byte body key taken out of "dkey"
    QString envelopeError;     // why "dkey" or the body could not be taken apart; empty when fine
    QString account;           // "X-Account" deciphered with the service key; empty when absent or unreadable
    QStringList headerProblems;   // what the common-header check found missing or wrong
    QList<Part> parts;         // fields and files of a multipart form, in the order sent
    QString remoteAddress;

    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    // The token after "Bearer " in "Authorization"; empty without one.
    QString bearerToken() const;
    QJsonDocument jsonDocument() const { return QJsonDocument::fromJson(body); }
    // The body as a JSON object; empty when it is not one.
    QJsonObject json() const { return jsonDocument().object(); }
    QString queryValue(const QString& name) const;
    // The first part named `name`, or nullptr.
    const Part* part(const QString& name) const;
    QString field(const QString& name) const;
};
