/*
 * Seals a short text by enciphering a fixed check prefix and the text under the processor id, and
 * unseals it by reversing the steps and demanding the prefix. Both directions must use the same
 * id, key length and prefix, or tokens already stored stop opening.
 */
#include "Tools/crypto/MachineSecret.h"

#include "Tools/crypto/AesHelper.h"
#include "Tools/util/Utils.h"

#include <QByteArray>

namespace {
const QChar kMark = QLatin1Char('~');
const QByteArray kCheck = QByteArrayLiteral("tessaly-secret:");
constexpr auto kBase64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
} // namespace

QString MachineSecret::seal(const QString& secret)
{
    const QByteArray cipher = aesEcbEncrypt(kCheck + secret.toUtf8(), Utils::processorId(), 16);
    return kMark + QString::fromLatin1(cipher.toBase64(kBase64));
}

bool MachineSecret::unseal(const QString& token, QString* secret)
{
    if (!token.startsWith(kMark) || token.size() < 2)
        return false;
    const QByteArray encoded = token.mid(1).toLatin1();
    // fromBase64 skips characters outside its alphabet, so without this test a plain text that
    // starts with "~" would be decoded in part.
    for (char c : encoded) {
        const bool urlSafe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!urlSafe)
            return false;
    }
    const QByteArray cipher = QByteArray::fromBase64(encoded, kBase64);
    const QByteArray plain = aesEcbDecrypt(cipher, Utils::processorId(), 16);
    // A text that does not decipher comes back unchanged and lacks the check.
    if (plain == cipher || !plain.startsWith(kCheck))
        return false;
    // A caller may pass null to learn only whether the token opens.
    if (secret)
        *secret = QString::fromUtf8(plain.mid(kCheck.size()));
    return true;
}
