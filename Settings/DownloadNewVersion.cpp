#include "Settings/DownloadNewVersion.h"
#include "Services/ShellServices.h"
#include "ui_DownloadNewVersion.h"

#include "AppDataLocation.h"
#include "DataCenter.h"
#include "platform/os/PackageInstaller.h"
#include "PrivateFiles.h"
#include "QsLog/Logger.h"
#include "Tools/crypto/FileDigest.h"
#include "Tools/net/DownloadRequest.h"
#include "Tools/report/LogRedactor.h"
#include "Tools/util/AppResources.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/TipsWidgetSingle.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>

namespace {
constexpr qint64 kFlushEveryBytes = 1048576;
// What the transfer may hold ahead of the writer: once that much waits, the access manager stops reading
// from the connection until the writer has taken it, so a writer held up on a busy machine never lets the
// package pile up in memory.
constexpr qint64 kBufferBytes = 4 * 1048576;

// The first byte of a partial answer's "Content-Range: bytes <first>-<last>/<length>"; -1 when the header
// says nothing usable.
qint64 rangeStart(const QByteArray& header)
{
    static const QRegularExpression form(QStringLiteral("^bytes\\s+(\\d+)-(\\d+)/(\\d+|\\*)$"));
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(header.trimmed()));
    if (!match.hasMatch())
        return -1;
    bool ok = false;
    const qint64 first = match.captured(1).toLongLong(&ok);
    return ok ? first : -1;
}

void quitProgram()
{
    if (ShellServices* shell = ShellServices::current())
        shell->quitApp();
    else
        QCoreApplication::quit();
}
} // namespace

DownloadNewVersion::DownloadNewVersion(QWidget* parent)
    : MWidgetBase(parent)
    , ui(new Ui::DownloadNewVersion)
{
    initAppResources();
    ui->setupUi(this);
    setWindowTitle(tr("Tessaly检查更新"));
    setWindowIcon(QIcon(QStringLiteral(":/res/logo/128.png")));
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    setDpiFixedSize(0, 0);
    trackDpiChanges();
    ui->stackedWidget->setCurrentIndex(Downloaded);
}

DownloadNewVersion::~DownloadNewVersion()
{
    // The reply's last signals must not reach a window that is going away.
    if (m_reply)
        disconnect(m_reply, nullptr, this, nullptr);
    delete ui;
}

QString DownloadNewVersion::packageFolder() { return appDataLocation() + QStringLiteral("/package/"); }

int DownloadNewVersion::currentPage() const { return ui->stackedWidget->currentIndex(); }

QString DownloadNewVersion::finalPath() const { return packageFolder() + m_fileName; }

void DownloadNewVersion::startDownload(const QString& url, const QString& version, const QString& md5)
{
    const QString title = tr("Tessaly新版本V%1").arg(version);
    ui->label_lastest->setText(title);
    ui->label_lastest_2->setText(title);
    ui->label_lastest_failed->setText(title + tr("下载失败！"));
    ui->progressBar->setRange(0, 100);
    ui->progressBar->reset();
    ui->progressValue->setText(QStringLiteral("0%"));

    m_packageUrl = QUrl(url);
    m_expectedMd5 = md5;
    m_resumeOffset = 0;
    APP_LOG(LOG_DEBUG, QStringLiteral("startDownload url:%1 md5:%2").arg(LogRedactor::redactUrl(url), md5));

    // Qt's access manager would also read file:, qrc: and data: addresses.
    const QString scheme = m_packageUrl.scheme().toLower();
    if (url.isEmpty() || !m_packageUrl.isValid() || m_packageUrl.host().isEmpty()
        || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        m_unfetchable = true;
        fail(QStringLiteral("no package address that can be fetched"));
        return;
    }
    if (!FileDigest::isMd5Text(md5)) {
        m_unfetchable = true;
        fail(QStringLiteral("the expected digest is not 32 hexadecimal digits"));
        return;
    }
    // The name part of the decoded last segment only: "..%2F..%2Fx" must not leave the package folder.
    const QString encodedPath = m_packageUrl.path(QUrl::FullyEncoded);
    const QString lastSegment = encodedPath.mid(encodedPath.lastIndexOf(QLatin1Char('/')) + 1);
    m_fileName = DownloadRequest::fileNamePart(QUrl::fromPercentEncoding(lastSegment.toUtf8()));
    if (m_fileName.isEmpty()) {
        m_unfetchable = true;
        fail(QStringLiteral("the address names no file"));
        return;
    }

    const QString folder = packageFolder();
    if (!QDir(folder).exists()) {
        APP_LOG(LOG_DEBUG, QStringLiteral("_____packagePath") + folder);
        PrivateFiles::makeFolder(folder);
    }
    fetchOrReuse();
}

