#include "platform/bridge/WebViewModule.h"

#include "platform/bridge/ROdEriZoda.h"

#include <QDir>
#include <QWebEngineProfile>

namespace {
const WebViewHost* g_host = nullptr;
const WebViewHost& emptyHost()
{
    static const WebViewHost host;
    return host;
}
} // namespace

const WebViewHost& WebViewModule::host() { return g_host ? *g_host : emptyHost(); }

void WebViewModule::log(int level, const QString& line)
{
    if (host().log)
        host().log(level, line);
}

QWebEngineProfile* WebViewModule::profile()
{
    static bool applied = false;
    QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
    if (applied)
        return profile;
    applied = true;
    const WebEngineSetup::Config& settings = host().config;
    if (!settings.cacheDir.isEmpty()) {
        if (!QDir(settings.cacheDir).exists() && !QDir().mkdir(settings.cacheDir))
            log(LOG_WARN, QStringLiteral("web cache folder cannot be made: %1").arg(settings.cacheDir));
        profile->setCachePath(settings.cacheDir);
        profile->setPersistentStoragePath(settings.cacheDir + QStringLiteral("/storage"));
    }
    profile->setHttpAcceptLanguage(settings.acceptLanguage);
    if (host().profileApplied)
        host().profileApplied();
    return profile;
}

extern "C" Q_DECL_EXPORT QWidget* tessalyCreateWebView(const WebViewHost* host, QWidget* parent)
{
    if (!g_host)
        g_host = host;
    return new ROdEriZoda(parent);
}
