#pragma once

#include "Tools/net/AnswerRoutes.h"
#include "Tools/net/AnswerSequence.h"
#include "Tools/net/RequestContext.h"
#include "Tools/widgets/MWidgetBase.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <memory>

namespace Ui {
class UploadLogWidget;
}
class HttpAnswer;
class HttpRequrest;
class QThread;
class UploadLogCompressWorker;

// The user's log upload: pick one of the last seven days, describe the problem, and the window zips that
// day's logs on a worker thread, uploads the archive with progress, and shows the log id the service
// returns (copied for customer service). Archives above 50 MiB are not sent.
class UploadLogWidget : public MWidgetBase
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxArchiveBytes = 52428800;

    explicit UploadLogWidget(QWidget* parent = nullptr);
    ~UploadLogWidget() override;

    static QString formatSize(qint64 bytes);

    QString archivePath() const { return m_archivePath; }
    QString logId() const { return m_logId; }
    bool isCompressing() const { return m_thread != nullptr; }

private slots:
    void on_pushButton_cancel1_clicked();
    void on_pushButton_reupload_clicked();
    void on_pushButton_copylogid_clicked();
    void on_pushButton_upload_clicked();
    void on_pushButton_cancel_clicked();
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);
    void uploadProgress(qlonglong sent, qlonglong total);
    void onCompressFinished(bool ok, QString message);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void routeAnswers();
    void uploaded(const HttpAnswer& answer);
    void uploadRefused(const HttpAnswer& answer);
    void startCompression();
    void startUpload();
    void showCompressFailed();
    void showUploadFailed();
    void showUploadSucceeded();
    void resetToStart();
    void resetProgressPage();
    void setProgressLabel(const QString& text, const QString& image);
    // Stops the worker and waits for its thread, then frees both.
    void finishWorker();

    Ui::UploadLogWidget* ui;
    HttpRequrest* request = nullptr;
    QString m_archivePath;
    QString deviceManufacturer;
    QString deviceModel;
    QString deviceVersion;
    QString m_logId;
    bool m_answered = false;
    // The uploads, stamped one by one: only the answer of the latest, not cancelled, counts.
    AnswerSequence m_uploads;
    int m_progressCap = 80;
    QThread* m_thread = nullptr;
    UploadLogCompressWorker* m_worker = nullptr;
    bool m_cancelled = false; // the running compression was cancelled: its archive is not sent
    RequestContext m_context;
    AnswerRoutes m_answers{QStringLiteral("UploadLogWidget")};
};
