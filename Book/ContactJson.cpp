/*
 * Reads single fields from a JSON object without ever failing: a missing key or a value of the
 * wrong type yields a fixed fallback for the kind of field asked for.
 */
#include "Book/ContactJson.h"

#include <QJsonArray>
#include <QJsonValue>

namespace ContactJson {

QString text(const QJsonObject& json, const char* key)
{
    const QJsonValue v = json.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

bool flag(const QJsonObject& json, const char* key)
{
    return json.value(QLatin1String(key)).toBool(false);
}

int number(const QJsonObject& json, const char* key)
{
    // A value that is not a whole number in int range also gives 0, so 2.5 and "3" both read as 0.
    return json.value(QLatin1String(key)).toInt(0);
}

QStringList texts(const QJsonObject& json, const char* key)
{
    QStringList list;
    // A missing key or a value that is no array gives an empty array, hence an empty list.
    const QJsonArray array = json.value(QLatin1String(key)).toArray();
    // Non-text elements keep their place: ["A", 5, "B"] gives three entries with an empty one in
    // the middle.
    for (const QJsonValue& v : array)
        list.append(v.isString() ? v.toString() : QStringLiteral(""));
    return list;
}

} // namespace ContactJson
