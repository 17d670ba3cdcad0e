#include "Tools/crypto/BodyCipher.h"

#include "Tools/crypto/AesHelper.h"
#include "Tools/crypto/CryptoRSA.h"

#include <QUuid>

#include <ctime>

const QString BodyCipher::aesKeyOption = QStringLiteral("_aeskey_");
const QString BodyCipher::dkeyOption = QStringLiteral("dkey");

namespace {
constexpr int kKeyLength = 16; // AES-128

// Well-formed UTF-8 by its byte structure (lead bytes and their continuation bytes).
bool isUtf8Text(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned char lead = *p++;
        int follow = 0;
        if (lead < 0x80)
            continue;
        if (lead >= 0xC2 && lead <= 0xDF)
            follow = 1;
        else if (lead >= 0xE0 && lead <= 0xEF)
            follow = 2;
        else if (lead >= 0xF0 && lead <= 0xF4)
            follow = 3;
        else
            return false;
        if (end - p < follow)
            return false;
        for (; follow > 0; --follow, ++p) {
            if ((*p & 0xC0) != 0x80)
                return false;
        }
    }
    return true;
}

// The last 8 hex digits of a new UUID followed by the day of the month and the time as "ddhhmmss".
QString keyAt(int day, int hour, int minute, int second)
{
    QString key = QUuid::createUuid().toString(QUuid::Id128).right(8); // of 32 lower-case hex digits
    key.reserve(16);
    for (const int part : {day, hour, minute, second}) {
        key += QLatin1Char(char('0' + part / 10 % 10));
        key += QLatin1Char(char('0' + part % 10));
    }
    return key;
}
} // namespace

QString BodyCipher::makeKey(const QDateTime& at)
{
    const QTime time = at.time();
    return keyAt(at.date().day(), time.hour(), time.minute(), time.second());
}

QString BodyCipher::makeKey()
{
    // localtime_r takes the zone the C library last read (Qt reads it again whenever it converts a local
    // time, as the log does every second).
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local))
        return makeKey(QDateTime::currentDateTime());
    return keyAt(local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

QByteArray BodyCipher::encrypt(const QByteArray& body, QVariantMap* option, const QString& publicKey)
{
    const QString key = makeKey();
    return encryptUnder(body, option, key, CryptoRSA::publicEncrypt(key, publicKey));
}

QByteArray BodyCipher::encryptUnder(const QByteArray& body, QVariantMap* option, const QString& key,
                                    const QString& wrappedKey)
{
    option->insert(dkeyOption, wrappedKey);
    option->insert(aesKeyOption, key);
    return aesEcbEncrypt(body, key, kKeyLength);
}

QByteArray BodyCipher::decrypt(const QByteArray& data, const QVariantMap& option)
{
    const QString key = option.value(aesKeyOption).toString();
    // Plain answers (uploads, probes, GET) must not go through a cipher with a made-up key: an answer
    // that happened to decipher under zero bytes would reach the owner as garbage.
    if (key.isEmpty())
        return data;
    const QByteArray plain = aesEcbDecrypt(data, key, kKeyLength);
    // The service enciphers text. A plain answer whose length is a multiple of the block size deciphers
    // under a wrong key with a valid-looking padding one time in about 256: the result is then bytes that
    // are not text, while the answer as received is.
    if (!isUtf8Text(plain) && isUtf8Text(data))
        return data;
    return plain;
}
