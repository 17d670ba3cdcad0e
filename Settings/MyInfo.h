#pragma once

#include "Tools/widgets/MWidgetBase.h"

#include <QPointer>

#include <memory>

class AccountWindows;
class IOTInfo;
class logOut;
class SettingsProfile;

namespace Ui {
class MyInfo;
}

// The my-info card opened from the home page's avatar: the user's name and account, the service-plan
// badge, and the entries of the order page (personal accounts), the account windows (mailbox, password;
// the name through its edit button), the account-management tab of the settings window and the log-out
// confirmation. It keeps no user data: every filling reads the logged-in user's record.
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
    // The avatar dialog, made hidden with the card.
    SettingsProfile* profileDialog() const;
    IOTInfo* badge() const;

private slots:
    void on_pushButton_order_clicked();
    void on_pushButton_editHead_clicked();
    void on_pushButton_Mailbox_clicked();
    void on_pushButton_modifyPwd_clicked();
    void on_edit_clicked();
    void on_btn_account_manager_clicked();
    void on_pushButton_logOut_clicked();

private:
    std::unique_ptr<Ui::MyInfo> ui;
    AccountWindows* m_windows = nullptr; // child
    std::unique_ptr<logOut> m_logOut;    // no parent; kept for later openings
    QPointer<SettingsProfile> m_profile; // child of the main window, or of the card without one
};
