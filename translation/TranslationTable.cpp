/*
 * Derives lookup keys and fills the hash and the ordered key list together.
 */
#include "translation/TranslationTable.h"

#include <QCryptographicHash>

QString TranslationTable::keyOf(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

void TranslationTable::insert(const QString& key, const QString& value)
{
    // A repeated key would replace the value yet lengthen the key list.
    Q_ASSERT(!entries.contains(key));
    entries.insert(key, value);
    order.append(key);
}
