#pragma once

#include "Tools/widgets/MWidgetBase.h"

#include <QPointer>

namespace Ui {
class Settings;
}
class SettingAccountManager;
class SettingsNetworkProxy;
class SettingsNormal;
class SettingsRecord;

// The settings window: a column of tabs (general, recording, account management, network proxy) beside a
// stack of the pages, each made when first needed and kept with its state. While nobody is logged in
// only the proxy tab is offered. Closing only hides it; a logout hides it too.
class Settings : public MWidgetBase
{
    Q_OBJECT
public:
    enum Page { General = 0, Recording = 1, NetworkProxy = 2, AccountManagement = 3 };

    // The one window, made on first use over the main window (again when that window went).
    static Settings* instance();
    ~Settings() override;

    // Centres the window on the main window's screen and shows it on `page` (0 to 3); another number
    // shows it without changing the page.
    void showPage(int page);
    // The general, recording and account tabs only while a user is logged in; the proxy tab always.
    void updateUI();
    // updateUI of the window if it has been made; a window made later offers the right tabs itself.
    // Making the window costs many milliseconds, too many for a session's start or end on the GUI thread.
    static void updateTabsIfMade();

    void setDpiFixedSize(int width, int height) override;

    // The pages made so far (null before).
    SettingsNormal* generalPage() const;
    SettingsRecord* recordingPage() const;
    SettingsNetworkProxy* proxyPage() const;
    SettingAccountManager* accountPage() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void on_pushBtn_close_clicked();
    void on_pushButton_normal_clicked();
    void on_pushButton_record_clicked();
    void on_pushButton_netproxy_clicked();
    void on_btn_account_manager_clicked();

private:
    explicit Settings(QWidget* parent);
    // Made on first use and put on the stack before anything on it can wait.
    template <class PageType>
    PageType* ensurePage(QPointer<PageType>& page);

    QPointer<SettingsNormal> m_normal;
    QPointer<SettingsRecord> m_record;
    QPointer<SettingsNetworkProxy> m_proxy;
    QPointer<SettingAccountManager> m_account;
    Ui::Settings* ui = nullptr;
};
