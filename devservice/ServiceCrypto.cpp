/*
 * Wraps OpenSSL for the service's RSA key pair, AES-128-ECB and random bytes. One RSA key is held
 * by the object: generating or loading puts it in place, and the export, decrypt and
 * private-encrypt methods read it, returning an empty or missing result until then. The AES and
 * random functions do not use that key. Failures come back as false with an optional text, as
 * nullopt or as an empty array.
 */
#include "ServiceCrypto.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

namespace {
// These deleters let the smart pointers below release OpenSSL objects on each early return.
struct BioFree { void operator()(BIO* bio) const { BIO_free_all(bio); } };
struct ServiceCryptoCtxFree { void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); } };
struct CipherFree { void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); } };
using BioPtr = std::unique_ptr<BIO, BioFree>;
using CtxPtr = std::unique_ptr<EVP_PKEY_CTX, ServiceCryptoCtxFree>;
using CipherPtr = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

QString lastOpenSslError()
{
    // Takes the oldest entry of this thread's error queue, then drops the rest so that a later
    // failure does not report a stale one.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return QStringLiteral("unknown OpenSSL error");
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return QString::fromLatin1(text);
}

// Returns false in all cases, so a caller can set the text and leave in one statement. A null
// error pointer means the text is not wanted.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

QByteArray bioContents(BIO* bio)
{
    // The pointer leads into the BIO's own memory. The returned array is a copy and outlives the
    // BIO.
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return size > 0 ? QByteArray(data, int(size)) : QByteArray();
}
}

void ServiceCrypto::KeyFree::operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }

ServiceCrypto::ServiceCrypto() = default;
ServiceCrypto::~ServiceCrypto() = default;

bool ServiceCrypto::generate(int bits, QString* error)
{
    // The bit count travels as a variadic argument that OpenSSL reads as size_t, so the cast is
    // required.
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(bits));
    if (!key)
        return fail(error, QStringLiteral("RSA key generation failed: ") + lastOpenSslError());
    // Reached only on success, so a failed generation leaves an earlier key in place.
    key_.reset(key);
    return true;
}

bool ServiceCrypto::loadPrivateKey(const QString& pemPath, QString* error)
{
    QFile file(pemPath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("cannot read %1").arg(pemPath));
    const QByteArray pem = file.readAll();
    // The BIO reads the array's memory without copying it, so the array must live as long as the
    // BIO does.
    BioPtr bio(BIO_new_mem_buf(pem.constData(), pem.size()));
    EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr;
    // A file may parse well and still hold another kind of key, such as an EC key, which is
    // refused. Freeing a null key is harmless, so both cases share one branch.
    if (!key || EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA) {
        EVP_PKEY_free(key);
        return fail(error, QStringLiteral("%1 holds no RSA private key").arg(pemPath));
    }
    key_.reset(key);
    return true;
}

bool ServiceCrypto::savePrivateKey(const QString& pemPath, QString* error) const
{
    if (!key_)
        return fail(error, QStringLiteral("no key"));
    BioPtr bio(BIO_new(BIO_s_mem()));
    // Written without a cipher or passphrase, the form loadPrivateKey reads back.
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key_.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return fail(error, lastOpenSslError());
    // Creates missing parent folders, as opening a file for writing does not. If this fails, the
    // open below reports it.
    QDir().mkpath(QFileInfo(pemPath).absolutePath());
    QFile file(pemPath);
    // Truncation empties an earlier file, and the permissions are narrowed before the key's bytes
    // are written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(error, QStringLiteral("cannot write %1").arg(pemPath));
    // A private key: readable by its owner only.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(bioContents(bio.get()));
    return true;
}

bool ServiceCrypto::loadOrCreate(const QString& pemPath, int bits, QString* error)
{
    // An existing file is loaded or the call fails. It is never replaced by a new key, which would
    // not match a public key handed out earlier.
    if (!pemPath.isEmpty() && QFileInfo::exists(pemPath))
        return loadPrivateKey(pemPath, error);
    if (!generate(bits, error))
        return false;
    // With an empty path the key lives in memory only. When saving fails the result is false,
    // though the new key is already in place.
    return pemPath.isEmpty() || savePrivateKey(pemPath, error);
}

QByteArray ServiceCrypto::publicKeyPem() const
{
    if (!key_)
        return {};
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PUBKEY(bio.get(), key_.get()) != 1)
        return {};
    return bioContents(bio.get());
}

// The same public key as in the PEM form, but as bare Base64 on a single line without header and
// footer.
QByteArray ServiceCrypto::publicKeyLine() const
{
    if (!key_)
        return {};
    // With a null output this call only reports the length needed.
    const int size = i2d_PUBKEY(key_.get(), nullptr);
    if (size <= 0)
        return {};
    QByteArray der(size, Qt::Uninitialized);
    // i2d_PUBKEY moves the pointer it is given past the bytes written, so it gets a separate
    // variable.
    unsigned char* out = reinterpret_cast<unsigned char*>(der.data());
    i2d_PUBKEY(key_.get(), &out);
    return der.toBase64();
}

