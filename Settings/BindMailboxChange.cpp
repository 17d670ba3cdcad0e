/*
 * Replaces a bound mailbox in two steps within one window, with m_step telling them apart. In step
 * 0 the user proves access to the old mailbox with a code; the service answers with a serial id,
 * which moves the window to step 1. There a new address and a code sent to it are posted together
 * with that id. Both steps share the code field, the code button, the main button and one
 * CodeRequestFlow, so their handlers look at m_step each time they run. updateUI() returns
 * everything to step 0 and must precede each showing.
 */
#include "Settings/BindMailboxChange.h"
#include "ui_BindMailboxChange.h"

#include "DataCenter.h"
#include "Logon/CodeFields.h"
#include "QsLog/Logger.h"
#include "Services/CodeRequestFlow.h"
#include "Settings/AccountFields.h"
#include "Settings/AccountRecord.h"
#include "Settings/MailAddress.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/util/Utils.h"
#include "translation/translateText.h"

#include <QCloseEvent>
#include <QIcon>
#include <QJsonObject>

namespace {
// One pair of tags per step: the code tags go with the requests built for the code flow, the
// verify tags select the routes in m_answers.
const QString kTagOldCode = QStringLiteral("FETCH_CODE_OLDMAIL");
const QString kTagOldVerify = QStringLiteral("VERIFY_CODE_OLDMAIL");
const QString kTagNewCode = QStringLiteral("FETCH_CODE_NEWMAIL");
const QString kTagNewVerify = QStringLiteral("VERIFY_CODE_NEWMAIL");
const QString kSameAddress = QStringLiteral("您输入的新邮箱与原有邮箱一致，若需更换，请填写不同的邮箱地址");
} // namespace

BindMailboxChange::BindMailboxChange(QWidget* parent) : MWidgetBase(parent), ui(std::make_unique<Ui::BindMailboxChange>())
{
    ui->setupUi(this);
    setWindowTitle(translateText(QStringLiteral("更换绑定邮箱")));
    ui->widgetTitle->hide();
    setWindowIcon(QIcon(QStringLiteral(":/res/logo/128.png")));
    setWindowKind(2);
    setKindCode(3);
    ui->label_old_mail->setTextFormat(Qt::PlainText);

    m_requester = new HttpRequrest(this);
    connect(m_requester, &HttpRequrest::response, this, &BindMailboxChange::handleHttpResponse);
    connect(m_requester, &HttpRequrest::requestFail, this, &BindMailboxChange::handleHttpResponse);
    routeAnswers();

    makeCodeFlow();

    AccountFields::style(ui->lineEdit_newmail);
    AccountFields::style(ui->lineEdit_smscode);
    AccountFields::takeSixDigits(ui->lineEdit_smscode);
    ui->pushButton->setFixedHeight(48);
    // Tab does not reach these fields; they take focus by a click or by setFocus(), as toStepTwo()
    // does for the address.
    ui->lineEdit_newmail->setFocusPolicy(Qt::ClickFocus);
    ui->lineEdit_smscode->setFocusPolicy(Qt::ClickFocus);

    connect(DataCenter::instance(), &DataCenter::logoutClosePopWindow, this, &QWidget::hide);
    setDpiFixedSize(0, 0);
    trackDpiChanges();
}

