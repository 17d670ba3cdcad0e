#include "Tools/net/Downloader.h"

#include "PrivateFiles.h"
#include "QsLog/Logger.h"
#include "Tools/net/AnswerDisplay.h"
#include "Tools/net/DownloadRequest.h"
#include "Tools/report/LogRedactor.h"

#include <QFileInfo>
#include <QNetworkRequest>
#include <QTimer>

Downloader::Downloader(QObject* parent) : QObject(parent)
{
    connect(&m_manager, &QNetworkAccessManager::finished, this, &Downloader::downloadFinished);
}

Downloader::~Downloader() = default;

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

    const QNetworkRequest request = DownloadRequest::forUrl(url);
    // Download addresses may carry a token in their query: the line keeps its form, secrets masked.
    APP_LOG(LOG_INFO, QStringLiteral("Download url:") + LogRedactor::redactUrl(url.toString()));

    QNetworkReply* reply = m_manager.get(request);
    m_targets.insert(reply, m_targetPath);
    connect(reply, &QNetworkReply::downloadProgress, this, &Downloader::downloadProgress, Qt::UniqueConnection);
    connect(reply, &QNetworkReply::errorOccurred, this, &Downloader::onError, Qt::UniqueConnection);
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
    const QString target = m_targets.take(reply);
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Only a whole, successful answer is written: not an error page, not a partial or empty answer.
    if (reply->error() != QNetworkReply::NoError || status != 200 || target.isEmpty()) {
        if (reply->error() == QNetworkReply::NoError)
            APP_LOG(LOG_INFO, QStringLiteral("Downloader::onError->HTTP %1").arg(status));
        showToast(QStringLiteral("下载失败"));
        return;
    }
    // A file the user saves where he chose: the usual modes; a failed write leaves an older file whole.
    QString error;
    if (PrivateFiles::writeFile(target, reply->readAll(), &error, PrivateFiles::Access::AsUmask)) {
        showToast(tr("下载成功完成"));
    } else {
        APP_LOG(LOG_WARN, QStringLiteral("Downloader: %1 not written: %2").arg(target, error));
        showToast(tr("无法存储下载的文件"));
    }
}

void Downloader::showToast(const QString& text)
{
    if (AnswerDisplay* display = AnswerDisplay::current())
        display->showToast(text, display->hostWindow());
}
