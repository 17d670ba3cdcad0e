/*
 * Shows who is logged in and starts the cancellation of the account. updateUI() copies the name
 * and masked account from the user record into the labels, fitting the name to the row. A click on
 * the button reads the account kind afresh: personal accounts get the cancellation window and the
 * settings window hides, others get a notice and stay where they are.
 */
#include "Settings/SettingAccountManager.h"
#include "ui_SettingAccountManager.h"

#include "ConfigFile.h"
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Settings/AccountRecord.h"
#include "Settings/Settings.h"
#include "Settings/SettingsUnRegister.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "translation/translateText.h"

#include <QTimer>

namespace {
// The name and its label share this width.
constexpr int kSettingAccountManagerRowWidth = 300;
} // namespace

SettingAccountManager::SettingAccountManager(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::SettingAccountManager>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("SettingAccountManager"));
    // The name is user-typed text; plain format keeps a QLabel from rendering markup in it.
    ui->label_username_val->setTextFormat(Qt::PlainText);
    ui->label_account_val->setTextFormat(Qt::PlainText);
    ui->label_title->setText(translateText(QStringLiteral("账号管理")));
    ui->label_username->setText(translateText(QStringLiteral("姓名：")));
    ui->label_account->setText(translateText(QStringLiteral("accountmanager_account")));
    ui->pushButton->setText(translateText(QStringLiteral("注销账号")));
}

SettingAccountManager::~SettingAccountManager() = default;

SettingsUnRegister* SettingAccountManager::unregisterWindow() const { return m_unregister.data(); }

void SettingAccountManager::updateUI()
{
    const LoginInfoBean* user = AccountRecord::loggedInUser();
    if (!user)
        return;
    // The name gets what the label leaves of the 300-pixel row: 215 beside a label of 85, 250
    // beside one of 50.
    const int labelWidth = ConfigFile::instance()->value(QStringLiteral("CN")) == QLatin1String("US") ? 85 : 50;
    ui->label_username->setFixedWidth(labelWidth);
    ui->label_account->setFixedWidth(labelWidth);
    ui->label_account_val->setText(Utils::maskText(user->account));
    // Measured in the font the label draws with, so that the cut text fits where it is shown.
    ui->label_username_val->ensurePolished();
    ui->label_username_val->setText(Utils::elideTextForWidget(ui->label_username_val, user->username, kSettingAccountManagerRowWidth - labelWidth));
    // The label may hold a shortened name, so the tooltip is built from the full one.
    ui->label_username_val->setToolTip(Utils::plainToolTip(user->username));
}

void SettingAccountManager::on_pushButton_clicked()
{
    if (!AccountRecord::loggedInUser())
        return;
    DataCenter* center = DataCenter::instance();
    Settings* settings = Settings::instance();
    if (!center->isPersonalFreeAccount() && !center->isPersonalPaidAccount()) {
        TipsWidgetSingle::instance()->showTips(QString(),
                                               translateText(QStringLiteral("如需注销账号，请联系客户经理或拨打400-7300-512/40731-8服务热线")),
                                               translateText(QStringLiteral("我知道了")), settings, QString(), true, false);
        return;
    }
    // A window still open is reused and refilled below. Closing it deletes it, which resets the
    // QPointer to null, so the next click makes a new one.
    if (!m_unregister) {
        m_unregister = new SettingsUnRegister(DialogHost::window());
        m_unregister->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Where the settings window was, once the window system has taken the new window.
    QTimer::singleShot(10, this, [this] { Utils::centerWidget(Settings::instance(), m_unregister.data(), 0, 0, false); });
    m_unregister->updateUI();
    m_unregister->show();
    // Hidden only after the new window is shown. The delayed centring still refers to the settings
    // window, which is hidden by then but not destroyed here.
    settings->hide();
}
