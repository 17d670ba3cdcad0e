/*
 * Finds the recording files of one meeting by looking at the names of the save folder's direct
 * sub-folders, then at the files inside those that match. folderMatches decides on the name alone;
 * find does the disk access and returns rows for the caller, without touching the database itself.
 */
#include "Tools/util/LocalRecordScan.h"

#include "QsLog/Logger.h"

#include <QDir>
#include <QFileInfo>

bool LocalRecordScan::folderMatches(const QString& folderName, const QString& meetingId)
{
    // With "rec_123456" and "123456", before is 10 - 6 - 1 = 3, the underscore, so it matches. A
    // name equal to the id gives -1, which has to be tested before at() is called.
    if (meetingId.isEmpty() || !folderName.endsWith(meetingId))
        return false;
    // The engine may prefix the folder ("rec_123456"), but a digit before the id makes it another
    // meeting's number: "1123456" is not a folder of "123456".
    const int before = folderName.size() - meetingId.size() - 1;
    return before < 0 || !folderName.at(before).isDigit();
}

QList<LocalRecordRow> LocalRecordScan::find(const QString& saveFolder, const QString& meetingId, const QString& confUuid)
{
    QList<LocalRecordRow> rows;
    // Without a meeting id there is nothing to match: never hand out every meeting's recordings.
    if (meetingId.isEmpty())
        return rows;
    const QDir folder(saveFolder);
    // An empty path has to be refused separately, because QDir takes it as the current directory,
    // which exists.
    if (saveFolder.isEmpty() || !folder.exists()) {
        APP_LOG(LOG_INFO, QStringLiteral("findLocalRecords 找不到存储路径:%1").arg(saveFolder));
        return rows;
    }
    const QFileInfoList entries = folder.entryInfoList(QDir::Dirs | QDir::Files | QDir::Drives | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (!entry.isDir() || !folderMatches(entry.fileName(), meetingId))
            continue;
        APP_LOG(LOG_INFO, QStringLiteral("findLocalRecords 找到了目录:%1").arg(entry.absoluteFilePath()));
        const QDir meetingFolder(entry.absoluteFilePath());
        const QFileInfoList files = meetingFolder.entryInfoList({QStringLiteral("*.mp4"), QStringLiteral("*.tmp")});
        for (const QFileInfo& file : files) {
            if (!file.isFile())
                continue;
            QString path = file.absoluteFilePath();
            if (file.suffix() == QLatin1String("tmp")) {
                APP_LOG(LOG_INFO, QStringLiteral("findLocalRecords 找到了临时文件:%1").arg(path));
                // completeBaseName drops only the last extension, so "a.b.tmp" is listed as
                // "a.b.mp4".
                path = file.absolutePath() + QDir::separator() + file.completeBaseName() + QStringLiteral(".mp4");
            }
            APP_LOG(LOG_INFO, QStringLiteral("findLocalRecords MP4:%1").arg(path));
            rows.append({confUuid, meetingId, path});
        }
    }
    return rows;
}
