/*
 * Collects a mobile number and a code, has the code sent through codeFlow and logs in with both.
 * Text changes feed phoneFilled and codeFilled, which decide when the buttons can be used. A click
 * on the login button copies the fields into phoneNumber and smsCode, requestLogin() posts them,
 * and the answer comes back through handleHttpResponse() and m_answers to completeLogin() or
 * loginRefused(). Typing during the attempt does not change the two copies, which are dropped when
 * the login ends or the page is reset.
 */
#include "Logon/CodeFields.h"
#include "Logon/LogonVerification.h"
#include "Services/CodeRequestFlow.h"
#include "ui_LogonVerification.h"

#include "ConfigFile.h"
#include "DataCenter.h"
#include "DialupProbe/SoftProbeReport.h"
#include "Logon/CodeHelpLink.h"
#include "Logon/LoginCompletion.h"
#include "Model/LoginInfoBean.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/report/LogReport.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/DialogHost.h"
#include "translation/translateText.h"

#include <QDateTime>
#include <QIcon>
#include <QLabel>
#include <QRegExpValidator>
#include <QShowEvent>

#include <QSpacerItem>

#include <algorithm>
#include <utility>

namespace {
const QString kVerifyCode = QStringLiteral("VERIFY_CODE");
const QString kLogon = QStringLiteral("LOGON");
// Between the country code, its divider and the number.
constexpr int kVerificationPrefixSpacing = 12;
// What a field takes beside its text: frame, text margins and the clear button.
constexpr int kVerificationFieldChrome = 32;
const QString kFieldStyle = QStringLiteral(
    "QLineEdit{font-size:14px;font-weight:400;color:#1D2341;line-height:22px;border:none;background:transparent;}");

CodeRequestFlow::LogLines codeLog()
{
    return {QStringLiteral("[LOGIN][LogonVerification][on_pushButton_verification_clicked]获取验证码按钮点击"),
            QStringLiteral("[LOGIN][LogonVerification][VERIFY_CODE]验证码登录：发送短信或邮件验证码请求完成"),
            QStringLiteral("验证码登录：发送短信或邮件验证码请求")};
}
} // namespace

LogonVerification::LogonVerification(QWidget* parent)
    : LoginBasePage(parent)
    , ui(new Ui::LogonVerification)
{
    // setupUi() also connects the slots named on_<widget>_clicked to their buttons by name, so
    // renaming one of them cuts its button off without a compile error.
    ui->setupUi(this);
    setWindowTitle(QStringLiteral(" "));
    setWindowIcon(QIcon(QStringLiteral(":/res/logo/128.png")));

    ui->label_8->setText(translateText(QStringLiteral("手机号")));
    ui->label_verification_3->setText(translateText(QStringLiteral("验证码")));
    // Comes after the captions have their translated text, because the layout is chosen by
    // measuring them.
    placeFields();

    // The local puzzle lives in the page; the web captcha is a window of its own over the main window.
    QWidget* captchaParent = this;
    if (!Utils::isPreWindows10() && DialogHost::window())
        captchaParent = DialogHost::window();
    codeFlow = new CodeRequestFlow({this, ui->pushButton_verification, ui->pushButton_send, ui->lineEdit_pwd}, captchaParent,
                                   codeLog(), this);
    codeFlow->setInputCheck(CodeRequestFlow::CheckTime::BeforeNetworkCheck,
                            [this] { return CodeFields::acceptNumber(this, ui->lineEdit_num, false); });
    // The flow calls this once it has a token, so the request is built then and not at the click.
    codeFlow->setRequest([this](const QString& token) { return codeRequest(token); });

    ui->pushButton_logOn->setEnabled(false);
    ui->lineEdit_num->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("^\\d{11}$")), ui->lineEdit_num));
    ui->lineEdit_num->setMaxLength(11);
    ui->lineEdit_pwd->setValidator(new QRegExpValidator(codeRegExp, ui->lineEdit_pwd));
    ui->lineEdit_pwd->setMaxLength(6);

    requester = new HttpRequrest(this);
    // Failed requests enter the same slot as answered ones; m_answers tells them apart.
    connect(requester, &HttpRequrest::response, this, &LogonVerification::handleHttpResponse);
    connect(requester, &HttpRequrest::requestFail, this, &LogonVerification::handleHttpResponse);
    routeAnswers();

    connect(ui->lineEdit_num, &QLineEdit::textChanged, this, [this](const QString& text) {
        phoneFilled = !text.isEmpty();
        updateLoginButton();
        codeFlow->updateGetCode();
    });
    connect(ui->lineEdit_pwd, &QLineEdit::textChanged, this, [this](const QString& text) {
        codeFilled = !text.isEmpty();
        updateLoginButton();
    });
    styleFields();

    // A code is asked for a number: without one the button has nothing to send.
    codeFlow->setEnableRule([this] { return phoneFilled; });
    // Set only after the textChanged connection and the enable rule are in place: a stored number
    // then sets phoneFilled and refreshes the code button just as typing would.
    ui->lineEdit_num->setText(storedLoginName());
    ui->lineEdit_num->setClearButtonEnabled(true);
    ui->lineEdit_pwd->setClearButtonEnabled(true);

    ui->pushButton_send->setText(translateText(QStringLiteral("重新发送(59s)")));
    ui->pushButton_verification->setText(translateText(QStringLiteral("获取验证码")));
    ui->pushButton_logOn->setText(translateText(QStringLiteral("登 录")));
    ui->btn_moreloginmethod->setText(translateText(QStringLiteral("更多登录方式")));
    ui->label_2->setText(translateText(QStringLiteral("未注册的手机号验证通过后将自动注册")));
}

