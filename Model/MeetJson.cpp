/*
 * Converts single JSON values for the record readers, turning whatever does not fit into an empty
 * result instead of an error. Decryption joins the value with the public key from the installation
 * settings.
 */
#include "Model/MeetJson.h"

#include "InstallationSettings.h"
#include "Tools/crypto/CryptoRSA.h"

#include <cmath>
#include <limits>

int MeetJson::number(const QJsonValue& value)
{
    // 3.0 gives 3, while 3.5 and "3" give 0.
    if (!value.isDouble())
        return 0;
    const double d = value.toDouble();
    // Fractions and values beyond 32 bits are not whole 32-bit numbers.
    if (d != std::floor(d) || d < double(std::numeric_limits<int>::min()) || d > double(std::numeric_limits<int>::max()))
        return 0;
    return int(d);
}

int MeetJson::numberInText(const QJsonValue& value)
{
    bool ok = false;
    // A JSON number has no text, so 5 fails here and gives 0, while "5" gives 5.
    const int n = value.toString().toInt(&ok, 10);
    return ok ? n : 0;
}

qint64 MeetJson::longNumber(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Double: {
        // Halves round away from zero: 2.5 gives 3, -2.5 gives -3. The negated test below also
        // catches NaN, which fails every comparison.
        const double d = std::round(value.toDouble());
        // Out of range (or not finite) has no 64-bit value.
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
            return 0;
        return qint64(d);
    }
    case QJsonValue::String: {
        bool ok = false;
        const qint64 n = value.toString().toLongLong(&ok, 10);
        return ok ? n : 0;
    }
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return 0;
    }
}

QStringList MeetJson::textList(const QJsonValue& value)
{
    QStringList list;
    const QJsonArray array = value.toArray();
    list.reserve(array.size());
    // A non-text element becomes an empty string, so the positions match the array.
    for (const QJsonValue& element : array)
        list.append(element.toString());
    return list;
}

QString MeetJson::servicePublicKey()
{
    return InstallationSettings::instance()->value(QStringLiteral("service/rsa_public_key"));
}

QString MeetJson::decrypted(const QJsonValue& value)
{
    const QString cipher = value.toString();
    if (cipher.isEmpty())
        return QString();
    return CryptoRSA::publicDecrypt(cipher, servicePublicKey());
}
