/*
 * Changes the logged-in user's password with a code requested for the account, then logs the user
 * out and leads back to the login window. updateUI has to run first, since the code request and
 * the check before sending both read the m_account it stores. The code is fetched through
 * m_codeFlow, while the new password is posted through m_requester, whose answers and failures
 * both come back to handleHttpResponse and are routed by their tag. A success counts only while
 * the user who asked is still logged in. Closing the page empties the typed code and password.
 */
#include "Settings/ModifyPwd.h"
#include "ui_ModifyPwd.h"

#include "ConfigFile.h"
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Main/MainWindow.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Services/CodeRequestFlow.h"
#include "Settings/AccountFields.h"
#include "Settings/AccountRecord.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/PasswordTips.h"
#include "translation/translateText.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QJsonObject>
#include <QTimer>

namespace {
const QString kModifyPwdTagCode = QStringLiteral("VERIFY_CODE");
// Sent with the password post and registered in m_answers: the two must stay equal, or the answer
// finds no route.
const QString kTagChange = QStringLiteral("MODIFY_PASSWD");
const QString kRules = QStringLiteral("密码需为8-20位字符，且包含大写字母、小写字母、数字、特殊符号中至少三类；"
                                      "禁止出现4位以上的重号、连号，或账号中的连续4位片段。");
} // namespace

ModifyPwd::ModifyPwd(QWidget* parent) : MWidgetBase(parent), ui(std::make_unique<Ui::ModifyPwd>())
{
    // Also connects the slots named on_..._clicked and on_..._textChanged to the form's widgets by
    // name, so a slot renamed here loses its signal without a build error.
    ui->setupUi(this);
    setWindowKind(2);
    setKindCode(3);
    ui->mobile->setTextFormat(Qt::PlainText);

    m_codeFlow = new CodeRequestFlow({this, ui->pushButton_verification, ui->pushButton_send, ui->lineEdit_varification}, this,
                                     {QStringLiteral("[CHANGE_PASSWORD][ModifyPwd][on_pushButton_verification_clicked]获取验证码按钮点击"),
                                      QStringLiteral("[CHANGE_PASSWORD][ModifyPwd][handleHttpResponse]获取验证码接口成功"),
                                      QStringLiteral("修改密码：获取短信验证码")},
                                     this);
    m_codeFlow->setCaptchaReference(this);
    // Reads m_account when a code is requested, not now: it is still empty while the page is
    // built, and updateUI may change it between two requests.
    m_codeFlow->setRequest([this](const QString& token) {
        APP_LOG(LOG_INFO, QStringLiteral("已添加了X-Account字段"));
        return CodeRequestFlow::Request{ServiceAddress::api(ServicePaths::passwordCodeSend),
                                        QJsonObject{{QStringLiteral("tokenX"), token}, {QStringLiteral("account"), m_account}},
                                        kModifyPwdTagCode, RequestOptions().account(m_account)};
    });

    setWindowTitle(translateText(QStringLiteral("修改密码")));
    setWindowIcon(QIcon(QStringLiteral(":/res/logo/128.png")));
    AccountFields::style(ui->lineEdit_varification);
    AccountFields::style(ui->lineEdit_pwdNew);
    AccountFields::takeSixDigits(ui->lineEdit_varification);
    // The upper limit named in kRules; a longer text, pasted or typed, is cut at 20 characters.
    ui->lineEdit_pwdNew->setMaxLength(20);

    m_requester = new HttpRequrest(this);
    connect(m_requester, &HttpRequrest::response, this, &ModifyPwd::handleHttpResponse);
    connect(m_requester, &HttpRequrest::requestFail, this, &ModifyPwd::handleHttpResponse);
    // A failure empties the code field, which disables the confirm button through that field's
    // textChanged slot. The typed password stays, so only a code has to be entered again.
    m_answers.on(kTagChange, this, &ModifyPwd::passwordChanged)
        .logsFailure()
        .shows(AnswerRoutes::BoxAlways, this)
        .onFailure([this](const HttpAnswer&) { ui->lineEdit_varification->clear(); });

    // Codes and passwords are typed as they are: no input method composes them.
    for (QLineEdit* field : {static_cast<QLineEdit*>(ui->lineEdit_varification), static_cast<QLineEdit*>(ui->lineEdit_pwdNew)}) {
        field->setAttribute(Qt::WA_InputMethodEnabled, false);
        field->installEventFilter(this);
    }
    // The signal carries the button's checked state, so checked means masked.
    connect(ui->pushButton_eye, &QPushButton::clicked, this, &ModifyPwd::showPassword);

    m_rules = new PasswordTips(this);
    m_rules->setArrowDown(true);
    m_rules->hide();
    ui->pushButton_pwdtips->installEventFilter(this);

    // Closing goes through closeEvent, so a logout also empties the code and password fields.
    connect(DataCenter::instance(), &DataCenter::logoutClosePopWindow, this, &QWidget::close);
    ui->label->setText(translateText(kRules));
    setDpiFixedSize(0, 0);
    trackDpiChanges();
}

