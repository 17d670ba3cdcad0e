/*
 * Logs in by asking the service for a token for a mobile number, then polling with that token
 * until the phone has confirmed. A click posts the number; takeToken stores the answer and starts
 * the timer, whose ticks send the polls; completeLogin hands a poll's answer to LoginCompletion.
 * Answers come in through one slot and are told apart by tag. The login button depends on the
 * timer: it stays disabled while the timer runs, so the timer must be stopped before the button is
 * restored.
 */
#include "Logon/LogOnSIM.h"
#include "ui_LogOnSIM.h"

#include "ConfigFile.h"
#include "DataCenter.h"
#include "DialupProbe/SoftProbeReport.h"
#include "InstallationSettings.h"
#include "Logon/LoginCompletion.h"
#include "Model/LoginInfoBean.h"
#include "QsLog/Logger.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/util/DeviceInfo.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "translation/translateText.h"

#include <QJsonObject>
#include <QPointer>
#include <QRegExpValidator>
#include <QTimer>
#include <QUrl>

namespace {
const QString kTokenPath = ServicePaths::simToken;
const QString kLoginPath = ServicePaths::simLogin;
// A request's tag comes back with its answer and picks the route, so the post and routeAnswers
// must use the same constant.
const QString kLogOnSIMTokenTag = QStringLiteral("SIMLOG");
const QString kPollTag = QStringLiteral("LOGINFO");
const QString kTipStyle = QStringLiteral("color: #8E98B4;font-size:14px;font-weight: 400;line-height: 22px;");

// The number field takes 11 characters, so a longer stored name, such as an account of 16, can't
// be a mobile number and gives an empty field instead of a cut-off one.
QString storedLoginName()
{
    const QString name = ConfigFile::instance()->value(QStringLiteral("General/login_name"));
    return name.size() > 11 ? QString() : name;
}
}

LogOnSIM::LogOnSIM(QWidget* parent)
    : LoginBasePage(parent)
    , ui(new Ui::LogOnSIM)
    , m_polls(QStringLiteral("_sim_poll_seq_"))
{
    // Also connects the on_..._clicked slots by object name: renaming a button in the form, or its
    // slot here, breaks the click without a compile error.
    ui->setupUi(this);
    if (DataCenter::instance()->isEnglish()) {
        ui->widget_tip->setMaximumHeight(40);
        ui->widget_tip->setMinimumHeight(40);
        ui->label_tipText->setMaximumHeight(40);
        ui->label_tipText->setWordWrap(true);
    } else {
        ui->label_tipText->setWordWrap(false);
    }

    // 11 digits: a 1, then one of 3 to 9, then nine more. 139 and eight digits fit, while typing
    // 12 is stopped at the 2.
    phonePattern = QRegExp(QStringLiteral("^[1][3456789][0-9]{9}$"), Qt::CaseSensitive);
    ui->lineEdit_num->setValidator(new QRegExpValidator(phonePattern, ui->lineEdit_num));
    ui->lineEdit_num->setMaxLength(11);

    requester = new HttpRequrest(this);
    connect(requester, &HttpRequrest::response, this, &LogOnSIM::handleHttpResponse);
    connect(requester, &HttpRequrest::requestFail, this, &LogOnSIM::handleHttpResponse);
    routeAnswers();
    ui->label_tipText->hide();
    countdown = 59;
    countdownTimer = new QTimer(this);
    countdownTimer->setObjectName(QStringLiteral("countdownTimer"));
    countdownTimer->setInterval(1000);
    connect(countdownTimer, &QTimer::timeout, this, &LogOnSIM::onCountdownTick);
    // Connected after the timer exists, because the handler reads it and the setText below can
    // already run it.
    connect(ui->lineEdit_num, &QLineEdit::textChanged, this, [this] {
        // Typing never frees the button while the phone is being asked.
        ui->pushButton_logOn->setEnabled(numberComplete() && !countdownTimer->isActive());
    });

    QPalette palette = ui->lineEdit_num->palette();
    palette.setColor(QPalette::PlaceholderText, QColor(142, 152, 180));
    ui->lineEdit_num->setPalette(palette);
    ui->lineEdit_num->setStyleSheet(QStringLiteral("font-size:14px;font-weight: 400;color: #1D2341;line-height:22px;"));
    ui->lineEdit_num->setText(storedLoginName());
    ui->lineEdit_num->setClearButtonEnabled(true);

    ui->label_4->setText(translateText(QStringLiteral("手机号SIM登录")));
    ui->label->setText(translateText(QStringLiteral("手机号")));
    ui->lineEdit_num->setPlaceholderText(translateText(QStringLiteral("请输入手机号码")));
    ui->btn_forgetpasswd->setText(translateText(QStringLiteral("忘记SIM卡密码")));
    ui->pushButton_logOn->setText(translateText(QStringLiteral("登 录")));
    ui->btn_methodmore->setText(translateText(QStringLiteral("更多登录方式")));
    // Needed besides the textChanged handler: an empty stored name leaves the text unchanged and
    // sends no signal.
    ui->pushButton_logOn->setEnabled(numberComplete());
}

