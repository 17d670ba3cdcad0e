/*
 * Asks the file manager on the session bus to select an existing file, and opens its folder
 * instead when there is no bus or the call ends in an error. The call is asynchronous: the true
 * result comes before the outcome is known, and the reply needs a running event loop.
 */
#include "platform/os/FileReveal.h"

#include "platform/os/UrlOpener.h"
#include "QsLog/Logger.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace {
const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kPath = QStringLiteral("/org/freedesktop/FileManager1");
// Long enough for the bus to start a file manager that is installed but not running.
constexpr int kCallTimeoutMs = 10000;

void openFolder(const QFileInfo& file, const FileReveal::NotShown& notShown)
{
    // The result can be ignored, since the callback also runs when the opener could not start.
    UrlOpener::openWithSystem(QUrl::fromLocalFile(file.absolutePath()), [notShown](const QString& output) {
        APP_LOG(LOG_ERROR, QStringLiteral("the folder did not open: %1").arg(output.trimmed()));
        if (notShown)
            notShown();
    });
}

// Asks the file manager without waiting for it; the folder opens when no file manager answers.
void showOverDBus(const QFileInfo& file, const FileReveal::NotShown& notShown)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The application object owns the watcher below, so the call is not made without it.
    if (!bus.isConnected() || !QCoreApplication::instance()) {
        openFolder(file, notShown);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded)} << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kCallTimeoutMs), QCoreApplication::instance());
    // Captures copies, because the caller's references may be gone when the reply arrives.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [file, notShown](QDBusPendingCallWatcher* done) {
        if (done->isError())
            openFolder(file, notShown);
        // The watcher is still emitting its signal here, so its deletion waits for the event loop.
        done->deleteLater();
    });
}
} // namespace

bool FileReveal::showFileInFolder(const QString& path, NotShown notShown)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.exists())
        return false;
    showOverDBus(file, notShown);
    return true;
}
