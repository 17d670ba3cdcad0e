#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// Packs log files into a zip archive before upload. Stateless; callers run it on worker threads.
class MZipCompress : public QObject
{
    Q_OBJECT
public:
    explicit MZipCompress(QObject* parent = nullptr);

    // The folder `dir` with its subfolders into `zipFile`; false when the archive could not be written.
    static bool compressDir(const QString& zipFile, const QString& dir);
    // The given files, stored by their names without folders, into `zipFile`.
    static bool compressFiles(const QString& zipFile, const QStringList& files);
};