void LogonVerification::styleFields()
{
    ui->lineEdit_num->setStyleSheet(kFieldStyle);
    ui->lineEdit_pwd->setStyleSheet(kFieldStyle);
    // The casts give both elements one type, which the braced list needs.
    for (QLineEdit* field : {static_cast<QLineEdit*>(ui->lineEdit_num), static_cast<QLineEdit*>(ui->lineEdit_pwd)}) {
        QPalette palette = field->palette();
        // The style sheet colours the typed text; the hint gets its own colour through the
        // palette.
        palette.setColor(QPalette::PlaceholderText, QColor(142, 152, 180));
        field->setPalette(palette);
    }
}

void LogonVerification::routeAnswers()
{
    // The page's own requester carries the login request only; the code request is the flow's.
    m_answers.on(kLogon, [this](const HttpAnswer& answer) {
            // Added before completeLogin(), because the end of the login closes the probe event
            // this id belongs to.
            SoftProbeReport::instance()->addTraceId(answer.traceId());
            completeLogin(answer.json(), answer.traceId());
        })
        .logsFailure()
        .shows(AnswerRoutes::BoxAlways)
        .onFailure([this](const HttpAnswer& answer) { loginRefused(answer); });
}

void LogonVerification::placeFields()
{
    // The country code and its divider lie inside the phone field, so that both fields start at one x.
    for (QSpacerItem* spacer : {ui->spacer_num, ui->spacer_num2}) {
        // removeItem() hands the spacer back without deleting it, hence the delete. The two ui
        // pointers are stale from here on and must not be used again.
        ui->layout_num->removeItem(spacer);
        delete spacer;
    }
    const int spacing = ui->layout_code->spacing();
    ui->layout_num->setSpacing(spacing);
    putPrefixInField(ui->layout_num, ui->lineEdit_num, {ui->label_9, ui->line_num_sep}, kVerificationPrefixSpacing);

    // The captions share a column beside the fields, at least 64 px and as wide as the wider caption,
    // while the code field then keeps room for its hint; above their fields otherwise (long captions).
    int captionWidth = 64;
    for (QLabel* caption : {ui->label_8, ui->label_verification_3}) {
        // Applies the style and font first; a size hint taken before that could be too small.
        caption->ensurePolished();
        captionWidth = std::max(captionWidth, caption->sizeHint().width());
    }
    ui->pushButton_verification->ensurePolished();
    ui->lineEdit_pwd->ensurePolished();
    const int buttonWidth = std::max(ui->pushButton_verification->minimumWidth(), ui->pushButton_verification->sizeHint().width());
    // What the row leaves for the code field, with the login button's minimum width taken as the
    // row's width. Four items (caption, field, divider, button) have three gaps. For example, 400
    // px with a 64 px caption, 8 px spacing, a 1 px divider and a 100 px button leaves 400 - 64 -
    // 24 - 1 - 100 = 211 px; a hint 120 px wide needs 120 + 32 = 152, so the captions stay beside
    // the fields.
    const int codeRoom = ui->pushButton_logOn->minimumWidth() - captionWidth - 3 * spacing - ui->line_code_sep->minimumWidth() - buttonWidth;
    const int hintWidth = ui->lineEdit_pwd->fontMetrics().horizontalAdvance(ui->lineEdit_pwd->placeholderText()) + kVerificationFieldChrome;
    if (codeRoom >= hintWidth) {
        for (QLabel* caption : {ui->label_8, ui->label_verification_3})
            caption->setMinimumWidth(captionWidth);
        return;
    }
    const std::pair<QLabel*, QLayout*> rows[] = {{ui->label_8, ui->layout_num}, {ui->label_verification_3, ui->layout_code}};
    for (const auto& [caption, row] : rows) {
        row->removeWidget(caption);
        // Looked up anew for each row, since the first insertion moves the second row down. With
        // the rows at 2 and 3, the first caption goes in at 2, the rows move to 3 and 4, and the
        // second caption goes in at 4, right above its own row.
        const int at = ui->verticalLayout->indexOf(row);
        ui->verticalLayout->insertWidget(at, caption);
    }
}

