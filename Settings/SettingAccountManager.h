#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class SettingsUnRegister;

namespace Ui {
class SettingAccountManager;
}

// The account-management page of the settings window: the logged-in user's name and masked account, and
// the "注销账号" link. Personal accounts (free and paid) go on to the cancellation window, which takes the
// settings window's place while it is open; every other kind gets the hotline notice.
class SettingAccountManager : public QWidget
{
    Q_OBJECT
public:
    explicit SettingAccountManager(QWidget* parent = nullptr);
    ~SettingAccountManager() override;

    // Fills the page from the current user record; the settings window calls it whenever the tab shows.
    // Without a logged-in user nothing changes.
    void updateUI();
    // The open cancellation window; null while there is none.
    SettingsUnRegister* unregisterWindow() const;

private slots:
    void on_pushButton_clicked();

private:
    std::unique_ptr<Ui::SettingAccountManager> ui;
    QPointer<SettingsUnRegister> m_unregister; // child of the main window, deleted when closed
};
