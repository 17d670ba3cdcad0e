// The requested log upload of qvmSDKLog (the channel's write() is in QsLog/qvmSDKLog.cpp).
#include "QsLog/qvmSDKLog.h"

#include "AppDataLocation.h"
#include "PrivateFiles.h"
#include "QsLog/Logger.h"
#include "Tools/net/AnswerRoutes.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/report/LogReport.h"
#include "Tools/report/ReportUser.h"
#include "Tools/util/MZipCompress.h"

#include <QAtomicPointer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QUuid>

namespace {
// Marks the upload requests of sendFiles, and handleHttpResponse routes their answers by it, so
// both must use the same tag.
const QString kUploadTag = QStringLiteral("UPLOADFILE");

// The day in a name: "APP_20240105.log" or an engine day folder "20240105". Invalid when there is none.
QDate dayOfName(const QString& name, const QRegularExpression& pattern)
{
    // The pattern's first group must hold the eight digits. Digits that form no date, such as
    // "20241399", also give an invalid day, and inRange then goes by the modification time.
    const QRegularExpressionMatch match = pattern.match(name);
    return match.hasMatch() ? QDate::fromString(match.captured(1), QStringLiteral("yyyyMMdd")) : QDate();
}

// Birth times are often unknown on Linux; the modification time stands in.
QDateTime fileTime(const QFileInfo& info)
{
    const QDateTime birth = info.birthTime();
    return birth.isValid() ? birth : info.lastModified();
}

// A day found in the name counts as its midnight and wins over the file times, which change when a
// log is copied or written late. For the single day 2024-01-05 the range is 01-05 00:00 to 01-06
// 00:00: a file of 20240105 is in, and one of 20240106 falls on the end and is out.
bool inRange(const QFileInfo& info, const QDate& day, const QDateTime& start, const QDateTime& end)
{
    if (day.isValid()) {
        const QDateTime dayStart(day, QTime(0, 0));
        return dayStart >= start && dayStart < end;
    }
    const QDateTime modified = info.lastModified();
    return modified >= start && modified <= end;
}
} // namespace

// Double-checked creation: once the object exists, callers pay for one atomic load and no lock.
// The second check under the mutex stops two threads that both saw null from making two objects,
// and the release store pairs with the acquire loads so that others see a fully constructed
// object.
qvmSDKLog* qvmSDKLog::instance()
{
    static QAtomicPointer<qvmSDKLog> object;
    static QMutex mutex;
    if (!object.loadAcquire()) {
        QMutexLocker lock(&mutex);
        if (!object.loadAcquire())
            object.storeRelease(new qvmSDKLog);
    }
    return object.loadAcquire();
}

// The request object is a child and belongs to the same thread as this object, which is the thread
// that runs the constructor. Successes and failures go to the same slot, because either way the
// temporary copy has to be removed.
qvmSDKLog::qvmSDKLog()
    : m_request(new HttpRequrest(this))
{
    connect(m_request, &HttpRequrest::response, this, &qvmSDKLog::handleHttpResponse);
    connect(m_request, &HttpRequrest::requestFail, this, &qvmSDKLog::handleHttpResponse);
}

QString qvmSDKLog::tempRoot() { return appDataLocation() + QStringLiteral("/tempfiles"); }

// Call this before uploadLogs: while a directory is empty, collectLogFiles finds nothing in it.
// The engine folder is derived here and again in compressSdkLogsInRange, so a change of the path
// concerns both.
void qvmSDKLog::setLogDirs(const QString& sdkLogDir, const QString& appLogDir)
{
    m_sdkLogDir = sdkLogDir;
    m_appLogDir = appLogDir;
    m_engineLogRoot = appDataLocation() + QStringLiteral("/sdklogs");
}

