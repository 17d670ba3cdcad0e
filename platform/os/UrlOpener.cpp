#include "platform/os/UrlOpener.h"

#include <QDesktopServices>
#include <QProcess>

namespace {
UrlOpener::SystemOpener& systemOpener()
{
    static UrlOpener::SystemOpener opener;
    return opener;
}
UrlOpener::ProcessStarter& processStarter()
{
    static UrlOpener::ProcessStarter starter;
    return starter;
}
}

bool UrlOpener::openWithSystem(const QUrl& url)
{
    if (systemOpener())
        return systemOpener()(url);
    return QDesktopServices::openUrl(url);
}

bool UrlOpener::startDetached(const QString& program, const QStringList& arguments)
{
    if (processStarter())
        return processStarter()(program, arguments);
    return QProcess::startDetached(program, arguments);
}

void UrlOpener::setSystemOpener(SystemOpener opener) { systemOpener() = std::move(opener); }

void UrlOpener::setProcessStarter(ProcessStarter starter) { processStarter() = std::move(starter); }
