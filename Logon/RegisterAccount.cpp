/*
 * Registers a user by number and SMS code, up to the logged-in session. codeFlow handles the code
 * button; the register button copies both fields into phoneNumber and smsCode and posts them with
 * the device data, and the answer returns by its tag through handleHttpResponse() to registered().
 * A new user goes straight on to completeLogin(). For an existing one pendingUserId and
 * pendingToken wait at the prompt until onExistAccountDecision() sends the confirmation, whose
 * answer also ends in completeLogin(). resetPage() empties the fields and their copies for the
 * next entry.
 */
#include "Logon/CodeFields.h"
#include "Logon/RegisterAccount.h"
#include "Services/CodeRequestFlow.h"

#include "DataCenter.h"
#include "Logon/CodeHelpLink.h"
#include "Logon/LoginCompletion.h"
#include "Model/LoginInfoBean.h"
#include "Logon/LogonExistAccount.h"
#include "Logon/RegWarning.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/report/LogReport.h"
#include "Tools/util/DeviceInfo.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/CLineEdit.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "translation/translateText.h"
#include "ui_RegisterAccount.h"

#include <QJsonObject>
#include <QPalette>
#include <QRegExpValidator>
#include <QTimer>

namespace {
// Tags pair an answer with its request. REG and REG_EXISTUSER are routed by m_answers; REG_CODE
// goes out with codeFlow's request and has no route here.
const QString kTagCode = QStringLiteral("REG_CODE");
const QString kTagRegister = QStringLiteral("REG");
const QString kTagExistUser = QStringLiteral("REG_EXISTUSER");

void styleField(CLineEdit* field)
{
    // The style sheet colours the typed text; the placeholder's colour is a palette role of its
    // own.
    field->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 400; color: #1D2341; line-height: 22px;"));
    QPalette palette = field->palette();
    palette.setColor(QPalette::PlaceholderText, QColor(142, 152, 180));
    field->setPalette(palette);
    field->setClearButtonEnabled(true);
}

CodeRequestFlow::LogLines registerAccountCodeLog()
{
    // The texts are matched by position, so their order must stay that of the LogLines members.
    return {QStringLiteral("[REGISTER][RegisterAccount][on_pushButton_verification_clicked]获取验证码按钮点击"),
            QStringLiteral("[LOGIN][RegisterAccount][REG_CODE]验证码注册：发送短信或邮件验证码请求完成"),
            QStringLiteral("验证码注册：发送短信注册验证码请求")};
}
}

RegisterAccount::RegisterAccount(QWidget* parent) : LoginBasePage(parent), ui(std::make_unique<Ui::RegisterAccount>())
{
    ui->setupUi(this);

    codeFlow = new CodeRequestFlow({this, ui->pushButton_verification, ui->pushButton_send, ui->lineEdit_pwd}, this, registerAccountCodeLog(), this);
    // The network toast comes first, whatever the number.
    codeFlow->setInputCheck(CodeRequestFlow::CheckTime::AfterNetworkCheck,
                            [this] { return CodeFields::acceptNumber(this, ui->lineEdit_num, true); });
    codeFlow->setRequest([this](const QString& token) { return codeRequest(token); });

    // Both fields start empty, so the button starts disabled; from here on each textChanged signal
    // applies registerAllowed() again.
    ui->pushButton_reg->setEnabled(false);
    ui->lineEdit_num->setPlaceholderText(translateText(QStringLiteral("请输入手机号码")));
    ui->lineEdit_pwd->setPlaceholderText(translateText(QStringLiteral("请输入验证码")));
    styleField(ui->lineEdit_num);
    styleField(ui->lineEdit_pwd);
    const auto updateRegister = [this] { ui->pushButton_reg->setEnabled(registerAllowed()); };
    connect(ui->lineEdit_num, &QLineEdit::textChanged, this, updateRegister);
    connect(ui->lineEdit_pwd, &QLineEdit::textChanged, this, updateRegister);
    // A code is asked for a number: without one the button has nothing to send.
    codeFlow->setEnableRule([this] { return !ui->lineEdit_num->text().isEmpty(); });
    // The enable rule reads the number field, so the flow has to look again whenever that text
    // changes.
    connect(ui->lineEdit_num, &QLineEdit::textChanged, codeFlow, &CodeRequestFlow::updateGetCode);

    requester = new HttpRequrest(this);
    // Answers and failures share one slot: the routes set up below tell success from failure, and
    // the tag tells which request it was.
    connect(requester, &HttpRequrest::response, this, &RegisterAccount::handleHttpResponse);
    connect(requester, &HttpRequrest::requestFail, this, &RegisterAccount::handleHttpResponse);
    // A refused pending token comes as a 401 that the request layer left to the page: every failure is
    // told in the box.
    const auto refused = [this](const HttpAnswer&) { ui->lineEdit_pwd->clear(); };
    // Clearing the code field on a failure also disables the register button through textChanged,
    // so the user has to enter a code before trying again.
    m_answers.on(kTagRegister, this, &RegisterAccount::registered).logsFailure().shows(AnswerRoutes::BoxAlways).onFailure(refused);
    // The confirmation's answer logs in an account that existed before, hence `false`: the steps
    // for a new registration are left out.
    m_answers.on(kTagExistUser, [this](const HttpAnswer& answer) {
            LogReport::instance()->addLoginTraceId(answer.traceId());
            completeLogin(answer.json(), answer.traceId(), false);
        })
        .logsFailure()
        .shows(AnswerRoutes::BoxAlways)
        .onFailure(refused);

    // A validator lets unfinished input stand: 138 is kept as a possible start of eleven digits,
    // while a letter is refused. A field that is not empty may therefore still hold too few
    // digits, and registerAllowed() does not look at the length.
    ui->lineEdit_num->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("^\\d{11}$")), ui->lineEdit_num));
    ui->lineEdit_num->setMaxLength(11);
    codeRegExp = QRegExp(QStringLiteral("^\\d{6}$"));
    ui->lineEdit_pwd->setValidator(new QRegExpValidator(codeRegExp, ui->lineEdit_pwd));
    ui->lineEdit_pwd->setMaxLength(6);

    ui->pushButton_noAcc->setText(translateText(QStringLiteral("收不到验证码？")));
    // The phone field holds the country code before its number, so that it starts where the code field
    // starts, right of the labels' column.
    putPrefixInField(ui->horizontalLayout_phone, ui->lineEdit_num, {ui->label_9, ui->line_phone}, ui->horizontalLayout_phone->spacing());
    alignFieldStarts({{ui->label_8}, {ui->label_verification_3}}, ui->horizontalLayout_phone->spacing());

    existAccountPrompt = new LogonExistAccount(this);
    existAccountPrompt->hide();
    // The prompt reports the user's choice by this signal; until then the page keeps the pending
    // credentials.
    connect(existAccountPrompt, &LogonExistAccount::loginEvent, this, &RegisterAccount::onExistAccountDecision);
}