// The lambdas read m_step when they are called, not when they are set, which is how a single flow
// serves both steps.
void BindMailboxChange::makeCodeFlow()
{
    m_codeFlow = new CodeRequestFlow({this, ui->pushButton_smscode, ui->pushButton_smscode_retry, ui->lineEdit_smscode}, this,
                                     {QStringLiteral("[SETTING][BindMailboxChange][on_pushButton_smscode_clicked]获取验证码按钮点击"),
                                      QStringLiteral("[SETTING][BindMailboxChange][handleHttpResponse]获取邮箱验证码接口成功"),
                                      QStringLiteral("更换绑定邮箱：获取邮箱验证码")},
                                     this);
    m_codeFlow->setSentToast(QStringLiteral("验证码已发送至您的邮箱，请查收"));
    m_codeFlow->setCaptchaReference(this);
    m_codeFlow->setInputCheck(CodeRequestFlow::CheckTime::AfterNetworkCheck, [this] {
        // The user types no address in step 0, so the rule is applied to the bound one from the
        // record.
        if (m_step == 0)
            return MailAddress::accept(AccountRecord::email(), this);
        if (sameAsBound()) {
            Utils::showToast(translateText(kSameAddress), this);
            return false;
        }
        return MailAddress::accept(ui->lineEdit_newmail->text(), this);
    });
    m_codeFlow->setRequest([this](const QString& token) {
        if (m_step == 0) {
            // The old address is not part of this request; only the captcha token is sent.
            return CodeRequestFlow::Request{ServiceAddress::api(ServicePaths::oldEmailCode),
                                            QJsonObject{{QStringLiteral("tokenX"), token}}, kTagOldCode, RequestOptions()};
        }
        // The field may have changed while the captcha was open.
        if (!MailAddress::accept(ui->lineEdit_newmail->text(), this))
            return CodeRequestFlow::Request{};
        return CodeRequestFlow::Request{ServiceAddress::api(ServicePaths::emailCode),
                                        QJsonObject{{QStringLiteral("email"), ui->lineEdit_newmail->text()},
                                                    {QStringLiteral("tokenX"), token}},
                                        kTagNewCode, RequestOptions()};
    });
    // A refused code request gives the button back at once.
    connect(m_codeFlow, &CodeRequestFlow::codeRefused, this, [this] {
        m_codeFlow->reset();
        // The button stays off until the user edits a field, even if the code field still holds
        // text, because only the text slots enable it again.
        ui->pushButton->setEnabled(false);
    });
}

void BindMailboxChange::routeAnswers()
{
    // Shared by both steps. The button is disabled explicitly because clearing an empty field
    // sends no textChanged. The step and the serial id are left alone, so the user can try the
    // same step again with another code.
    const auto refused = [this](const HttpAnswer&) {
        ui->lineEdit_smscode->clear();
        ui->pushButton->setEnabled(false);
    };
    m_answers.on(kTagOldVerify, this, &BindMailboxChange::oldAddressVerified)
        .logsFailure()
        .shows(AnswerRoutes::BoxAlways, this)
        .onFailure(refused);
    m_answers.on(kTagNewVerify, this, &BindMailboxChange::newAddressVerified)
        .logsFailure()
        .shows(AnswerRoutes::BoxAlways, this)
        .onFailure(refused);
}

BindMailboxChange::~BindMailboxChange() = default;

// Called by the opener and again on closing. The clear() calls may run the text slots while m_step
// still has its old value, so the flags and the button are set explicitly afterwards and do not
// depend on what the slots did.
void BindMailboxChange::updateUI()
{
    ui->widget_mail->hide();
    ui->lineEdit_newmail->clear();
    ui->lineEdit_smscode->clear();
    m_codeFlow->reset();
    ui->pushButton->setText(translateText(QStringLiteral("下一步")));
    m_step = 0;
    m_mailFilled = false;
    m_codeFilled = false;
    ui->label_old_mail->setText(translateText(QStringLiteral("已绑定 ")) + Utils::maskEmail(AccountRecord::email()));
    ui->label_old_mail->show();
    ui->pushButton->setEnabled(false);
    setStepLook(false);
    // A serial id belongs to one verification of the old mailbox and must not carry over into the
    // next run.
    m_serialId.clear();
}

// Colours the caption and number of the second step: grey with "bindmail_num_2_gray" while the
// first step is active, dark with "bindmail_num_2" once the second is reached.
void BindMailboxChange::setStepLook(bool second)
{
    ui->label_bangding->setStyleSheet(
        QStringLiteral("QLabel{height: 22px;font-weight: 400;font-size: 14px;color: %1;line-height: 22px;text-align: left;font-style: normal;}")
            .arg(second ? QStringLiteral("#1D2341") : QStringLiteral("#8E98B4")));
    ui->label_process_2->setStyleSheet(QStringLiteral("QLabel{image: url(:/res/settings/mail/%1.png);border:none;}")
                                           .arg(second ? QStringLiteral("bindmail_num_2") : QStringLiteral("bindmail_num_2_gray")));
}

