#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariantMap>

// The envelope of API bodies: every POST body goes out AES-128-ECB enciphered under a fresh 16-character
// key, and the key travels RSA-wrapped under the service's public key in the header "dkey". The service
// answers under the same key, which the request keeps in its option map ("_aeskey_").
class BodyCipher
{
public:
    // A fresh body key: the last 8 hex digits of a new UUID followed by `at` as "ddhhmmss".
    static QString makeKey(const QDateTime& at);
    // The same at the current local time, read without Qt's check of the time-zone files (a file-system
    // look on every call, costlier than the rest of the key).
    static QString makeKey();

    // Enciphers `body` under a fresh key; stores the key in "_aeskey_" and its wrapped form in "dkey"
    // (empty when the public key is unusable: the worker then sends no "dkey").
    static QByteArray encrypt(const QByteArray& body, QVariantMap* option, const QString& publicKey);
    // The same under a key made by makeKey and wrapped already (`wrappedKey`, empty: none).
    static QByteArray encryptUnder(const QByteArray& body, QVariantMap* option, const QString& key,
                                   const QString& wrappedKey);

    // The answer deciphered under the request's "_aeskey_". An answer that does not decipher, and every
    // answer to a request that was not enciphered, is returned as received.
    static QByteArray decrypt(const QByteArray& data, const QVariantMap& option);

    // Option keys written by encrypt.
    static const QString aesKeyOption; // "_aeskey_"
    static const QString dkeyOption;   // "dkey"
};
