#include "Services/JoinMeetingDlgHandler.h"

#include "DataCenter.h"
#include "DialupProbe/SoftProbeReport.h"
#include "Model/LoginInfoBean.h"
#include "platform/bridge/EngineInvoker.h"
#include "platform/bridge/EngineSignals.h"
#include "Services/JoinMeetingSteps.h"
#include "Tools/net/AnswerFailure.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/report/LogReport.h"
#include "translation/translateText.h"

#include <QJsonObject>
#include <QVariant>
#include <QWidget>

using namespace JoinSteps;

JoinMeetingDlgHandler* JoinMeetingDlgHandler::instance()
{
    static JoinMeetingDlgHandler* handler = new JoinMeetingDlgHandler;
    return handler;
}

JoinMeetingDlgHandler::JoinMeetingDlgHandler()
{
    request = new HttpRequrest(this);
    connect(request, &HttpRequrest::response, this, &JoinMeetingDlgHandler::handleHttpResponse);
    connect(request, &HttpRequrest::requestFail, this, &JoinMeetingDlgHandler::handleHttpResponse);
    DataCenter* dc = DataCenter::instance();
    connect(dc, &DataCenter::outsideMeetingStart, this, &JoinMeetingDlgHandler::outsideMeetingStartSlot);
    connect(dc, &DataCenter::queryShare, this, [this](const QString& meetingId) { queryShareState(meetingId); });
    HANDLER_LOG(LOG_INFO, QStringLiteral("连接登录状态变化信号。"));
    connect(EngineSignals::instance(), &EngineSignals::sdkLoginEnd, this, &JoinMeetingDlgHandler::onEngineLoggedIn);

    sdkWaitTimer = new QTimer(this);
    sdkWaitTimer->setInterval(kEngineWaitMs);
    connect(sdkWaitTimer, &QTimer::timeout, this, &JoinMeetingDlgHandler::onEngineWaitTimeout);

    userInfoTimer = new QTimer(this);
    userInfoTimer->setInterval(kUserInfoPeriodMs);
    connect(userInfoTimer, &QTimer::timeout, this, &JoinMeetingDlgHandler::onUserInfoTimer);

    createEntryTimer = new QTimer(this);
    createEntryTimer->setSingleShot(true);
    createEntryTimer->setInterval(kCreateEntryDelayMs);
    connect(createEntryTimer, &QTimer::timeout, this, &JoinMeetingDlgHandler::deliverCreateResult);
}

void JoinMeetingDlgHandler::setEnterMeetingEnabled(bool enabled)
{
    emit DataCenter::instance()->enterMeetingBtnEnable(enabled);
    emit setVideoCallBtn(enabled);
}

void JoinMeetingDlgHandler::resetCreateState()
{
    sdkWaitTimer->stop();
    // The create ends here without a result for its caller.
    createCallback = nullptr;
    setEnterMeetingEnabled(true);
    creating = false;
    waitSdkLogin = false;
    enableJoinPanel();
    setLoadingOverlay(false);
}

void JoinMeetingDlgHandler::resetJoinState()
{
    setEnterMeetingEnabled(true);
    callUpBusy = false;
    enableJoinPanel();
    setLoadingOverlay(false);
}

void JoinMeetingDlgHandler::setUserInfoTimerActive(bool active)
{
    if (active)
        userInfoTimer->start();
    else
        userInfoTimer->stop();
}

// The session's own engine login ends with nothing of a start or join waiting on it.
void JoinMeetingDlgHandler::onSdkLoginResult(int code) { Q_UNUSED(code); }

void JoinMeetingDlgHandler::setJoinMediaChoice(bool microphoneOn, bool cameraOn)
{
    joinMicOn = microphoneOn;
    joinCameraOn = cameraOn;
    joinMediaGiven = true;
}

void JoinMeetingDlgHandler::dropPendingEntryReports()
{
    LogReport::instance()->clearMeetingEntryEvents(LogReport::EventJoinMeeting);
    SoftProbeReport::instance()->removeEvent(SoftProbeReport::ProbeJoinMeeting);
    SoftProbeReport::instance()->removeEvent(SoftProbeReport::ProbeStartMeeting);
}

void JoinMeetingDlgHandler::onUserInfoTimer()
{
    const int state = EngineInvoker::instance()->getLoginState();
    HANDLER_LOG(LOG_INFO, QStringLiteral("更新用户信息开始 st = %1").arg(state));
}

void JoinMeetingDlgHandler::showFailureBox(const QString& title, QWidget* parent)
{
    AnswerFailure::showMessage(title, parent, tr("确认"));
}

void JoinMeetingDlgHandler::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    // A list answer (the group members) comes as a bare array; its branch reads it under "data".
    const HttpAnswer reply(code, body, tag, options);
    const QJsonObject& answer = reply.json();

    const QString uuid = reply.traceId();
    if (tag == QLatin1String("IMMEDIATE")) {
        createTraceId = uuid;
        setCreateRequestUuid(uuid);
    } else if (tag == QLatin1String("JOINCHECK")) {
        joinTraceId = uuid;
    }

    if (code == 0) {
        if (tag == QLatin1String("IMMEDIATE"))
            onPreCheckAnswer(code, answer, options);
        else if (tag == QLatin1String("createGroupMeeting"))
            onGroupMembersAnswer(answer, options);
        else if (tag == QLatin1String("JOINCHECK"))
            onJoinCheckAnswer(code, answer, options);
        else if (tag == QLatin1String("queryShareState"))
            onShareStateAnswer(answer, options);
        else if (tag == QLatin1String("SUCC"))
            onCreateReportAnswer(answer, options);
        return;
    }

    callUpBusy = false;
    HANDLER_LOG(LOG_ERROR, reply.msg());
    QWidget* parent = nullptr;
    if (tag == QLatin1String("IMMEDIATE")) {
        onPreCheckAnswer(code, answer, options);
        parent = createBoxParent();
    } else if (tag == QLatin1String("JOINCHECK")) {
        onJoinCheckAnswer(code, answer, options);
        parent = joinBoxParent();
    } else if (tag == QLatin1String("SUCC") || tag == QLatin1String("queryShareState")) {
        return;
    } else {
        parent = joinBoxParent();
    }
    // The request layer has its own notices for a transfer failure and 401 to 404.
    AnswerFailure::showBox(reply, parent, tr("确认"));
    enableJoinPanel();
    setEnterMeetingEnabled(true);
}
