#pragma once

#include "Tools/widgets/MWidgetBase.h"

#include <memory>

class AccountWindows;
class logOut;

namespace Ui {
class MyInfo;
}

// The my-info card opened from the home page's avatar: the user's name and account, and the entries of
// the account windows (mailbox, password; the name through its edit button), the account-management tab of
// the settings window and the log-out confirmation.
class MyInfo : public MWidgetBase
{
    Q_OBJECT
public:
    explicit MyInfo(QWidget* parent = nullptr);
    ~MyInfo() override;
    // Fills the card from the current user record; without one the card stays as it is.
    void updateUI();
    AccountWindows* accountWindows() const { return m_windows; }
    // The log-out confirmation; null before the first opening.
    logOut* logOutDialog() const { return m_logOut.get(); }

private slots:
    void on_pushButton_Mailbox_clicked();
    void on_pushButton_modifyPwd_clicked();
    void on_edit_clicked();
    void on_btn_account_manager_clicked();
    void on_pushButton_logOut_clicked();

private:
    std::unique_ptr<Ui::MyInfo> ui;
    AccountWindows* m_windows = nullptr; // child
    std::unique_ptr<logOut> m_logOut;    // no parent; kept for later openings
};
