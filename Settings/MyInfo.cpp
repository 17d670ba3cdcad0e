#include "Settings/MyInfo.h"
#include "ui_MyInfo.h"

#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Main/MainWindow.h"
#include "Settings/AccountRecord.h"
#include "Settings/AccountWindows.h"
#include "Settings/IOTInfo.h"
#include "Settings/logOut.h"
#include "Settings/Settings.h"
#include "Settings/SettingsProfile.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/WindowPlacement.h"
#include "Tools/widgets/DialogHost.h"
#include "translation/translateText.h"

#include <QTimer>

namespace {
const QString kArrow = QStringLiteral(":/res/settings/myinfo/rightArrow.png");
} // namespace

MyInfo::MyInfo(QWidget* parent) : MWidgetBase(parent), ui(std::make_unique<Ui::MyInfo>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("MyInfo"));
    ui->username->setTextFormat(Qt::PlainText);
    ui->account->setTextFormat(Qt::PlainText);
    ui->pushButton_order->setContent(QStringLiteral(":/res/settings/myinfo/order.png"), translateText(QStringLiteral("订单管理")), kArrow,
                                     QString());
    ui->pushButton_Mailbox->setContent(QStringLiteral(":/res/settings/myinfo/email.png"), translateText(QStringLiteral("邮箱")), kArrow,
                                       translateText(QStringLiteral("未绑定")));
    ui->pushButton_modifyPwd->setContent(QStringLiteral(":/res/settings/myinfo/password.png"), translateText(QStringLiteral("修改密码")),
                                         kArrow, QString());
    ui->btn_account_manager->setContent(QStringLiteral(":/res/settings/myinfo/account_manager.png"), translateText(QStringLiteral("账号管理")),
                                        kArrow, QString());
    ui->pushButton_logOut->setContentNarrow(QStringLiteral(":/res/settings/myinfo/logOut.png"), translateText(QStringLiteral("退出登录")));
    ui->IDVerification->setText(translateText(QStringLiteral("实名认证：已认证")));
    ui->IDVerification->hide();
    ui->pushButton_order->hide();

    // Made hidden now and kept; without a main window (tests) the card carries it.
    QWidget* host = DataCenter::instance()->mainWindow.data();
    m_profile = new SettingsProfile(host ? host : this);
    m_profile->hide();

    // A pop-up: a click elsewhere closes it.
    setWindowKind(4);
    ui->verticalLayout->setContentsMargins(11, 11, 11, 11);
    setDarkShadow();
    m_windows = new AccountWindows(this);
    // A name changed elsewhere (the notice arrives on the IM thread; this runs queued) shows at full length.
    connect(DataCenter::instance(), &DataCenter::updateUserName, this, [this] {
        if (const LoginInfoBean* user = AccountRecord::loggedInUser())
            ui->username->setText(user->username);
    });
}

MyInfo::~MyInfo()
{
    // The avatar dialog lives as long as the card, whoever parents it.
    delete m_profile.data();
}

IOTInfo* MyInfo::badge() const { return ui->widget_iotinfo; }

SettingsProfile* MyInfo::profileDialog() const { return m_profile.data(); }

void MyInfo::updateUI()
{
    const LoginInfoBean* user = AccountRecord::loggedInUser();
    if (!user)
        return;
    DataCenter* center = DataCenter::instance();
    ui->username->setText(Utils::elideTextForWidget(ui->username, user->username, 85));
    ui->username->setToolTip(Utils::plainToolTip(user->username));
    ui->account->setText(translateText(QStringLiteral("账号：")) + Utils::maskText(user->account));
    ui->edit->setVisible(center->isPersonalFreeAccount() || center->isPersonalPaidAccount());
    ui->pushButton_Mailbox->setContent(QString(), QString(), QString(),
                                       translateText(user->email.isEmpty() ? QStringLiteral("未绑定") : QStringLiteral("更换绑定")));
    // The avatar button is the only way to the avatar choice, so it stays live.
    ui->pushButton_editHead->setEnabled(true);

    ui->pushButton_order->hide();
    ui->widget_iotinfo->show();
    if (center->isPersonalFreeAccount()) {
        ui->widget_iotinfo->setInfo(IOTInfo::PersonalFree, QString());
        ui->pushButton_order->show();
    } else if (center->isPersonalPaidAccount()) {
        ui->widget_iotinfo->setInfo(IOTInfo::PersonalPaid, user->iotInfo.endTime);
        ui->pushButton_order->show();
    } else if (center->isProvincePaidAccount()) {
        ui->widget_iotinfo->setInfo(IOTInfo::ProvincePaid, QString());
    } else if (center->isEnterpriseAccount()) {
        ui->widget_iotinfo->setInfo(IOTInfo::Enterprise, QString());
    } else {
        // A kind the card does not know has no badge, rather than the badge of the user before.
        ui->widget_iotinfo->hide();
    }
    clearFixedSize();
    adjustSize();
    setDpiFixedSize(0, 0);
}

void MyInfo::on_pushButton_order_clicked()
{
    // The order page opens beside the card, which stays.
    if (MainWindow* window = DataCenter::instance()->mainWindow.data())
        window->requestSysConfig(true);
}

void MyInfo::on_pushButton_editHead_clicked()
{
    m_profile->loadProfileIndex();
    // Placed before it shows: shown first, the window manager would place it by its own rule.
    WindowPlacement::centreShown(m_profile, DialogHost::window());
    WindowPlacement::bringUp(m_profile);
}

void MyInfo::on_pushButton_Mailbox_clicked()
{
    m_windows->openMailbox();
    hide();
}

void MyInfo::on_pushButton_modifyPwd_clicked()
{
    m_windows->openPassword();
    hide();
}

void MyInfo::on_edit_clicked()
{
    m_windows->openUserName();
    hide();
}

void MyInfo::on_btn_account_manager_clicked()
{
    hide();
    Settings::instance()->showPage(Settings::AccountManagement);
}

void MyInfo::on_pushButton_logOut_clicked()
{
    QWidget* host = DialogHost::window();
    if (DataCenter::instance()->isInMeeting()) {
        Utils::showToast(translateText(QStringLiteral("会议中暂不支持退出登录")), host);
        hide();
        return;
    }
    if (!m_logOut) {
        m_logOut = std::make_unique<logOut>();
        m_logOut->setDpiFixedSize(400, 184);
    }
    WindowPlacement::bringUp(m_logOut.get());
    WindowPlacement::centreShown(m_logOut.get(), host);
    hide();
}
