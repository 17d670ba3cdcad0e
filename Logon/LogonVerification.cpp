#include "Logon/LogonVerification.h"
#include "Logon/CodeFields.h"
#include "Logon/ResendCountdown.h"
#include "ui_LogonVerification.h"

#include "ConfigFile.h"
#include "DataCenter.h"
#include "DialupProbe/SoftProbeReport.h"
#include "Logon/CaptchaFactory.h"
#include "Logon/CaptchaImpl.h"
#include "Logon/CodeHelpLink.h"
#include "Logon/LoginCompletion.h"
#include "Logon/LoginInfoBean.h"
#include "Main/MainWindow.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/report/LogReport.h"
#include "Tools/util/DeviceInfo.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "translation/translateText.h"

#include <QDateTime>
#include <QIcon>
#include <QJsonDocument>
#include <QRegExpValidator>
#include <QShowEvent>
#include <QTimer>

namespace {
const QString kVerifyCode = QStringLiteral("VERIFY_CODE");
const QString kLogon = QStringLiteral("LOGON");
const QString kFieldStyle = QStringLiteral(
    "QLineEdit{font-size:14px;font-weight:400;color:#1D2341;line-height:22px;border:none;background:transparent;}");
} // namespace

LogonVerification::LogonVerification(QWidget* parent)
    : LoginBasePage(parent)
    , ui(new Ui::LogonVerification)
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral(" "));
    setWindowIcon(QIcon(QStringLiteral(":/res/logo/128.png")));

    // The local puzzle lives in the page; the web captcha is a window of its own over the main window.
    QWidget* captchaParent = this;
    if (!Utils::isPreWindows10() && DataCenter::instance()->mainWindow)
        captchaParent = DataCenter::instance()->mainWindow.data();
    captcha = CaptchaFactory::create(captchaParent);
    if (captcha) {
        connect(captcha, &CaptchaImpl::captcha_match_success, this, &LogonVerification::captcha_match_slot);
        connect(captcha, &CaptchaImpl::captcha_cancel, this, [this] { ui->lineEdit_pwd->setFocus(); });
        captcha->hide();
    }

    ui->pushButton_logOn->setEnabled(false);
    ui->lineEdit_num->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("^\\d{11}$")), ui->lineEdit_num));
    ui->lineEdit_num->setMaxLength(11);
    ui->lineEdit_pwd->setValidator(new QRegExpValidator(codeRegExp, ui->lineEdit_pwd));
    ui->lineEdit_pwd->setMaxLength(6);

    requester = new HttpRequrest(this);
    connect(requester, &HttpRequrest::response, this, &LogonVerification::handleHttpResponse);
    connect(requester, &HttpRequrest::requestFail, this, &LogonVerification::handleHttpResponse);
    resend = new ResendCountdown(ui->pushButton_verification, ui->pushButton_send, this);

    connect(ui->lineEdit_num, &QLineEdit::textChanged, this, [this](const QString& text) {
        phoneFilled = !text.isEmpty();
        updateLoginButton();
    });
    connect(ui->lineEdit_pwd, &QLineEdit::textChanged, this, [this](const QString& text) {
        codeFilled = !text.isEmpty();
        updateLoginButton();
    });
    ui->lineEdit_num->setStyleSheet(kFieldStyle);
    ui->lineEdit_pwd->setStyleSheet(kFieldStyle);
    for (QLineEdit* field : {static_cast<QLineEdit*>(ui->lineEdit_num), static_cast<QLineEdit*>(ui->lineEdit_pwd)}) {
        QPalette palette = field->palette();
        palette.setColor(QPalette::PlaceholderText, QColor(142, 152, 180));
        field->setPalette(palette);
    }

    ui->lineEdit_num->setText(storedLoginName());
    ui->lineEdit_num->setClearButtonEnabled(true);
    ui->lineEdit_pwd->setClearButtonEnabled(true);

    ui->label_8->setText(translateText(QStringLiteral("手机号")));
    ui->label_verification_3->setText(translateText(QStringLiteral("验证码")));
    ui->pushButton_send->setText(translateText(QStringLiteral("重新发送(59s)")));
    ui->pushButton_verification->setText(translateText(QStringLiteral("获取验证码")));
    ui->pushButton_logOn->setText(translateText(QStringLiteral("登 录")));
    ui->btn_moreloginmethod->setText(translateText(QStringLiteral("更多登录方式")));
    ui->label_2->setText(translateText(QStringLiteral("未注册的手机号验证通过后将自动注册")));
}

