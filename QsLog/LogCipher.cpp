/*
 * Enciphers log records by lending OpenSSL's GCM code two callbacks, encryptBlock() and
 * encryptCounters(), which both take their AES output from keyStream(). encrypt() runs one record
 * through that context: IV, additional data, text, tag. The callbacks cannot return an error, so
 * an AES failure travels through m_failed, which encrypt() clears first and reads last. The
 * buffers and that flag change during a call without a lock, so one object must not be used by two
 * threads at once.
 */
#include "QsLog/LogCipher.h"

#include "InstallationSettings.h"

#include <openssl/evp.h>
#include <openssl/modes.h>

#include <algorithm>
#include <cstring>

namespace {
constexpr int KeySize = 32;
constexpr int IvSize = 12;
constexpr int AadSize = 16;
constexpr size_t BlockSize = 16;
// Counters whose key stream is kept: the tag's block and the 65,520 bytes of the longest record.
constexpr uint32_t KeptCounters = 4096;

// Reads the last four bytes, high byte first: 0, 0, 1, 2 gives 258.
uint32_t counterOf(const unsigned char block[16])
{
    return uint32_t(block[12]) << 24 | uint32_t(block[13]) << 16 | uint32_t(block[14]) << 8 | uint32_t(block[15]);
}

// Counter blocks: the 12 bytes of `iv`, then counters `first`, `first` + 1, ... (big-endian, wrapping).
void putCounterBlocks(unsigned char* out, const void* iv, uint32_t first, size_t blocks)
{
    for (size_t i = 0; i < blocks; ++i) {
        unsigned char* block = out + i * BlockSize;
        std::memcpy(block, iv, 12);
        const uint32_t counter = first + uint32_t(i);
        block[12] = uchar(counter >> 24);
        block[13] = uchar(counter >> 16);
        block[14] = uchar(counter >> 8);
        block[15] = uchar(counter);
    }
}
}  // namespace

LogCipher::LogCipher()
    : LogCipher(InstallationSettings::instance()->hexValue(QStringLiteral("log/key")),
                InstallationSettings::instance()->hexValue(QStringLiteral("log/iv")),
                InstallationSettings::instance()->hexValue(QStringLiteral("log/aad")))
{
}

LogCipher::LogCipher(const QByteArray& key, const QByteArray& iv, const QByteArray& aad) : m_iv(iv), m_aad(aad)
{
    // Returning here leaves m_gcm null, which makes isValid() false and encrypt() refuse every
    // record.
    if (key.size() != KeySize || iv.size() != IvSize || aad.size() != AadSize)
        return;
    EVP_CIPHER_CTX* aes = EVP_CIPHER_CTX_new();
    if (!aes || EVP_EncryptInit_ex(aes, EVP_aes_256_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key.constData()), nullptr) != 1
        || EVP_CIPHER_CTX_set_padding(aes, 0) != 1) {
        EVP_CIPHER_CTX_free(aes);
        return;
    }
    // Must be set before the next call, which already runs encryptBlock() and through it
    // aesBlocks().
    m_aes = aes;
    m_gcm = CRYPTO_gcm128_new(this, &LogCipher::encryptBlock);  // takes the hash key from the zero block
    if (m_failed) {
        CRYPTO_gcm128_release(m_gcm);
        m_gcm = nullptr;
    }
}

LogCipher::~LogCipher()
{
    // Both calls accept null, as left by a constructor that returned early.
    CRYPTO_gcm128_release(m_gcm);
    EVP_CIPHER_CTX_free(m_aes);
}

bool LogCipher::encrypt(const char* data, int size, char* out)
{
    if (!m_gcm || size < 0)
        return false;
    auto* tag = reinterpret_cast<unsigned char*>(out);
    m_failed = false;
    // Starts a new record: with a 12-byte IV, counter 1 goes to the tag and the text begins at
    // counter 2. The additional data has to be fed before the text.
    CRYPTO_gcm128_setiv(m_gcm, reinterpret_cast<const unsigned char*>(m_iv.constData()), IvSize);
    if (CRYPTO_gcm128_aad(m_gcm, reinterpret_cast<const unsigned char*>(m_aad.constData()), AadSize) != 0
        || CRYPTO_gcm128_encrypt_ctr32(m_gcm, reinterpret_cast<const unsigned char*>(data), tag + TagSize, size_t(size),
                                       &LogCipher::encryptCounters) != 0)
        return false;
    CRYPTO_gcm128_tag(m_gcm, tag, TagSize);
    // On false, `out` may already hold bytes of the record, so the caller has to discard them.
    return !m_failed;
}

