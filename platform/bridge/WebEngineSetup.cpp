#include "WebEngineSetup.h"

#include "AppDataLocation.h"
#include "QsLog/Logger.h"

#include <QDir>
#include <QWebEngineProfile>

namespace {
WebEngineSetup::Config& stored()
{
    static WebEngineSetup::Config config;
    return config;
}
bool& appliedFlag()
{
    static bool applied = false;
    return applied;
}
} // namespace

void WebEngineSetup::configure() { configure(Config()); }

void WebEngineSetup::configure(const Config& config)
{
    stored() = config;
}

WebEngineSetup::Config WebEngineSetup::config()
{
    Config config = stored();
    if (config.cacheDir.isEmpty())
        config.cacheDir = appDataLocation() + QStringLiteral("/webcache");
    return config;
}

QWebEngineProfile* WebEngineSetup::profile()
{
    QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
    if (appliedFlag())
        return profile;
    appliedFlag() = true;
    const Config settings = config();
    QDir cache(settings.cacheDir);
    if (!cache.exists() && !QDir().mkdir(settings.cacheDir))
        APP_LOG(LOG_WARN, QStringLiteral("web cache folder cannot be made: %1").arg(settings.cacheDir));
    profile->setCachePath(settings.cacheDir);
    profile->setPersistentStoragePath(settings.cacheDir + QStringLiteral("/storage"));
    profile->setHttpAcceptLanguage(settings.acceptLanguage);
    return profile;
}

bool WebEngineSetup::applied() { return appliedFlag(); }
