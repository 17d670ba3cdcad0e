#include "Tools/util/FileUtils.h"

#include "AppDataLocation.h"
#include "PrivateFiles.h"

#include <QDir>
#include <QFile>

FileUtils::FileUtils(QObject* parent) : QObject(parent) {}

QString FileUtils::copyToTemp(const QString& sourcePath, const QString& fileName)
{
    const QString folder = appDataLocation() + QStringLiteral("/temp");
    const QString target = folder + QLatin1Char('/') + fileName;
    if (QFile::exists(target))
        return target;
    PrivateFiles::makeFolder(folder);
    QFile source(sourcePath);
    // Written whole or not at all: a copy cut by a full disk would be taken for the file next time.
    if (source.open(QIODevice::ReadOnly))
        PrivateFiles::writeFile(target, source.readAll());
    return target;
}
