/*
 * Runs a two-page window: a form for the day and the description, then a progress page that goes
 * from compression to upload to result. The upload button starts a worker thread whose finished
 * signal leads to onCompressFinished and from there to startUpload; the network answer returns
 * through handleHttpResponse and the routes to uploaded or uploadRefused. m_thread and m_worker
 * are set and cleared together, so a non-null pointer means a compression has not been collected
 * yet. Each upload is stamped in m_uploads, so the answer of an earlier or cancelled one is
 * dropped. m_archivePath outlives the worker, which lets a retry send the same archive.
 */
#include "Settings/UploadLogWidget.h"
#include "ui_UploadLogWidget.h"

#include "DataCenter.h"
#include "QsLog/Logger.h"
#include "Settings/UploadLogCompressWorker.h"
#include "Tools/net/AnswerFailure.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/report/LogReport.h"
#include "Tools/report/ReportUser.h"
#include "Tools/util/AppResources.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/TipsDlg.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "translation/translateText.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QThread>

namespace {
// %1 is the colour of the filled part: blue while work is running, green once the upload has
// succeeded.
const QString kBarStyle = QStringLiteral("QProgressBar{background: rgba(142,152,180,0.25);border-radius: 6px;height:10px;}"
                                         "QProgressBar::chunk {background-color: %1;border-radius: 6px;}");
const QString kBlue = QStringLiteral("rgba(8, 148, 247, 1)");
const QString kUploadLogWidgetGreen = QStringLiteral("rgba(103, 194, 58, 1)");
const QString kFailImage = QStringLiteral("border-image: url(:/res/settings/uploadlog_fail.png);");
const QString kSuccessImage = QStringLiteral("border-image: url(:/res/settings/uploadlog_succ.png);");
}

UploadLogWidget::UploadLogWidget(QWidget* parent)
    : MWidgetBase(parent)
    , ui(new Ui::UploadLogWidget)
    , m_uploads(QStringLiteral("buid"))
{
    initAppResources();
    ui->setupUi(this);
    setWindowTitle(translateText(QStringLiteral("上传日志")));
    setWindowIcon(QIcon(QStringLiteral(":/res/logo/128.png")));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    ui->label_text->setText(translateText(QStringLiteral("使用Tessaly时如出现功能异常，请上传日志帮助我们更好地定位和解决问题")));
    ui->label_date->setText(translateText(QStringLiteral("选择日期")));
    ui->label_question->setText(translateText(QStringLiteral("问题描述")));
    ui->textEdit_question->setPlaceholderText(translateText(QStringLiteral("请描述您遇到的问题（选填）")));
    ui->pushButton_cancel->setText(translateText(QStringLiteral("取消")));
    ui->pushButton_upload->setText(translateText(QStringLiteral("确认上传")));
    ui->pushButton_cancel1->setText(translateText(QStringLiteral("取消")));
    ui->label_text2->setText(translateText(QStringLiteral("正在上传日志")));
    ui->pushButton_reupload->setText(translateText(QStringLiteral("重新上传")));
    ui->pushButton_copylogid->setText(translateText(QStringLiteral("复制日志ID")));
    // The log id comes from the service: shown as it is, never as markup.
    ui->label_resulttips->setTextFormat(Qt::PlainText);

    request = new HttpRequrest(this);
    // Success and transport failure enter by the same slot; the routes set up in routeAnswers tell
    // them apart.
    connect(request, &HttpRequrest::response, this, &UploadLogWidget::handleHttpResponse);
    connect(request, &HttpRequrest::requestFail, this, &UploadLogWidget::handleHttpResponse);
    routeAnswers();
    connect(request, &HttpRequrest::uploadProgress, this, &UploadLogWidget::uploadProgress);
    connect(DataCenter::instance(), &DataCenter::logoutClosePopWindow, this, &QWidget::close);

    ui->stackedWidget->setCurrentWidget(ui->page);
    ui->stackedWidget->setFixedSize(410, 500);
    adjustSize();
    setDpiFixedSize(0, 0);
    trackDpiChanges();

    const QString dayPattern = translateText(QStringLiteral("yyyy年MM月dd日"));
    const QDate today = QDate::currentDate();
    // Today and the six days before it, newest first: on 10 March the last entry is 4 March. Each
    // item carries its QDate as data, so later steps never parse the translated text.
    for (int back = 0; back < 7; ++back) {
        const QDate day = today.addDays(-back);
        ui->comboBox_date->addItem(QLocale::c().toString(day, dayPattern), day);
    }
    ui->comboBox_date->setCurrentIndex(0);

    ui->progressBar->setTextVisible(false);
    ui->progressBar->setStyleSheet(kBarStyle.arg(kBlue));
    ui->pushButton_reupload->hide();
    ui->pushButton_copylogid->hide();
    setProgressLabel(QString(), QString());

    deviceManufacturer = QStringLiteral("Windows");
    deviceModel = QSysInfo::productType();
    deviceVersion = QSysInfo::productVersion();
    m_context.module = QStringLiteral("VID_UPLOADLOG");
    m_context.tag = QStringLiteral("UPLOADFILE");
}

