#include "Tools/util/FileUtils.h"

#include "AppDataLocation.h"

#include <QDir>
#include <QFile>

FileUtils::FileUtils(QObject* parent) : QObject(parent) {}

QString FileUtils::copyToTemp(const QString& sourcePath, const QString& fileName)
{
    const QString folder = appDataLocation() + QStringLiteral("/temp");
    const QString target = folder + QLatin1Char('/') + fileName;
    if (QFile::exists(target))
        return target;
    QDir().mkpath(folder);
    QFile source(sourcePath);
    QFile copy(target);
    if (source.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
        copy.write(source.readAll());
    return target;
}
