#pragma once

#include <QString>
#include <QStringList>

// How a downloaded client package is installed on Linux: handed to the system's package manager, which
// checks it, asks for the administrator's consent and installs it. The command is the installation
// setting "update/installer": words separated by blanks, "{package}" in a word replaced by the package's
// absolute path after the split (so a path with blanks stays one argument). It is started with an
// argument list, never through a shell.
class PackageInstaller
{
public:
    static QString defaultCommand(); // "pkexec apt-get install --yes --no-remove {package}"

    struct Command {
        QString program;
        QStringList arguments;
        bool isEmpty() const { return program.isEmpty(); }
    };
    // The command for `packagePath` (made absolute); empty when the setting holds no word.
    static Command forPackage(const QString& packagePath);
};
