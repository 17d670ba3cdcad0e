#pragma once

#include "Logon/LoginBasePage.h"

namespace Ui {
class LoginMethodMore;
}

// "更多登录方式": the other two ways of logging in as clickable rows, and a back button to the page
// that opened this one. It only emits navigation codes (1 QR-code login, 2 SMS code, 3 SIM).
class LoginMethodMore : public LoginBasePage
{
    Q_OBJECT
public:
    explicit LoginMethodMore(QWidget* parent = nullptr);
    ~LoginMethodMore() override;

    // 1: opened by the SMS-code page (QR-code and SIM rows); 2: by the SIM page (QR-code and SMS rows).
    void setMode(int mode) override;
    int mode() const { return m_mode; }

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void on_btn_back_clicked();
    void on_btn_qrcode_right_clicked();
    void on_btn_smscode_right_clicked();
    void on_btn_sim_right_clicked();

private:
    // A row's action: what its arrow button does, once per guard period of that button.
    void rowAction(QWidget* arrow, int code);
    void resetRowContentStyles();

    Ui::LoginMethodMore* ui;
    int m_mode = 0; // which page opened this one: 0 none, 1 SMS-code page, 2 SIM page
};
