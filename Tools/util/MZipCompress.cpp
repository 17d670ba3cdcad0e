/*
 * Thin static wrappers over QuaZip's JlCompress that pass its success flag straight back.
 */
#include "Tools/util/MZipCompress.h"

#include <JlCompress.h>

MZipCompress::MZipCompress(QObject* parent) : QObject(parent) {}

bool MZipCompress::compressDir(const QString& zipFile, const QString& dir)
{
    // The last argument asks for sub-folders to be included.
    return JlCompress::compressDir(zipFile, dir, true);
}

bool MZipCompress::compressFiles(const QString& zipFile, const QStringList& files)
{
    return JlCompress::compressFiles(zipFile, files);
}
