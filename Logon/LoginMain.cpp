/*
 * Puts QR-code, SMS-code and SIM login and registration behind the privacy checkbox. With the box
 * ticked, a click runs its method at once; without it, askConsent stores the method in
 * m_pendingMethod and raises the overlay. The overlay's answer sets the box and, on a yes, replays
 * the stored method through the same slot as the click. SMS code, SIM and registration leave the
 * page as navigation codes 2, 3 and 5, while QR login runs in a child widget whose success is
 * passed on as code 6.
 */
#include "Logon/LoginMain.h"
#include "ui_LoginMain.h"

#include "DataCenter.h"
#include "Logon/LoginPrivacy.h"
#include "Logon/LoginQRCode.h"
#include "QsLog/Logger.h"
#include "Settings/Settings.h"
#include "Tools/util/Utils.h"
#include "translation/translateText.h"

#include <QMouseEvent>

LoginMain::LoginMain(QWidget* parent) : LoginBasePage(parent), ui(std::make_unique<Ui::LoginMain>())
{
    ui->setupUi(this);
    ui->btn_smscode->setImage(QStringLiteral(":/res/log/CAPTCHA.png"))->setImageSize(40, 40)->setVerticalMargins(0, 0);
    ui->btn_sim->setImage(QStringLiteral(":/res/log/SIM.png"))->setImageSize(40, 40)->setVerticalMargins(0, 0);

    m_qrCode = new LoginQRCode(this);
    // The direct connection emits code 6, which closes the login window, inside loginSuccess
    // itself, before the QR widget goes on to hide itself.
    connect(m_qrCode, &LoginQRCode::loginSuccess, m_qrCode, [this] { emit pushButtonClicked(6); }, Qt::DirectConnection);
    m_qrCode->hide();

    ui->btn_qrcode->setText(translateText(QStringLiteral("扫码登录")));
    ui->label_center->setText(translateText(QStringLiteral("其他登录方式")));
    ui->btn_sim->setText(translateText(QStringLiteral("SIM登录")));
    ui->btn_smscode->setText(translateText(QStringLiteral("验证码登录")));
    ui->label_security_tips->setText(
        translateText(QStringLiteral("严禁上传、传输、存储、处理带有\"绝密\"、\"机密\"、\"秘密\"关键词的涉密文件")));
    ui->label_app_contacts->setText(translateText(QStringLiteral("服务热线 400-7300-512/40731-8")));
    ui->label_app_version->setText(QStringLiteral("V") + Utils::clientVersion());
    ui->label_privacy->setText(LoginPrivacy::fillLinks(translateText(QStringLiteral(
        "我已阅读并同意<a href=\"%1/license%2\" style=\"color:#0894F7; text-decoration:none;\">《服务协议》</a>"
        "<a href=\"%1/privacy%2\" style=\"color:#0894F7; text-decoration:none;\">《隐私政策》</a>"
        "<a href=\"%1/auth%2\" style=\"color:#0894F7; text-decoration:none;\">《登录认证协议》</a>和"
        "<a href=\"%1/minorsPrivacy%2\" style=\"color:#0894F7; text-decoration:none;\">《未成年人隐私》</a>"))));

    connect(DataCenter::instance(), &DataCenter::logoutClosePopWindow, this, &LoginMain::onLogout);
    // The label's clicks are picked up in eventFilter, which calls onRegister.
    ui->label_register->installEventFilter(this);

    m_privacy = new LoginPrivacy(this);
    m_privacy->resize(size());
    m_privacy->hide();
    connect(m_privacy, &LoginPrivacy::allowPrivccy, this, &LoginMain::onConsentAnswer);

    m_pendingMethod = NoMethod;
    ui->checkbox_privacy->setFixedSize(21, 29);
}

LoginMain::~LoginMain() = default;

// Every state other than Unchecked counts as consent.
bool LoginMain::hasConsent() const { return ui->checkbox_privacy->state() != CheckBox::Unchecked; }

// Holds one method only: a later call replaces the earlier one. raise() lifts the overlay above
// its siblings, the QR widget among them.
void LoginMain::askConsent(Method method)
{
    m_privacy->show();
    m_privacy->raise();
    m_pendingMethod = method;
}

// Takes the same path as a click, so a start requested from another page also stops at the consent
// overlay while the box is unticked.
void LoginMain::startQrLogin() { on_btn_qrcode_clicked(); }

void LoginMain::on_btn_qrcode_clicked()
{
    if (!hasConsent())
        return askConsent(QrCode);
    // Comes after the consent check, so a click that only opens the overlay does not hold the
    // button.
    Utils::preventDoubleClick(this, ui->btn_qrcode);
    m_qrCode->showQRCode();
}

void LoginMain::on_btn_smscode_clicked()
{
    if (!hasConsent())
        return askConsent(SmsCode);
    Utils::preventDoubleClick(this, ui->btn_smscode);
    emit pushButtonClicked(2);
}

void LoginMain::on_btn_sim_clicked()
{
    if (!hasConsent())
        return askConsent(Sim);
    Utils::preventDoubleClick(this, ui->btn_sim);
    emit pushButtonClicked(3);
}

void LoginMain::onRegister()
{
    if (!hasConsent())
        return askConsent(Register);
    // The link itself has no disabled look; the SMS-code button is the one held for 500 ms.
    Utils::preventDoubleClick(this, ui->btn_smscode);
    emit pushButtonClicked(5);
}

// The one button here that asks for no consent.
void LoginMain::on_pushButton_settings_clicked() { Settings::instance()->showPage(2); }

void LoginMain::onConsentAnswer(bool agreed)
{
    // Must precede the switch: the replayed slots call hasConsent again and would reopen the
    // overlay on an unticked box. For example, a pending Sim with a yes ticks the box, passes the
    // check in on_btn_sim_clicked and emits 3.
    ui->checkbox_privacy->setState(agreed ? CheckBox::Checked : CheckBox::Unchecked, false);
    if (agreed) {
        switch (m_pendingMethod) {
        case QrCode: on_btn_qrcode_clicked(); break;
        case Sim: on_btn_sim_clicked(); break;
        case SmsCode: on_btn_smscode_clicked(); break;
        case Register: onRegister(); break;
        default: break;
        }
    }
    // Cleared after a refusal too, so a later yes cannot start a method the user had given up.
    m_pendingMethod = NoMethod;
}

// Consent does not outlive the session: after a logout the next login has to ask again.
void LoginMain::onLogout()
{
    ui->checkbox_privacy->setState(CheckBox::Unchecked, false);
    m_pendingMethod = NoMethod;
}

bool LoginMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->label_register && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        onRegister();
        // Stops the handled press here; other buttons and events go on to the base class.
        return true;
    }
    return LoginBasePage::eventFilter(watched, event);
}

void LoginMain::showEvent(QShowEvent* event)
{
    APP_LOG(LOG_INFO, QStringLiteral("[window switch]登录主界面展示"));
    LoginBasePage::showEvent(event);
}
