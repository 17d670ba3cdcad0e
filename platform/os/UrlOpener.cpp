/*
 * Forwards to the shared DesktopOpener or to QProcess; a program started detached keeps running
 * after this one exits.
 */
#include "platform/os/UrlOpener.h"

#include "platform/os/DesktopOpener.h"

#include <QProcess>

bool UrlOpener::openWithSystem(const QUrl& url, Failed failed) { return DesktopOpener::shared()->open(url, std::move(failed)); }

bool UrlOpener::startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}
