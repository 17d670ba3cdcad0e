/*
 * Runs the binding of a mailbox in one window. The code button hands over to CodeRequestFlow,
 * which checks the address, obtains a captcha token and asks for the request built here. The
 * submit button posts address and code, and the answer returns through handleHttpResponse to the
 * route for its tag, which ends in MailAddress::bound or clears the code for another try. Two
 * flags, kept by the text slots, decide when submitting is possible. updateUI() must run before
 * each showing, since the constructor does not choose between the two modes.
 */
#include "Settings/BindMailbox.h"
#include "ui_BindMailbox.h"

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

#include <QIcon>
#include <QJsonObject>

namespace {
const QString kBindMailboxTagCode = QStringLiteral("VERIFY_CODE");
// Ties the submitted request to its route in m_answers; the two must use the same tag.
const QString kTagSubmit = QStringLiteral("SUBMIT");
} // namespace

BindMailbox::BindMailbox(QWidget* parent) : MWidgetBase(parent), ui(std::make_unique<Ui::BindMailbox>())
{
    ui->setupUi(this);
    setWindowTitle(translateText(QStringLiteral("绑定邮箱")));
    setWindowIcon(QIcon(QStringLiteral(":/res/logo/128.png")));
    setWindowKind(2);
    ui->widgetTitle->hide();
    ui->label_exit->hide();
    // The label shows an address from the user record, so Qt must not interpret any markup in it.
    ui->label_exit->setTextFormat(Qt::PlainText);
    AccountFields::style(ui->lineEdit_varification);
    AccountFields::style(ui->lineEdit_accont);
    AccountFields::takeSixDigits(ui->lineEdit_varification);

    m_codeFlow = new CodeRequestFlow({this, ui->pushButton_verification, ui->pushButton_send, ui->lineEdit_varification}, this,
                                     {QStringLiteral("[SETTING][BindMailbox][on_pushButton_verification_clicked]获取验证码按钮点击"),
                                      QStringLiteral("[SETTING][BindMailbox][handleHttpResponse]获取邮箱验证码接口成功"),
                                      QStringLiteral("绑定邮箱：获取邮箱验证码")},
                                     this);
    m_codeFlow->setSentToast(QStringLiteral("验证码已发送至您的邮箱，请查收"));
    m_codeFlow->setCaptchaReference(this);
    // The network toast comes before the address rule.
    m_codeFlow->setInputCheck(CodeRequestFlow::CheckTime::AfterNetworkCheck,
                              [this] { return MailAddress::accept(ui->lineEdit_accont->text(), this); });
    // Called once the captcha has given its token. The address is read from the field at that
    // moment rather than captured when the button was clicked.
    m_codeFlow->setRequest([this](const QString& token) {
        return CodeRequestFlow::Request{ServiceAddress::api(ServicePaths::emailCode),
                                        QJsonObject{{QStringLiteral("email"), ui->lineEdit_accont->text()},
                                                    {QStringLiteral("tokenX"), token}},
                                        kBindMailboxTagCode, RequestOptions()};
    });

    // Matches the two flags, which start false: with empty fields there is nothing to submit.
    ui->pushButton_submit->setEnabled(false);
    m_requester = new HttpRequrest(this);
    connect(m_requester, &HttpRequrest::response, this, &BindMailbox::handleHttpResponse);
    connect(m_requester, &HttpRequrest::requestFail, this, &BindMailbox::handleHttpResponse);
    // After a refusal the code is of no more use: clearing it turns the submit button off through
    // the text slot, and resetting the flow lets the user ask for a new code without waiting for
    // the countdown. The address stays in its field.
    m_answers.on(kTagSubmit, [this](const HttpAnswer& answer) { MailAddress::bound(answer, this); })
        .logsFailure()
        .shows(AnswerRoutes::BoxAlways, this)
        .onFailure([this](const HttpAnswer&) {
            ui->lineEdit_varification->clear();
            m_codeFlow->reset();
        });

    DataCenter* center = DataCenter::instance();
    // Keeps the label current when the address changes while this window exists.
    connect(center, &DataCenter::updateEmail, this, &BindMailbox::showBoundAddress);
    connect(center, &DataCenter::logoutClosePopWindow, this, &QWidget::hide);
    setDpiFixedSize(0, 0);
    trackDpiChanges();
}

BindMailbox::~BindMailbox() = default;

void BindMailbox::showEvent(QShowEvent* event) { MWidgetBase::showEvent(event); }

void BindMailbox::updateUI()
{
    // Clearing a field that holds text also lowers its flag through textChanged. A field that is
    // already empty sends no signal, but then its flag is false already.
    ui->pushButton_submit->setEnabled(false);
    ui->lineEdit_accont->clear();
    ui->lineEdit_varification->clear();
    // The mode comes from the record at this moment and affects only the title, the label and the
    // placeholder; submitting works the same way in both.
    const bool change = !AccountRecord::email().isEmpty();
    ui->label_title->setText(translateText(change ? QStringLiteral("更换绑定邮箱") : QStringLiteral("绑定邮箱")));
    setWindowTitle(ui->label_title->text());
    ui->label_exit->setVisible(change);
    showBoundAddress();
    ui->lineEdit_accont->setPlaceholderText(
        translateText(change ? QStringLiteral("请输入新的邮箱账号") : QStringLiteral("请输入邮箱账号")));
    m_codeFlow->reset();
}

void BindMailbox::showBoundAddress()
{
    ui->label_exit->setText(translateText(QStringLiteral("已绑定 %1")).arg(Utils::maskEmail(AccountRecord::email())));
}

void BindMailbox::on_lineEdit_accont_textChanged(const QString& text)
{
    m_mailFilled = !text.isEmpty();
    updateSubmit();
}

void BindMailbox::on_lineEdit_varification_textChanged(const QString& text)
{
    m_codeFilled = !text.isEmpty();
    updateSubmit();
}

// Tests only that both fields hold something: an address "a" with the code "1" enables the button,
// and the real checks wait for the click.
void BindMailbox::updateSubmit() { ui->pushButton_submit->setEnabled(m_mailFilled && m_codeFilled); }

void BindMailbox::on_pushButton_verification_clicked() { m_codeFlow->requestCode(); }

void BindMailbox::on_pushButton_close_clicked() { close(); }

void BindMailbox::on_pushButton_submit_clicked()
{
    // Copied once, so that the address checked, the address posted and the address carried for
    // storing are the same string. The address is checked before the code, and a refusal of either
    // ends the click with nothing sent.
    const QString address = ui->lineEdit_accont->text();
    if (!MailAddress::accept(address, this))
        return;
    if (!CodeFields::acceptCode(this, ui->lineEdit_varification))
        return;
    // The address goes with the request: the field may change before the answer comes.
    m_requester->post(ServiceAddress::api(ServicePaths::emailCodeVerify),
                      QJsonObject{{QStringLiteral("email"), address}, {QStringLiteral("code"), ui->lineEdit_varification->text()}},
                      kTagSubmit, false, AccountRecord::carrying(address).release());
}

// Receives answers and failures alike; the tag decides which route handles them.
void BindMailbox::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}
