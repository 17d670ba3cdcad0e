#include "Logon/RegisterAccount.h"
#include "Logon/CodeFields.h"
#include "Logon/ResendCountdown.h"

#include "DataCenter.h"
#include "Logon/CaptchaFactory.h"
#include "Logon/CaptchaImpl.h"
#include "Logon/CodeHelpLink.h"
#include "Logon/LoginCompletion.h"
#include "Logon/LoginInfoBean.h"
#include "Logon/LogonExistAccount.h"
#include "Logon/RegWarning.h"
#include "Main/MainWindow.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/report/LogReport.h"
#include "Tools/util/DeviceInfo.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/CLineEdit.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "translation/translateText.h"
#include "ui_RegisterAccount.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPalette>
#include <QRegExpValidator>
#include <QTimer>

namespace {
const QString kTagCode = QStringLiteral("REG_CODE");
const QString kTagRegister = QStringLiteral("REG");
const QString kTagExistUser = QStringLiteral("REG_EXISTUSER");

void styleField(CLineEdit* field)
{
    field->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 400; color: #1D2341; line-height: 22px;"));
    QPalette palette = field->palette();
    palette.setColor(QPalette::PlaceholderText, QColor(142, 152, 180));
    field->setPalette(palette);
    field->setClearButtonEnabled(true);
}
}

RegisterAccount::RegisterAccount(QWidget* parent) : LoginBasePage(parent), ui(std::make_unique<Ui::RegisterAccount>())
{
    ui->setupUi(this);

    captcha = CaptchaFactory::create(this);
    if (captcha) {
        connect(captcha, &CaptchaImpl::captcha_match_success, this, &RegisterAccount::captcha_match_slot);
        connect(captcha, &CaptchaImpl::captcha_cancel, this, [this] { ui->lineEdit_pwd->setFocus(); });
        captcha->hide();
    }

    ui->pushButton_reg->setEnabled(false);
    ui->lineEdit_num->setPlaceholderText(translateText(QStringLiteral("请输入手机号码")));
    ui->lineEdit_pwd->setPlaceholderText(translateText(QStringLiteral("请输入验证码")));
    styleField(ui->lineEdit_num);
    styleField(ui->lineEdit_pwd);
    const auto updateRegister = [this] {
        ui->pushButton_reg->setEnabled(!ui->lineEdit_num->text().isEmpty() && !ui->lineEdit_pwd->text().isEmpty());
    };
    connect(ui->lineEdit_num, &QLineEdit::textChanged, this, updateRegister);
    connect(ui->lineEdit_pwd, &QLineEdit::textChanged, this, updateRegister);

    requester = new HttpRequrest(this);
    connect(requester, &HttpRequrest::response, this, &RegisterAccount::handleHttpResponse);
    connect(requester, &HttpRequrest::requestFail, this, &RegisterAccount::handleHttpResponse);

    ui->lineEdit_num->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("^\\d{11}$")), ui->lineEdit_num));
    ui->lineEdit_num->setMaxLength(11);
    codeRegExp = QRegExp(QStringLiteral("^\\d{6}$"));
    ui->lineEdit_pwd->setValidator(new QRegExpValidator(codeRegExp, ui->lineEdit_pwd));
    ui->lineEdit_pwd->setMaxLength(6);

    resend = new ResendCountdown(ui->pushButton_verification, ui->pushButton_send, this);

    ui->pushButton_noAcc->setText(translateText(QStringLiteral("收不到验证码？")));

    existAccountPrompt = new LogonExistAccount(this);
    existAccountPrompt->hide();
    connect(existAccountPrompt, &LogonExistAccount::loginEvent, this, &RegisterAccount::onExistAccountDecision);
}

RegisterAccount::~RegisterAccount() = default;

RegWarning* RegisterAccount::warning() const { return m_warning.data(); }

void RegisterAccount::showEvent(QShowEvent* event) { QWidget::showEvent(event); }

