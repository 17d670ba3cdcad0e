/*
 * Runs a code request as a chain of callbacks: a click starts the network check, its result opens
 * the captcha, a solved captcha sends the request, and the answer starts the countdown or shows
 * the refusal. A step whose condition fails returns without starting the next one. The window's
 * widgets are held by QPointer, since they can be destroyed before a callback arrives. setRequest
 * has to be called before the captcha is solved, or nothing is sent.
 */
#include "Services/CodeRequestFlow.h"

#include "DataCenter.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Services/ResendCountdown.h"
#include "Tools/net/AnswerFailure.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/CaptchaFactory.h"
#include "Tools/widgets/CaptchaImpl.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/RuleClickGuard.h"
#include "translation/translateText.h"

#include <QLineEdit>
#include <QPushButton>

CodeRequestFlow::CodeRequestFlow(const Widgets& widgets, QWidget* captchaParent, const LogLines& lines, QObject* parent)
    : QObject(parent)
    , m_page(widgets.page)
    , m_getCode(widgets.getCode)
    , m_code(widgets.code)
    , m_lines(lines)
{
    m_captcha = CaptchaFactory::create(captchaParent);
    if (m_captcha) {
        connect(m_captcha, &CaptchaImpl::captcha_match_success, this, &CodeRequestFlow::send);
        connect(m_captcha, &CaptchaImpl::captcha_cancel, this, [this] {
            if (m_code)
                m_code->setFocus();
        });
        m_captcha->hide();
    }
    m_requester = new HttpRequrest(this);
    // Both signals end in onAnswer, which tells success from failure by HttpAnswer::ok() and not
    // by the signal that brought the answer.
    connect(m_requester, &HttpRequrest::response, this, &CodeRequestFlow::onAnswer);
    connect(m_requester, &HttpRequrest::requestFail, this, &CodeRequestFlow::onAnswer);
    m_countdown = new ResendCountdown(widgets.getCode, widgets.countdown, this);
}

CodeRequestFlow::~CodeRequestFlow()
{
    // A captcha over another window would outlive the window that asked for it.
    if (m_captcha) {
        // Disconnected first, so that nothing the captcha emits while being deleted reaches this
        // half-destroyed flow. The QPointer is already null if the captcha's parent deleted it
        // earlier.
        m_captcha->disconnect(this);
        delete m_captcha.data();
    }
}

void CodeRequestFlow::setInputCheck(CheckTime when, InputCheck check)
{
    // One check is kept, with one time to run it: a second call replaces both.
    m_checkTime = when;
    m_check = std::move(check);
}

void CodeRequestFlow::setRequest(MakeRequest make) { m_make = std::move(make); }

void CodeRequestFlow::setSentToast(const QString& text) { m_sentToast = text; }

void CodeRequestFlow::setCaptchaReference(QWidget* reference) { m_captchaReference = reference; }

void CodeRequestFlow::setBoxParent(QWidget* parent) { m_boxParent = parent; }

void CodeRequestFlow::setEnableRule(std::function<bool()> rule)
{
    m_enableRule = std::move(rule);
    updateGetCode();
}

void CodeRequestFlow::updateGetCode()
{
    if (m_getCode)
        m_getCode->setEnabled(!m_enableRule || m_enableRule());
}

void CodeRequestFlow::requestCode()
{
    RuleClickGuard::hold(this, m_getCode, m_enableRule);
    qvmSDKLog::write(m_lines.clicked);
    if (m_checkTime == CheckTime::BeforeNetworkCheck && m_check && !m_check())
        return;
    // The network result may come after the flow is gone; the lambda then finds self null and does
    // nothing.
    QPointer<CodeRequestFlow> self(this);
    DataCenter::instance()->checkNetwork([self](bool failed) {
        if (self)
            self->afterNetworkCheck(failed);
    });
}

void CodeRequestFlow::afterNetworkCheck(bool failed)
{
    if (failed) {
        Utils::showToast(translateText(QStringLiteral("当前网络连接中断，请检查网络或切换\nWi-Fi/移动数据后重试")), m_page);
        return;
    }
    if (m_checkTime == CheckTime::AfterNetworkCheck && m_check && !m_check())
        return;
    // Cleared only after the checks have passed, so a failed check leaves what was typed.
    if (m_code) {
        m_code->clear();
        m_code->setFocus();
    }
    if (m_captcha)
        m_captcha->startCentredOn(m_captchaReference ? m_captchaReference.data() : DialogHost::window());
}

void CodeRequestFlow::send(const QString& token)
{
    if (m_code)
        m_code->setFocus();
    if (!m_make)
        return;
    const Request request = m_make(token);
    // The window found its input no longer fits (it told the user): nothing goes out.
    if (request.url.isEmpty())
        return;
    timing(QStringLiteral("开始"));
    m_requester->post(request.url, request.body, request.tag, request.options.release());
}

void CodeRequestFlow::onAnswer(int code, const QByteArray& body, const QString& tag, const QVariantMap& options)
{
    const HttpAnswer answer(code, body, tag, options);
    if (!answer.ok()) {
        refused(answer);
        return;
    }
    qvmSDKLog::write(m_lines.sent);
    timing(QStringLiteral("完成"));
    // Started before codeSent is emitted, so that the signal's slots run after the countdown has
    // begun.
    m_countdown->start();
    Utils::showToast(translateText(m_sentToast), m_page);
    emit codeSent();
}

void CodeRequestFlow::refused(const HttpAnswer& answer)
{
    if (m_code)
        m_code->clear();
    APP_LOG(LOG_ERROR, answer.msg());
    AnswerFailure::showBoxAlways(answer, m_boxParent.data());
    timing(QStringLiteral("失败"));
    emit codeRefused(answer.msg());
}

void CodeRequestFlow::timing(const QString& stage) const
{
    // With m_lines.timing "login" and stage "开始" this logs "use time:login=====》开始". The
    // two-argument arg() fills both places at once, so a "%2" inside the timing text is not taken
    // for a placeholder.
    APP_LOG(LOG_INFO, QStringLiteral("use time:%1=====》%2").arg(m_lines.timing, stage));
}

void CodeRequestFlow::reset()
{
    m_countdown->reset();
    // Applied after the countdown's reset, so the page's rule has the last word on whether the
    // button is enabled.
    updateGetCode();
}

void CodeRequestFlow::tick() { m_countdown->tick(); }

bool CodeRequestFlow::counting() const { return m_countdown->running(); }

CaptchaImpl* CodeRequestFlow::captcha() const { return m_captcha.data(); }

QTimer* CodeRequestFlow::countdownTimer() const { return m_countdown->timer(); }
