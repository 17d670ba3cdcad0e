#include "platform/os/UrlOpener.h"

#include "platform/os/DesktopOpener.h"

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

bool UrlOpener::openWithSystem(const QUrl& url, Failed failed)
{
    if (systemOpener()) {
        if (systemOpener()(url))
            return true;
        if (failed)
            failed(QString());
        return false;
    }
    DesktopOpener::shared()->open(url, std::move(failed));
    return true;
}

bool UrlOpener::startDetached(const QString& program, const QStringList& arguments)
{
    if (processStarter())
        return processStarter()(program, arguments);
    return QProcess::startDetached(program, arguments);
}

void UrlOpener::setSystemOpener(SystemOpener opener) { systemOpener() = std::move(opener); }

void UrlOpener::setProcessStarter(ProcessStarter starter) { processStarter() = std::move(starter); }