// Runs once, from the constructor, before a request can be sent. The window sends a single kind of
// request, so otherwise() is enough and no tag is matched; good answers reach uploaded, failures
// uploadRefused.
void UploadLogWidget::routeAnswers()
{
    // Only the answer of the upload stamped last is this window's.
    m_answers.otherwise(this, &UploadLogWidget::uploaded)
        .currentBy(m_uploads)
        .whenStale([](const HttpAnswer&) { APP_LOG(LOG_ERROR, QStringLiteral("logfile upload uid not same!")); })
        .logsFailure()
        .shows(AnswerRoutes::Nothing)
        .onFailure([this](const HttpAnswer& answer) { uploadRefused(answer); });
}

UploadLogWidget::~UploadLogWidget()
{
    // The worker must be gone before its folder is.
    finishWorker();
    QDir(UploadLogCompressWorker::uploadFolder()).removeRecursively();
    delete ui;
}

// Picks the largest unit that the size reaches and keeps one decimal above plain bytes: 1023 gives
// "1023B", 1536 gives "1.5K", 52428800 gives "50.0M". The C locale fixes the decimal point
// whatever the user's language.
QString UploadLogWidget::formatSize(qint64 bytes)
{
    const QLocale c = QLocale::c();
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral("B");
    if (bytes < 1048576)
        return c.toString(bytes / 1024.0, 'f', 1) + QStringLiteral("K");
    if (bytes < 1073741824)
        return c.toString(bytes / 1048576.0, 'f', 1) + QStringLiteral("M");
    return c.toString(bytes / 1073741824.0, 'f', 1) + QStringLiteral("G");
}

// One label serves as percentage text and as result icon. The style is rebuilt on each call, so an
// empty image also removes the icon set before; the size follows, 40x24 for text and 20x20 for an
// icon.
void UploadLogWidget::setProgressLabel(const QString& text, const QString& image)
{
    ui->label_progress->setText(text);
    ui->label_progress->setStyleSheet(QStringLiteral("font-size: 16px;color: rgba(29, 35, 65, 1);%1").arg(image));
    if (image.isEmpty())
        ui->label_progress->setFixedSize(40, 24);
    else
        ui->label_progress->setFixedSize(20, 20);
}

// Clears what an earlier attempt left on the page, including the green bar and the fail icon.
// Shared by the first upload and the retry; startCompression or startUpload then fills in its own
// texts.
void UploadLogWidget::resetProgressPage()
{
    ui->pushButton_reupload->hide();
    ui->progressBar->setValue(0);
    ui->progressBar->setStyleSheet(kBarStyle.arg(kBlue));
    ui->label_resulttips->clear();
    setProgressLabel(QString(), QString());
    ui->label_text2->setText(translateText(QStringLiteral("正在上传日志")));
}