void LogOnSIM::routeAnswers()
{
    // Every failure is told in the box, a transfer failure with the connection text it carries.
    m_answers.on(kLogOnSIMTokenTag, this, &LogOnSIM::takeToken)
        .logsFailure()
        .shows(AnswerRoutes::BoxAlways)
        .onFailure([this](const HttpAnswer&) { simFailed(); });
    // Polls sent with an earlier token, or before the last one, are answered for nothing.
    m_answers.on(kPollTag, [this](const HttpAnswer& answer) { completeLogin(answer.json(), answer.traceId()); })
        .currentBy(m_polls)
        .whenStale([](const HttpAnswer&) {
            APP_LOG(LOG_WARN, QStringLiteral("[LOGIN][LogOnSIM] answer for an earlier SIM request dropped"));
        })
        .logsFailure()
        .shows(AnswerRoutes::BoxAlways)
        .onFailure([this](const HttpAnswer&) { simFailed(); });
}

LogOnSIM::~LogOnSIM() { delete ui; }

bool LogOnSIM::numberComplete() const { return ui->lineEdit_num->text().size() == 11; }

void LogOnSIM::restoreLoginButton()
{
    ui->pushButton_logOn->setText(translateText(QStringLiteral("登 录")));
    ui->pushButton_logOn->setEnabled(numberComplete() && !countdownTimer->isActive());
}

void LogOnSIM::refillNumber() { ui->lineEdit_num->setText(storedLoginName()); }

// Leaves a running countdown alone: restoreLoginButton then keeps the button disabled, and the
// next tick writes the seconds over its text.
void LogOnSIM::resetPage()
{
    ui->label_tipText->hide();
    restoreLoginButton();
    refillNumber();
}

void LogOnSIM::showEvent(QShowEvent* event)
{
    APP_LOG(LOG_INFO, QStringLiteral("[window switch]SIM界面展示"));
    LoginBasePage::showEvent(event);
}

void LogOnSIM::hideEvent(QHideEvent* event)
{
    ui->label_tipText->hide();
    // Stopped first, since restoreLoginButton leaves the button disabled while the timer is
    // active; the stop also ends the polls that the ticks send.
    countdownTimer->stop();
    restoreLoginButton();
    refillNumber();
    LoginBasePage::hideEvent(event);
}

void LogOnSIM::on_pushButton_logOn_clicked()
{
    // The double-click guard; when it ends the button follows the page's rule, so a countdown that began
    // in the meantime keeps it disabled (a second token would be asked for while the first is polled).
    QPushButton* button = ui->pushButton_logOn;
    button->setEnabled(false);
    if (QWidget* parent = button->parentWidget())
        parent->setFocus();
    QPointer<LogOnSIM> self(this);
    QTimer::singleShot(500, this, [self] {
        if (self)
            self->ui->pushButton_logOn->setEnabled(self->numberComplete() && !self->countdownTimer->isActive());
    });

    // Copied now, so an edit while the device id is awaited can't change the number asked for; the
    // account option brings the same number back to takeToken.
    const QString number = ui->lineEdit_num->text();
    // The device id is computed off the GUI thread; the first login of a start may wait for it here.
    DeviceInfo::whenKnown(this, [this, number](const QString& deviceId) {
        const QJsonObject body{{QStringLiteral("deviceId"), deviceId}, {QStringLiteral("mobile"), number}};
        // The answer is the bare temporary token, a login credential.
        QVariantMap* options = RequestOptions().account(number).maskAnswerInLog().release();
        APP_LOG(LOG_INFO, QStringLiteral("已添加了X-Account字段"));
        requester->post(ServiceAddress::api(kTokenPath), body, kLogOnSIMTokenTag, options);
    });
}

void LogOnSIM::sendPoll()
{
    // One poll at a time: a tick while the last one is unanswered sends nothing.
    if (requester->pendingCount() > 0)
        return;
    // Known by now: the token request carried it.
    DeviceInfo::whenKnown(this, [this](const QString& deviceId) {
        const QJsonObject body{{QStringLiteral("tempToken"), tempToken}, {QStringLiteral("deviceId"), deviceId}};
        // The stamp marks this poll in m_polls, which the route's currentBy consults when the
        // answer comes. The account is the token's number and not the field's text.
        QVariantMap* options = RequestOptions().account(m_tokenNumber).stamp(m_polls).release();
        requester->post(ServiceAddress::api(kLoginPath), body, kPollTag, true, options);
    });
}

