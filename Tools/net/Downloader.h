#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>

class QSaveFile;

// Saves a file that an embedded web page offers: asks where to save, fetches the address with one GET
// and writes the body as it arrives into a temporary file beside the target, which takes the target's
// place only when the whole answer was written (an error page, a cut transfer or a full disk leave an
// older file whole). The transfer holds at most a few MiB ahead of the file: it waits while the writer
// is held up. Each transfer keeps its own target file, so downloads may overlap. The outcome is told with
// a toast.
class Downloader : public QObject
{
    Q_OBJECT
public:
    // Asks the user for the target path; an empty path means cancelled.
    using SaveDialog = std::function<QString(const QString& caption, const QString& suggestedPath)>;

    explicit Downloader(QObject* parent = nullptr);
    ~Downloader() override;

    // Returns at once; the save dialog opens 30 ms later from the event loop.
    void startDownload(const QUrl& url, const QString& suggestedName);

    // Replaces the save dialog (tests); an empty function restores the display's file dialog.
    void setSaveDialog(SaveDialog dialog);
    // The path chosen last; empty at first and after a cancelled dialog.
    QString targetPath() const { return m_targetPath; }

private slots:
    void downloadFinished(QNetworkReply* reply);
    void writeArrived();
    void downloadProgress(qlonglong bytesReceived, qlonglong bytesTotal);
    void onError(QNetworkReply::NetworkError code);

private:
    void askAndFetch(const QUrl& url, const QString& suggestedName);
    static void showToast(const QString& text);

    QNetworkAccessManager m_manager;
    QString m_targetPath;
    struct Transfer
    {
        std::unique_ptr<QSaveFile> file;
        bool writeFailed = false;
    };
    std::map<QNetworkReply*, Transfer> m_transfers;
    SaveDialog m_saveDialog;
};
