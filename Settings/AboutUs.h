#pragma once

#include "Tools/net/AnswerRoutes.h"
#include "Tools/widgets/MWidgetBase.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

namespace Ui {
class AboutUsClass;
}
class HttpAnswer;
class HttpRequrest;
class NoCopyPlainTextEdit;

// The about window: logo, client version, the product description (readable, not copyable), the update
// check, the feedback page, the log upload, the service's legal pages and the service line. The home
// page makes one and shows it from its menu; closing only hides it.
class AboutUs : public MWidgetBase
{
    Q_OBJECT
public:
    explicit AboutUs(QWidget* parent = nullptr);
    ~AboutUs() override;

    // The address of a legal page of the service ("/license", "/privacy", ...): the user's location in
    // the query while a user is logged in, percent-encoded as a value.
    static QString legalPageUrl(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void on_pushButton_service_clicked();
    void on_pushButton_private_clicked();
    void on_pushButton_minority_clicked();
    void on_pushButton_collect_clicked();
    void on_pushButton_share_clicked();
    void on_pushButton_license_clicked();
    void on_pushButton_update_clicked();
    void on_pushButton_feedback_clicked();
    void on_pushButton_3_clicked();
    void on_pushButton_2_clicked();
    void on_pushButton_clicked();
    void on_pushButton_6_clicked();
    void on_pushButton_5_clicked();
    void on_pushButton_4_clicked();
    void on_pushButton_log_clicked();
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);

private:
    void openFeedback(const HttpAnswer& answer);
    void openLegalPage(const QString& path);
    void openPrivacyPage();

    Ui::AboutUsClass* ui;
    NoCopyPlainTextEdit* m_description = nullptr; // child
    HttpRequrest* m_request = nullptr;            // child
    AnswerRoutes m_answers{QStringLiteral("AboutUs")};
};
