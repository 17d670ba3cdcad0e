/*
 * Maps one stored setting to a language and derives three values from it: the language of code
 * texts, the session code and the catalogue path. apply() puts them to use in a fixed order,
 * registering the resources first because the catalogue is loaded from them.
 */
#include "translation/LanguageSetup.h"

#include "ConfigFile.h"
#include "QsLog/Logger.h"
#include "translation/translateText.h"

#include <QCoreApplication>
#include <QTranslator>

// Outside any namespace, as the resource macro requires.
static void initTranslationsResource()
{
    // The linker can drop the resources of a static library when nothing refers to them; this
    // macro makes that reference.
    Q_INIT_RESOURCE(translations);
}

LanguageSetup::LanguageSetup(const QString& storedSetting)
{
    if (storedSetting == QLatin1String("TC"))
        language = TraditionalChinese;
    else if (storedSetting == QLatin1String("US"))
        language = English;
    else
        language = SimplifiedChinese;
}

LanguageSetup LanguageSetup::fromSettings()
{
    return LanguageSetup(ConfigFile::instance()->value(QStringLiteral("CN")));
}

QString LanguageSetup::translateLanguage() const
{
    return language == English ? QStringLiteral("en") : QStringLiteral("cn");
}

QString LanguageSetup::languageCode() const
{
    // There is no default case, so the compiler can warn when a new language is not handled here.
    switch (language) {
    case English:
        return QStringLiteral("en-US");
    case TraditionalChinese:
        return QStringLiteral("zh-TW");
    case SimplifiedChinese:
        break;
    }
    return QStringLiteral("zh-CN");
}

QString LanguageSetup::catalogPath() const
{
    switch (language) {
    case English:
        return QStringLiteral(":/Tessaly_en_US.qm");
    case TraditionalChinese:
        return QStringLiteral(":/Tessaly_zh_TC.qm");
    case SimplifiedChinese:
        break;
    }
    return QStringLiteral(":/Tessaly_zh_CN.qm");
}

void LanguageSetup::registerCatalogues()
{
    initTranslationsResource();
}

QString LanguageSetup::apply(QCoreApplication& app) const
{
    registerCatalogues();
    ::translateLanguage = translateLanguage();

    // Owned by the application so it lives exactly as long as the translations are used.
    auto* translator = new QTranslator(&app);
    // A failed load is only logged: start-up continues and tr() returns the source texts.
    if (!translator->load(catalogPath(), QString(), QString(), QString()))
        APP_LOG(LOG_WARN, QStringLiteral("[translation][LanguageSetup][apply] cannot load ") + catalogPath());
    QCoreApplication::installTranslator(translator);
    return languageCode();
}