LogonVerification::~LogonVerification()
{
    // A captcha of the main window goes with the page that asked for it.
    if (captcha && captcha->parent() != this)
        delete captcha.data();
    delete ui;
}

QString LogonVerification::storedLoginName()
{
    const QString name = ConfigFile::instance()->value(QStringLiteral("General/login_name"));
    return name.size() > 11 ? QString() : name;
}

void LogonVerification::updateLoginButton() { ui->pushButton_logOn->setEnabled(phoneFilled && codeFilled); }

void LogonVerification::showEvent(QShowEvent* event)
{
    APP_LOG(LOG_INFO, QStringLiteral("[window switch]验证码界面展示"));
    LoginBasePage::showEvent(event);
}

void LogonVerification::resetPage()
{
    phoneNumber.clear();
    smsCode.clear();
    ui->lineEdit_num->setText(storedLoginName());
    ui->lineEdit_pwd->clear();
    resend->reset();
}

void LogonVerification::on_pushButton_verification_clicked()
{
    Utils::preventDoubleClick(this, ui->pushButton_verification);
    qvmSDKLog::write(QStringLiteral("[LOGIN][LogonVerification][on_pushButton_verification_clicked]获取验证码按钮点击"));
    if (!CodeFields::acceptNumber(this, ui->lineEdit_num, false))
        return;
    QPointer<LogonVerification> self(this);
    DataCenter::instance()->checkNetwork([self](bool failed) {
        if (!self)
            return;
        if (failed) {
            Utils::showToast(translateText(QStringLiteral("当前网络连接中断，请检查网络或切换\nWi-Fi/移动数据后重试")), self);
            return;
        }
        self->ui->lineEdit_pwd->clear();
        self->ui->lineEdit_pwd->setFocus();
        if (!self->captcha)
            return;
        self->captcha->startCentredOn(DataCenter::instance()->mainWindow.data());
    });
}

void LogonVerification::captcha_match_slot(QString token)
{
    ui->lineEdit_pwd->setFocus();
    const QString account = ui->lineEdit_num->text();
    QJsonObject body{{QStringLiteral("account"), account.trimmed()}, {QStringLiteral("tokenX"), token}};
    auto* options = new QVariantMap{{QStringLiteral("account"), account}};
    APP_LOG(LOG_INFO, QStringLiteral("已添加了X-Account字段"));
    requester->post(ServiceAddress::api(QStringLiteral("/middle/auth/login/verify/send")), body, kVerifyCode, options);
    APP_LOG(LOG_INFO, QStringLiteral("use time:验证码登录：发送短信或邮件验证码请求=====》开始"));
}

void LogonVerification::on_pushButton_logOn_clicked()
{
    Utils::preventDoubleClick(this, ui->pushButton_logOn);
    if (!CodeFields::accept(this, ui->lineEdit_num, ui->lineEdit_pwd, false))
        return;
    phoneNumber = ui->lineEdit_num->text();
    smsCode = ui->lineEdit_pwd->text();
    requestLogin();
}

void LogonVerification::requestLogin()
{
    APP_LOG(LOG_INFO, QStringLiteral("use time:首页页面渲染=====》开始"));
    LogReport::instance()->startEvent(1, QDateTime::currentDateTime());
    SoftProbeReport::instance()->beginEvent(0);
    QJsonObject body{{QStringLiteral("mobile"), phoneNumber},
                     {QStringLiteral("smsCode"), smsCode},
                     {QStringLiteral("deviceId"), DeviceInfo::deviceId()}};
    auto* options = new QVariantMap{{QStringLiteral("account"), phoneNumber}};
    APP_LOG(LOG_INFO, QStringLiteral("已添加了X-Account字段"));
    requester->post(ServiceAddress::api(QStringLiteral("/middle/auth/verify/login")), body, kLogon, options);
    APP_LOG(LOG_INFO, QStringLiteral("use time:验证码登录：登录接口请求=====》开始"));
}