std::optional<QByteArray> ServiceCrypto::rsaDecrypt(const QByteArray& base64) const
{
    if (!key_)
        return std::nullopt;
    // Strict decoding rejects foreign characters instead of skipping them, so whitespace around
    // the text has to be trimmed first.
    const auto decoded = QByteArray::fromBase64Encoding(base64.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    const QByteArray& cipher = decoded.decoded;
    CtxPtr ctx(EVP_PKEY_CTX_new(key_.get(), nullptr));
    if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) <= 0
        || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0)
        return std::nullopt;
    const auto* in = reinterpret_cast<const unsigned char*>(cipher.constData());
    size_t size = 0;
    // The first call gives an upper bound for the plain text, related to the key's size and not to
    // the message.
    if (EVP_PKEY_decrypt(ctx.get(), nullptr, &size, in, size_t(cipher.size())) <= 0) {
        // Clears the queue so that this failure does not turn up later in lastOpenSslError.
        ERR_clear_error();
        return std::nullopt;
    }
    QByteArray plain(int(size), Qt::Uninitialized);
    if (EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &size, in, size_t(cipher.size())) <= 0) {
        ERR_clear_error();
        return std::nullopt;
    }
    // The second call sets the true length: a six-digit password under a 2048-bit key shrinks the
    // buffer from 256 bytes to 6.
    plain.resize(int(size));
    return plain;
}

// Type-1 padding takes 11 bytes, so a 2048-bit key accepts at most 245 bytes of input. Longer
// input gives an empty result. The padding is not random, so equal input gives equal output.
QByteArray ServiceCrypto::privateEncrypt(const QByteArray& plain) const
{
    if (!key_)
        return {};
    // A signature operation without a digest is the raw private-key operation with type-1 padding.
    CtxPtr ctx(EVP_PKEY_CTX_new(key_.get(), nullptr));
    if (!ctx || EVP_PKEY_sign_init(ctx.get()) <= 0 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0)
        return {};
    const auto* in = reinterpret_cast<const unsigned char*>(plain.constData());
    size_t size = 0;
    if (EVP_PKEY_sign(ctx.get(), nullptr, &size, in, size_t(plain.size())) <= 0) {
        ERR_clear_error();
        return {};
    }
    QByteArray out(int(size), Qt::Uninitialized);
    if (EVP_PKEY_sign(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &size, in, size_t(plain.size())) <= 0) {
        ERR_clear_error();
        return {};
    }
    out.resize(int(size));
    return out.toBase64();
}

QByteArray ServiceCrypto::aesEcbEncrypt(const QByteArray& plain, const QByteArray& key)
{
    if (key.size() != 16)
        return {};
    CipherPtr ctx(EVP_CIPHER_CTX_new());
    // Padding is on by default and adds 1 to 16 bytes: 5 bytes become 16, and 16 become 32. Even
    // empty input gives one block, so an empty result means failure.
    QByteArray out(plain.size() + 16, Qt::Uninitialized);
    int written = 0;
    int last = 0;
    if (!ctx
        || EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key.constData()), nullptr) != 1
        || EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
                             reinterpret_cast<const unsigned char*>(plain.constData()), plain.size()) != 1
        || EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + written, &last) != 1)
        return {};
    out.resize(written + last);
    return out;
}

std::optional<QByteArray> ServiceCrypto::aesEcbDecrypt(const QByteArray& cipher, const QByteArray& key)
{
    // Padded cipher text is at least one block long and made of whole blocks, so other lengths are
    // refused early.
    if (key.size() != 16 || cipher.isEmpty() || cipher.size() % 16 != 0)
        return std::nullopt;
    CipherPtr ctx(EVP_CIPHER_CTX_new());
    // The last block is held back until the final call, which checks and strips the padding. A
    // wrong key usually shows there.
    QByteArray out(cipher.size() + 16, Qt::Uninitialized);
    int written = 0;
    int last = 0;
    if (!ctx
        || EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key.constData()), nullptr) != 1
        || EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
                             reinterpret_cast<const unsigned char*>(cipher.constData()), cipher.size()) != 1
        || EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + written, &last) != 1) {
        ERR_clear_error();
        return std::nullopt;
    }
    // May come to zero: an empty plain text is a valid result, distinct from nullopt.
    out.resize(written + last);
    return out;
}

QByteArray ServiceCrypto::randomBytes(int count)
{
    QByteArray out(count, Qt::Uninitialized);
    // A count of 0 skips the generator and returns an empty array, which is also the failure
    // value. A caller can detect failure by comparing the size with the count.
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), count) != 1)
        return {};
    return out;
}
