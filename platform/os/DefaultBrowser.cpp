/*
 * Turns the desktop's browser setting into a program path: a query tool prints a desktop entry id,
 * the entry is located in the application folders, and its Exec line yields the program. An empty
 * string from one of these steps ends the search with an empty result. The queries block the
 * calling thread, for up to about four seconds per tool.
 */
#include "platform/os/DefaultBrowser.h"

#include "Tools/util/Utils.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

namespace {
bool isDesktopEntryId(const QString& id)
{
    // The id is later looked up as a file name in the application folders, so "../x.desktop" is
    // refused.
    return id.endsWith(QLatin1String(".desktop")) && !id.contains(QLatin1Char('/')) && !id.startsWith(QLatin1Char('.'));
}
}

QString DefaultBrowser::runQuery(const QString& program, const QStringList& arguments)
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return QString();
    QProcess process;
    process.start(program, arguments, QIODevice::ReadOnly);
    if (!process.waitForFinished(3000)) {
        process.kill();
        // Reaps the killed child before the QProcess object is destroyed.
        process.waitForFinished(1000);
        return QString();
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    const QString id = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return isDesktopEntryId(id) ? id : QString();
}

QString DefaultBrowser::desktopEntryId()
{
    QString id = runQuery(QStringLiteral("xdg-settings"), {QStringLiteral("get"), QStringLiteral("default-web-browser")});
    if (id.isEmpty())
        id = runQuery(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/http")});
    return id;
}

QString DefaultBrowser::execLine(const QString& desktopFile)
{
    QFile file(desktopFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream in(&file);
    in.setCodec("UTF-8");
    bool mainGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // A desktop entry may also have action groups with Exec lines of their own; those are
        // passed over.
        if (line.startsWith(QLatin1Char('[')))
            mainGroup = line == QLatin1String("[Desktop Entry]");
        else if (mainGroup && line.startsWith(QLatin1String("Exec=")))
            return line.mid(5);
    }
    return QString();
}

QString DefaultBrowser::executablePath()
{
    const QString id = desktopEntryId();
    if (id.isEmpty())
        return QString();
    const QString desktopFile = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
    if (desktopFile.isEmpty())
        return QString();
    QString program = Utils::executableFromCommand(execLine(desktopFile));
    if (program.isEmpty())
        return QString();
    // A bare name such as "firefox" is searched in PATH; when it is not there, the empty result
    // fails the isFile() test below.
    if (!QFileInfo(program).isAbsolute())
        program = QStandardPaths::findExecutable(program);
    const QFileInfo info(program);
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
}
