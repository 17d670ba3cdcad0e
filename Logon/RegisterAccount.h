#pragma once

#include "Logon/LoginBasePage.h"
#include "Services/CodeRequestFlow.h"
#include "Tools/net/AnswerRoutes.h"

#include <QByteArray>
#include <QPointer>
#include <QRegExp>
#include <QVariantMap>

#include <memory>

class HttpAnswer;
class HttpRequrest;
class LogonExistAccount;
class RegWarning;

namespace Ui {
class RegisterAccount;
}

// Page 5 of the login window: a new user registers with a mainland number and an SMS code and is logged
// in at once. A number that has an account already gets the existing-account prompt, and only its
// "立即登录" confirms the login to that account. Each entry first shows the anti-fraud warning.
class RegisterAccount : public LoginBasePage
{
    Q_OBJECT
public:
    explicit RegisterAccount(QWidget* parent = nullptr);
    ~RegisterAccount() override;

    void resetPage() override;

    // The anti-fraud warning while it shows.
    RegWarning* warning() const;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void on_btn_back_clicked();
    void on_pushButton_verification_clicked();
    void on_pushButton_reg_clicked();
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);
    void on_pushButton_noAcc_clicked();
    void countdownTick();

private:
    void showWarning();
    // The register button's rule: both fields hold something.
    bool registerAllowed() const;
    // The code request with the captcha's token.
    CodeRequestFlow::Request codeRequest(const QString& token) const;
    void requestRegister();
    void registered(const HttpAnswer& answer);
    void onExistAccountDecision(bool login);
    void showFailure(const QString& msg);
    // The shared login completion with this page's steps; `newAccount` adds the registration's own.
    void completeLogin(const QJsonObject& user, const QString& traceId, bool newAccount);

    std::unique_ptr<Ui::RegisterAccount> ui;
    QRegExp codeRegExp;
    QString phoneNumber;                  // number of the registration under way
    QString smsCode;                      // code of the registration under way
    CodeRequestFlow* codeFlow = nullptr;  // child of the page
    HttpRequrest* requester = nullptr;    // child of the page
    LogonExistAccount* existAccountPrompt = nullptr; // child of the page
    QString pendingUserId;                // kept only while the prompt waits for an answer
    QString pendingToken;                 // a credential: never logged, dropped once the prompt is answered
    // Heap dialog shown with open(): the page (or the window) may go away while it shows.
    QPointer<RegWarning> m_warning;
    AnswerRoutes m_answers{QStringLiteral("RegisterAccount")};
};
