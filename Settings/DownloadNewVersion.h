#pragma once

#include "Tools/widgets/MWidgetBase.h"

#include <QCryptographicHash>
#include <QFile>
#include <QNetworkReply>
#include <QPointer>
#include <QString>
#include <QUrl>

namespace Ui {
class DownloadNewVersion;
}
class QNetworkAccessManager;

// Downloads the package of a new version into the package folder, resumes a partial download (also one
// left by an earlier run), checks the package against the update answer's MD5 digest and hands it to the
// system's package installer, after which the program quits. It is the only window left on screen while
// it runs: closing it ends the program.
//
// What arrives is written only from answers 200 and 206 (206 only when its range starts where the partial
// file ends), so an error page never becomes part of a package; only http and https addresses are fetched,
// the file name is the name part of the address's last segment, and the digest is checked again right
// before the installer starts.
//
// The transfer holds at most a few MiB ahead of the file (it waits while the writer is held up), and the
// digest is taken from the bytes as they are written, so the finished package is not read again.
class DownloadNewVersion : public MWidgetBase
{
    Q_OBJECT
public:
    enum Page { Downloading = 0, Downloaded = 1, Failed = 2 };

    explicit DownloadNewVersion(QWidget* parent = nullptr);
    ~DownloadNewVersion() override;

    // Prepares texts and files and starts, resumes or skips the transfer. Once per window.
    void startDownload(const QString& url, const QString& version, const QString& md5);

    static QString packageFolder(); // app-data folder + "/package/"
    int currentPage() const;
    // The file being written or checked: the final path, or the final path + "_tmp".
    QString workingPath() const { return m_workingPath; }
    QString finalPath() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void on_install_clicked();
    void onDownloadProgress(qint64 received, qint64 total);
    void onReadyRead();
    void onFinished();
    void onError(QNetworkReply::NetworkError code);
    void on_restart_clicked();

private:
    // How the current answer's body is treated, decided once its status is known.
    enum class Body { Undecided, Write, Refuse };

    void startRequest(bool resume);
    // Writes what the transfer holds to the package file (or drops it when the answer is refused).
    void writeAvailable();
    bool checkMd5() const;
    // The digest of what was written, the partial file of an earlier transfer included.
    bool writtenMatches();
    void abortReply();
    void showPage(Page page);
    void fail(const QString& why);
    Body decideBody();
    // Starts the transfer unless the final file from an earlier run already matches.
    void fetchOrReuse();

    Ui::DownloadNewVersion* ui;
    QPointer<QNetworkAccessManager> m_manager;
    QPointer<QNetworkReply> m_reply;
    qint64 m_resumeOffset = 0;
    QUrl m_packageUrl;
    QString m_expectedMd5;
    QString m_fileName;
    QString m_workingPath;
    QFile m_file;
    // Fed with every byte that goes into the file, so the finished package is not read again to be checked.
    QCryptographicHash m_digest{QCryptographicHash::Md5};
    bool m_digestComplete = false; // false when the partial file could not be read into m_digest
    qint64 m_bytesWritten = 0;
    qint64 m_flushedAt = 0;
    qint64 m_shownPercent = -1;
    Body m_body = Body::Undecided;
    bool m_writeFailed = false;
    bool m_retriedFromStart = false; // a refused range was answered by one download from the first byte
    bool m_unfetchable = false;      // the address or the digest rules out any download
};