void DownloadNewVersion::fetchOrReuse()
{
    m_workingPath = finalPath();
    if (QFileInfo::exists(m_workingPath)) {
        if (checkMd5()) {
            showPage(Downloaded);
            return;
        }
        QFile::remove(m_workingPath);
    }
    showPage(Downloading);
    m_workingPath = finalPath() + QStringLiteral("_tmp");
    APP_LOG(LOG_DEBUG, QStringLiteral("_______更改后的路径") + m_workingPath);
    const QFileInfo partial(m_workingPath);
    m_resumeOffset = partial.exists() ? partial.size() : 0;
    startRequest(m_resumeOffset > 0);
}

void DownloadNewVersion::startRequest(bool resume)
{
    m_file.setFileName(m_workingPath);
    m_digest.reset();
    m_digestComplete = !resume || FileDigest::addFile(m_digest, m_workingPath);
    PrivateFiles::prepareFile(m_workingPath); // a new package file is the user's alone
    // Unbuffered: what arrives is in the file when the write returns, so an interruption loses nothing
    // that was received.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        APP_LOG(LOG_DEBUG, QStringLiteral("无法打开下载文件:%1").arg(m_workingPath));
        fail(QStringLiteral("the package file cannot be opened"));
        return;
    }
    m_bytesWritten = 0;
    m_flushedAt = 0;
    m_shownPercent = -1;
    m_body = Body::Undecided;
    m_writeFailed = false;
    if (m_manager)
        m_manager->deleteLater();
    m_manager = new QNetworkAccessManager(this);

    QNetworkRequest request = DownloadRequest::forUrl(m_packageUrl);
    // The package's own bytes: a transparently unpacked answer would not match ranges or lengths.
    request.setRawHeader("Accept-Encoding", "identity");
    if (resume)
        request.setRawHeader("Range", QStringLiteral("bytes=%1-").arg(m_resumeOffset).toLatin1());
    m_reply = m_manager->get(request);
    m_reply->setReadBufferSize(kBufferBytes);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &DownloadNewVersion::onDownloadProgress);
    connect(m_reply, &QNetworkReply::readyRead, this, &DownloadNewVersion::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &DownloadNewVersion::onFinished);
    connect(m_reply, &QNetworkReply::errorOccurred, this, &DownloadNewVersion::onError);
}

DownloadNewVersion::Body DownloadNewVersion::decideBody()
{
    const QVariant statusValue = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusValue.isValid())
        return Body::Undecided;
    const int status = statusValue.toInt();
    if (status >= 300 && status < 400)
        return Body::Undecided; // a redirect on its way: the answer that counts comes after it
    if (status == 206) {
        const qint64 first = rangeStart(m_reply->rawHeader("Content-Range"));
        if (first == m_resumeOffset)
            return Body::Write;
        APP_LOG(LOG_ERROR, QStringLiteral("partial answer from byte %1, the file ends at %2").arg(first).arg(m_resumeOffset));
        return Body::Refuse;
    }
    if (status == 200) {
        if (m_resumeOffset > 0) {
            // The range was ignored: the answer is the whole package, so the file starts over.
            APP_LOG(LOG_DEBUG, QStringLiteral("range ignored, the package is fetched from its first byte"));
            m_file.resize(0);
            m_resumeOffset = 0;
            m_digest.reset();
            m_digestComplete = true;
        }
        return Body::Write;
    }
    return Body::Refuse;
}

