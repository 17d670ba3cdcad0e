#include "Logon/LoginQRCode.h"
#include "ui_LoginQRCode.h"

#include "DataCenter.h"
#include "DialupProbe/SoftProbeReport.h"
#include "Logon/LoginCompletion.h"
#include "Model/LoginInfoBean.h"
#include "Logon/LoginQRCodeDialog.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Tools/net/AnswerFailure.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/report/LogReport.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "translation/translateText.h"

#include <QJsonObject>
#include <QPointer>
#include <QShowEvent>
#include <QTimerEvent>

namespace {
const QString kShowTag = QStringLiteral("GET_QRCODE_SHOW");
const QString kReloadTag = QStringLiteral("GET_QRCODE");
const QString kStatusTag = QStringLiteral("GET_QRCODE_STATUS");
// The code a status poll asked about, kept in its option map so that its answer can be matched.
const QString kPolledCode = QStringLiteral("qrCode");
// The login's own copy of the product logo: the meeting windows that name ":/res/main/logo.png" draw
// their small codes without one, and must stay so.
const QString kLogo = QStringLiteral(":/res/login/qrcode/logo.png");
const int kLogoSize = 54;
const int kPollMs = 2000;

}

LoginQRCode::LoginQRCode(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::LoginQRCode)
    , requester(new HttpRequrest(this))
    , overlay(nullptr)
    , pollTimerId(0)
    , showPending(false)
    , pollPending(false)
    , reloadPending(false)
{
    ui->setupUi(this);
    connect(requester, &HttpRequrest::response, this, &LoginQRCode::handleHttpResponse);
    connect(requester, &HttpRequrest::requestFail, this, &LoginQRCode::handleHttpResponse);
    // Each answer tells its own failures: the code on screen, the window and the request layer decide.
    m_answers.on(kStatusTag, this, &LoginQRCode::statusAnswered).handlesFailures();
    m_answers.on(kShowTag, this, &LoginQRCode::firstCodeAnswered).handlesFailures();
    m_answers.on(kReloadTag, this, &LoginQRCode::reloadAnswered).handlesFailures();
    overlay = new LoginQRCodeDialog(this);
    connect(overlay, &LoginQRCodeDialog::refreshQRCode, this, &LoginQRCode::reloadQRCode);
    overlay->hide();
    ui->label_maintitle->setText(translateText(QStringLiteral("扫码登录")));
    ui->label_subtitle->setText(translateText(QStringLiteral("请使用Tessaly移动端扫描二维码登录")));
}

LoginQRCode::~LoginQRCode()
{
    stopPolling();
    delete ui;
}

void LoginQRCode::showQRCode()
{
    if (showPending)
        return;
    showPending = true;
    QVariantMap* option = RequestOptions().transferFailuresToOwner().release();
    requester->post(ServiceAddress::api(ServicePaths::qrCode), QJsonObject(), kShowTag, true, option);
}

void LoginQRCode::reloadQRCode()
{
    overlay->hide();
    qrCode.clear();
    stopPolling();
    reloadPending = true;
    // Network failures and 403/404 come back too: a dead code must not stay on screen with nothing polling.
    QVariantMap* option = RequestOptions().failuresToOwner().release();
    requester->post(ServiceAddress::api(ServicePaths::qrCode), QJsonObject(), kReloadTag, true, option);
}

void LoginQRCode::on_btn_close_clicked()
{
    Utils::preventDoubleClick(this, ui->btn_close);
    stopPolling();
    qrCode.clear();
    reloadPending = false;
    overlay->hide();
    hide();
}

void LoginQRCode::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != pollTimerId || qrCode.isEmpty())
        return;
    // One poll at a time: with a slow service the ticks wait for the answer instead of piling up.
    if (pollPending || DataCenter::instance()->loginStatus() == 1)
        return;
    pollPending = true;
    // Every failure comes back to the page (network, 401, 403/404), so the poll is never left pending.
    QVariantMap* option = RequestOptions().failuresToOwner().no401Box().set(kPolledCode, qrCode).release();
    requester->post(ServiceAddress::api(ServicePaths::qrStatus),
                    QJsonObject{{QStringLiteral("qrCode"), qrCode}}, kStatusTag, true, option);
}

void LoginQRCode::showEvent(QShowEvent* event)
{
    APP_LOG(LOG_INFO, QStringLiteral("[window switch]扫码界面展示"));
    QWidget::showEvent(event);
}

void LoginQRCode::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap option)
{
    m_answers.dispatch(code, body, tag, option);
}

