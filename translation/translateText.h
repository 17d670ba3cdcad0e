#pragma once

#include <QString>

// The language whose table translateText consults: "cn" or "en". Assigned once by start-up.
extern QString translateLanguage;

// The text of the current language for a simplified-Chinese source text, or the text itself.
QString translateText(const QString& text);