void UploadLogWidget::on_pushButton_upload_clicked()
{
    Utils::preventDoubleClick(this, ui->pushButton_upload);
    // A compression is still out; starting another would overwrite the pointers to the running
    // thread and its worker.
    if (m_thread)
        return;
    ui->stackedWidget->setCurrentWidget(ui->page_2);
    ui->stackedWidget->setFixedSize(400, 350);
    adjustSize();
    setDpiFixedSize(0, 0);
    ui->pushButton_copylogid->hide();
    ui->pushButton_cancel1->show();
    resetProgressPage();
    startCompression();
}

void UploadLogWidget::startCompression()
{
    ui->label_resulttips->setText(translateText(QStringLiteral("压缩中...")));
    setProgressLabel(QStringLiteral("0%"), QString());
    m_cancelled = false;
    // Created without a parent because Qt refuses to move an object that has one to another
    // thread. This window therefore frees it itself, in onCompressFinished or finishWorker.
    m_worker = new UploadLogCompressWorker;
    // Set before the thread starts, as the worker's date has no lock; only its stop flag is
    // atomic.
    m_worker->setDate(ui->comboBox_date->currentData().toDate());
    m_thread = new QThread;
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::started, m_worker, &UploadLogCompressWorker::doWork);
    // Queued, so the slot runs in the window's thread, where widgets may be touched and the worker
    // thread can be waited for.
    connect(m_worker, &UploadLogCompressWorker::finished, this, &UploadLogWidget::onCompressFinished, Qt::QueuedConnection);
    connect(m_worker, &UploadLogCompressWorker::finished, m_thread, &QThread::quit);
    m_thread->start();
}

void UploadLogWidget::finishWorker()
{
    if (!m_thread)
        return;
    // The order matters: quit() only ends the event loop, which cannot happen while doWork is
    // still running. Without the cancel first, wait() would block for the rest of the compression.
    m_worker->cancel();
    m_thread->quit();
    m_thread->wait();
    delete m_worker;
    delete m_thread;
    m_worker = nullptr;
    m_thread = nullptr;
}

void UploadLogWidget::onCompressFinished(bool ok, QString message)
{
    Q_UNUSED(message);
    // Nothing is left to collect once finishWorker has freed the pair.
    if (!m_thread)
        return;
    // The thread ends right after the signal; waiting for it makes the worker safe to read and free.
    m_thread->quit();
    // The QThread object belongs to the window's thread, so the quit connected to finished is
    // queued there behind this slot. The direct quit() above is what lets this wait return.
    m_thread->wait();
    // Read before the worker is deleted, and also on a cancel, so that resetToStart knows which
    // archive to remove.
    m_archivePath = m_worker->zipPath();
    // Both flags count: the cancel button sets both, closing the window only the worker's. A
    // cancel may also come after the worker finished but before this slot runs; ok is then true,
    // yet the archive must not be sent.
    const bool cancelled = m_cancelled || m_worker->isCancelled();
    delete m_worker;
    delete m_thread;
    m_worker = nullptr;
    m_thread = nullptr;
    // Tested before ok, because a cancelled worker reports false and would otherwise be shown as a
    // failure.
    if (cancelled) {
        resetToStart();
        return;
    }
    if (!ok) {
        showCompressFailed();
        return;
    }
    const QFileInfo archive(m_archivePath);
    const qint64 size = archive.isFile() ? archive.size() : 0;
    // The limit itself still passes: 52428800 bytes are uploaded, 52428801 are not.
    if (size <= kMaxArchiveBytes) {
        startUpload();
        return;
    }
    showCompressFailed();
    TipsWidgetSingle::instance()->showTips(QString(), translateText(QStringLiteral("日志文件过大，请联系客服获取帮助400-7300-512/40731-8")),
                                           translateText(QStringLiteral("确认")), this, QString(), true, false);
}