// Defined here, where ui_ModifyPwd.h makes Ui::ModifyPwd a complete type, as the unique_ptr needs
// to delete it.
ModifyPwd::~ModifyPwd() = default;

void ModifyPwd::updateUI()
{
    const LoginInfoBean* user = AccountRecord::loggedInUser();
    m_account = user ? user->account : QString();
    ui->mobile->setText(Utils::maskText(m_account));
    // setChecked emits toggled but not clicked, so the field would keep its old echo mode without
    // the direct call below.
    ui->pushButton_eye->setChecked(true);
    showPassword(true);
    ui->pushButton_ModifiPwd->setEnabled(false);
}

void ModifyPwd::showPassword(bool hidden)
{
    if (hidden) {
        ui->lineEdit_pwdNew->setFont(QFont(QStringLiteral("Microsoft YaHei")));
        ui->lineEdit_pwdNew->setEchoMode(QLineEdit::Password);
    } else {
        ui->lineEdit_pwdNew->setFont(QApplication::font());
        ui->lineEdit_pwdNew->setEchoMode(QLineEdit::Normal);
    }
}

bool ModifyPwd::eventFilter(QObject* watched, QEvent* event)
{
    // Consumed before the field sees it, so composed text is not inserted even if an input method
    // still delivers some. Other events go on to the base class.
    if (event->type() == QEvent::InputMethod && (watched == ui->lineEdit_pwdNew || watched == ui->lineEdit_varification))
        return true;
    if (watched == ui->pushButton_pwdtips) {
        if (event->type() == QEvent::Enter || event->type() == QEvent::ToolTip) {
            m_rules->show();
            const QPoint at = ui->pushButton_pwdtips->mapToGlobal(QPoint(0, 0));
            // Puts the tip up and to the left, its lower edge level with the button's top. For a
            // button 20 wide at (500, 300) and a tip 120 high, that is (470, 180).
            m_rules->move(at.x() - ui->pushButton_pwdtips->width() - 10, at.y() - m_rules->height());
        } else if (event->type() == QEvent::Leave) {
            m_rules->hide();
        }
    }
    return MWidgetBase::eventFilter(watched, event);
}

void ModifyPwd::closeEvent(QCloseEvent* event)
{
    m_codeFlow->reset();
    // Clearing typed text fires the textChanged slots, so the confirm button is disabled as well.
    ui->lineEdit_varification->clear();
    ui->lineEdit_pwdNew->clear();
    m_rules->hide();
    MWidgetBase::closeEvent(event);
}

void ModifyPwd::showEvent(QShowEvent* event) { MWidgetBase::showEvent(event); }

// Works as a pair with the slot of the password field: whichever field is filled last enables the
// button, and emptying either one disables it. With the other field still blank, the button is
// left as it is.
void ModifyPwd::on_lineEdit_varification_textChanged(const QString& text)
{
    if (text.isEmpty())
        ui->pushButton_ModifiPwd->setEnabled(false);
    else if (!ui->lineEdit_pwdNew->text().trimmed().isEmpty())
        ui->pushButton_ModifiPwd->setEnabled(true);
}

