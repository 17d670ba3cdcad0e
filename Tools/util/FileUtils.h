#pragma once

#include <QObject>
#include <QString>

// Copies of files (typically Qt resources) in the program's own temporary folder, for code that needs a
// real file path.
class FileUtils : public QObject
{
    Q_OBJECT
public:
    explicit FileUtils(QObject* parent = nullptr);

    // The path of the copy: application data folder + "/temp/" + fileName. A copy made once is kept.
    static QString copyToTemp(const QString& sourcePath, const QString& fileName);
};