void UploadLogWidget::showCompressFailed()
{
    APP_LOG(LOG_ERROR, QStringLiteral("compress failed"));
    showUploadFailed();
}

// Common end of a failed compression and a refused upload. The cancel button stays visible beside
// the retry button, so the user can also go back to the form.
void UploadLogWidget::showUploadFailed()
{
    ui->pushButton_reupload->show();
    setProgressLabel(QString(), kFailImage);
    ui->label_resulttips->clear();
    ui->progressBar->setValue(0);
    ui->label_text2->setText(translateText(QStringLiteral("上传失败")));
}

void UploadLogWidget::startUpload()
{
    APP_LOG(LOG_INFO, QStringLiteral("上传日志开始:%1").arg(m_archivePath));
    // The upper bound is exclusive, so the cap lies between 80 and 95. The transfer alone never
    // fills the bar; uploaded() sets 100 once the service has accepted the archive.
    m_progressCap = QRandomGenerator::global()->bounded(80, 96);
    const QFileInfo archive(m_archivePath);
    const qint64 size = archive.isFile() ? archive.size() : 0;
    if (size == 0)
        APP_LOG(LOG_ERROR, QStringLiteral("zip filepath: %1").arg(m_archivePath));
    ui->label_resulttips->setText(QStringLiteral("0/%1").arg(formatSize(size)));
    setProgressLabel(QStringLiteral("0%"), QString());
    ui->progressBar->setValue(0);
    // Lets uploadProgress draw again after the answer of a previous attempt had stopped it.
    m_answered = false;

    const QString url =
        ServiceAddress::api(ServicePaths::logUserUpload);
    // The stamp makes this the latest upload, and the answer brings the options back for the
    // comparison. Every attempt, a retry included, needs its own.
    QVariantMap* options =
        LogReport::uploadOptions(m_archivePath, ReportUser::current().bearerHeaders()).stamp(m_uploads).release();
    // The day goes out as eight digits, for example "20240305", formatted with the C locale so
    // that the user's language cannot change them.
    auto* fields = new QMap<QString, QString>{
        {QStringLiteral("file"), m_archivePath},
        {QStringLiteral("description"), ui->textEdit_question->toPlainText()},
        {QStringLiteral("electionDate"), QLocale::c().toString(ui->comboBox_date->currentData().toDate(), QStringLiteral("yyyyMMdd"))},
        {QStringLiteral("deviceModel"), deviceModel},
        {QStringLiteral("deviceManufacturer"), deviceManufacturer},
        {QStringLiteral("deviceVersion"), deviceVersion}};
    request->startSendFile(m_context, url, fields, options);
}

void UploadLogWidget::uploadProgress(qlonglong sent, qlonglong total)
{
    // Progress arriving after the answer would overwrite the result on the page, and a total that
    // is zero or unknown cannot be divided by.
    if (m_answered || total <= 0)
        return;
    // Both figures are scaled by the cap so that they agree. With a cap of 90 and 5 MiB of 10 MiB
    // sent, the bar stands at 45 and the text reads "4.5M/10.0M".
    const int percent = int(double(sent) / double(total) * m_progressCap);
    ui->progressBar->setValue(percent);
    ui->label_resulttips->setText(QStringLiteral("%1/%2").arg(formatSize(sent * m_progressCap / 100), formatSize(total)));
    setProgressLabel(QStringLiteral("%1%").arg(percent), QString());
    // int() rounds down, so the cap is reached when sent equals total; the service's answer may
    // still be out.
    if (percent == m_progressCap)
        APP_LOG(LOG_INFO, QStringLiteral("upload file success. filepath=%1").arg(m_archivePath));
}

void UploadLogWidget::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    // Any answer ends the progress the transfer reports.
    m_answered = true;
    m_answers.dispatch(code, body, tag, options);
}

