/*
 * Hands out web views and sets up the one engine profile they share. The first call of
 * tessalyCreateWebView() fixes the host, from which logging and settings are then taken. The views
 * report their creation and destruction; when the count falls to zero, freed heap is given back to
 * the system after a delay.
 */
#include "platform/bridge/WebViewModule.h"

#include "platform/bridge/ROdEriZoda.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <QWebEngineProfile>

#include <malloc.h>

namespace {
const WebViewHost* g_host = nullptr;
int g_liveViews = 0;

// The engine takes its pages down on its own threads after the last view has gone; the heap it frees
// stays with the process unless handed back.
void trimHeapSoon()
{
    for (int delayMs : {2000, 10000})
        QTimer::singleShot(delayMs, QCoreApplication::instance(), [] {
            // The count is read when the timer fires, so a view opened in the meantime puts off
            // the trim.
            if (g_liveViews == 0)
                malloc_trim(0);
        });
}

const WebViewHost& emptyHost()
{
    // Stands in until a host is set: its functions are empty, so the callers here test them before
    // calling.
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
        // mkdir() makes the last folder of the path only, so its parent must exist. A failure is
        // logged and the set-up goes on.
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

void WebViewModule::viewCreated() { ++g_liveViews; }

void WebViewModule::viewDestroyed()
{
    if (--g_liveViews > 0)
        return;
    log(LOG_INFO, QStringLiteral("last web view closed: its page and render process are gone"));
    trimHeapSoon();
}

extern "C" Q_DECL_EXPORT QWidget* tessalyCreateWebView(const WebViewHost* host, QWidget* parent)
{
    // The first host stays for the life of the process; a host given later is ignored.
    if (!g_host)
        g_host = host;
    return new ROdEriZoda(parent);
}