void DownloadNewVersion::onReadyRead()
{
    if (!m_reply || sender() != m_reply)
        return;
    writeAvailable();
}

void DownloadNewVersion::writeAvailable()
{
    if (!m_reply || m_reply->bytesAvailable() <= 0)
        return;
    if (m_body == Body::Undecided)
        m_body = decideBody();
    if (m_body != Body::Write || !m_file.isOpen() || m_writeFailed) {
        m_reply->readAll(); // an error page or a misplaced range never reaches the file
        return;
    }
    const QByteArray data = m_reply->readAll();
    if (m_file.write(data) != data.size()) {
        APP_LOG(LOG_ERROR, QStringLiteral("package file write failed: %1").arg(m_file.errorString()));
        m_writeFailed = true;
        m_reply->abort();
        return;
    }
    m_digest.addData(data);
    m_bytesWritten += data.size();
    if (m_bytesWritten - m_flushedAt > kFlushEveryBytes) {
        m_flushedAt = m_bytesWritten;
        m_file.flush();
    }
}

void DownloadNewVersion::onDownloadProgress(qint64 received, qint64 total)
{
    if (m_reply && m_body == Body::Undecided)
        m_body = decideBody();
    if (m_body == Body::Refuse)
        return; // the size of an error page is no progress
    if (total <= 0) {
        // No length from the other side: a busy bar and the amount so far.
        ui->progressBar->setRange(0, 0);
        ui->progressValue->setText(QLocale().formattedDataSize(received + m_resumeOffset));
        m_shownPercent = -1;
        return;
    }
    const qint64 percent = qBound<qint64>(0, (received + m_resumeOffset) * 100 / (total + m_resumeOffset), 100);
    // Drawn when the figure changes only: a repaint for every piece would hold up the transfer, and what
    // arrives meanwhile piles up in memory.
    if (percent == m_shownPercent && ui->progressBar->maximum() != 0)
        return;
    m_shownPercent = percent;
    if (percent < 5)
        APP_LOG(LOG_DEBUG, QStringLiteral("下载进度%1(%2/%3)").arg(percent).arg(received).arg(total));
    ui->progressBar->setRange(0, 100);
    ui->progressBar->setValue(int(percent));
    ui->progressValue->setText(QStringLiteral("%1%").arg(percent));
    ui->progressBar->repaint();
}

void DownloadNewVersion::onError(QNetworkReply::NetworkError code)
{
    if (!m_reply || sender() != m_reply)
        return;
    writeAvailable(); // what arrived before the error is kept for the next attempt
    if (m_file.isOpen()) {
        m_file.flush();
        m_file.close();
    }
    APP_LOG(LOG_DEBUG, QStringLiteral("__________出错%1 %2").arg(int(code)).arg(m_reply->errorString()));
}

