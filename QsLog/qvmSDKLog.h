#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QThread>
#include <QVariantMap>

class HttpRequrest;

// One collected file of a requested log upload: the copy (or archive) in the upload's temporary folder
// and the time of its source.
struct LogFileEntry
{
    QString filePath;
    QDateTime creationTime;
};

// The business-trace log channel (channel 1, "qvm_sdk") and the log upload that the service requests.
// The thread itself is never started; every operation runs on its caller's thread.
//
// write() lives with the logger (QsLog/qvmSDKLog.cpp); the upload needs the request layer and lives in
// Tools/report/qvmSDKLogUpload.cpp. The answer handler is connected by function pointer (no moc slot), so the
// logger's layer does not depend on the request layer.
class qvmSDKLog : public QThread
{
    Q_OBJECT
public:
    // Created on first use (the start-up creates it on the GUI thread); lives until the process ends.
    static qvmSDKLog* instance();

    // Appends one line to channel 1; callable from any thread, never fails towards the caller.
    static void write(const QString& text);

    // The SDK channel's folder and the application channel's folder; the engine log root follows the
    // app-data folder.
    void setLogDirs(const QString& sdkLogDir, const QString& appLogDir);

    // One requested upload of the days startDate to endDate ("yyyy-MM-dd", both included). Kind "OTHER"
    // sends the SDK channel's day files and the engine's day folders zipped; any other kind the
    // application channel's day files. Copies and zips on the calling thread, then sends each file as one
    // request from the object's own thread. `account` is not used.
    void uploadLogs(const QString& startDate, const QString& endDate, const QString& logId, const QString& kind,
                    const QString& account);

    // The "*.log" files directly in srcDir whose day (from the "_yyyyMMdd" in their names, else their
    // modification time) lies in [start, end], copied into dstDir.
    QList<LogFileEntry> collectLogFiles(QDateTime start, QDateTime end, QString srcDir, QString dstDir);
    // The engine's day folders ("yyyyMMdd") of the range, each zipped into dstDir and appended to list.
    void compressSdkLogsInRange(QString dstDir, const QDateTime& start, const QDateTime& end, QList<LogFileEntry>& list);

    // The answer (or failure) of one upload request: its temporary file goes, and its folder once empty.
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);

    QString sdkLogDir() const { return m_sdkLogDir; }
    QString appLogDir() const { return m_appLogDir; }
    QString engineLogRoot() const { return m_engineLogRoot; }
    // Root of the uploads' temporary folders: app-data folder + "/tempfiles".
    static QString tempRoot();

private:
    qvmSDKLog();
    void sendFiles(const QList<LogFileEntry>& files, const QString& startDate, const QString& endDate,
                   const QString& logId, const QString& kind, const QString& folder);
    // A fresh temporary folder for one upload; folders of earlier uploads that are no longer waiting
    // for answers are removed first.
    QString makeUploadFolder();
    void releaseFolder(const QString& folder);
    // The upload that `options` belong to was answered: its file goes, and its folder once empty.
    void forgetUploadedFile(const QVariantMap& options);

    QString m_sdkLogDir;
    QString m_appLogDir;
    QString m_engineLogRoot;
    HttpRequrest* m_request = nullptr;

    QMutex m_foldersMutex;
    QMap<QString, int> m_pendingFiles; // upload folder -> files still waiting for their answers
};
