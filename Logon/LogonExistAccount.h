#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class LogonExistAccount;
}

// The prompt the registration page lays over itself when the number already has an account: a dimmed
// layer over the whole page (it takes the page's clicks) with "立即登录" and "取消". It keeps nothing and
// sends nothing; it reports the choice and hides itself.
class LogonExistAccount : public QWidget
{
    Q_OBJECT
public:
    explicit LogonExistAccount(QWidget* parent = nullptr);
    ~LogonExistAccount() override;

signals:
    // Emitted before the prompt hides: true for "立即登录", false for "取消".
    void loginEvent(bool login);

private slots:
    void on_btn_cancel_clicked();
    void on_btn_ok_clicked();

private:
    std::unique_ptr<Ui::LogonExistAccount> ui;
};
