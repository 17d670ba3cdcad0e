#include "Tools/crypto/BodyCipher.h"

#include "QsLog/CDateTime.h"
#include "Tools/crypto/AesHelper.h"
#include "Tools/crypto/CryptoRSA.h"

#include <QUuid>

const QString BodyCipher::aesKeyOption = QStringLiteral("_aeskey_");
const QString BodyCipher::dkeyOption = QStringLiteral("dkey");

namespace {
constexpr int kKeyLength = 16; // AES-128
}

QString BodyCipher::makeKey(const QDateTime& at)
{
    const QString uuid = QUuid::createUuid().toString(QUuid::Id128); // 32 lower-case hex digits
    return uuid.right(8) + CDateTime(at).toString(QStringLiteral("ddhhmmss")).left(8);
}

QByteArray BodyCipher::encrypt(const QByteArray& body, QVariantMap* option, const QString& publicKey)
{
    const QString key = makeKey(CDateTime::currentDateTime());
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
    return aesEcbDecrypt(data, key, kKeyLength);
}
