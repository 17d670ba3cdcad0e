#pragma once

#include <QFileInfo>
#include <QString>

// Which installation file a process of this installation reads: the file that TESSALY_INSTALLATION names
// (`named`, whether it exists or not: a test or a developer chose it), else the system's file when it is a
// readable file (the package installs it, "/etc/tessaly/installation.ini" by default, and a deployment
// edits it there), else "installation.ini" in the program's folder (a build folder, `cmake --install`).
// Header-only, so that the platform stand-ins, which link none of the client's libraries, read the same
// file as the program.
namespace InstallationLookup {

inline QString choose(const QString& named, const QString& systemFile, const QString& programFolder)
{
    if (!named.isEmpty())
        return named;
    const QFileInfo system(systemFile);
    if (!systemFile.isEmpty() && system.isFile() && system.isReadable())
        return systemFile;
    return programFolder.isEmpty() ? QString() : programFolder + QStringLiteral("/installation.ini");
}

} // namespace InstallationLookup
