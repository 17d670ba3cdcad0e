#pragma once

#include <QByteArray>

#include <openssl/types.h>

// AES-256-GCM of the log records. The key (32 bytes), IV (12) and additional data (16) are the installation's
// "log/key", "log/iv" and "log/aad"; they are the same for every record because the readers of uploaded logs
// expect exactly that. The output of one record is the 16-byte tag followed by the ciphertext.
class LogCipher
{
public:
    static constexpr int TagSize = 16;

    // Reads the three values from the installation settings.
    LogCipher();
    LogCipher(const QByteArray& key, const QByteArray& iv, const QByteArray& aad);
    ~LogCipher();
    LogCipher(const LogCipher&) = delete;
    LogCipher& operator=(const LogCipher&) = delete;

    // False when a value is missing or has the wrong length: nothing can be enciphered then.
    bool isValid() const { return m_ctx != nullptr; }

    // Writes the tag and the ciphertext of `size` bytes at `out` (room for TagSize + size bytes).
    bool encrypt(const char* data, int size, char* out);

private:
    EVP_CIPHER_CTX* m_ctx = nullptr;  // keeps the key schedule; each record only resets the IV
    QByteArray m_iv;
    QByteArray m_aad;
};

// Tag followed by the ciphertext of `plaintext` up to its first zero byte, under the installation's log
// parameters. Empty when those parameters are missing or invalid.
QByteArray aesGcmEncrypt(const QByteArray& plaintext);
