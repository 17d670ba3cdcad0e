/*
 * Parses the answer once, in the constructor; the kind stays Malformed unless "appCode" is
 * accepted.
 */
#include "Settings/UpdateOffer.h"

#include <QJsonValue>

#include <cmath>
#include <limits>

namespace {
// A JSON number without a fraction, or a text holding one (as older services sent it).
bool readWholeNumber(const QJsonValue& value, int* number)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        // The range is checked before the cast, which is undefined outside int: 2.0 passes, 2.5
        // and 3e9 do not.
        if (std::trunc(d) != d || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
            return false;
        *number = int(d);
        return true;
    }
    // toInt() takes whole numbers only: " 2 " gives 2, while "2.0" fails.
    if (value.isString()) {
        bool ok = false;
        *number = value.toString().trimmed().toInt(&ok);
        return ok;
    }
    // A missing, null or boolean value ends here.
    return false;
}
} // namespace

UpdateOffer::UpdateOffer(const QJsonObject& answer)
    : m_version(answer.value(QStringLiteral("version")).toString())
    , m_notes(answer.value(QStringLiteral("versionDescription")).toString())
    , m_url(answer.value(QStringLiteral("url")).toString())
    , m_md5(answer.value(QStringLiteral("md5")).toString())
{
    int code = 0;
    if (!readWholeNumber(answer.value(QStringLiteral("appCode")), &code))
        return;
    m_appCode = code;
    m_kind = code == 2 ? UpToDate : code == 1 ? Optional : Forced;
}
