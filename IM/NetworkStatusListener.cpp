/*
 * Turns connection callbacks of the IM SDK into log lines and Qt signals, and follows a connection
 * success with two HTTP queries unless the silent flag is up. The SDK calls in on its own thread,
 * so the queries are first queued to the listener's thread and then delayed by a timer. Both
 * answers, good or failed, come back through one slot and are routed by tag to the method
 * registered for it in the constructor. A rights answer updates and saves the user record and may
 * show notices; an update answer is handed on to the session hooks.
 */
#include "IM/NetworkStatusListener.h"

#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "QsLog/Logger.h"
#include "Services/SessionHooks.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/TipsWidgetSingle.h"

#include <QJsonObject>
#include <QMetaObject>
#include <QTimer>

namespace {
const char* const kNetworkStatusListenerSource = "platform/win/networkstatuslistener";

void log(int level, const QString& message) { appLogWrite(level, kNetworkStatusListenerSource, __LINE__, message); }
}

std::atomic<bool> NetworkStatusListener::s_silent{false};

NetworkStatusListener* NetworkStatusListener::instance()
{
    // The object belongs to the thread that makes the first call, and its queued calls and timers
    // run there, so that call must come from the GUI thread.
    static NetworkStatusListener* listener = new NetworkStatusListener;
    return listener;
}

NetworkStatusListener::NetworkStatusListener()
{
    m_requester = new HttpRequrest(this);
    // Success and failure share one slot, so a failed request still reaches the method registered
    // for its tag, where it is logged.
    connect(m_requester, &HttpRequrest::response, this, &NetworkStatusListener::handleHttpResponse);
    connect(m_requester, &HttpRequrest::requestFail, this, &NetworkStatusListener::handleHttpResponse);
    // An error answer (a failure, or a refusal under HTTP 200) is reported, never taken for the user's
    // rights or an update offer.
    m_answers.on(QStringLiteral("ASSIST"), this, &NetworkStatusListener::takeRights).handlesFailures();
    m_answers.on(QStringLiteral("CHECK_UPDATE"), this, &NetworkStatusListener::takeUpdateOffer).handlesFailures();
}

NetworkStatusListener::~NetworkStatusListener() = default;

// The flag goes up at once and a timer takes it down: after a call with 3000, a success 2 seconds
// later sends no queries, one 4 seconds later does.
void NetworkStatusListener::scheduleSilentCheck(int msecs)
{
    setSilent(true);
    QTimer::singleShot(msecs, this, [this] { setSilent(false); });
}

void NetworkStatusListener::setSilent(bool silent) { s_silent.store(silent); }

// The two requests are independent and may be answered in either order. The tags must equal those
// registered in the constructor, since they alone tell the answers apart.
void NetworkStatusListener::requestAssistAndUpdate()
{
    m_requester->post(ServiceAddress::api(ServicePaths::loginAssist), QJsonObject(),
                      QStringLiteral("ASSIST"), false);
    const QJsonObject body{{QStringLiteral("platform"), QStringLiteral("PC_WIN")},
                           {QStringLiteral("version"), QStringLiteral(TESSALY_CLIENT_VERSION)}};
    m_requester->post(ServiceAddress::api(ServicePaths::clientUpdate), body,
                      QStringLiteral("CHECK_UPDATE"), false);
}

void NetworkStatusListener::OnConnecting()
{
    log(LOG_INFO, QStringLiteral("[NetworkStatus] IM SDK is connecting..."));
    emit sigConnecting();
}

void NetworkStatusListener::OnConnectSuccess()
{
    // Read once, so the decision and the log line below agree even if the GUI thread changes the
    // flag in between.
    const bool silent = s_silent.load();
    if (!silent) {
        // The SDK's thread runs no event loop: the timer is started on the listener's own thread.
        QMetaObject::invokeMethod(this, [this] {
            QTimer::singleShot(500, this, [this] {
                log(LOG_INFO, QStringLiteral("[NetworkStatus]update from IM go"));
                requestAssistAndUpdate();
            });
        }, Qt::QueuedConnection);
    }
    log(LOG_INFO, QStringLiteral("[NetworkStatus] IM SDK connected successfully! (silent=%1)").arg(silent ? 1 : 0));
    // Emitted on the SDK's thread; receivers living on another thread get it queued under the
    // default connection type.
    emit sigConnectSuccess();
}

void NetworkStatusListener::OnConnectFailed(int code, const V2TIMString& text)
{
    // Copied into a QString before emitting, because a queued receiver runs after this callback,
    // and the SDK's string, has gone.
    const QString message = QString::fromUtf8(text.CString(), int(text.Size()));
    log(LOG_ERROR, QStringLiteral("[NetworkStatus] IM SDK connect failed! code:%1, msg:%2").arg(code).arg(message));
    emit sigConnectFailed(code, message);
}

void NetworkStatusListener::OnKickedOffline()
{
    log(LOG_WARN, QStringLiteral("[NetworkStatus] User kicked offline by other device!"));
    emit sigKickedOffline();
}

// Nothing here logs in again; that is left to whoever receives the signal.
void NetworkStatusListener::OnUserSigExpired()
{
    log(LOG_WARN, QStringLiteral("[NetworkStatus] UserSig expired! Need to re-login."));
    emit sigUserSigExpired();
}

void NetworkStatusListener::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

// Both checks are needed: ok() alone would let through a refusal that arrived with a successful
// HTTP status.
bool NetworkStatusListener::reportedRefusal(const HttpAnswer& reply)
{
    if (reply.ok() && !reply.refusedByService())
        return false;
    log(LOG_ERROR, reply.msg());
    return true;
}

void NetworkStatusListener::takeRights(const HttpAnswer& reply)
{
    DataCenter* center = DataCenter::instance();
    // The refusal check comes first so that a failure is logged even without a user record. The
    // record may have gone while the request was under way.
    if (reportedRefusal(reply) || !center->hasUserRecord())
        return;
    LoginInfoBean* user = center->userInfo;
    user->parseUserFunction(reply.json());
    // Saved after parsing, so the file receives the whole updated record and not just the fields
    // of this answer.
    center->saveLoginInfoToFile(user->toJson());
    // The two notices are tested separately: this one says that the paid plan has ended and the
    // account is free again, the next that it ends at midnight today.
    if (user->iotInfo.expirePop) {
        TipsWidgetSingle::instance()->showTipsWithCallback(
            tr("您的付费权益已到期，账号现已恢复为免费版。一键续费，即可继续享受超长会议时长与更多会议权益"),
            tr("权益到期提醒"), tr("我知道了"), QString(), nullptr, DialogHost::window(), true, false);
    }
    if (user->iotInfo.expiringPop) {
        TipsWidgetSingle::instance()->showTipsWithCallback(tr("您的付费权益在今日24点后失效，请及时处理"), tr("友好提醒"),
                                                           tr("我知道了"), QString(), nullptr,
                                                           DialogHost::window(), true, false);
    }
}

// Needs no user record, unlike the rights answer.
void NetworkStatusListener::takeUpdateOffer(const HttpAnswer& reply)
{
    if (!reportedRefusal(reply))
        SessionHooks::updateAnswered(reply.json(), false);
}
