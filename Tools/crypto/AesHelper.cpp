/*
 * Enciphers and deciphers byte arrays with AES through OpenSSL's EVP interface. Each public
 * function picks a cipher by the key length in bytes, fits the key text to that length and makes
 * one pass through runCipher. A length other than 16, 24 or 32 throws, while an OpenSSL failure
 * shows only in the result: empty from the encrypting functions, the input itself from the
 * decrypting one.
 */
#include "Tools/crypto/AesHelper.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace {

// Lets the unique_ptr free the context on each return path of runCipher, the failures included.
struct CipherCtxFree
{
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

const EVP_CIPHER* ecbCipher(int keyLength)
{
    switch (keyLength) {
    case 16: return EVP_aes_128_ecb();
    case 24: return EVP_aes_192_ecb();
    case 32: return EVP_aes_256_ecb();
    default: throw std::invalid_argument("Invalid AES key length");
    }
}

const EVP_CIPHER* cbcCipher(int keyLength)
{
    switch (keyLength) {
    case 16: return EVP_aes_128_cbc();
    case 24: return EVP_aes_192_cbc();
    case 32: return EVP_aes_256_cbc();
    default: throw std::invalid_argument("Invalid AES key length");
    }
}

// The first `length` bytes of the text's UTF-8, padded with zero bytes when the text is shorter.
QByteArray fitted(const QString& text, int length)
{
    // The cut counts bytes, not characters. For length 16, a text of 3 ASCII letters gets 13 zero
    // bytes and one of 20 letters loses its last 4.
    QByteArray bytes = text.toUtf8().left(length);
    bytes.append(QByteArray(length - bytes.size(), '\0'));
    return bytes;
}

// One pass of `cipher` over `input`; false when OpenSSL reports a failure.
bool runCipher(const EVP_CIPHER* cipher, bool encrypt, const QByteArray& key, const QByteArray& iv,
               const QByteArray& input, QByteArray* output)
{
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        return false;
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
    // ECB uses no initialisation vector, so its callers pass an empty array, which becomes a null
    // pointer here.
    const auto* ivBytes = iv.isEmpty() ? nullptr : reinterpret_cast<const unsigned char*>(iv.constData());
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, keyBytes, ivBytes, encrypt ? 1 : 0) != 1)
        return false;
    EVP_CIPHER_CTX_set_padding(ctx.get(), 1);

    // Padding adds between 1 byte and a whole block, so one extra block is enough: 5 bytes
    // encipher to 16, and 16 bytes to 32.
    QByteArray out(input.size() + EVP_CIPHER_CTX_block_size(ctx.get()), Qt::Uninitialized);
    auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), outBytes, &written, reinterpret_cast<const unsigned char*>(input.constData()),
                         input.size()) != 1)
        return false;
    int finalWritten = 0;
    // Encrypting writes the padded last block here. Decrypting checks the padding here, so a wrong
    // key or a broken input usually fails at this step.
    if (EVP_CipherFinal_ex(ctx.get(), outBytes + written, &finalWritten) != 1)
        return false;
    // The output is assigned only after both steps have succeeded, so a failed pass leaves the
    // caller's array as it was.
    out.resize(written + finalWritten);
    *output = out;
    return true;
}

}  // namespace

QByteArray aesEcbEncrypt(const QByteArray& plaintext, const QString& key, int keyLength)
{
    const EVP_CIPHER* cipher = ecbCipher(keyLength);
    QByteArray out;
    runCipher(cipher, true, fitted(key, keyLength), QByteArray(), plaintext, &out);
    return out;
}

QByteArray aesEcbDecrypt(const QByteArray& ciphertext, const QString& key, int keyLength)
{
    // Chosen before the check for empty input, so a wrong key length throws even when there is
    // nothing to decipher.
    const EVP_CIPHER* cipher = ecbCipher(keyLength);
    if (ciphertext.isEmpty())
        return ciphertext;
    // The cipher removes the PKCS#7 padding itself; the plaintext is returned exactly as it was enciphered.
    QByteArray out;
    if (!runCipher(cipher, false, fitted(key, keyLength), QByteArray(), ciphertext, &out)) {
        ERR_clear_error();  // a plain body is no error; leave nothing for TLS code to trip over
        return ciphertext;
    }
    return out;
}

QString aesCbcEncryptBase64(const QString& plaintext, const QString& key, const QString& iv, int keyLength)
{
    const EVP_CIPHER* cipher = cbcCipher(keyLength);
    QByteArray out;
    // The vector is 16 bytes for each key length, because the AES block size does not change with
    // the key.
    runCipher(cipher, true, fitted(key, keyLength), fitted(iv, 16), plaintext.toUtf8(), &out);
    // Base64 is plain ASCII, so the Latin-1 conversion loses nothing. A text of 20 bytes gives 32
    // cipher bytes and 44 characters.
    return QString::fromLatin1(out.toBase64());
}
