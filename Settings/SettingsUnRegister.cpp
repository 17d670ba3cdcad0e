/*
 * Leads through an account cancellation on a two-page stack: page 0 obtains and checks an SMS
 * code, page 1 shows the notice and sends the final request. The code request belongs to
 * m_codeFlow; the check and the cancellation go out through m_requester and come back by tag
 * through m_answers. Those two each have a flag that is raised before sending and lowered in both
 * the success and the failure route. updateUI() has to run before the requests, since it fills
 * m_account. m_cancelled must be set before the window closes, because closeEvent() reads it.
 */
#include "Settings/SettingsUnRegister.h"
#include "ui_SettingsUnRegister.h"

#include "ConfigFile.h"
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "QsLog/Logger.h"
#include "Services/CodeRequestFlow.h"
#include "Settings/AccountFields.h"
#include "Settings/AccountRecord.h"
#include "Settings/Settings.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/TipsParams.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "translation/translateText.h"

#include <QCloseEvent>
#include <QIcon>
#include <QJsonObject>
#include <QPointer>
#include <QScrollArea>

#include <algorithm>

namespace {
// The heading with its own line break where both its lines fit the label; else one paragraph that the
// label wraps evenly (never a line broken again into three ragged ones).
QString fittedHeading(QLabel* label, const QString& heading)
{
    // Applies the style sheet's font first; without it the widths below could be measured with
    // another font.
    label->ensurePolished();
    const QStringList lines = heading.split(QLatin1Char('\n'));
    // Each line is measured alone against the label's maximum width. With a maximum of 300, lines
    // of 280 and 90 keep the break, while lines of 320 and 50 are joined with a space.
    const bool fit = std::all_of(lines.cbegin(), lines.cend(), [label](const QString& line) {
        return label->fontMetrics().horizontalAdvance(line) <= label->maximumWidth();
    });
    return fit ? heading : lines.join(QLatin1Char(' '));
}

// The first tag goes with the request built for the code flow; the other two are the ones routed
// in routeAnswers().
const QString kSettingsUnRegisterTagCode = QStringLiteral("VERIFY_CODE");
const QString kTagCheck = QStringLiteral("VERIFY_CODE_CHECK");
const QString kTagUnregister = QStringLiteral("UNREGISTER");

// The whole text is the lookup key for translateText(), and %1 is filled after the translation. A
// translation must therefore keep %1, or the agreement link loses its address.
const QString kNotice = QStringLiteral(
    "<div style=\"font-size:14px; color:#1D2341;\">1.注销后该账号将无法使用，该账号下的所有数据也将被删除且无法恢复，请谨慎操作。<br><br>"
    "2.注销后您将退出“Tessaly”，您的账号将在7个自然日后被注销。<br><br>"
    "3.如果您在接下来的7日内重新登录此账号，则自动取消注销申请。<br><br>"
    "<span style=\"font-weight:600;\">您在注销账号前，请确认：</span><br><br>"
    "1.账号收益已经结清或得到妥善处理：包括但不限于会议付费账号权限，此类权限将在账号注销后不可用。<br><br>"
    "2.账号承诺的需交付内容已经交付完成：包括但不限于付费会议等。<br><br>"
    "3.您的账号中所包含的文件已得到妥善保存：包括但不限于会议录像等。<br><br>"
    "4.账号无任何纠纷：包括投诉举报、被投诉举报、仲裁、诉讼等纠纷。<br><br>"
    "5.如您购买了会员服务且开通了自动续费：为了确保您在注销后不再被继续扣费请点击我已阅读并同意"
    "<a href=\"%1/auto-renew-agreement\" style=\"color:#0894F7; text-decoration:none;\">《自动续费协议》</a>"
    "，按照协议第1、2条指引取消自动续费服务。</div>");

const QString kScrollStyle = QStringLiteral(
    "QScrollArea{background:transparent;border:none;}"
    "QScrollBar:vertical{width:6px;background:transparent;margin:0px;}"
    "QScrollBar::handle:vertical{background:rgba(142,152,180,0.25);border-radius:3px;min-height:30px;}"
    "QScrollBar::handle:vertical:hover{background:rgba(142,152,180,0.25);border-radius:3px;min-height:30px;}"
    "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0px;border:none;background:transparent;}"
    "QScrollBar::up-arrow:vertical,QScrollBar::down-arrow:vertical{width:0px;height:0px;}"
    "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;}");

// The failures reach the window, which tells them in its own box: no toast of the request layer besides.
RequestOptions answersToWindow() { return RequestOptions().failuresToOwner().noFailureToast(); }
} // namespace

