/*
 * Wires the start-and-join controller together and decides where each service answer goes. The
 * constructor connects the request object, the application's signals and three timers to it; from
 * then on answers enter through handleHttpResponse and are routed by their tag. A failed answer
 * passes through answerFailed, and where the user is to be told, through tellFailure, which also
 * gives the entry buttons back. The reset methods end a start or a join from outside and share the
 * button and overlay state with these paths.
 */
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
    // Built at the first call and not deleted here. As a QObject it belongs to the thread of that
    // first caller, and its timers run there.
    static JoinMeetingDlgHandler* handler = new JoinMeetingDlgHandler;
    return handler;
}

JoinMeetingDlgHandler::JoinMeetingDlgHandler()
{
    request = new HttpRequrest(this);
    // Both outcomes of a request enter the same slot, so success and failure are told apart by the
    // routes and not by the signal.
    connect(request, &HttpRequrest::response, this, &JoinMeetingDlgHandler::handleHttpResponse);
    connect(request, &HttpRequrest::requestFail, this, &JoinMeetingDlgHandler::handleHttpResponse);
    routeAnswers();
    DataCenter* dc = DataCenter::instance();
    connect(dc, &DataCenter::outsideMeetingStart, this, &JoinMeetingDlgHandler::outsideMeetingStartSlot);
    connect(dc, &DataCenter::queryShare, this, [this](const QString& meetingId) { queryShareState(meetingId); });
    HANDLER_LOG(LOG_INFO, QStringLiteral("连接登录状态变化信号。"));
    connect(EngineSignals::instance(), &EngineSignals::sdkLoginEnd, this, &JoinMeetingDlgHandler::onEngineLoggedIn);

    sdkWaitTimer = new QTimer(this);
    // Not a single shot: once started it fires every 10 seconds until it is stopped, as
    // resetCreateState does.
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
    // Stopped first, so that no timeout arrives for a start that has already been ended.
    sdkWaitTimer->stop();
    // The create ends here without a result for its caller.
    createCallback = nullptr;
    setEnterMeetingEnabled(true);
    creating = false;
    waitSdkLogin = false;
    enableJoinPanel();
    setLoadingOverlay(false);
}

// Leaves the create callback, the creating flag and the engine wait timer alone: ending a join
// does not cancel a create that is under way.
void JoinMeetingDlgHandler::resetJoinState()
{
    setEnterMeetingEnabled(true);
    callUpBusy = false;
    enableJoinPanel();
    setLoadingOverlay(false);
}

void JoinMeetingDlgHandler::setUserInfoTimerActive(bool active)
{
    // Starting a running timer begins its two-hour period again.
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
    // Marks that a choice was made, so "both off" can be told from "nothing chosen", which has the
    // same two values.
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
    // The tick only reads the engine's login state and logs it; it sends no request and changes no
    // member.
    const int state = EngineInvoker::instance()->getLoginState();
    HANDLER_LOG(LOG_INFO, QStringLiteral("更新用户信息开始 st = %1").arg(state));
}

void JoinMeetingDlgHandler::showFailureBox(const QString& title, QWidget* parent)
{
    AnswerFailure::showMessage(title, parent, tr("确认"));
}

void JoinMeetingDlgHandler::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    // A list answer (the group members) comes as a bare array; its route reads it under "data".
    m_answers.dispatch(code, body, tag, options);
}

void JoinMeetingDlgHandler::routeAnswers()
{
    // The two checks read their own failures; the others' failures are told over the join panel, but
    // those of the share query and the create report, which nobody waits for.
    m_answers.on(QStringLiteral("IMMEDIATE"), this, &JoinMeetingDlgHandler::preCheckAnswered).handlesFailures();
    m_answers.on(QStringLiteral("JOINCHECK"), this, &JoinMeetingDlgHandler::joinCheckAnswered).handlesFailures();
    // answerFailed comes first, so the call-up flag is already free when the message is shown.
    const auto toldOverJoin = [this](const HttpAnswer& reply) {
        answerFailed(reply);
        tellFailure(reply, joinBoxParent());
    };
    const auto untold = [this](const HttpAnswer& reply) { answerFailed(reply); };
    m_answers.on(QStringLiteral("createGroupMeeting"),
                 [this](const HttpAnswer& reply) { onGroupMembersAnswer(reply.json(), reply.options()); })
        .shows(AnswerRoutes::Nothing)
        .onFailure(toldOverJoin);
    m_answers.on(QStringLiteral("queryShareState"),
                 [this](const HttpAnswer& reply) { onShareStateAnswer(reply.json(), reply.options()); })
        .shows(AnswerRoutes::Nothing)
        .onFailure(untold);
    m_answers.on(QStringLiteral("SUCC"), [this](const HttpAnswer& reply) { onCreateReportAnswer(reply.json(), reply.options()); })
        .shows(AnswerRoutes::Nothing)
        .onFailure(untold);
    // Catches tags without a route of their own: their failures are told over the join panel, and
    // a success does nothing further.
    m_answers.otherwise().shows(AnswerRoutes::Nothing).onFailure(toldOverJoin);
}

void JoinMeetingDlgHandler::answerFailed(const HttpAnswer& reply)
{
    callUpBusy = false;
    HANDLER_LOG(LOG_ERROR, reply.msg());
}

// Shared end of the failures that are told. The panel and the buttons come back whatever the box
// showed, since the failed request will not lead to an entry that could restore them.
void JoinMeetingDlgHandler::tellFailure(const HttpAnswer& reply, QWidget* parent)
{
    // The request layer has its own notices for a transfer failure and 401 to 404.
    AnswerFailure::showBox(reply, parent, tr("确认"));
    enableJoinPanel();
    setEnterMeetingEnabled(true);
}

void JoinMeetingDlgHandler::preCheckAnswered(const HttpAnswer& reply)
{
    // Taken before the branches, because onPreCheckAnswer attaches this id to the report of a
    // failed start, and the engine side reads the copy set on the next line.
    createTraceId = reply.traceId();
    setCreateRequestUuid(createTraceId);
    if (reply.ok()) {
        onPreCheckAnswer(reply.code(), reply.json(), reply.options());
        return;
    }
    answerFailed(reply);
    // Runs before tellFailure: for a non-zero code it clears the creating flag and calls the
    // caller back, so the start is over by the time the buttons are enabled again.
    onPreCheckAnswer(reply.code(), reply.json(), reply.options());
    tellFailure(reply, createBoxParent());
}

void JoinMeetingDlgHandler::joinCheckAnswered(const HttpAnswer& reply)
{
    // Kept for success and failure alike, before either branch hands the answer on.
    joinTraceId = reply.traceId();
    if (reply.ok()) {
        onJoinCheckAnswer(reply.code(), reply.json(), reply.options());
        return;
    }
    answerFailed(reply);
    onJoinCheckAnswer(reply.code(), reply.json(), reply.options());
    tellFailure(reply, joinBoxParent());
}