// Covers a real close only. The log-out signal merely hides the window and sends no close event;
// the opener's updateUI() resets it in that case.
void BindMailboxChange::closeEvent(QCloseEvent* event)
{
    updateUI();
    MWidgetBase::closeEvent(event);
}

void BindMailboxChange::showEvent(QShowEvent* event) { MWidgetBase::showEvent(event); }

bool BindMailboxChange::sameAsBound() const { return ui->lineEdit_newmail->text() == AccountRecord::email(); }

// Repeats at submission what the code flow checked earlier, since the address can be edited after
// the code was sent.
bool BindMailboxChange::acceptNewAddress()
{
    if (!MailAddress::accept(ui->lineEdit_newmail->text(), this))
        return false;
    if (sameAsBound()) {
        Utils::showToast(translateText(kSameAddress), this);
        return false;
    }
    return true;
}

void BindMailboxChange::on_pushButton_smscode_clicked() { m_codeFlow->requestCode(); }

void BindMailboxChange::on_pushButton_close_clicked() { close(); }

void BindMailboxChange::on_lineEdit_newmail_textChanged(const QString& text)
{
    m_mailFilled = !text.isEmpty();
    // Needs no look at m_step: the address field is visible only in step 1, where both entries are
    // required.
    ui->pushButton->setEnabled(m_mailFilled && m_codeFilled);
}

void BindMailboxChange::on_lineEdit_smscode_textChanged(const QString& text)
{
    m_codeFilled = !text.isEmpty();
    // In step 0 the code alone is enough, as the address field is hidden and m_mailFilled is
    // false. In step 1 a code of "123456" with no address leaves the button off.
    if (m_step == 0)
        ui->pushButton->setEnabled(m_codeFilled);
    else if (m_step == 1)
        ui->pushButton->setEnabled(m_mailFilled && m_codeFilled);
}

void BindMailboxChange::on_pushButton_clicked()
{
    const QString code = ui->lineEdit_smscode->text();
    if (m_step == 0) {
        if (!CodeFields::acceptCode(this, ui->lineEdit_smscode))
            return;
        // Nothing is carried here because a success changes no record; it only leads to step 1.
        m_requester->post(ServiceAddress::api(ServicePaths::oldEmailCodeVerify),
                          QJsonObject{{QStringLiteral("code"), code}}, kTagOldVerify);
    } else if (m_step == 1) {
        // The address is checked first, and the || skips the code check when it is refused, so the
        // user deals with one problem at a time.
        if (!acceptNewAddress() || !CodeFields::acceptCode(this, ui->lineEdit_smscode))
            return;
        // Read once for both the body and the carried options, so that what gets stored is exactly
        // what was sent, whatever the field holds by then.
        const QString address = ui->lineEdit_newmail->text();
        m_requester->post(ServiceAddress::api(ServicePaths::emailCodeVerify),
                          QJsonObject{{QStringLiteral("email"), address},
                                      {QStringLiteral("code"), code},
                                      {QStringLiteral("serialId"), m_serialId}},
                          kTagNewVerify, false, AccountRecord::carrying(address).release());
    }
}

// Reached only from a successful check of the old mailbox. The used code is cleared, and the flow
// is reset so that the old mailbox's countdown does not delay a code for the new address. The
// serial id is kept for the final request.
void BindMailboxChange::toStepTwo(const QString& serialId)
{
    m_step = 1;
    ui->pushButton->setEnabled(false);
    ui->pushButton->setText(translateText(QStringLiteral("提交绑定")));
    ui->label_old_mail->hide();
    ui->widget_mail->show();
    setStepLook(true);
    ui->lineEdit_smscode->clear();
    m_codeFlow->reset();
    m_serialId = serialId;
    ui->lineEdit_newmail->setFocus();
}

void BindMailboxChange::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

void BindMailboxChange::oldAddressVerified(const HttpAnswer& answer)
{
    toStepTwo(answer.json().value(QStringLiteral("serialId")).toString());
}

// Ends any countdown first, then hands over the answer, which still carries the user id and the
// address given at submission.
void BindMailboxChange::newAddressVerified(const HttpAnswer& answer)
{
    m_codeFlow->reset();
    MailAddress::bound(answer, this);
}
