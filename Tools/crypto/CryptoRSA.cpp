#include "Tools/crypto/CryptoRSA.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <QMutex>
#include <QMutexLocker>

#include <cstdio>
#include <memory>

namespace {

struct BioFree
{
    void operator()(BIO* bio) const { BIO_free_all(bio); }
};
struct PkeyFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct PkeyCtxFree
{
    void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree>;

// Leaves no failure of ours on the thread's OpenSSL error queue, where TLS code would find it later.
struct ErrorQueueGuard
{
    ~ErrorQueueGuard() { ERR_clear_error(); }
};

const char kBeginMarker[] = "-----BEGIN PUBLIC KEY-----";

// A PEM block as it is, or the one-line body wrapped in the public-key PEM lines.
QByteArray toPem(const QString& keyText)
{
    const QByteArray text = keyText.toUtf8();
    if (text.contains(kBeginMarker))
        return text;
    return QByteArray(kBeginMarker) + '\n' + text + "\n-----END PUBLIC KEY-----\n";
}

Pkey parsePublicKey(const QString& keyText)
{
    const QByteArray pem = toPem(keyText);
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.constData(), pem.size()));
    if (!bio)
        return nullptr;
    return Pkey(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
}

// Every request wraps its body key with the same service key, and parsing it costs far more than the
// encryption: the last key read is kept (a key is only read from, so threads may share it).
Pkey readPublicKey(const QString& keyText)
{
    static QMutex mutex;
    static QString cachedText;
    static Pkey cached;
    QMutexLocker lock(&mutex);
    if (!cached || keyText != cachedText) {
        Pkey parsed = parsePublicKey(keyText);
        if (!parsed)
            return nullptr;
        cached = std::move(parsed);
        cachedText = keyText;
    }
    EVP_PKEY_up_ref(cached.get());
    return Pkey(cached.get());
}

// An encryption context set up for `key`, kept per thread: setting one up looks the operation up in the
// library's providers, which costs several times the encryption itself. Null when it cannot be set up.
EVP_PKEY_CTX* encryptContext(Pkey key)
{
    struct Prepared
    {
        Pkey key;
        PkeyCtx ctx;
    };
    thread_local Prepared prepared;
    if (prepared.ctx && prepared.key.get() == key.get())
        return prepared.ctx.get();
    prepared = Prepared();
    PkeyCtx ctx(EVP_PKEY_CTX_new(key.get(), nullptr));
    // PKCS#1 v1.5 is the library's default padding for RSA encryption; the service expects it.
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) != 1)
        return nullptr;
    prepared.key = std::move(key);
    prepared.ctx = std::move(ctx);
    return prepared.ctx.get();
}

}  // namespace

CryptoRSA::CryptoRSA(QObject* parent) : QObject(parent) {}

QString CryptoRSA::publicEncrypt(const QString& plaintext, const QString& publicKey)
{
    ErrorQueueGuard clearErrors;
    Pkey key = readPublicKey(publicKey);
    if (!key) {
        std::fputs("error: read publics key\n", stderr);
        return QString();
    }
    const QByteArray input = plaintext.toUtf8();
    EVP_PKEY_CTX* ctx = encryptContext(std::move(key));
    size_t outLength = 0;
    const bool ok = ctx
                    && EVP_PKEY_encrypt(ctx, nullptr, &outLength,
                                        reinterpret_cast<const unsigned char*>(input.constData()), input.size()) == 1;
    QByteArray out(ok ? int(outLength) : 0, '\0');
    if (!ok
        || EVP_PKEY_encrypt(ctx, reinterpret_cast<unsigned char*>(out.data()), &outLength,
                            reinterpret_cast<const unsigned char*>(input.constData()), input.size()) != 1) {
        std::fputs("error: encrypt\n", stderr);
        return QString();
    }
    out.resize(int(outLength));
    return QString::fromLatin1(out.toBase64());
}

QString CryptoRSA::publicDecrypt(const QString& ciphertextBase64, const QString& publicKey)
{
    ErrorQueueGuard clearErrors;
    Pkey key = readPublicKey(publicKey);
    if (!key || !EVP_PKEY_is_a(key.get(), "RSA"))
        return QString();
    const QByteArray input = QByteArray::fromBase64(ciphertextBase64.toUtf8());
    PkeyCtx ctx(EVP_PKEY_CTX_new(key.get(), nullptr));
    if (!ctx || EVP_PKEY_verify_recover_init(ctx.get()) != 1
        || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1)
        return QString();
    size_t outLength = 0;
    if (EVP_PKEY_verify_recover(ctx.get(), nullptr, &outLength,
                                reinterpret_cast<const unsigned char*>(input.constData()), input.size()) != 1)
        return QString();
    QByteArray out(int(outLength), '\0');
    if (EVP_PKEY_verify_recover(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &outLength,
                                reinterpret_cast<const unsigned char*>(input.constData()), input.size()) != 1)
        return QString();
    out.resize(int(outLength));
    // The value is text: it ends at its first zero byte.
    return QString::fromUtf8(out.constData(), int(qstrnlen(out.constData(), uint(out.size()))));
}