void LogCipher::encryptBlock(const unsigned char in[16], unsigned char out[16], const void* key)
{
    auto* self = static_cast<LogCipher*>(const_cast<void*>(key));
    const unsigned char* stream = self->keyStream(in, 1);
    std::memcpy(out, stream, BlockSize);
}

void LogCipher::encryptCounters(const unsigned char* in, unsigned char* out, size_t blocks, const void* key,
                                const unsigned char ivec[16])
{
    auto* self = static_cast<LogCipher*>(const_cast<void*>(key));
    const unsigned char* stream = self->keyStream(ivec, blocks);
    // Eight bytes at a time; memcpy because neither buffer need be aligned for a 64-bit access.
    for (size_t at = 0; at < blocks * BlockSize; at += sizeof(uint64_t)) {
        uint64_t text;
        uint64_t key;
        std::memcpy(&text, in + at, sizeof text);
        std::memcpy(&key, stream + at, sizeof key);
        text ^= key;
        std::memcpy(out + at, &text, sizeof text);
    }
}

const unsigned char* LogCipher::keyStream(const unsigned char ivec[16], size_t blocks)
{
    const uint32_t first = counterOf(ivec);
    const bool ours = std::memcmp(ivec, m_iv.constData(), IvSize) == 0;
    // Testing `blocks` first keeps the unsigned subtraction from wrapping. The last kept counter
    // is 4096: with one block, 4095 <= 4095 still passes.
    if (ours && first >= 1 && blocks <= KeptCounters && first - 1 <= KeptCounters - blocks) {
        // Counter 1 sits at offset 0. A 20-byte record uses counters 1 to 3, so its last block
        // needs (3 - 1 + 1) * 16 = 48 bytes.
        const size_t needed = (size_t(first) - 1 + blocks) * BlockSize;
        const size_t kept = m_stream.size();
        if (kept < needed) {
            // Grows by doubling, so that a run of longer records computes it a few times only.
            const size_t size = std::min(std::max(needed, 2 * kept), size_t(KeptCounters) * BlockSize);
            m_stream.resize(size);
            // Continues where the kept part ends: after 48 bytes the next counter is 4. The blocks
            // are then enciphered in place.
            putCounterBlocks(&m_stream[kept], m_iv.constData(), uint32_t(kept / BlockSize) + 1, (size - kept) / BlockSize);
            if (!aesBlocks(&m_stream[kept], &m_stream[kept], (size - kept) / BlockSize))
                m_stream.resize(kept);  // not kept: computed again next time
        }
        // When growing failed, control falls through to the scratch path, which tries AES again
        // and records a second failure.
        if (m_stream.size() >= needed)
            return &m_stream[(size_t(first) - 1) * BlockSize];
    }
    // Other blocks (the hash key's zero block, counters past the kept stream) are computed each time; the
    // counter wraps within its 32 bits as in GCM's own counter mode.
    m_scratch.resize(blocks * BlockSize);
    putCounterBlocks(m_scratch.data(), ivec, first, blocks);
    if (!aesBlocks(m_scratch.data(), m_scratch.data(), blocks))
        m_failed = true;
    // Returned even after a failure, since the callbacks need some buffer to read; m_failed makes
    // encrypt() reject the result.
    return m_scratch.data();
}

bool LogCipher::aesBlocks(const unsigned char* in, unsigned char* out, size_t blocks)
{
    int length = 0;
    return EVP_EncryptUpdate(m_aes, out, &length, in, int(blocks * BlockSize)) == 1;
}

// Builds a cipher for this one call, so the settings are read and the key stream computed anew
// each time. An empty plaintext still gives the 16-byte tag, which keeps it distinct from the
// empty result of a failure.
QByteArray aesGcmEncrypt(const QByteArray& plaintext)
{
    LogCipher cipher;
    const int nul = plaintext.indexOf('\0');
    // Five bytes "ab", zero, "cd" count as 2, giving 18 bytes of output.
    const int size = nul < 0 ? plaintext.size() : nul;
    QByteArray out(LogCipher::TagSize + size, Qt::Uninitialized);
    if (!cipher.encrypt(plaintext.constData(), size, out.data()))
        return QByteArray();
    return out;
}
