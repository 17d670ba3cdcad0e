#pragma once

#include "Logon/LoginBasePage.h"

#include <memory>

namespace Ui {
class LoginMain;
}
class LoginPrivacy;
class LoginQRCode;

// The landing page (page id 0): QR-code login, SMS-code and SIM login, registration and the settings
// button. Every method waits for consent: without the ticked box the consent overlay is shown and the
// method is carried out once the user agrees there.
class LoginMain : public LoginBasePage
{
    Q_OBJECT
public:
    // The method waiting for consent.
    enum Method { NoMethod = 0, SmsCode = 1, QrCode = 2, Sim = 3, Register = 4 };

    explicit LoginMain(QWidget* parent = nullptr);
    ~LoginMain() override;

    void startQrLogin() override;

    int pendingMethod() const { return m_pendingMethod; }

private slots:
    void on_btn_qrcode_clicked();
    void on_btn_smscode_clicked();
    void on_btn_sim_clicked();
    void on_pushButton_settings_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool hasConsent() const;
    void askConsent(Method method);
    void onRegister();
    void onConsentAnswer(bool agreed);
    void onLogout();

    std::unique_ptr<Ui::LoginMain> ui;
    LoginQRCode* m_qrCode = nullptr;  // child, hidden until a code is asked for
    LoginPrivacy* m_privacy = nullptr; // child overlay of the page's size
    int m_pendingMethod = NoMethod;
};
