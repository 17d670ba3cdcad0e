#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

typedef struct evp_pkey_st EVP_PKEY;

// The service's side of the request envelope: its RSA key pair (the client holds the public half and wraps
// each request's body key with it) and AES-128-ECB with PKCS#7 padding for bodies. Written directly on
// OpenSSL so that it checks the client's own helpers instead of sharing their mistakes.
class ServiceCrypto
{
public:
    ServiceCrypto();
    ~ServiceCrypto();
    ServiceCrypto(const ServiceCrypto&) = delete;
    ServiceCrypto& operator=(const ServiceCrypto&) = delete;

    // A fresh key pair of `bits` bits.
    bool generate(int bits, QString* error = nullptr);
    // A private key in PEM form (PKCS#8 or traditional RSA).
    bool loadPrivateKey(const QString& pemPath, QString* error = nullptr);
    bool savePrivateKey(const QString& pemPath, QString* error = nullptr) const;
    // Loads `pemPath` when it exists, otherwise generates a key and saves it there; an empty path only generates.
    bool loadOrCreate(const QString& pemPath, int bits, QString* error = nullptr);

    bool isValid() const { return key_ != nullptr; }
    // "-----BEGIN PUBLIC KEY-----" block of the SubjectPublicKeyInfo.
    QByteArray publicKeyPem() const;
    // The same key as one line of Base64 over its DER form, as the client's installation setting takes it.
    QByteArray publicKeyLine() const;

    // Undoes the client's public-key encryption (PKCS#1 v1.5) of a Base64 text; nothing when it does not decrypt.
    std::optional<QByteArray> rsaDecrypt(const QByteArray& base64) const;
    // Private-key operation with PKCS#1 v1.5 padding (what the client's public decryption undoes), as Base64.
    // Empty when the data is too long for the key.
    QByteArray privateEncrypt(const QByteArray& plain) const;

    // AES-128-ECB with PKCS#7 padding under a 16-byte key.
    static QByteArray aesEcbEncrypt(const QByteArray& plain, const QByteArray& key);
    // Nothing when the key is not 16 bytes, the length is not whole blocks or the padding is not valid.
    static std::optional<QByteArray> aesEcbDecrypt(const QByteArray& cipher, const QByteArray& key);
    static QByteArray randomBytes(int count);

private:
    struct KeyFree { void operator()(EVP_PKEY* key) const; };
    std::unique_ptr<EVP_PKEY, KeyFree> key_;
};