SettingsUnRegister::SettingsUnRegister(QWidget* parent) : MWidgetBase(parent), ui(std::make_unique<Ui::SettingsUnRegister>())
{
    ui->setupUi(this);
    setWindowTitle(translateText(QStringLiteral("注销账号")));
    setWindowIcon(QIcon(QStringLiteral(":/res/logo/128.png")));
    setKindCode(3);
    setWindowKind(2);
    // The account is shown as data, so characters such as "<" must not be taken for rich text.
    ui->label_account_val->setTextFormat(Qt::PlainText);

    // Success and failure arrive in the same slot and are told apart by the routes.
    m_requester = new HttpRequrest(this);
    connect(m_requester, &HttpRequrest::response, this, &SettingsUnRegister::handleHttpResponse);
    connect(m_requester, &HttpRequrest::requestFail, this, &SettingsUnRegister::handleHttpResponse);
    // These helpers need the widgets made by setupUi(), and the routes are in place before a
    // request can be sent.
    routeAnswers();
    makeCodeFlow();

    AccountFields::style(ui->lineEdit_verifycode);
    AccountFields::takeSixDigits(ui->lineEdit_verifycode);
    // One character is enough to enable the button; the length is checked on the click. Clearing a
    // filled field disables it again, which the failure route relies on.
    connect(ui->lineEdit_verifycode, &QLineEdit::textChanged, this,
            [this](const QString& text) { ui->btn_ok->setEnabled(!text.isEmpty()); });

    makeNoticeScroll();
    setTexts();

    // A log-out from elsewhere closes this window as well, so closeEvent() has to cope with a
    // session that is already over.
    connect(DataCenter::instance(), &DataCenter::logoutClosePopWindow, this, &QWidget::close);
    setDpiFixedSize(0, 0);
    trackDpiChanges();
}

void SettingsUnRegister::routeAnswers()
{
    // A failure is told in the window's own box; the field or box that sent the request starts over.
    m_answers.on(kTagCheck, this, &SettingsUnRegister::codeChecked)
        .logsFailure()
        .shows(AnswerRoutes::BoxAlways, this)
        .onFailure([this](const HttpAnswer&) {
            // Lowered here and in codeChecked(). If either path left it up, later clicks on the
            // button would send nothing.
            m_checking = false;
            ui->lineEdit_verifycode->clear(); // and so "确认" is off
        });
    m_answers.on(kTagUnregister, [this](const HttpAnswer&) {
            // Lowered before unregistered(), which ends the session and closes the window.
            m_unregistering = false;
            unregistered();
        })
        .logsFailure()
        .shows(AnswerRoutes::BoxAlways, this)
        .onFailure([this](const HttpAnswer&) {
            m_unregistering = false;
            ui->checkbox->setChecked(false); // and so "确认注销" is off
        });
}

void SettingsUnRegister::makeCodeFlow()
{
    // The flow receives the widgets it works on, the parent window and its log texts; the last
    // argument makes it a child of this window.
    m_codeFlow = new CodeRequestFlow({this, ui->btn_verification, ui->btn_send, ui->lineEdit_verifycode}, this,
                                     {QStringLiteral("[UNREGISTER][SettingsUnRegister][on_btn_verification_clicked]获取注销验证码按钮点击"),
                                      QStringLiteral("[UNREGISTER][SettingsUnRegister][handleHttpResponse]注销验证码请求=====》完成"),
                                      QStringLiteral("注销：获取短信验证码")},
                                     this);
    m_codeFlow->setCaptchaReference(this);
    m_codeFlow->setBoxParent(this);
    // The request is built when the flow asks for it, so it takes the account set by updateUI()
    // and not the empty one of the constructor.
    m_codeFlow->setRequest([this](const QString& token) {
        APP_LOG(LOG_INFO, QStringLiteral("已添加了X-Account字段"));
        APP_LOG(LOG_INFO, QStringLiteral("发送注销验证码请求=====》开始"));
        return CodeRequestFlow::Request{ServiceAddress::api(ServicePaths::unsubscribeCodeSend),
                                        QJsonObject{{QStringLiteral("tokenX"), token}, {QStringLiteral("account"), m_account}},
                                        kSettingsUnRegisterTagCode, answersToWindow().account(m_account)};
    });
}

void SettingsUnRegister::makeNoticeScroll()
{
    // The notice scrolls inside the grey box.
    m_scroll = new QScrollArea(ui->widget);
    m_scroll->setObjectName(QStringLiteral("scrollArea_content"));
    m_scroll->setStyleSheet(kScrollStyle);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Lets the label follow the width of the viewport, so the notice wraps; with the horizontal
    // bar off, text that did not wrap would be cut off.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Keeps the viewport from painting its own background over the grey box.
    m_scroll->viewport()->setAutoFillBackground(false);
    // The label leaves the box layout before the scroll area takes it over as its widget. From
    // then on the scroll area owns it, and ui->label_content still points to it.
    ui->verticalLayout_box->removeWidget(ui->label_content);
    m_scroll->setWidget(ui->label_content);
    ui->verticalLayout_box->addWidget(m_scroll);
    connect(ui->label_content, &QLabel::linkActivated, this, [this](const QString& link) { Utils::openUrl(link, this); });
}

