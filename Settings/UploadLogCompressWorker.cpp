/*
 * Gathers a day's logs, the crash reports and the messaging folders into a temporary folder, zips
 * it and reports through finished(). doWork() empties that folder, fills it with the copy helpers,
 * packs it and removes it. The helpers' results are not used there, so a missing source leaves a
 * gap in the archive but does not prevent it. Cancellation is polled between steps and between
 * files.
 */
#include "Settings/UploadLogCompressWorker.h"

#include "AppDataLocation.h"
#include "PrivateFiles.h"
#include "QsLog/Logger.h"
#include "Tools/util/MZipCompress.h"
#include "Tools/util/Utils.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

UploadLogCompressWorker::UploadLogCompressWorker(QObject* parent)
    : QObject(parent)
{
}

QString UploadLogCompressWorker::uploadFolder() { return appDataLocation() + QDir::separator() + QStringLiteral("uploadfiles"); }

void UploadLogCompressWorker::doWork()
{
    const QString sep = QDir::separator();
    const QString data = appDataLocation();
    const QString processor = Utils::processorId();
    PrivateFiles::makeFolder(uploadFolder());
    // The time goes down to the second and is followed by the last four characters of the
    // processor id: "ABCD1234" gives "1234".
    m_zipPath = uploadFolder() + sep
        + QStringLiteral("Logs_%1_%2.zip").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")), processor.right(4));
    const QString gathering = uploadFolder() + sep + QStringLiteral("ziptemp");
    // The C locale keeps the digits plain whatever the user's language; the text has to match file
    // names and a folder name.
    const QString day = QLocale::c().toString(m_date, QStringLiteral("yyyyMMdd"));
    // A gathering folder left by an interrupted attempt must not end up in this archive.
    QDir(gathering).removeRecursively();

    // Each step is skipped once a stop was requested; whatever could be copied goes into the archive.
    bool ok = false;
    if (!isCancelled())
        copyMatchingFiles(data + sep + QStringLiteral("tslog"), gathering + sep + QStringLiteral("applog"), day);
    if (!isCancelled())
        copyDirectory(data + sep + QStringLiteral("sdklogs") + sep + day, gathering + sep + QStringLiteral("hwsdklog"));
    if (!isCancelled())
        copyDirectory(data + QStringLiteral("/crashes/reports/"), gathering + sep + QStringLiteral("crashes"));
    for (const QString& im : {QStringLiteral("com_tencent_imsdk_data"), QStringLiteral("com_tencent_imsdk_log")}) {
        if (!isCancelled())
            copyDirectory(data + sep + im, gathering + sep + QStringLiteral("imsdklog") + sep + im);
    }
    // The archive holds the user's logs: made user-only before the zip writer opens it.
    if (!isCancelled() && PrivateFiles::prepareFile(m_zipPath))
        ok = MZipCompress::compressDir(m_zipPath, gathering);
    // Runs after a stop too, so the copied logs do not stay behind.
    removeDirectory(gathering);
    // Asked again because a stop may have come during the compression; a finished archive is then
    // deleted as well.
    if (isCancelled()) {
        QFile::remove(m_zipPath);
        emit finished(false, QStringLiteral("已取消"));
        return;
    }
    // ok is true only if the archive file could be prepared and compressDir() succeeded.
    emit finished(ok, QStringLiteral("压缩完成"));
}

bool UploadLogCompressWorker::copyMatchingFiles(const QString& srcDir, const QString& dstDir, const QString& pattern)
{
    if (!PrivateFiles::makeFolder(dstDir)) {
        APP_LOG(LOG_WARN, QStringLiteral("创建目标目录失败:%1").arg(dstDir));
        return false;
    }
    // Files from subfolders all land directly in dstDir. QFile::copy() does not overwrite, so of
    // two files with the same name the first stays and the second is logged as an error.
    QDirIterator it(srcDir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext() && !isCancelled()) {
        const QFileInfo info(it.next());
        if (!info.fileName().contains(pattern))
            continue;
        const QString target = dstDir + QDir::separator() + info.fileName();
        QFile source(info.absoluteFilePath());
        if (!source.copy(target)) {
            APP_LOG(LOG_ERROR, QStringLiteral("upload file copy error. srcPath=%1, dstPath=%2, reason=%3")
                                   .arg(info.absoluteFilePath(), target, source.errorString()));
        }
    }
    return true;
}

bool UploadLogCompressWorker::copyDirectory(const QString& srcDir, const QString& dstDir)
{
    const QDir source(srcDir);
    if (!source.exists()) {
        APP_LOG(LOG_WARN, QStringLiteral("源目录不存在:%1").arg(srcDir));
        return false;
    }
    if (!PrivateFiles::makeFolder(dstDir)) {
        APP_LOG(LOG_WARN, QStringLiteral("创建目标目录失败:%1").arg(dstDir));
        return false;
    }
    // Hidden entries are included; without NoDotAndDotDot the recursion would enter the folder
    // itself and its parent.
    for (const QFileInfo& entry : source.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (isCancelled())
            return false;
        const QString target = dstDir + QDir::separator() + entry.fileName();
        if (entry.isDir()) {
            if (!copyDirectory(entry.absoluteFilePath(), target))
                return false;
            continue;
        }
        QFile file(entry.absoluteFilePath());
        if (!file.copy(target)) {
            APP_LOG(LOG_WARN, QStringLiteral("拷贝失败:%1 -> %2. reason=%3").arg(entry.absoluteFilePath(), target, file.errorString()));
            // The first failed copy ends the whole recursion, unlike in copyMatchingFiles(), which
            // goes on. Files copied before it stay and are still packed.
            return false;
        }
    }
    return true;
}

bool UploadLogCompressWorker::removeDirectory(const QString& path)
{
    QDir dir(path);
    // A folder that was never made, as after an early stop, counts as removed.
    if (!dir.exists()) {
        APP_LOG(LOG_DEBUG, QStringLiteral("目录不存在，视作已删除：%1").arg(path));
        return true;
    }
    if (dir.removeRecursively())
        return true;
    APP_LOG(LOG_WARN, QStringLiteral("删除失败：%1").arg(path));
    return false;
}
