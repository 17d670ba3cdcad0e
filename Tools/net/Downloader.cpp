#include "Tools/net/Downloader.h"

#include "QsLog/Logger.h"
#include "Tools/net/AnswerDisplay.h"
#include "Tools/net/DownloadRequest.h"
#include "Tools/report/LogRedactor.h"

#include <QFileInfo>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

namespace {
// What the transfer may hold ahead of the file before it stops reading from the connection.
constexpr qint64 kBufferBytes = 4 * 1048576;
} // namespace

Downloader::Downloader(QObject* parent) : QObject(parent)
{
    connect(&m_manager, &QNetworkAccessManager::finished, this, &Downloader::downloadFinished);
}

Downloader::~Downloader()
{
    // The access manager goes last and takes its replies with it: nothing of theirs may reach the
    // transfers, which are gone by then.
    disconnect(&m_manager, nullptr, this, nullptr);
}

void Downloader::setSaveDialog(SaveDialog dialog) { m_saveDialog = std::move(dialog); }

void Downloader::startDownload(const QUrl& url, const QString& suggestedName)
{
    QTimer::singleShot(30, this, [this, url, suggestedName] { askAndFetch(url, suggestedName); });
}

void Downloader::askAndFetch(const QUrl& url, const QString& suggestedName)
{
    const QString caption = tr("保存文件");
    const QString suggested = DownloadRequest::fileNamePart(suggestedName);
    if (m_saveDialog) {
        m_targetPath = m_saveDialog(caption, suggested);
    } else {
        AnswerDisplay* display = AnswerDisplay::current();
        m_targetPath = display ? display->chooseSavePath(caption, suggested) : QString();
    }
    if (m_targetPath.isEmpty())
        return;

    // A file the user saves where he chose: the usual modes (an existing file keeps its own).
    auto file = std::make_unique<QSaveFile>(m_targetPath);
    // Unbuffered: a failed write is seen at once, and commit() never renames a file whose last bytes
    // could not be written.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        APP_LOG(LOG_WARN, QStringLiteral("Downloader: %1 not written: %2").arg(m_targetPath, file->errorString()));
        showToast(tr("无法存储下载的文件"));
        return;
    }

    const QNetworkRequest request = DownloadRequest::forUrl(url);
    // Download addresses may carry a token in their query: the line keeps its form, secrets masked.
    APP_LOG(LOG_INFO, QStringLiteral("Download url:") + LogRedactor::redactUrl(url.toString()));

    QNetworkReply* reply = m_manager.get(request);
    reply->setReadBufferSize(kBufferBytes);
    m_transfers[reply].file = std::move(file);
    connect(reply, &QNetworkReply::readyRead, this, &Downloader::writeArrived);
    connect(reply, &QNetworkReply::downloadProgress, this, &Downloader::downloadProgress, Qt::UniqueConnection);
    connect(reply, &QNetworkReply::errorOccurred, this, &Downloader::onError, Qt::UniqueConnection);
}

void Downloader::writeArrived()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    const auto found = m_transfers.find(reply);
    if (!reply || found == m_transfers.end())
        return;
    const QByteArray data = reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Only a successful answer reaches the file (a redirect's or an error page's body never does).
    if (status != 200 || found->second.writeFailed)
        return;
    if (found->second.file->write(data) != data.size()) {
        APP_LOG(LOG_WARN, QStringLiteral("Downloader: %1 not written: %2")
                              .arg(found->second.file->fileName(), found->second.file->errorString()));
        found->second.writeFailed = true;
        reply->abort();
    }
}

void Downloader::downloadProgress(qlonglong bytesReceived, qlonglong bytesTotal)
{
    if (bytesTotal <= 0)
        return;
    const qlonglong percent = bytesReceived * 100 / bytesTotal;
    qDebug() << "Download progress: " << percent << "%";
    APP_LOG(LOG_INFO, QStringLiteral("Download progress: %1%%").arg(percent));
}

void Downloader::onError(QNetworkReply::NetworkError code)
{
    APP_LOG(LOG_INFO, QStringLiteral("Downloader::onError->%1").arg(int(code)));
}

void Downloader::downloadFinished(QNetworkReply* reply)
{
    const auto found = m_transfers.find(reply);
    reply->deleteLater();
    if (found == m_transfers.end())
        return;
    const Transfer transfer = std::move(found->second);
    m_transfers.erase(found);
    if (transfer.writeFailed) {
        transfer.file->cancelWriting();
        showToast(tr("无法存储下载的文件"));
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Only a whole, successful answer is kept: not an error page, not a partial or empty answer.
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        if (reply->error() == QNetworkReply::NoError)
            APP_LOG(LOG_INFO, QStringLiteral("Downloader::onError->HTTP %1").arg(status));
        transfer.file->cancelWriting();
        showToast(QStringLiteral("下载失败"));
        return;
    }
    const QByteArray rest = reply->readAll();
    if ((!rest.isEmpty() && transfer.file->write(rest) != rest.size()) || !transfer.file->commit()) {
        APP_LOG(LOG_WARN, QStringLiteral("Downloader: %1 not written: %2").arg(transfer.file->fileName(), transfer.file->errorString()));
        showToast(tr("无法存储下载的文件"));
        return;
    }
    showToast(tr("下载成功完成"));
}

void Downloader::showToast(const QString& text)
{
    if (AnswerDisplay* display = AnswerDisplay::current())
        display->showToast(text, display->hostWindow());
}
