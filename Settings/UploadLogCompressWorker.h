#pragma once

#include <QDate>
#include <QObject>
#include <QString>

#include <atomic>

// Gathers one day's logs (both log channels, the meeting engine's day folder, the crash reports and the
// IM SDK's folders) into the upload folder and zips them into "Logs_<time>_<cpu>.zip". Lives on its
// own thread for one attempt; ends with exactly one finished() signal.
class UploadLogCompressWorker : public QObject
{
    Q_OBJECT
public:
    explicit UploadLogCompressWorker(QObject* parent = nullptr);

    void setDate(const QDate& date) { m_date = date; }
    // Any thread: the worker stops at its next step, removes what it made and reports false.
    void cancel() { m_stop.store(true); }
    bool isCancelled() const { return m_stop.load(); }
    QString zipPath() const { return m_zipPath; }

    // app-data folder + "/uploadfiles".
    static QString uploadFolder();

    bool copyMatchingFiles(const QString& srcDir, const QString& dstDir, const QString& pattern);
    bool copyDirectory(const QString& srcDir, const QString& dstDir);
    bool removeDirectory(const QString& path);

signals:
    void finished(bool ok, QString message);

public slots:
    void doWork();

private:
    std::atomic<bool> m_stop{false};
    QString m_zipPath;
    QDate m_date;
};