// The flow, a child, takes its captcha along, also one that sits on the main window.
LogonVerification::~LogonVerification() { delete ui; }

QString LogonVerification::storedLoginName()
{
    const QString name = ConfigFile::instance()->value(QStringLiteral("General/login_name"));
    // The field holds 11 characters and setText() would cut a longer name, leaving a wrong number.
    // A stored name of 16 characters therefore gives an empty field; one of 11 or fewer is
    // returned as it is, digits or not.
    return name.size() > 11 ? QString() : name;
}

// The flags mean "not empty", not "complete": one digit in each field already enables the button.
// The click handler still goes through CodeFields::submit() before anything is sent.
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
    // Setting and clearing the fields runs the textChanged handlers where the text differs, so the
    // flags and the login button follow without being reset here.
    ui->lineEdit_num->setText(storedLoginName());
    ui->lineEdit_pwd->clear();
    codeFlow->reset();
}

void LogonVerification::on_pushButton_verification_clicked() { codeFlow->requestCode(); }

CodeRequestFlow::Request LogonVerification::codeRequest(const QString& token) const
{
    // Read from the field at the time of the call. phoneNumber is not used, as it belongs to a
    // login attempt and may be empty now.
    const QString account = ui->lineEdit_num->text();
    const QJsonObject body{{QStringLiteral("account"), account.trimmed()}, {QStringLiteral("tokenX"), token}};
    APP_LOG(LOG_INFO, QStringLiteral("已添加了X-Account字段"));
    return {ServiceAddress::api(ServicePaths::loginCodeSend), body, kVerifyCode,
            RequestOptions().set(RequestOption::Account, account)};
}

void LogonVerification::on_pushButton_logOn_clicked()
{
    if (!CodeFields::submit(this, ui->pushButton_logOn, [this] { return phoneFilled && codeFilled; }, ui->lineEdit_num,
                            ui->lineEdit_pwd, false))
        return;
    // Kept for the whole attempt: the reports made when the answer arrives must name the number
    // that was sent, even if the field has been edited since.
    phoneNumber = ui->lineEdit_num->text();
    smsCode = ui->lineEdit_pwd->text();
    requestLogin();
}

