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
class PasswordTips;

namespace Ui {
class ModifyPwd;
}

// Changes the logged-in user's password: an SMS code to the account's number (after the network check
// and the captcha) and the new password. The service judges the password; once it accepts, the
// remembered password is forgotten, the session ends and the login window follows 3 s later.
class ModifyPwd : public MWidgetBase
{
    Q_OBJECT
public:
    explicit ModifyPwd(QWidget* parent = nullptr);
    ~ModifyPwd() override;

    // Takes the account of the user record and shows it masked; the opener calls it before each show.
    void updateUI();
    CodeRequestFlow* codeFlow() const { return m_codeFlow; }
    PasswordTips* rulesPopup() const { return m_rules; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void on_pushButton_ModifiPwd_clicked();
    void on_pushButton_verification_clicked();
    void on_lineEdit_varification_textChanged(const QString& text);
    void on_lineEdit_pwdNew_textChanged(const QString& text);
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);

private:
    void passwordChanged(const HttpAnswer& answer);
    void showPassword(bool hidden);
    void changed();

    std::unique_ptr<Ui::ModifyPwd> ui;
    HttpRequrest* m_requester = nullptr;  // child
    CodeRequestFlow* m_codeFlow = nullptr; // child
    PasswordTips* m_rules = nullptr;       // child
    QString m_account;
    AnswerRoutes m_answers{QStringLiteral("ModifyPwd")};
};
