/*
 * Builds the settings window on demand and routes tab clicks and outside calls to its pages.
 * showPage checks a tab and then calls that tab's click slot, so both ways in share the same code.
 * Each slot gets its page from ensurePage, which creates it and puts it on the stack at most once
 * while it lives. Pages and window are held in QPointers, which turn null when the object is
 * destroyed, so the next use makes a new one. updateUI takes the login state from DataCenter and
 * runs at construction, on every showPage and through updateTabsIfMade.
 */
#include "Settings/Settings.h"

#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Main/MainWindow.h"
#include "QsLog/Logger.h"
#include "Settings/SettingAccountManager.h"
#include "Settings/SettingsNetworkProxy.h"
#include "Settings/SettingsNormal.h"
#include "Settings/SettingsRecord.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/WindowPlacement.h"
#include "translation/translateText.h"
#include "ui_Settings.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QIcon>

namespace {
// GUI thread only; the window goes with the main window that owns it.
QPointer<Settings>& theWindow()
{
    // Being a QPointer, it turns null when the main window deletes its child, so instance() makes
    // a new window instead of returning a dangling pointer.
    static QPointer<Settings> window;
    return window;
}
} // namespace

Settings* Settings::instance()
{
    QPointer<Settings>& window = theWindow();
    if (!window)
        window = new Settings(DataCenter::instance()->mainWindow);
    return window;
}

// Reads the pointer directly instead of calling instance(), which would build the window just to
// set its tabs.
void Settings::updateTabsIfMade()
{
    if (Settings* window = theWindow())
        window->updateUI();
}

Settings::Settings(QWidget* parent) : MWidgetBase(parent), ui(new Ui::Settings)
{
    QElapsedTimer clock;
    clock.start();
    ui->setupUi(this);
    ui->pushButton_normal->setContentWide(QStringLiteral(":/res/settings/normal/normal.png"), translateText(QStringLiteral("常规")));
    ui->pushButton_record->setContentWide(QStringLiteral(":/res/settings/record.png"), translateText(QStringLiteral("录制")));
    ui->pushButton_netproxy->setContentWide(QStringLiteral(":/res/settings/normal/netproxy.png"), translateText(QStringLiteral("网络代理")));
    ui->btn_account_manager->setContentWide(QStringLiteral(":/res/settings/myinfo/account_manager.png"),
                                            translateText(QStringLiteral("账号管理")));
    setDpiFixedSize(0, 0);
    trackDpiChanges();
    setWindowKind(2);
    setWindowTitle(translateText(QStringLiteral("设置")));
    setWindowIcon(QIcon(QStringLiteral(":/res/logo/128.png")));
    ui->pushBtn_close->hide();
    ui->widget_2->hide();
    // The session may have started or ended before the window was first needed.
    updateUI();
    APP_LOG(LOG_DEBUG, QStringLiteral("ui_usetime Settings() %1").arg(clock.elapsed()));
    // With this window as the receiver, the connection ends when the window is destroyed.
    connect(DataCenter::instance(), &DataCenter::logoutClosePopWindow, this, &QWidget::hide);
}

Settings::~Settings() { delete ui; }

SettingsNormal* Settings::generalPage() const { return m_normal; }

SettingsRecord* Settings::recordingPage() const { return m_record; }

SettingsNetworkProxy* Settings::proxyPage() const { return m_proxy; }

SettingAccountManager* Settings::accountPage() const { return m_account; }

void Settings::closeEvent(QCloseEvent* event) { event->accept(); }

void Settings::setDpiFixedSize(int width, int height)
{
    MWidgetBase::setDpiFixedSize(width, height);
    // Uses the size the window has after the base call, not the arguments: the calls here pass 0,
    // 0, which would shrink widget_3 to nothing.
    ui->widget_3->setFixedSize(this->width(), this->height());
}

// setChecked does not emit clicked(), so each case also calls the slot itself; without that the
// tab would look selected while the stack kept its old page. For example, showPage(2) checks the
// proxy tab, makes the proxy page if needed and puts it on top, all before the window is brought
// up.
void Settings::showPage(int page)
{
    Utils::centerWidget(DataCenter::instance()->mainWindow, this, 0, 0, true);
    updateUI();
    switch (page) {
    case General:
        ui->pushButton_normal->setChecked(true);
        on_pushButton_normal_clicked();
        break;
    case Recording:
        ui->pushButton_record->setChecked(true);
        on_pushButton_record_clicked();
        break;
    case NetworkProxy:
        ui->pushButton_netproxy->setChecked(true);
        on_pushButton_netproxy_clicked();
        break;
    case AccountManagement:
        ui->btn_account_manager->setChecked(true);
        on_btn_account_manager_clicked();
        break;
    default:
        APP_LOG(LOG_WARN, QStringLiteral("[Settings] no page %1").arg(page));
        break;
    }
    WindowPlacement::bringUp(this);
    WindowPlacement::centreShown(this, DataCenter::instance()->mainWindow, true);
    setDpiFixedSize(0, 0);
}

void Settings::updateUI()
{
    const DataCenter* dc = DataCenter::instance();
    // The pointer is tested first because userInfo may be null; user info with an empty userId
    // also counts as logged out.
    const bool loggedIn = dc->userInfo && !dc->userInfo->userId.isEmpty();
    ui->pushButton_normal->setVisible(loggedIn);
    ui->pushButton_record->setVisible(loggedIn);
    ui->btn_account_manager->setVisible(loggedIn);
    ui->pushButton_netproxy->setVisible(true);
}

// The reference lets the new page be stored in the caller's member, so the accessors and later
// clicks find it. Starting with the window as parent, the page is deleted along with it.
template <class PageType>
PageType* Settings::ensurePage(QPointer<PageType>& page)
{
    if (!page) {
        page = new PageType(this);
        ui->stackedWidget->addWidget(page);
    }
    return page;
}

void Settings::on_pushBtn_close_clicked() { close(); }

void Settings::on_pushButton_normal_clicked()
{
    // The page reloads itself whenever it is shown.
    ui->stackedWidget->setCurrentWidget(ensurePage(m_normal));
}

void Settings::on_pushButton_record_clicked()
{
    // Must be read before ensurePage, which fills m_record and would make this false every time.
    const bool fresh = !m_record;
    SettingsRecord* page = ensurePage(m_record);
    if (fresh) {
        // The engine is waited for with the GUI running; the page is registered already, so a second click
        // meanwhile finds it instead of making another.
        QPointer<Settings> self(this);
        page->readFolder();
        // Events run during the wait, so the window or the page may have been destroyed. page is a
        // plain pointer and would then dangle, which is why the two QPointers are asked instead.
        if (!self || !m_record)
            return;
    }
    page->updateUI();
    ui->stackedWidget->setCurrentWidget(page);
}

void Settings::on_pushButton_netproxy_clicked()
{
    SettingsNetworkProxy* page = ensurePage(m_proxy);
    ui->stackedWidget->setCurrentWidget(page);
    page->updateUI();
}

void Settings::on_btn_account_manager_clicked()
{
    SettingAccountManager* page = ensurePage(m_account);
    ui->stackedWidget->setCurrentWidget(page);
    page->updateUI();
}
