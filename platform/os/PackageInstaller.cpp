#include "platform/os/PackageInstaller.h"

#include "InstallationSettings.h"

#include <QFileInfo>

QString PackageInstaller::defaultCommand()
{
    return QStringLiteral("pkexec apt-get install --yes --no-remove {package}");
}

PackageInstaller::Command PackageInstaller::forPackage(const QString& packagePath)
{
    const QString setting = InstallationSettings::instance()->value(QStringLiteral("update/installer"), defaultCommand());
    // apt-get takes a local package only by a path (a bare name would be looked up in its lists).
    const QString absolute = QFileInfo(packagePath).absoluteFilePath();
    QStringList words = setting.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    Command command;
    if (words.isEmpty())
        return command;
    for (QString& word : words)
        word.replace(QLatin1String("{package}"), absolute);
    command.program = words.takeFirst();
    command.arguments = words;
    return command;
}
