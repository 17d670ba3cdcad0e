/*
 * Turns the two buttons into one loginEvent() signal and hides the prompt after either.
 */
#include "Logon/LogonExistAccount.h"

#include "translation/translateText.h"
#include "ui_LogonExistAccount.h"

LogonExistAccount::LogonExistAccount(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::LogonExistAccount>())
{
    ui->setupUi(this);
    ui->label->setText(translateText(QStringLiteral("您已是注册用户，请直接登录")));
    ui->btn_cancel->setText(translateText(QStringLiteral("取消")));
    ui->btn_ok->setText(translateText(QStringLiteral("立即登录")));
}

// Defined here because the unique_ptr needs the complete Ui type to delete it, and the header only
// declares it.
LogonExistAccount::~LogonExistAccount() = default;

void LogonExistAccount::on_btn_cancel_clicked()
{
    emit loginEvent(false);
    hide();
}

void LogonExistAccount::on_btn_ok_clicked()
{
    emit loginEvent(true);
    hide();
}