void SettingsUnRegister::setTexts()
{
    ui->label->setText(fittedHeading(ui->label, translateText(QStringLiteral("请使用以下手机号码接收短信，\n以验证身份"))));
    ui->label_account->setText(translateText(QStringLiteral("手机号：")));
    ui->label_verify->setText(translateText(QStringLiteral("验证码")));
    ui->lineEdit_verifycode->setPlaceholderText(translateText(QStringLiteral("请输入验证码")));
    ui->btn_verification->setText(translateText(QStringLiteral("获取验证码")));
    ui->btn_ok->setText(translateText(QStringLiteral("确认")));
    ui->label_title->setText(translateText(QStringLiteral("注销须知")));
    // The address lands inside a quoted href attribute, so it is escaped to keep a quote or "&"
    // from breaking the markup.
    ui->label_content->setText(translateText(kNotice).arg(ServiceAddress::current().base().toHtmlEscaped()));
    ui->checkbox->setText(translateText(QStringLiteral("我已知晓以上全部内容并同意注销")));
    ui->btn_unregister->setText(translateText(QStringLiteral("确认注销")));
}

// Defined here because the unique_ptr needs the complete form class to delete it, and the header
// only declares that class.
SettingsUnRegister::~SettingsUnRegister() = default;

void SettingsUnRegister::updateUI()
{
    m_cancelled = false;
    // Page 0 uses a height of 530; codeAccepted() sets 640 for page 1, so a return from there must
    // shrink the window again.
    ui->stackedWidget->setCurrentIndex(0);
    setDpiFixedSize(400, 530);
    if (const LoginInfoBean* user = AccountRecord::loggedInUser())
        m_account = user->account;
    // Only the label gets the masked text; m_account keeps the full account for the requests.
    ui->label_account_val->setText(Utils::maskText(m_account));
    ui->lineEdit_verifycode->clear();
    m_codeFlow->reset();
    // Set directly, because clearing a field that is already empty emits no textChanged and would
    // leave the button as it was.
    ui->btn_ok->setEnabled(false);
    ui->checkbox->setChecked(false);
    // The same holds for the box: unticking one that is already clear emits no stateChanged.
    ui->btn_unregister->setEnabled(false);
}

void SettingsUnRegister::showEvent(QShowEvent* event) { MWidgetBase::showEvent(event); }

void SettingsUnRegister::closeEvent(QCloseEvent* event)
{
    // The settings window comes back unless the cancellation went through or the session has ended
    // meanwhile (a log-out closes this window too, and must not bring a settings window up).
    if (!m_cancelled && AccountRecord::loggedInUser())
        Settings::instance()->show();
    MWidgetBase::closeEvent(event);
}

void SettingsUnRegister::on_btn_verification_clicked()
{
    APP_LOG(LOG_INFO, QStringLiteral("获取注销验证码按钮点击"));
    m_codeFlow->requestCode();
}

void SettingsUnRegister::on_btn_ok_clicked()
{
    // "12345" has five characters, so it brings the toast and sends nothing; six characters go on
    // to the service.
    if (ui->lineEdit_verifycode->text().size() < 6) {
        Utils::showToast(translateText(QStringLiteral("请输入正确的验证码")), this);
        ui->lineEdit_verifycode->setFocus();
        return;
    }
    // A check is still out, and its answer will lower the flag.
    if (m_checking)
        return;
    m_checking = true;
    APP_LOG(LOG_INFO, QStringLiteral("已添加了X-Account字段"));
    APP_LOG(LOG_INFO, QStringLiteral("发送注销验证码校验请求=====》开始"));
    // The tag sends the answer to codeChecked(), or to the failure route that empties the field.
    m_requester->post(ServiceAddress::api(ServicePaths::unsubscribeValidate),
                      QJsonObject{{QStringLiteral("account"), m_account}, {QStringLiteral("validateCode"), ui->lineEdit_verifycode->text()}},
                      kTagCheck, answersToWindow().account(m_account).release());
}

// A full reset and not just a change of page: the code is emptied, so page 1 can be reached again
// only after another check.
void SettingsUnRegister::on_btn_back_clicked() { updateUI(); }

// Only a full tick enables the button; the box and the button change together, also when code
// unticks the box.
void SettingsUnRegister::on_checkbox_stateChanged(int state) { ui->btn_unregister->setEnabled(state == Qt::Checked); }

