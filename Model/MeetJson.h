#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QString>
#include <QStringList>

// The value conversions of the meeting records' JSON readers. None fails: a missing key, a null or a value
// of another JSON type gives the empty result (empty text, false, 0).
class MeetJson
{
public:
    // A JSON string's text.
    static QString text(const QJsonValue& value) { return value.toString(); }
    // JSON true or false; anything else is false.
    static bool flag(const QJsonValue& value) { return value.toBool(false); }
    // A whole JSON number that fits 32 bits; anything else (strings of digits included) is 0.
    static int number(const QJsonValue& value);
    // A JSON string holding a decimal integer that fits 32 bits; anything else (JSON numbers included) is 0.
    static int numberInText(const QJsonValue& value);
    static bool flagInText(const QJsonValue& value) { return numberInText(value) != 0; }
    // A JSON number rounded to the nearest whole number, a string holding a decimal integer, true as 1.
    static qint64 longNumber(const QJsonValue& value);
    // Each element of a JSON array as text, in array order; a non-array gives an empty list.
    static QStringList textList(const QJsonValue& value);
    // A value that the service encrypted with its private key (Base64), decrypted with its public key
    // (installation setting service/rsa_public_key); empty when it is empty or does not decrypt.
    static QString decrypted(const QJsonValue& value);
    // The service's public key as the installation gives it.
    static QString servicePublicKey();

    // Stores `convert(value)` in `member` only when the object has the key; otherwise the member keeps its value.
    template<typename T, typename Convert>
    static void readIfPresent(const QJsonObject& object, QLatin1String key, T& member, Convert convert)
    {
        const auto it = object.constFind(key);
        if (it != object.constEnd())
            member = convert(it.value());
    }
};