void LoginQRCode::statusAnswered(const HttpAnswer& answer)
{
    pollPending = false;
    const QString polledCode = answer.options().value(kPolledCode).toString();
    if (!answer.ok()) {
        // Only a failure about the code on screen replaces it.
        if (!qrCode.isEmpty() && polledCode == qrCode)
            reloadQRCode();
        return;
    }
    handleStatus(answer, polledCode);
}

void LoginQRCode::firstCodeAnswered(const HttpAnswer& answer)
{
    showPending = false;
    if (!answer.ok()) {
        if (answer.code() != -1)
            showFailure(answer);
        return;
    }
    show();
    raise();
    takeCode(answer);
}

void LoginQRCode::reloadAnswered(const HttpAnswer& answer)
{
    // A new code for a page that was closed meanwhile would be polled unseen.
    if (!reloadPending)
        return;
    reloadPending = false;
    if (answer.ok()) {
        takeCode(answer);
        return;
    }
    ui->label_qrcode->setQrContent(QString(), QString(), kLogoSize);
    if (answer.code() == -1 || answer.code() == 403 || answer.code() == 404) {
        // The request layer has told the user already; the refresh button tries again from here.
        overlay->setScanState(1);
        overlay->show();
        overlay->raise();
        return;
    }
    showFailure(answer);
    hide();
}

void LoginQRCode::takeCode(const HttpAnswer& answer)
{
    qrCode = answer.json().value(QStringLiteral("qrCode")).toString();
    lastCode = qrCode;
    ui->label_qrcode->setQrContent(qrCode, kLogo, kLogoSize)
        ->setImageSize(ui->label_qrcode->width() - 20, ui->label_qrcode->height() - 20)
        ->setCentered();
    stopPolling();
    pollTimerId = startTimer(kPollMs, Qt::CoarseTimer);
}

void LoginQRCode::handleStatus(const HttpAnswer& reply, const QString& polledCode)
{
    // After a login every late answer is dropped, whatever it says.
    if (DataCenter::instance()->loginStatus() == 1)
        return;
    const QJsonObject& answer = reply.json();
    const QString status = answer.value(QStringLiteral("qrStatus")).toString();
    const bool current = !qrCode.isEmpty() && polledCode == qrCode;
    if (status == QLatin1String("SUCCEED_LOGIN")) {
        if (current || (!polledCode.isEmpty() && polledCode == lastCode))
            completeLogin(answer.value(QStringLiteral("loginUserDo")).toObject(), reply.traceId());
        return;
    }
    if (!current)
        return;
    if (status == QLatin1String("CANCEL_LOGIN")) {
        on_btn_close_clicked();
    } else if (status == QLatin1String("WAIT_LOGIN")) {
        overlay->show();
        overlay->raise();
        overlay->setScanState(0);
    } else if (status == QLatin1String("SCAN_EXPIRED")) {
        stopPolling();
        overlay->show();
        overlay->raise();
        overlay->setScanState(1);
    }
}

void LoginQRCode::completeLogin(const QJsonObject& user, const QString& traceId)
{
    LoginCompletion::Page page;
    page.name = QStringLiteral("LoginQRCode");
    page.loginNameIsAccount = true;
    page.before = [this] {
        stopPolling();
        qrCode.clear();
        lastCode.clear();
        reloadPending = false;
        overlay->hide();
        qvmSDKLog::write(QStringLiteral("[LOGIN][LoginQRCode][LOGON]扫码登录：登录接口请求=====》完成"));
        APP_LOG(LOG_INFO, QStringLiteral("use time:扫码登录：登录接口请求=====》完成"));
    };
    page.beforeStoringName = [](const LoginInfoBean& record) {
        SoftProbeReport::instance()->init(record.account, record.xlocation);
    };
    page.collectTraceId = [](const QString& id) { LogReport::instance()->addLoginTraceId(id); };
    page.onSessionUp = [] { LogReport::instance()->reportLogin(); };
    QPointer<LoginQRCode> self(this);
    page.after = [self](bool sessionUp) {
        if (!self || !sessionUp)
            return;
        emit self->loginSuccess();
        if (self)
            self->hide();
    };
    LoginCompletion::run(user, traceId, page);
}

void LoginQRCode::stopPolling()
{
    if (pollTimerId != 0)
        killTimer(pollTimerId);
    pollTimerId = 0;
}

void LoginQRCode::showFailure(const HttpAnswer& answer)
{
    AnswerFailure::showBoxAlways(answer);
}