void LogonVerification::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    if (tag == kLogon)
        SoftProbeReport::instance()->addTraceId(options.value(QStringLiteral("_uuid_")).toString());

    if (code != 0) {
        ui->lineEdit_pwd->clear();
        const QString msg = answer.value(QStringLiteral("msg")).toString();
        APP_LOG(LOG_ERROR, msg);
        TipsWidgetSingle::instance()->showTips(QString(), msg, translateText(QStringLiteral("确认")),
                                               DataCenter::instance()->mainWindow.data(), QString(), true, false);
        if (tag == kVerifyCode) {
            APP_LOG(LOG_INFO, QStringLiteral("use time:验证码登录：发送短信或邮件验证码请求=====》失败"));
            return;
        }
        APP_LOG(LOG_INFO, QStringLiteral("use time:验证码登录：登录接口请求=====》失败"));
        SoftProbeReport::instance()->init(phoneNumber, answer.value(QStringLiteral("curEnv")).toString());
        // A code that is not text (a number) ends no latency event.
        const QString failCode = answer.value(QStringLiteral("code")).toString();
        if (!failCode.isEmpty())
            SoftProbeReport::instance()->endEvent(0, QStringLiteral("2"), failCode, msg);
        return;
    }
    if (tag == kVerifyCode)
        codeSent();
    else if (tag == kLogon)
        completeLogin(answer, options.value(QStringLiteral("_uuid_")).toString());
}

void LogonVerification::codeSent()
{
    qvmSDKLog::write(QStringLiteral("[LOGIN][LogonVerification][VERIFY_CODE]验证码登录：发送短信或邮件验证码请求完成"));
    APP_LOG(LOG_INFO, QStringLiteral("use time:验证码登录：发送短信或邮件验证码请求=====》完成"));
    resend->start();
    Utils::showToast(translateText(QStringLiteral("验证码已发送，请您注意查收")), this);
}

void LogonVerification::countdownTick() { resend->tick(); }

QTimer* LogonVerification::countdownTimer() const { return resend->timer(); }

void LogonVerification::completeLogin(const QJsonObject& answer, const QString& traceId)
{
    LoginCompletion::Page page;
    page.name = QStringLiteral("LogonVerification");
    page.loginName = phoneNumber;
    page.dropStoredPassword = true;
    page.before = [] {
        qvmSDKLog::write(QStringLiteral("[LOGIN][LogonVerification][LOGON]验证码登录：登录接口请求=====》完成"));
        APP_LOG(LOG_INFO, QStringLiteral("use time:验证码登录：登录接口请求=====》完成"));
    };
    page.collectTraceId = [](const QString& id) {
        LogReport::instance()->addCollectTraceId(id);
        LogReport::instance()->addLoginTraceId(id);
    };
    // Runs inside startSession, while phoneNumber still holds the attempt's number.
    page.onSessionUp = [this] {
        LogReport::instance()->reportLogin();
        LogReport::instance()->reportUserCollect(1);
        const LoginInfoBean* record = DataCenter::instance()->userInfo;
        SoftProbeReport::instance()->init(phoneNumber, record ? record->xlocation : QString());
        SoftProbeReport::instance()->endEvent(0, QStringLiteral("1"), QString(), QString());
    };
    page.after = [this] {
        phoneNumber.clear();
        smsCode.clear();
        emit pushButtonClicked(6);
    };
    LoginCompletion::run(answer, traceId, page);
}

void LogonVerification::on_btn_back_clicked()
{
    Utils::preventDoubleClick(this, ui->btn_back);
    emit pushButtonClicked(0);
}

void LogonVerification::on_btn_moreloginmethod_clicked()
{
    Utils::preventDoubleClick(this, ui->btn_moreloginmethod);
    emit pushButtonClicked(4);
}

void LogonVerification::on_btn_moreloginmethod2_clicked()
{
    Utils::preventDoubleClick(this, ui->btn_moreloginmethod2);
    on_btn_moreloginmethod_clicked();
}

void LogonVerification::on_pushButton_noAcc_clicked() { CodeHelpLink::open(); }