RegisterAccount::~RegisterAccount() = default;

RegWarning* RegisterAccount::warning() const { return m_warning.data(); }

void RegisterAccount::showEvent(QShowEvent* event) { QWidget::showEvent(event); }

bool RegisterAccount::registerAllowed() const
{
    return !ui->lineEdit_num->text().isEmpty() && !ui->lineEdit_pwd->text().isEmpty();
}

void RegisterAccount::resetPage()
{
    // Emptying the fields fires textChanged, which disables the register button and updates the
    // code button. The warning comes from a timer, so it opens only after this call has returned
    // to the event loop.
    ui->lineEdit_num->setText(QString());
    ui->lineEdit_pwd->clear();
    codeFlow->reset();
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
    // The handler uses the local pointer because m_warning is cleared before deleteLater() is
    // called. With the page as context, the handler is dropped if the page is destroyed first.
    connect(shown, &QDialog::finished, this, [this, shown] {
        QTimer::singleShot(10, this, [this] { ui->lineEdit_num->setFocus(Qt::ActiveWindowFocusReason); });
        // Done with it: the next entry shows a new one even before this one is gone.
        m_warning.clear();
        shown->deleteLater();
    });
    // open() returns at once instead of running a nested event loop, so no stack frame of this
    // page is left waiting while the dialog shows.
    shown->open();
}

void RegisterAccount::on_btn_back_clicked() { emit pushButtonClicked(0); }

void RegisterAccount::on_pushButton_verification_clicked() { codeFlow->requestCode(); }

// Runs with the captcha's token and reads the number at that moment, so the request carries what
// the field holds then. phoneNumber is not touched: it belongs to the registration.
CodeRequestFlow::Request RegisterAccount::codeRequest(const QString& token) const
{
    const QString mobile = ui->lineEdit_num->text().trimmed();
    // The number goes along as the account so that the code request carries X-Account.
    return {ServiceAddress::api(ServicePaths::registerValidate),
            QJsonObject{{QStringLiteral("mobile"), mobile}, {QStringLiteral("tokenX"), token}}, kTagCode,
            RequestOptions().set(RequestOption::Account, mobile)};
}

void RegisterAccount::on_pushButton_reg_clicked()
{
    if (!CodeFields::submit(this, ui->pushButton_reg, [this] { return registerAllowed(); }, ui->lineEdit_num,
                            ui->lineEdit_pwd, true))
        return;
    // Copied only once submit() has accepted the fields. The request, the prompt's confirmation
    // and the login completion work from these copies, so a later edit of a field does not change
    // the registration under way.
    phoneNumber = ui->lineEdit_num->text();
    smsCode = ui->lineEdit_pwd->text();
    requestRegister();
}