// Copies the logs of the chosen days into a fresh temporary folder on the calling thread, then
// queues sendFiles to this object's thread. Copies are sent instead of the originals, so logging
// can go on while the upload runs and deleting a sent file never touches a real log.
void qvmSDKLog::uploadLogs(const QString& startDate, const QString& endDate, const QString& logId, const QString& kind,
                           const QString& account)
{
    Q_UNUSED(account);
    const QDateTime start(QDate::fromString(startDate, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    // The end is midnight after the last day, so that day is included whole: "2024-01-05" for both
    // dates gives a range of 86400 seconds. An end date one day before the start gives 0 and is
    // refused below, as is a text that is not a date.
    const QDateTime end(QDate::fromString(endDate, QStringLiteral("yyyy-MM-dd")).addDays(1), QTime(0, 0));
    if (!start.isValid() || !end.isValid() || start.secsTo(end) <= 0) {
        APP_LOG(LOG_WARN, QStringLiteral("upload log file. start datetime greater than end datetime."));
        return;
    }
    const QString folder = makeUploadFolder();
    if (folder.isEmpty()) {
        APP_LOG(LOG_ERROR, QStringLiteral("upload log file. cannot create temporary folder under %1").arg(tempRoot()));
        return;
    }
    QList<LogFileEntry> files;
    // "OTHER" takes the SDK's log files and the engine's day folders as archives; every other kind
    // takes the application's own logs.
    if (kind == QLatin1String("OTHER")) {
        files = collectLogFiles(start, end, m_sdkLogDir, folder);
        compressSdkLogsInRange(folder, start, end, files);
    } else {
        files = collectLogFiles(start, end, m_appLogDir, folder);
    }
    // The request object belongs to this object's thread (the GUI thread): the requests start there.
    QMetaObject::invokeMethod(
        this, [=] { sendFiles(files, startDate, endDate, logId, kind, folder); }, Qt::QueuedConnection);
}

// Makes a new folder for one upload and clears away the folders that no upload of this run has
// registered, such as those left by a run that ended early. Returns an empty string when a folder
// cannot be made.
QString qvmSDKLog::makeUploadFolder()
{
    QMutexLocker lock(&m_foldersMutex);
    QDir root(tempRoot());
    if (!PrivateFiles::makeFolder(root.path()))
        return QString();
    for (const QFileInfo& old : root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // The keys are absolute paths built from the same root, so they compare equal to the
        // listed ones. Without this check a second upload would delete the files of one still
        // under way.
        if (!m_pendingFiles.contains(old.absoluteFilePath()))
            QDir(old.absoluteFilePath()).removeRecursively();
    }
    const QString folder = root.absoluteFilePath(QUuid::createUuid().toString(QUuid::Id128));
    // A folder that already exists is refused, so two uploads never share one.
    if (QFileInfo::exists(folder) || !PrivateFiles::makeFolder(folder))
        return QString();
    // Registered with 0 while it is being filled, which already protects it from the clean-up of a
    // parallel call; sendFiles sets the real count.
    m_pendingFiles.insert(folder, 0);
    return folder;
}

// The caller holds m_foldersMutex, as sendFiles and forgetUploadedFile do; taking it here as well
// would lock it twice.
void qvmSDKLog::releaseFolder(const QString& folder)
{
    m_pendingFiles.remove(folder);
    QDir(folder).removeRecursively();
}

// Copies the matching "*.log" files directly inside srcDir, in name order and without subfolders.
// A file that cannot be copied is logged and left out, and the others still go.
QList<LogFileEntry> qvmSDKLog::collectLogFiles(QDateTime start, QDateTime end, QString srcDir, QString dstDir)
{
    static const QRegularExpression dayPattern(QStringLiteral("_(\\d{8})\\.log$"));
    QList<LogFileEntry> result;
    if (srcDir.isEmpty())
        return result;
    const QFileInfoList files = QDir(srcDir).entryInfoList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
    for (const QFileInfo& info : files) {
        if (!inRange(info, dayOfName(info.fileName(), dayPattern), start, end))
            continue;
        const QString target = dstDir + QLatin1Char('/') + info.fileName();
        QFile source(info.absoluteFilePath());
        if (source.copy(target)) {
            // The time comes from the source file, since the copy has times of its own from just
            // now.
            result.append({target, fileTime(info)});
        } else {
            APP_LOG(LOG_ERROR, QStringLiteral("upload file copy error. srcPath=%1, dstPath=%2. reason=%3")
                                   .arg(info.absoluteFilePath(), target, source.errorString()));
        }
    }
    return result;
}

// Adds one archive for each engine day folder in the range, so "20240105" becomes
// "meetsdklog_20240105.zip" in dstDir. Folders with other names are judged by their modification
// time. A failed archive is logged and not added to the list.
void qvmSDKLog::compressSdkLogsInRange(QString dstDir, const QDateTime& start, const QDateTime& end,
                                       QList<LogFileEntry>& list)
{
    static const QRegularExpression dayPattern(QStringLiteral("^(\\d{8})$"));
    const QString root = appDataLocation() + QStringLiteral("/sdklogs");
    if (!QFileInfo(root).isDir()) {
        APP_LOG(LOG_ERROR, QStringLiteral("sdklogs directory not found: %1").arg(root));
        return;
    }
    for (const QFileInfo& folder : QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!inRange(folder, dayOfName(folder.fileName(), dayPattern), start, end))
            continue;
        const QString archive = dstDir + QStringLiteral("/meetsdklog_") + folder.fileName() + QStringLiteral(".zip");
        if (MZipCompress::compressDir(archive, folder.absoluteFilePath()))
            list.append({archive, fileTime(folder)});
        else
            APP_LOG(LOG_ERROR, QStringLiteral("compressSdkLogsInRange failed. filepath=%1").arg(folder.absoluteFilePath()));
    }
}

// Runs on this object's thread, queued by uploadLogs. Each file goes out as its own request, and
// the folder lives until the last of them is answered.
void qvmSDKLog::sendFiles(const QList<LogFileEntry>& files, const QString& startDate, const QString& endDate,
                          const QString& logId, const QString& kind, const QString& folder)
{
    {
        // The lock covers only the bookkeeping and ends before the first request, because
        // forgetUploadedFile takes the same mutex when an answer arrives.
        QMutexLocker lock(&m_foldersMutex);
        // With no requests there will be no answer to trigger the clean-up, so the folder goes
        // now.
        if (files.isEmpty()) {
            releaseFolder(folder);
            return;
        }
        // The full count must stand before the first request: with the initial 0, the first answer
        // would count down to -1 and delete the folder under the files still waiting.
        m_pendingFiles.insert(folder, files.size());
    }
    const ReportUser user = ReportUser::current();
    QMap<QString, QString> headers = user.bearerHeaders();
    headers.insert(QStringLiteral("Auth-Type"), QStringLiteral("API"));
    const QString url =
        ServiceAddress::api(ServicePaths::logEngineFiles);
    for (const LogFileEntry& entry : files) {
        auto* fields = new QMap<QString, QString>{
            {QStringLiteral("beginTime"), startDate},
            {QStringLiteral("endTime"), endDate},
            {QStringLiteral("logId"), logId},
            {QStringLiteral("mothInfo"), kind},
            {QStringLiteral("filename"), entry.filePath.split(QLatin1Char('/')).last()},
            {QStringLiteral("sendfile"), entry.filePath},
            {QStringLiteral("creationTime"), QLocale::c().toString(entry.creationTime, QStringLiteral("yyyy-MM-dd HH:mm:ss"))}};
        // Every outcome comes back here, so the copy is removed.
        m_request->sendFile(kUploadTag, url, fields, LogReport::uploadOptions(entry.filePath, headers).release());
    }
}

void qvmSDKLog::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    // The logger's layer holds no routes: the table of the one logger is made with its first answer.
    // Whatever the outcome, the file's copy goes.
    static const AnswerRoutes routes = [] {
        AnswerRoutes table(QStringLiteral("qvmSDKLog"));
        // The table is static and shared, so the handler captures nothing and reaches the object
        // through instance().
        table.on(kUploadTag, [](const HttpAnswer& answer) { instance()->forgetUploadedFile(answer.options()); })
            .handlesFailures();
        return table;
    }();
    routes.dispatch(code, body, tag, options);
}

// Deletes the answered file's copy and counts its folder down; with three files the count goes 2,
// 1, 0, and at 0 the folder goes too. Answers may come in any order.
void qvmSDKLog::forgetUploadedFile(const QVariantMap& options)
{
    const QString path = LogReport::uploadedFile(options);
    const QString folder = QFileInfo(path).absolutePath();
    QMutexLocker lock(&m_foldersMutex);
    // Only files of an upload folder of this run are ours to delete.
    auto pending = m_pendingFiles.find(folder);
    // An empty path or an unregistered folder ends here, before anything is deleted.
    if (path.isEmpty() || pending == m_pendingFiles.end())
        return;
    QFile::remove(path);
    if (--pending.value() <= 0)
        releaseFolder(folder);
}