void SettingsUnRegister::on_btn_unregister_clicked()
{
    // An account that is not a paid one goes straight to the request; a paid one first has to
    // confirm the loss of its paid features.
    if (!DataCenter::instance()->isPersonalPaidAccount()) {
        requestUnregister();
        return;
    }
    TipsParams params;
    params.text = translateText(QStringLiteral("检测到您的账号是付费版账号，注销将视为放弃付费权益，所有付费版功能将无法继续使用，"
                                               "且重新注册也无法找回，是否要继续申请注销？"));
    params.title = translateText(QStringLiteral("提示"));
    params.firstButtonText = translateText(QStringLiteral("取消"));
    params.firstButtonStyle = QStringLiteral(
        "QPushButton{background:#0894F7;border-radius:4px;font-size:16px;color:#FFFFFF;line-height:22px;}"
        "QPushButton:hover{background:#39A9F8;}QPushButton:pressed{background:#0784DD;}"
        "QPushButton:disabled{background:rgba(8, 148, 247, 0.5);}");
    params.secondButtonText = translateText(QStringLiteral("注销"));
    params.secondButtonStyle = QStringLiteral(
        "QPushButton{background:transparent;border:1px solid #0894F7;border-radius:4px;font-size:16px;font-weight:400;"
        "color:#0894F7;line-height:22px;}QPushButton:hover{color:#39A9F8;}QPushButton:pressed{color:#0784DD;}"
        "QPushButton:disabled{color:rgba(8, 148, 247, 0.5);}");
    params.parent = this;
    params.closeOnSignal = false;
    // The tips box is a shared instance and can outlive this window, so the callback must not hold
    // a bare pointer.
    QPointer<SettingsUnRegister> self(this);
    params.callback = [self](int button) {
        // Only the value 1 sends the request; with another value, or with the window gone, nothing
        // happens and the user stays on page 1.
        if (self && button == 1)
            self->requestUnregister();
    };
    TipsWidgetSingle::instance()->showFromParams(params);
}

void SettingsUnRegister::requestUnregister()
{
    // Needed here and not just in the click slot, since the confirmation callback and outside
    // callers also come in this way.
    if (m_unregistering)
        return;
    m_unregistering = true;
    APP_LOG(LOG_INFO, QStringLiteral("发送注销请求=====》开始"));
    // The body is empty and no account option is set, unlike in the two code requests, which both
    // name the account.
    m_requester->post(ServiceAddress::api(ServicePaths::unsubscribe), QJsonObject(), kTagUnregister,
                      answersToWindow().release());
}

void SettingsUnRegister::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

void SettingsUnRegister::codeChecked(const HttpAnswer& answer)
{
    m_checking = false;
    APP_LOG(LOG_INFO, QStringLiteral("注销验证码校验请求=====》完成"));
    // A field that is missing or not a boolean reads as false, so it does not hold the user back.
    codeAccepted(answer.json().value(QStringLiteral("isContinuousUser")).toBool(false));
}

void SettingsUnRegister::codeAccepted(bool continuousUser)
{
    // Both conditions are needed to stop here. A paid account with the flag set stays on page 0
    // with its code still in the field; a paid one without the flag, or an unpaid one with it,
    // moves on to page 1.
    if (DataCenter::instance()->isPersonalPaidAccount() && continuousUser) {
        TipsWidgetSingle::instance()->showTips(
            translateText(QStringLiteral("检测到您已开启连续包月服务，请先前往微信/支付宝解除协议再申请注销。")),
            translateText(QStringLiteral("提示")), translateText(QStringLiteral("我知道了")), this, QString(), false, false);
        return;
    }
    setDpiFixedSize(400, 640);
    ui->stackedWidget->setCurrentIndex(1);
}

void SettingsUnRegister::unregistered()
{
    // Comes first because the log-out below can close this window before close() is reached, and
    // closeEvent() would then still see the cancellation as not done.
    m_cancelled = true;
    DataCenter* center = DataCenter::instance();
    // Parented to the host window, not to this one, which closes at the end of this method.
    TipsWidgetSingle::instance()->showTips(translateText(QStringLiteral("为保障您的账号安全，建议您手动退出所有已登录的设备。")),
                                           translateText(QStringLiteral("申请注销成功！")), translateText(QStringLiteral("我知道了")),
                                           DialogHost::window(), QString(), false, false);
    // The callback captures nothing, so it works even if this window is gone by then. The name is
    // removed before the login window opens, so that window cannot find it in the settings.
    center->appLogoutCommon([] {
        ConfigFile::instance()->remove(QStringLiteral("General/login_name"));
        DataCenter::instance()->showLoginWindow();
    });
    close();
}