void ModifyPwd::on_lineEdit_pwdNew_textChanged(const QString& text)
{
    if (text.isEmpty())
        ui->pushButton_ModifiPwd->setEnabled(false);
    else if (!ui->lineEdit_varification->text().trimmed().isEmpty())
        ui->pushButton_ModifiPwd->setEnabled(true);
}

void ModifyPwd::on_pushButton_verification_clicked() { m_codeFlow->requestCode(); }

void ModifyPwd::on_pushButton_ModifiPwd_clicked()
{
    const LoginInfoBean* user = AccountRecord::loggedInUser();
    const QString account = user ? user->account : QString();
    // The first failed check gives the message, and nothing is sent. A code of two spaces counts
    // as empty here, since the checks trim.
    QString refusal;
    if (m_account.trimmed().isEmpty())
        refusal = QStringLiteral("手机号不能为空");
    else if (ui->lineEdit_varification->text().trimmed().isEmpty())
        refusal = QStringLiteral("验证码不能为空");
    else if (ui->lineEdit_pwdNew->text().trimmed().isEmpty())
        refusal = QStringLiteral("新密码不能为空");
    if (!refusal.isEmpty()) {
        Utils::showToast(translateText(refusal), this);
        return;
    }
    // Code and password go as typed; the user goes along, so that a late answer knows whom it is for.
    m_requester->post(ServiceAddress::api(ServicePaths::passwordReset),
                      QJsonObject{{QStringLiteral("account"), account},
                                  {QStringLiteral("code"), ui->lineEdit_varification->text()},
                                  {QStringLiteral("targetPwd"), ui->lineEdit_pwdNew->text()}},
                      kTagChange, false, AccountRecord::carrying(account).release());
}

void ModifyPwd::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

// The answer may come after a change of user: if A submits, logs out and B logs in, the carried id
// is A's and B must not be logged out for it. An empty carried id is turned away first, so it
// cannot pass by equalling an empty current one.
void ModifyPwd::passwordChanged(const HttpAnswer& answer)
{
    const QString askedBy = answer.options().value(RequestOption::Carried).toMap().value(QStringLiteral("userId")).toString();
    if (askedBy.isEmpty() || askedBy != AccountRecord::userId()) {
        APP_LOG(LOG_INFO, QStringLiteral("密码修改成功，但发起修改的用户已退出登录"));
        return;
    }
    changed();
}

// Call it only once passwordChanged has matched the user, because it logs out whoever is logged in
// now.
void ModifyPwd::changed()
{
    APP_LOG(LOG_DEBUG, QStringLiteral("密码修改成功"));
    hide();
    ConfigFile::instance()->remove(QStringLiteral("General/lodin_password"));
    Utils::showToast(translateText(QStringLiteral("您的密码修改成功！3s后自动跳转至登录页。")), nullptr);
    qvmSDKLog::write(QStringLiteral("[CHANGE_PASSWORD][ModifyPwd][handleHttpResponse]密码修改成功"));
    APP_LOG(LOG_INFO, QStringLiteral("修改密码成功 提示重新登录弹窗"));
    DataCenter* center = DataCenter::instance();
    center->appLogoutCommon({});
    // The timer hangs on the main window, or on the data center without one, and not on this page,
    // so the switch to the login window still happens if the page is destroyed within the 3
    // seconds.
    QObject* context = center->mainWindow ? static_cast<QObject*>(center->mainWindow.data()) : center;
    // The toast promises 3 s: a coarse timer may switch up to 5 % early.
    QTimer::singleShot(3000, Qt::PreciseTimer, context, [] {
        APP_LOG(LOG_INFO, QStringLiteral("修改密码3秒后界面切换至登录页面"));
        DataCenter::instance()->showLoginWindow();
    });
}