void RegisterAccount::resetPage()
{
    ui->lineEdit_num->setText(QString());
    ui->lineEdit_pwd->clear();
    resend->reset();
    phoneNumber.clear();
    smsCode.clear();
    QTimer::singleShot(10, this, &RegisterAccount::showWarning);
}

void RegisterAccount::showWarning()
{
    // One warning at a time, also when the page is entered twice in quick succession.
    if (m_warning)
        return;
    m_warning = new RegWarning(this);
    RegWarning* shown = m_warning;
    connect(shown, &QDialog::finished, this, [this, shown] {
        QTimer::singleShot(10, this, [this] { ui->lineEdit_num->setFocus(Qt::ActiveWindowFocusReason); });
        // Done with it: the next entry shows a new one even before this one is gone.
        m_warning.clear();
        shown->deleteLater();
    });
    shown->open();
}

void RegisterAccount::on_btn_back_clicked() { emit pushButtonClicked(0); }

void RegisterAccount::on_pushButton_verification_clicked()
{
    Utils::preventDoubleClick(this, ui->pushButton_verification);
    qvmSDKLog::write(QStringLiteral("[REGISTER][RegisterAccount][on_pushButton_verification_clicked]获取验证码按钮点击"));
    QPointer<RegisterAccount> self(this);
    DataCenter::instance()->checkNetwork([self](bool failed) {
        if (!self)
            return;
        if (failed) {
            Utils::showToast(translateText(QStringLiteral("当前网络连接中断，请检查网络或切换\nWi-Fi/移动数据后重试")), self);
            return;
        }
        if (!CodeFields::acceptNumber(self, self->ui->lineEdit_num, true))
            return;
        self->ui->lineEdit_pwd->clear();
        self->ui->lineEdit_pwd->setFocus();
        if (!self->captcha)
            return;
        self->captcha->startCentredOn(DataCenter::instance()->mainWindow.data());
    });
}

void RegisterAccount::captcha_match_slot(QString token)
{
    ui->lineEdit_pwd->setFocus();
    APP_LOG(LOG_INFO, QStringLiteral("use time:验证码注册：发送短信注册验证码请求=====》开始"));
    const QString mobile = ui->lineEdit_num->text().trimmed();
    const QJsonObject body{{QStringLiteral("mobile"), mobile}, {QStringLiteral("tokenX"), token}};
    // The number goes along as the account so that the code request carries X-Account.
    auto* options = new QVariantMap{{QStringLiteral("account"), mobile}};
    requester->post(ServiceAddress::api(QStringLiteral("/middle/auth/v2/app/register/validate")),
                    body, kTagCode, options);
}

void RegisterAccount::on_pushButton_reg_clicked()
{
    Utils::preventDoubleClick(this, ui->pushButton_reg);
    if (!CodeFields::accept(this, ui->lineEdit_num, ui->lineEdit_pwd, true))
        return;
    phoneNumber = ui->lineEdit_num->text();
    smsCode = ui->lineEdit_pwd->text();
    requestRegister();
}

void RegisterAccount::requestRegister()
{
    APP_LOG(LOG_INFO, QStringLiteral("use time:验证码注册：注册接口请求=====》开始"));
    const QJsonObject body{{QStringLiteral("mobile"), phoneNumber},
                           {QStringLiteral("smsCode"), smsCode},
                           {QStringLiteral("deviceId"), DeviceInfo::deviceId()}};
    auto* options = new QVariantMap{{QStringLiteral("account"), phoneNumber}};
    requester->post(ServiceAddress::api(QStringLiteral("/middle/auth/v2/app/register/auto-login")),
                    body, kTagRegister, options);
}

