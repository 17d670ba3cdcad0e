#pragma once

#include <QString>

class QCoreApplication;

// The language of this run, chosen once at start-up from the stored setting "CN" (compared case-sensitively):
// "US" is English, "TC" is traditional Chinese for form and tr() texts (code texts stay simplified Chinese),
// anything else is simplified Chinese. A changed setting takes effect at the next start.
class LanguageSetup
{
public:
    explicit LanguageSetup(const QString& storedSetting);
    // From the settings file's "CN" value.
    static LanguageSetup fromSettings();

    // The value for translateLanguage: "en" or "cn".
    QString translateLanguage() const;
    // The session's language code: "en-US", "zh-TW" or "zh-CN".
    QString languageCode() const;
    // The Qt catalogue resource for form and tr() texts.
    QString catalogPath() const;

    // Makes the catalogue resources reachable; they live in a static library. apply() calls it.
    static void registerCatalogues();

    // Assigns translateLanguage and installs this language's catalogue on `app` (the only translator the
    // program installs; call once, before the first window). Returns the language code for the session.
    QString apply(QCoreApplication& app) const;

private:
    enum Language { SimplifiedChinese, TraditionalChinese, English };
    Language language;
};
