#pragma once

#include <QObject>
#include <QString>

// RSA with the service's public key: wraps per-request AES keys and account names, and reads values the
// service processed with its private key. The key text is a PEM block or the bare one-line Base64 body of
// an X.509 SubjectPublicKeyInfo. Both operations are stateless and safe on any thread.
class CryptoRSA : public QObject
{
    Q_OBJECT
public:
    explicit CryptoRSA(QObject* parent = nullptr);

    // PKCS#1 v1.5 encryption of the UTF-8 plaintext as one block; Base64 of the ciphertext, empty on failure
    // (an unreadable key, or a plaintext too long for the key).
    static QString publicEncrypt(const QString& plaintext, const QString& publicKey);

    // Recovers what the private key's holder signed with PKCS#1 v1.5 (type 1) padding from Base64 text;
    // empty on any failure.
    static QString publicDecrypt(const QString& ciphertextBase64, const QString& publicKey);
};
