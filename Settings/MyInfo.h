#pragma once

#include "Tools/widgets/MWidgetBase.h"

#include <memory>

class AccountWindows;

namespace Ui {
class MyInfo;
}

// The my-info card opened from the home page's avatar: the user's name and account, and the entries of
// the account windows (mailbox, password; the name through its edit button).
class MyInfo : public MWidgetBase
{
    Q_OBJECT
public:
    explicit MyInfo(QWidget* parent = nullptr);
    ~MyInfo() override;
    // Fills the card from the current user record; without one the card stays as it is.
    void updateUI();
    AccountWindows* accountWindows() const { return m_windows; }

private slots:
    void on_pushButton_Mailbox_clicked();
    void on_pushButton_modifyPwd_clicked();
    void on_edit_clicked();

private:
    std::unique_ptr<Ui::MyInfo> ui;
    AccountWindows* m_windows = nullptr; // child
};
