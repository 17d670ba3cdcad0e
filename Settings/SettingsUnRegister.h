#pragma once

#include "Tools/net/AnswerRoutes.h"
#include "Tools/widgets/MWidgetBase.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <memory>

class CodeRequestFlow;
class HttpAnswer;
class HttpRequrest;
class QScrollArea;

namespace Ui {
class SettingsUnRegister;
}

// Applies for the cancellation of the logged-in personal account: an SMS code to its number (after the
// network check and the captcha), confirmed by the service; then the notice, the agreement box and the
// confirmation. Once the service accepts, the user is told, the session ends with the common log-out
// sequence, the stored login name is forgotten and the login window follows. The window takes the settings
// window's place: closing it before the cancellation brings the settings window back.
class SettingsUnRegister : public MWidgetBase
{
    Q_OBJECT
public:
    explicit SettingsUnRegister(QWidget* parent = nullptr);
    ~SettingsUnRegister() override;

    // Back to page 0 for a new attempt: the account of the user record, an empty code field, the countdown
    // stopped, the box unticked. Called before every show and by the back button.
    void updateUI();
    // Sends the cancellation request (once; further calls while it is out are ignored).
    void requestUnregister();

    CodeRequestFlow* codeFlow() const { return m_codeFlow; }
    // The service accepted the cancellation.
    bool cancelled() const { return m_cancelled; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);
    void on_btn_unregister_clicked();
    void on_btn_ok_clicked();
    void on_btn_verification_clicked();
    void on_btn_back_clicked();
    void on_checkbox_stateChanged(int state);

private:
    void routeAnswers();
    void makeCodeFlow();
    void makeNoticeScroll();
    void setTexts();
    void codeChecked(const HttpAnswer& answer);
    void codeAccepted(bool continuousUser);
    void unregistered();

    std::unique_ptr<Ui::SettingsUnRegister> ui;
    HttpRequrest* m_requester = nullptr;   // child
    CodeRequestFlow* m_codeFlow = nullptr;  // child: captcha, code request, countdown
    QScrollArea* m_scroll = nullptr;        // child of the notice box
    QString m_account;
    bool m_cancelled = false;
    // Requests out: a second click meanwhile sends nothing.
    bool m_checking = false;
    bool m_unregistering = false;
    AnswerRoutes m_answers{QStringLiteral("SettingsUnRegister")};
};