// Every refusal leads to the failed page with its retry button; the two codes below additionally
// open a message box.
void UploadLogWidget::uploadRefused(const HttpAnswer& answer)
{
    showUploadFailed();
    const QString errorCode = answer.serviceCodeText();
    if (errorCode == QLatin1String("D4002") || errorCode == QLatin1String("D4003"))
        AnswerFailure::showBoxAlways(answer, this);
}

void UploadLogWidget::uploaded(const HttpAnswer& answer)
{
    APP_LOG(LOG_INFO, QStringLiteral("日志上传成功"));
    ui->label_text2->setText(translateText(QStringLiteral("上传成功")));
    ui->progressBar->setValue(100);
    // The whole answer body is the log id, taken as UTF-8 without parsing.
    m_logId = QString::fromUtf8(answer.raw());
    showUploadSucceeded();
    // The archive is deleted only after success, since a retry sends the same file again. Its path
    // comes from the answer's own options, not from the member.
    const QString path = LogReport::uploadedFile(answer.options());
    if (!path.isEmpty())
        QFile::remove(path);
}

void UploadLogWidget::showUploadSucceeded()
{
    ui->progressBar->setStyleSheet(kBarStyle.arg(kUploadLogWidgetGreen));
    ui->pushButton_cancel1->hide();
    ui->pushButton_reupload->hide();
    ui->pushButton_copylogid->show();
    setProgressLabel(QString(), kSuccessImage);
    ui->label_resulttips->setText(m_logId);
}

void UploadLogWidget::on_pushButton_copylogid_clicked()
{
    QApplication::clipboard()->setText(translateText(QStringLiteral("日志提取码：")) + m_logId);
    auto* toast = new TipsDlg(translateText(QStringLiteral("复制日志ID成功")), this);
    toast->show();
}

// Goes straight to startUpload: the archive is not built anew, only sent with a new stamp and a
// new cap.
void UploadLogWidget::on_pushButton_reupload_clicked()
{
    Utils::preventDoubleClick(this, ui->pushButton_reupload);
    APP_LOG(LOG_INFO, QStringLiteral("重新上传日志开始"));
    resetProgressPage();
    startUpload();
}

void UploadLogWidget::on_pushButton_cancel1_clicked()
{
    APP_LOG(LOG_INFO, QStringLiteral("取消日志上传"));
    // Uses the context the upload was started with. Invalidating the stamp as well covers an
    // answer already on its way, which would otherwise change a page the user has left.
    request->cancel(m_context);
    m_uploads.invalidate();
    // No compression is running, so nobody will report back later and the form is restored at
    // once.
    if (!m_worker) {
        resetToStart();
        return;
    }
    // The worker stops at its next step and reports; onCompressFinished then goes back to the start.
    m_cancelled = true;
    m_worker->cancel();
}

// Back to an empty form with today selected. Reached directly from the cancel button or, when a
// worker was running, through onCompressFinished.
void UploadLogWidget::resetToStart()
{
    ui->stackedWidget->setCurrentWidget(ui->page);
    ui->textEdit_question->clear();
    ui->comboBox_date->setCurrentIndex(0);
    ui->stackedWidget->setFixedSize(410, 490);
    adjustSize();
    setDpiFixedSize(0, 0);
    // The next attempt builds its own archive, so this one is of no further use.
    if (!m_archivePath.isEmpty() && QFileInfo::exists(m_archivePath))
        QFile::remove(m_archivePath);
}

void UploadLogWidget::on_pushButton_cancel_clicked()
{
    APP_LOG(LOG_INFO, QStringLiteral("关闭日志上传窗口"));
    close();
}

void UploadLogWidget::closeEvent(QCloseEvent* event)
{
    request->cancel(m_context.module, m_context.tag);
    // Only asks the worker to stop, so closing does not block. Its report still arrives and resets
    // the form; the waiting is left to the destructor.
    if (m_worker)
        m_worker->cancel();
    MWidgetBase::closeEvent(event);
}

void UploadLogWidget::showEvent(QShowEvent* event) { MWidgetBase::showEvent(event); }