void RegisterAccount::requestRegister()
{
    APP_LOG(LOG_INFO, QStringLiteral("use time:验证码注册：注册接口请求=====》开始"));
    // The device id is computed off the GUI thread; the first registration of a start may wait for it.
    const QString mobile = phoneNumber;
    // The body may be ready only later, and resetPage() may have cleared phoneNumber by then. The
    // captured copy keeps the account option equal to the number in the body.
    CodeFields::withDeviceBody(this, mobile, smsCode, [this, mobile](const QJsonObject& body) {
        requester->post(ServiceAddress::api(ServicePaths::registerAutoLogin),
                        body, kTagRegister, RequestOptions().set(RequestOption::Account, mobile).release());
    });
}

// The page's own requester carries the registration and the confirmation; the code request is the flow's.
void RegisterAccount::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

// A successful answer has three outcomes: a newly registered user is logged in at once; an
// existing user with both id and token gets the prompt; an existing user lacking either gets a
// failure box and no prompt.
void RegisterAccount::registered(const HttpAnswer& answer)
{
    qvmSDKLog::write(QStringLiteral("[LOGIN][RegisterAccount][LOGON]验证码注册：接口请求=====》完成"));
    APP_LOG(LOG_INFO, QStringLiteral("use time:验证码注册：注册接口请求=====》完成"));
    LoginInfoBean record;
    record.fromJson(answer.json());
    if (record.isNewRegisteredUser) {
        LogReport::instance()->addLoginTraceId(answer.traceId());
        completeLogin(answer.json(), answer.traceId(), true);
        return;
    }
    // Without both the prompt could only send an empty credential that the service refuses.
    if (record.userId.isEmpty() || record.accessToken.isEmpty()) {
        showFailure(translateText(QStringLiteral("很抱歉，服务暂时无法响应，请您稍后重试，若问题持续敬请联系客服")));
        return;
    }
    // Held in members because the choice arrives later, through loginEvent, when this answer is
    // gone.
    pendingUserId = record.userId;
    pendingToken = record.accessToken;
    // Over the whole page, whatever size the login window gave it.
    existAccountPrompt->setGeometry(rect());
    existAccountPrompt->show();
    existAccountPrompt->raise();
}

void RegisterAccount::showFailure(const QString& msg)
{
    // The code is cleared here as well, as in the failure routes, since this answer counted as a
    // success and did not pass through them.
    ui->lineEdit_pwd->clear();
    APP_LOG(LOG_ERROR, msg);
    TipsWidgetSingle::instance()->showTips(QString(), msg, translateText(QStringLiteral("确认")),
                                           DialogHost::window(), QString(), true, false);
}

void RegisterAccount::countdownTick() { codeFlow->tick(); }

void RegisterAccount::onExistAccountDecision(bool login)
{
    // Declining sends nothing; it only drops the pending credentials below.
    if (login) {
        APP_LOG(LOG_INFO, QStringLiteral("use time:验证码注册：注册接口请求=====》开始"));
        // Known by now: the registration carried it.
        DeviceInfo::whenKnown(this, [this, userId = pendingUserId, token = pendingToken](const QString& deviceId) {
            const QJsonObject body{{QStringLiteral("userId"), userId},
                                   {QStringLiteral("deviceId"), deviceId},
                                   {QStringLiteral("account"), phoneNumber}};
            // A refused pending token must reach the page: nobody is logged in to be logged out.
            const RequestOptions options = RequestOptions().set(RequestOption::Account, phoneNumber).no401Box();
            auto* headers = new HttpRequrest::Headers{{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token}};
            requester->post(ServiceAddress::api(ServicePaths::confirmLogin),
                            body, kTagExistUser, false, options.release(), headers);
        });
    }
    // Cleared for either choice, so the token does not outlive the prompt's answer in this page.
    pendingUserId.clear();
    pendingToken.clear();
}

// Both ways to a login end here: registered() passes true for a new account, the confirmation's
// route passes false. phoneNumber must still be set, as it becomes the login name.
void RegisterAccount::completeLogin(const QJsonObject& user, const QString& traceId, bool newAccount)
{
    LoginCompletion::Page page;
    page.name = QStringLiteral("RegisterAccount");
    page.loginName = phoneNumber;
    // Only a new account gets the welcome toast and the justRegistered mark; for an existing one
    // page.before is left unset.
    if (newAccount) {
        page.before = [] {
            DataCenter* dc = DataCenter::instance();
            Utils::showToast(translateText(QStringLiteral("注册成功！正在为您跳转首页")), DialogHost::window());
            dc->justRegistered = true;
        };
    }
    page.onSessionUp = [] { LogReport::instance()->reportLogin(); };
    // The number and code are dropped in the closing step rather than here, so they stay available
    // while the completion runs.
    page.after = loginEnd([this] {
        phoneNumber.clear();
        smsCode.clear();
    });
    LoginCompletion::run(user, traceId, page);
}

void RegisterAccount::on_pushButton_noAcc_clicked() { CodeHelpLink::open(); }
