#include "QsLog/LogCipher.h"

#include "InstallationSettings.h"

#include <openssl/evp.h>

namespace {
constexpr int KeySize = 32;
constexpr int IvSize = 12;
constexpr int AadSize = 16;
}

LogCipher::LogCipher()
    : LogCipher(InstallationSettings::instance()->hexValue(QStringLiteral("log/key")),
                InstallationSettings::instance()->hexValue(QStringLiteral("log/iv")),
                InstallationSettings::instance()->hexValue(QStringLiteral("log/aad")))
{
}

LogCipher::LogCipher(const QByteArray& key, const QByteArray& iv, const QByteArray& aad) : m_iv(iv), m_aad(aad)
{
    if (key.size() != KeySize || iv.size() != IvSize || aad.size() != AadSize)
        return;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
    if (ctx && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, IvSize, nullptr) == 1
        && EVP_EncryptInit_ex(ctx, nullptr, nullptr, keyBytes, nullptr) == 1) {
        m_ctx = ctx;
        return;
    }
    EVP_CIPHER_CTX_free(ctx);
}

LogCipher::~LogCipher() { EVP_CIPHER_CTX_free(m_ctx); }

bool LogCipher::encrypt(const char* data, int size, char* out)
{
    if (!m_ctx)
        return false;
    auto* tag = reinterpret_cast<unsigned char*>(out);
    auto* cipherText = tag + TagSize;
    int length = 0;
    return EVP_EncryptInit_ex(m_ctx, nullptr, nullptr, nullptr, reinterpret_cast<const unsigned char*>(m_iv.constData())) == 1
        && EVP_EncryptUpdate(m_ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(m_aad.constData()), AadSize) == 1
        && EVP_EncryptUpdate(m_ctx, cipherText, &length, reinterpret_cast<const unsigned char*>(data), size) == 1
        && EVP_EncryptFinal_ex(m_ctx, cipherText + length, &length) == 1
        && EVP_CIPHER_CTX_ctrl(m_ctx, EVP_CTRL_GCM_GET_TAG, TagSize, tag) == 1;
}

QByteArray aesGcmEncrypt(const QByteArray& plaintext)
{
    LogCipher cipher;
    const int nul = plaintext.indexOf('\0');
    const int size = nul < 0 ? plaintext.size() : nul;
    QByteArray out(LogCipher::TagSize + size, Qt::Uninitialized);
    if (!cipher.encrypt(plaintext.constData(), size, out.data()))
        return QByteArray();
    return out;
}
