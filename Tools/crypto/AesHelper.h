#pragma once

#include <QByteArray>
#include <QString>

// AES helpers over OpenSSL. Keys and IVs are given as text and used as their UTF-8 bytes.
// `keyLength` selects AES-128, -192 or -256 (16, 24 or 32) independently of the key text's length;
// any other value throws std::invalid_argument("Invalid AES key length").
// All helpers are stateless and safe to call from any thread.

// ECB with PKCS#7 padding. The key text is fitted to `keyLength`: cut when longer, padded with zero bytes
// when shorter. An empty plaintext gives one block.
QByteArray aesEcbEncrypt(const QByteArray& plaintext, const QString& key, int keyLength);

// Inverse of aesEcbEncrypt. Input that does not decrypt (length not a multiple of 16, bad padding, empty)
// comes back unchanged, so a body that was never enciphered passes through.
QByteArray aesEcbDecrypt(const QByteArray& ciphertext, const QString& key, int keyLength);

// CBC with PKCS#7 padding over the UTF-8 of `plaintext`; returns standard Base64 with "=" padding.
// Key and IV texts are fitted like the ECB key (to `keyLength` and 16 bytes).
QString aesCbcEncryptBase64(const QString& plaintext, const QString& key, const QString& iv, int keyLength);