// The count is shown first and lowered last. After a start at 59 the first tick shows 59s and
// sends nothing, the second shows 58s and may poll, and so on over the even numbers; the 60th tick
// is at 0, the last that can poll, and stops the timer.
void LogOnSIM::onCountdownTick()
{
    ui->label_tipText->setStyleSheet(kTipStyle);
    ui->label_tipText->show();
    ui->pushButton_logOn->setText(QStringLiteral("%1s").arg(countdown));
    if (countdown % 2 == 0)
        sendPoll();
    // A poll still unanswered at the stop keeps its route, so a confirmation in the last second
    // can log in.
    if (countdown == 0) {
        if (DataCenter::instance()->isEnglish())
            ui->label_tipText->setFixedSize(300, 40);
        countdownTimer->stop();
        restoreLoginButton();
    }
    --countdown;
}

void LogOnSIM::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

void LogOnSIM::simFailed()
{
    countdownTimer->stop();
    restoreLoginButton();
}

void LogOnSIM::takeToken(const HttpAnswer& answer)
{
    tempToken = QString::fromUtf8(answer.raw());
    m_tokenNumber = answer.options().value(RequestOption::Account).toString();
    // Polls sent with an earlier token are answered for it: their answers go stale.
    m_polls.invalidate();
    countdown = 59;
    countdownTimer->start();
    ui->label_tipText->setStyleSheet(kTipStyle);
    ui->label_tipText->setText(translateText(QStringLiteral("登录请求已发送，请在手机上确认")));
    ui->pushButton_logOn->setEnabled(false);
}

void LogOnSIM::completeLogin(const QJsonObject& user, const QString& traceId)
{
    LoginCompletion::Page page;
    page.name = QStringLiteral("LogOnSIM");
    // The number the phone confirmed, whatever the field holds by now.
    page.loginName = m_tokenNumber;
    // When another number logs in than the one stored, the stored password belongs to the earlier
    // name and is removed; the same number keeps it.
    page.dropStoredPassword = true;
    // While the phone hasn't confirmed, an answer without an access token makes run return false
    // before it calls page.before, so the countdown and the polls go on.
    page.requireAccessToken = true;
    // Called inside run, so the plain this is still alive; page.after runs in a later event-loop
    // turn, when the page may be gone, and therefore holds a QPointer.
    page.before = [this] { countdownTimer->stop(); };
    QPointer<LogOnSIM> self(this);
    page.after = [self](bool sessionUp) {
        DataCenter* dc = DataCenter::instance();
        if (const LoginInfoBean* record = dc->userInfo)
            SoftProbeReport::instance()->init(record->account, record->xlocation);
        if (!sessionUp)
            return;
        Utils::showToast(translateText(QStringLiteral("登录成功")), DialogHost::window());
        if (self)
            emit self->pushButtonClicked(6);
    };
    LoginCompletion::run(user, traceId, page);
}

QString LogOnSIM::helpUrl()
{
    const QString host = InstallationSettings::instance()->value(QStringLiteral("login/sim_help_host")).trimmed();
    if (host.isEmpty())
        return QString();
    // Only a host with an optional port: the path and query are the page's own.
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setAuthority(host, QUrl::StrictMode);
    // The host must read back exactly as it was set. A name with port 8443 passes; a user part, a
    // path or a missing host gives an empty string, which the button's slot takes as no page.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.authority() != host)
        return QString();
    url.setPath(QStringLiteral("/simpub/simquick/"));
    url.setQuery(QStringLiteral("isHideReturnBtn=true"));
    return url.toString();
}

void LogOnSIM::on_btn_forgetpasswd_clicked()
{
    const QString url = helpUrl();
    if (url.isEmpty()) {
        APP_LOG(LOG_WARN, QStringLiteral("[LOGIN][LogOnSIM] no SIM help page: login/sim_help_host is not set to a host"));
        return;
    }
    Utils::openUrl(url);
}

void LogOnSIM::on_btn_back_clicked()
{
    Utils::preventDoubleClick(this, ui->btn_back);
    // When the window switches pages, hideEvent stops a countdown still running, so going back
    // ends the polls too.
    emit pushButtonClicked(0);
}

void LogOnSIM::on_btn_methodmore_clicked()
{
    Utils::preventDoubleClick(this, ui->btn_methodmore);
    emit pushButtonClicked(4);
}

void LogOnSIM::on_btn_methodmore1_clicked()
{
    Utils::preventDoubleClick(this, ui->btn_methodmore1);
    on_btn_methodmore_clicked();
}