void DownloadNewVersion::onFinished()
{
    QNetworkReply* reply = m_reply;
    if (!reply || sender() != reply)
        return;
    writeAvailable(); // the buffer's last bytes, when they were not taken yet
    if (m_file.isOpen()) {
        m_file.flush();
        m_file.close();
    }
    m_reply.clear();
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();

    if (status == 416 && m_resumeOffset > 0 && !m_retriedFromStart) {
        // The partial file is as long as the package, or the package changed: asking for the same range
        // again would fail for ever, so the package comes again from its first byte.
        APP_LOG(LOG_DEBUG, QStringLiteral("range refused, the partial file is dropped"));
        m_retriedFromStart = true;
        QFile::remove(m_workingPath);
        m_resumeOffset = 0;
        startRequest(false);
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        APP_LOG(LOG_DEBUG, QStringLiteral("__________finishED") + reply->errorString());
        fail(QStringLiteral("transfer failed"));
        return;
    }
    if (m_writeFailed || m_body != Body::Write) {
        fail(QStringLiteral("answer %1 not written").arg(status));
        return;
    }
    if (!QFileInfo::exists(m_workingPath)) {
        fail(QStringLiteral("no package file"));
        return;
    }
    APP_LOG(LOG_DEBUG, QStringLiteral("_________下载完成，旧名字为：") + m_workingPath);
    const QString final = finalPath();
    if (m_workingPath != final) {
        QFile::remove(final);
        const bool renamed = QFile::rename(m_workingPath, final);
        APP_LOG(LOG_DEBUG, QStringLiteral("%1_________新名字为：%2").arg(renamed ? 1 : 0).arg(final));
        m_workingPath = final;
    }
    if (writtenMatches()) {
        showPage(Downloaded);
        return;
    }
    QFile::remove(m_workingPath);
    fail(QStringLiteral("digest mismatch"));
}

bool DownloadNewVersion::checkMd5() const
{
    const QString actual = FileDigest::md5Hex(m_workingPath);
    const bool same = !actual.isEmpty() && actual.compare(m_expectedMd5, Qt::CaseInsensitive) == 0;
    APP_LOG(LOG_DEBUG, QStringLiteral("_____new MD5:%1, old MD5:%2, 是否相同:%3").arg(actual, m_expectedMd5).arg(same ? 1 : 0));
    return same;
}

bool DownloadNewVersion::writtenMatches()
{
    if (!m_digestComplete)
        return checkMd5();
    const QString actual = QString::fromLatin1(m_digest.result().toHex());
    const bool same = actual.compare(m_expectedMd5, Qt::CaseInsensitive) == 0;
    APP_LOG(LOG_DEBUG, QStringLiteral("_____new MD5:%1, old MD5:%2, 是否相同:%3").arg(actual, m_expectedMd5).arg(same ? 1 : 0));
    return same;
}

void DownloadNewVersion::on_restart_clicked()
{
    if (m_unfetchable) {
        showPage(Failed);
        return;
    }
    abortReply();
    m_retriedFromStart = false;
    fetchOrReuse();
}

void DownloadNewVersion::abortReply()
{
    if (m_reply) {
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply.clear();
    }
    m_resumeOffset = 0;
    if (m_manager) {
        m_manager->deleteLater();
        m_manager.clear();
    }
    if (m_file.isOpen())
        m_file.close();
}

void DownloadNewVersion::on_install_clicked()
{
    Utils::preventDoubleClick(this, ui->install);
    // The file may have changed since it was checked: it is checked again right before it is handed on.
    m_workingPath = finalPath();
    if (m_unfetchable || !checkMd5()) {
        QFile::remove(m_workingPath);
        fail(QStringLiteral("the package no longer matches its digest"));
        return;
    }
    const PackageInstaller::Command command = PackageInstaller::forPackage(m_workingPath);
    APP_LOG(LOG_INFO, QStringLiteral("installer: %1 %2").arg(command.program, command.arguments.join(QLatin1Char(' '))));
    if (command.isEmpty() || !QProcess::startDetached(command.program, command.arguments)) {
        APP_LOG(LOG_ERROR, QStringLiteral("the installer did not start: %1").arg(command.program));
        TipsWidgetSingle::instance()->showTips(QString(), tr("安装程序未能启动"), tr("确认"), this);
        return;
    }
    quitProgram();
}

void DownloadNewVersion::closeEvent(QCloseEvent* event)
{
    DataCenter::instance()->updateRunning = false;
    MWidgetBase::closeEvent(event);
    quitProgram();
}

void DownloadNewVersion::showPage(Page page) { ui->stackedWidget->setCurrentIndex(page); }

void DownloadNewVersion::fail(const QString& why)
{
    APP_LOG(LOG_DEBUG, QStringLiteral("download failed: ") + why);
    showPage(Failed);
}
