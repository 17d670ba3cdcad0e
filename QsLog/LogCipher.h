#pragma once

#include <QByteArray>

#include <openssl/types.h>

#include <cstdint>
#include <vector>

struct gcm128_context;

// AES-256-GCM of the log records. The key (32 bytes), IV (12) and additional data (16) are the installation's
// "log/key", "log/iv" and "log/aad"; they are the same for every record because the readers of uploaded logs
// expect exactly that. The output of one record is the 16-byte tag followed by the ciphertext.
//
// With the key and IV fixed, every record is enciphered with the same key stream (AES of IV || counter), so
// the cipher computes that stream once, as far as the records have needed it, and a record costs only the
// XOR and its authentication (GHASH); the output is byte for byte that of any AES-256-GCM with these values.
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
    bool isValid() const { return m_gcm != nullptr; }

    // Writes the tag and the ciphertext of `size` bytes at `out` (room for TagSize + size bytes).
    bool encrypt(const char* data, int size, char* out);

private:
    // The block and counter-mode functions the GCM computation calls; `key` is the LogCipher.
    static void encryptBlock(const unsigned char in[16], unsigned char out[16], const void* key);
    static void encryptCounters(const unsigned char* in, unsigned char* out, size_t blocks, const void* key,
                                const unsigned char ivec[16]);
    // The key stream of `blocks` counter blocks from `ivec` on: from the kept stream when they are within
    // it, computed otherwise. Valid until the next call.
    const unsigned char* keyStream(const unsigned char ivec[16], size_t blocks);
    bool aesBlocks(const unsigned char* in, unsigned char* out, size_t blocks);

    EVP_CIPHER_CTX* m_aes = nullptr;       // AES-256 of single blocks (the key schedule)
    gcm128_context* m_gcm = nullptr;       // reset to the IV for each record
    QByteArray m_iv;
    QByteArray m_aad;
    std::vector<unsigned char> m_stream;   // AES of IV || 1, IV || 2, ... as far as records have needed
    std::vector<unsigned char> m_scratch;  // counter blocks beyond the kept stream
    bool m_failed = false;                 // AES failed in the current record: it is not written
};

// Tag followed by the ciphertext of `plaintext` up to its first zero byte, under the installation's log
// parameters. Empty when those parameters are missing or invalid.
QByteArray aesGcmEncrypt(const QByteArray& plaintext);
