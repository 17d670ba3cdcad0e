#pragma once

#include "Logon/LoginBasePage.h"
#include "Services/CodeRequestFlow.h"
#include "Tools/net/AnswerRoutes.h"

#include <QByteArray>
#include <QJsonObject>
#include <QRegExp>
#include <QString>
#include <QVariantMap>

class CaptchaImpl;
class HttpAnswer;
class HttpRequrest;
class QShowEvent;
class QTimer;

namespace Ui {
class LogonVerification;
}

// Login with a mainland mobile number and a six-digit code sent by SMS (page 2 of the login window).
// Asking for a code runs the network check, then the captcha, whose token goes out with the code
// request; a new code can be asked for after a 59-second countdown. A number without an account is
// registered by the service when its first code is verified.
class LogonVerification : public LoginBasePage
{
    Q_OBJECT
public:
    explicit LogonVerification(QWidget* parent = nullptr);
    ~LogonVerification() override;

    void resetPage() override;

    // One second of the resend countdown (the timer's slot; tests drive it directly).
    void countdownTick();
    // The captcha window in use (over the main window, or in the page when there is none).
    CaptchaImpl* captchaWindow() const;
    QTimer* countdownTimer() const;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void on_pushButton_verification_clicked();
    void on_pushButton_logOn_clicked();
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);
    void on_btn_back_clicked();
    void on_btn_moreloginmethod_clicked();
    void on_btn_moreloginmethod2_clicked();
    void on_pushButton_noAcc_clicked();

private:
    void routeAnswers();
    void styleFields();
    void loginRefused(const HttpAnswer& answer);
    // The country code into the phone field; the captions beside the fields or, where the code field
    // would be too narrow for its hint, above them.
    void placeFields();
    // The code request with the captcha's token.
    CodeRequestFlow::Request codeRequest(const QString& token) const;
    void requestLogin();
    void completeLogin(const QJsonObject& answer, const QString& traceId);
    void updateLoginButton();
    static QString storedLoginName();

    Ui::LogonVerification* ui = nullptr;
    CodeRequestFlow* codeFlow = nullptr; // child of the page
    HttpRequrest* requester = nullptr;
    bool phoneFilled = false;
    bool codeFilled = false;
    QRegExp codeRegExp{QStringLiteral("^\\d{6}$")};
    QString phoneNumber; // number of the login attempt under way
    QString smsCode;     // code of the login attempt under way
    AnswerRoutes m_answers{QStringLiteral("LogonVerification")};
};