void RegisterAccount::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    if (code != 0) {
        showFailure(answer.value(QStringLiteral("msg")).toString(), tag);
        return;
    }
    const QString traceId = options.value(QStringLiteral("_uuid_")).toString();
    if (tag == kTagCode) {
        onCodeSent();
    } else if (tag == kTagRegister) {
        qvmSDKLog::write(QStringLiteral("[LOGIN][RegisterAccount][LOGON]验证码注册：接口请求=====》完成"));
        APP_LOG(LOG_INFO, QStringLiteral("use time:验证码注册：注册接口请求=====》完成"));
        LoginInfoBean record;
        record.fromJson(answer);
        if (record.isNewRegisteredUser) {
            LogReport::instance()->addLoginTraceId(traceId);
            completeLogin(answer, traceId, true);
            return;
        }
        // Without both the prompt could only send an empty credential that the service refuses.
        if (record.userId.isEmpty() || record.accessToken.isEmpty()) {
            showFailure(translateText(QStringLiteral("很抱歉，服务暂时无法响应，请您稍后重试，若问题持续敬请联系客服")), tag);
            return;
        }
        pendingUserId = record.userId;
        pendingToken = record.accessToken;
        // Over the whole page, whatever size the login window gave it.
        existAccountPrompt->setGeometry(rect());
        existAccountPrompt->show();
        existAccountPrompt->raise();
    } else if (tag == kTagExistUser) {
        LogReport::instance()->addLoginTraceId(traceId);
        completeLogin(answer, traceId, false);
    }
}

void RegisterAccount::showFailure(const QString& msg, const QString& tag)
{
    ui->lineEdit_pwd->clear();
    APP_LOG(LOG_ERROR, msg);
    TipsWidgetSingle::instance()->showTips(QString(), msg, translateText(QStringLiteral("确认")),
                                           DataCenter::instance()->mainWindow.data(), QString(), true, false);
    if (tag == kTagCode)
        APP_LOG(LOG_INFO, QStringLiteral("use time:验证码注册：发送短信注册验证码请求=====》失败"));
}

void RegisterAccount::onCodeSent()
{
    qvmSDKLog::write(QStringLiteral("[LOGIN][RegisterAccount][REG_CODE]验证码注册：发送短信或邮件验证码请求完成"));
    APP_LOG(LOG_INFO, QStringLiteral("use time:验证码注册：发送短信注册验证码请求=====》完成"));
    resend->start();
    Utils::showToast(translateText(QStringLiteral("验证码已发送，请您注意查收")), this);
}

void RegisterAccount::countdownTick() { resend->tick(); }

void RegisterAccount::onExistAccountDecision(bool login)
{
    if (login) {
        APP_LOG(LOG_INFO, QStringLiteral("use time:验证码注册：注册接口请求=====》开始"));
        const QJsonObject body{{QStringLiteral("userId"), pendingUserId},
                               {QStringLiteral("deviceId"), DeviceInfo::deviceId()},
                               {QStringLiteral("account"), phoneNumber}};
        // A refused pending token must reach the page: nobody is logged in to be logged out.
        auto* options = new QVariantMap{{QStringLiteral("account"), phoneNumber},
                                        {QStringLiteral("_HTTP_401_NOPOP_"), true}};
        auto* headers = new HttpRequrest::Headers{{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + pendingToken}};
        requester->post(ServiceAddress::api(QStringLiteral("/middle/auth/confirm-login")),
                        body, kTagExistUser, false, options, headers);
    }
    pendingUserId.clear();
    pendingToken.clear();
}

void RegisterAccount::completeLogin(const QJsonObject& user, const QString& traceId, bool newAccount)
{
    LoginCompletion::Page page;
    page.name = QStringLiteral("RegisterAccount");
    page.loginName = phoneNumber;
    if (newAccount) {
        page.before = [] {
            DataCenter* dc = DataCenter::instance();
            Utils::showToast(translateText(QStringLiteral("注册成功！正在为您跳转首页")), dc->mainWindow.data());
            dc->justRegistered = true;
        };
    }
    page.onSessionUp = [] { LogReport::instance()->reportLogin(); };
    QPointer<RegisterAccount> self(this);
    page.after = [self] {
        if (!self)
            return;
        self->phoneNumber.clear();
        self->smsCode.clear();
        emit self->pushButtonClicked(6);
    };
    LoginCompletion::run(user, traceId, page);
}

void RegisterAccount::on_pushButton_noAcc_clicked() { CodeHelpLink::open(); }
