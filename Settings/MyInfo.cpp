#include "Settings/MyInfo.h"
#include "ui_MyInfo.h"

#include "DataCenter.h"
#include "Logon/LoginInfoBean.h"
#include "platform/bridge/StandInCalls.h"
#include "Settings/AccountWindows.h"
#include "Settings/logOut.h"
#include "Settings/Settings.h"
#include "Tools/util/Utils.h"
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
    // A window of its own over its white cover.
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    ui->username->setTextFormat(Qt::PlainText);
    ui->account->setTextFormat(Qt::PlainText);
    ui->pushButton_Mailbox->setContent(QStringLiteral(":/res/settings/myinfo/email.png"), translateText(QStringLiteral("邮箱")), kArrow,
                                       translateText(QStringLiteral("未绑定")));
    ui->pushButton_modifyPwd->setContent(QStringLiteral(":/res/settings/myinfo/password.png"), translateText(QStringLiteral("修改密码")),
                                         kArrow, QString());
    ui->btn_account_manager->setContent(QStringLiteral(":/res/settings/myinfo/account_manager.png"), translateText(QStringLiteral("账号管理")),
                                        kArrow, QString());
    ui->pushButton_logOut->setContentNarrow(QStringLiteral(":/res/settings/myinfo/logOut.png"), translateText(QStringLiteral("退出登录")));
    ui->pushButton_editHead->setEnabled(false);
    m_windows = new AccountWindows(this);
    // A name changed elsewhere shows at full length at once.
    connect(DataCenter::instance(), &DataCenter::updateUserName, this, [this] {
        if (DataCenter::instance()->hasUserRecord())
            ui->username->setText(DataCenter::instance()->userInfo->username);
    });
}

MyInfo::~MyInfo() = default;

void MyInfo::updateUI()
{
    StandInCalls::record(QStringLiteral("MyInfo::updateUI"));
    DataCenter* center = DataCenter::instance();
    if (!center->hasUserRecord())
        return;
    const LoginInfoBean* user = center->userInfo;
    ui->username->setText(Utils::elideTextForWidget(ui->username, user->username, 85));
    ui->username->setToolTip(Utils::plainToolTip(user->username));
    ui->account->setText(translateText(QStringLiteral("账号：")) + Utils::maskText(user->account));
    ui->edit->setVisible(center->isPersonalFreeAccount() || center->isPersonalPaidAccount());
    ui->pushButton_Mailbox->setContent(QString(), QString(), QString(),
                                       translateText(user->email.isEmpty() ? QStringLiteral("未绑定") : QStringLiteral("更换绑定")));
    clearFixedSize();
    adjustSize();
    setDpiFixedSize(0, 0);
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
    m_logOut->show();
    Utils::centerWidget(host, m_logOut.get(), 0, 0, false);
    // Once more when the window system has placed it.
    QTimer::singleShot(0, m_logOut.get(), [this] { Utils::centerWidget(DialogHost::window(), m_logOut.get(), 0, 0, false); });
    hide();
}
