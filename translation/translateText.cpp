// Interface placeholder: completed with the translation tables.
#include "translateText.h"

QString translateLanguage = QStringLiteral("cn");

QString translateText(const QString& text) { return text; }