void LogonVerification::requestLogin()
{
    APP_LOG(LOG_INFO, QStringLiteral("use time:首页页面渲染=====》开始"));
    // Both measurements start before the device body is asked for, so a wait for the device id
    // counts as part of the login time.
    LogReport::instance()->startEvent(1, QDateTime::currentDateTime());
    SoftProbeReport::instance()->beginEvent(0);
    // The device id is computed off the GUI thread; the first login of a start may wait for it here.
    const QString mobile = phoneNumber;
    CodeFields::withDeviceBody(this, mobile, smsCode, [this, mobile](const QJsonObject& body) {
        APP_LOG(LOG_INFO, QStringLiteral("已添加了X-Account字段"));
        requester->post(ServiceAddress::api(ServicePaths::loginWithCode), body, kLogon,
                        RequestOptions().set(RequestOption::Account, mobile).release());
        APP_LOG(LOG_INFO, QStringLiteral("use time:验证码登录：登录接口请求=====》开始"));
    });
}

void LogonVerification::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

void LogonVerification::loginRefused(const HttpAnswer& answer)
{
    SoftProbeReport::instance()->addTraceId(answer.traceId());
    // Clearing the code also disables the login button through textChanged, so a new code must be
    // typed before the next try. The number stays in its field.
    ui->lineEdit_pwd->clear();
    APP_LOG(LOG_INFO, QStringLiteral("use time:验证码登录：登录接口请求=====》失败"));
    // The number and environment are set before endEvent() closes the event. The result is "2"
    // here and "1" after a successful login.
    SoftProbeReport::instance()->init(phoneNumber, answer.json().value(QStringLiteral("curEnv")).toString());
    // A code that is not text (a number) ends no latency event.
    const QString failCode = answer.serviceCode();
    if (!failCode.isEmpty())
        SoftProbeReport::instance()->endEvent(0, QStringLiteral("2"), failCode, answer.msg());
}

void LogonVerification::countdownTick() { codeFlow->tick(); }

CaptchaImpl* LogonVerification::captchaWindow() const { return codeFlow->captcha(); }

QTimer* LogonVerification::countdownTimer() const { return codeFlow->countdownTimer(); }

void LogonVerification::completeLogin(const QJsonObject& answer, const QString& traceId)
{
    // Only fills in what is particular to this page; LoginCompletion::run() carries out the login
    // and calls these functions back. They capture the page, so it has to exist when they run.
    LoginCompletion::Page page;
    page.name = QStringLiteral("LogonVerification");
    page.loginName = phoneNumber;
    page.dropStoredPassword = true;
    page.before = [] {
        qvmSDKLog::write(QStringLiteral("[LOGIN][LogonVerification][LOGON]验证码登录：登录接口请求=====》完成"));
        APP_LOG(LOG_INFO, QStringLiteral("use time:验证码登录：登录接口请求=====》完成"));
    };
    // The one trace id is recorded twice, for the collect report and for the login report.
    page.collectTraceId = [](const QString& id) {
        LogReport::instance()->addCollectTraceId(id);
        LogReport::instance()->addLoginTraceId(id);
    };
    // Runs inside startSession, while phoneNumber still holds the attempt's number.
    page.onSessionUp = [this] {
        LogReport::instance()->reportLogin();
        LogReport::instance()->reportUserCollect(1);
        const LoginInfoBean* record = DataCenter::instance()->userInfo;
        // The record can be null, in which case the location is passed as an empty string.
        SoftProbeReport::instance()->init(phoneNumber, record ? record->xlocation : QString());
        SoftProbeReport::instance()->endEvent(0, QStringLiteral("1"), QString(), QString());
    };
    // The attempt's number and code are cleared only in this last step; clearing them earlier
    // would leave onSessionUp to report an empty number.
    page.after = loginEnd([this] {
        phoneNumber.clear();
        smsCode.clear();
    });
    LoginCompletion::run(answer, traceId, page);
}

void LogonVerification::on_btn_back_clicked()
{
    Utils::preventDoubleClick(this, ui->btn_back);
    // The page does not switch anything itself; it emits a number, 0 here and 4 for the other
    // login methods, and leaves the change to the receiver.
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
    // Shares the first button's handler, so both emit the same number.
    on_btn_moreloginmethod_clicked();
}

void LogonVerification::on_pushButton_noAcc_clicked() { CodeHelpLink::open(); }
