#pragma once

#include <QWidget>

// The account-management page of the settings window; its content comes with the account pages.
class SettingAccountManager : public QWidget
{
    Q_OBJECT
public:
    explicit SettingAccountManager(QWidget* parent = nullptr);

    // Fills the page from the current user record.
    void updateUI();
};
