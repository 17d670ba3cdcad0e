/*
 * Looks a text up by its key in the table picked by the global language code.
 */
#include "translation/translateText.h"

#include "translation/TranslationTables.h"

QString translateLanguage = QStringLiteral("cn");

QString translateText(const QString& text)
{
    const TranslationTable* table = nullptr;
    if (translateLanguage == QLatin1String("cn"))
        table = &TranslationTables::chinese();
    else if (translateLanguage == QLatin1String("en"))
        table = &TranslationTables::english();

    const QString result = table ? table->value(TranslationTable::keyOf(text)) : QString();
    // An unknown language, a missing key and an empty value all give an empty result here.
    return result.isEmpty() ? text : result;
}
