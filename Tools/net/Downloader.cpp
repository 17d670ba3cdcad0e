#include "Tools/net/Downloader.h"

#include "InstallationSettings.h"
#include "QsLog/Logger.h"
#include "Tools/report/LogRedactor.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/TipsDlg.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

namespace {

// Only the name part: a page must not steer the dialog into another folder.
QString fileNamePart(const QString& suggested)
{
    QString name = suggested;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return name;
}

QSslConfiguration tlsConfiguration()
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::SecureProtocols);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // The installation may trust one more CA (the local service's), next to the system's.
    const QString bundle = InstallationSettings::instance()->value(QStringLiteral("service/ca_bundle"));
    if (!bundle.isEmpty()) {
        QList<QSslCertificate> authorities = tls.caCertificates();
        authorities += QSslCertificate::fromPath(bundle, QSsl::Pem);
        tls.setCaCertificates(authorities);
    }
    return tls;
}

} // namespace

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
    const QString suggested = fileNamePart(suggestedName);
    m_targetPath = m_saveDialog ? m_saveDialog(caption, suggested)
                                : QFileDialog::getSaveFileName(nullptr, caption, suggested, QStringLiteral("*"));
    if (m_targetPath.isEmpty())
        return;

    QNetworkRequest request(url);
    request.setSslConfiguration(tlsConfiguration());
    // Never from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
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
    QSaveFile file(target);
    if (file.open(QIODevice::WriteOnly) && file.write(reply->readAll()) >= 0 && file.commit())
        showToast(tr("下载成功完成"));
    else
        showToast(tr("无法存储下载的文件"));
}

void Downloader::showToast(const QString& text)
{
    auto* toast = new TipsDlg(text, DialogHost::window()); // deletes itself when closed
    toast->show();
}
