/*
 * Decides whether a create or join can go on now, must wait for an engine login, or has failed.
 * checkSdkState hands its continuation a code: 0 is ready, -1 is a login already in progress,
 * anything else ends the start. continueCreate and continueJoin act on that code. On -1 they set
 * waitSdkLogin, start sdkWaitTimer and note in wantCreate which action waits. onEngineLoggedIn
 * then resumes that action, or onEngineWaitTimeout gives up on it.
 */
#include "Services/JoinMeetingDlgHandler.h"

#include "DataCenter.h"
#include "DialupProbe/SoftProbeReport.h"
#include "Model/LoginInfoBean.h"
#include "platform/bridge/EngineInvoker.h"
#include "Services/JoinMeetingSteps.h"
#include "Tools/report/LogReport.h"
#include "translation/translateText.h"

#include <QDateTime>

using namespace JoinSteps;

// Engine readiness: the meeting engine logged in before a create or join goes on.

void JoinMeetingDlgHandler::checkSdkState(std::function<void(int)> next)
{
    const int state = EngineInvoker::instance()->getLoginState();
    HANDLER_LOG(LOG_INFO, QStringLiteral("checkSdkState st = %1").arg(state));
    switch (state) {
    case 2:
        next(0);
        return;
    case 0:
    case 3:
    case 4: {
        HANDLER_LOG(LOG_INFO, QStringLiteral("检测到未登录，显示loading..."));
        DataCenter* dc = DataCenter::instance();
        // This check must precede the dereference of userInfo below. Code 1 takes the continuation
        // down its failure branch.
        if (!dc->hasUserRecord()) {
            HANDLER_LOG(LOG_INFO, QStringLiteral("m_loginParam 为空."));
            next(1);
            return;
        }
        setLoadingOverlay(true);
        const SdkLoginParam param = SdkLoginParam::of(*dc->userInfo);
        HANDLER_LOG(LOG_INFO, QStringLiteral("准备进行登录"));
        // The callback captures its own copy of next, so it does not depend on this function's
        // parameter. Other login codes pass through unchanged, which lets continueCreate recognise
        // 10011.
        EngineInvoker::instance()->login(param, [next](int code) {
            HANDLER_LOG(LOG_INFO, QStringLiteral("登录完成, 隐藏loading(err=%1)...").arg(code));
            stopMainLoading();
            // The login waited in a nested loop: a logout may have come meanwhile, and then there is
            // nobody to start or join for.
            if (code == 0 && !DataCenter::instance()->hasUserRecord())
                code = 1;
            next(code);
        }, kEngineLoginLimitMs);
        return;
    }
    case 1:
        HANDLER_LOG(LOG_INFO, QStringLiteral("检测到登陆中，等待登录完成，显示loading..."));
        setLoadingOverlay(true);
        // No second login is started here; -1 makes the continuation wait for the running one.
        next(-1);
        return;
    default:
        // The engine answered a state it never should: the start or join ends as a failed login.
        HANDLER_LOG(LOG_ERROR, QStringLiteral("checkSdkState unknown state %1").arg(state));
        next(unknownStateCode(state));
        return;
    }
}

void JoinMeetingDlgHandler::beginCreateEvents()
{
    SoftProbeReport::instance()->beginEvent(SoftProbeReport::ProbeStartMeeting);
    LogReport::instance()->startEvent(LogReport::EventQuickMeeting, QDateTime::currentDateTime());
}

void JoinMeetingDlgHandler::beginJoinEvents()
{
    SoftProbeReport::instance()->beginEvent(SoftProbeReport::ProbeJoinMeeting);
    LogReport::instance()->startEvent(LogReport::EventJoinMeeting, QDateTime::currentDateTime());
}

void JoinMeetingDlgHandler::continueCreate(int code)
{
    if (code == 0) {
        // The same two steps follow in onEngineLoggedIn, so a change here belongs there too.
        if (createReport)
            beginCreateEvents();
        preCheckCreate();
        return;
    }
    if (code == -1) {
        HANDLER_LOG(LOG_INFO, QStringLiteral("返回登陆中，启动超时timer, 设置等待状态"));
        waitSdkLogin = true;
        sdkWaitTimer->start();
        wantCreate = true;
        return;
    }
    // The reset comes before the early returns below, so a silent result and the 10011 logout also
    // leave the create state reset.
    resetCreateState();
    HANDLER_LOG(LOG_ERROR, QStringLiteral("meeting sdk login faield. code=%1").arg(code));
    if (EngineInvoker::isSilentResult(code))
        return;
    if (code == 10011) {
        DataCenter::instance()->logoutWithReason(QStringLiteral("登录vusdk产生10011"));
        return;
    }
    showFailureBox(EngineInvoker::instance()->errorMessage(code), createBoxParent());
}

void JoinMeetingDlgHandler::continueJoin(int code)
{
    if (code == 0) {
        HANDLER_LOG(LOG_INFO, QStringLiteral("加入会议之前检查到当前处于登录状"));
        if (joinReport)
            beginJoinEvents();
        sdkJoinConf();
        return;
    }
    if (code == -1) {
        // The panel can close before the join resumes, because sdkJoinConf works from joinInfo,
        // which onJoinCheckAnswer filled beforehand.
        enableAndCloseJoinPanel();
        HANDLER_LOG(LOG_INFO, QStringLiteral("加入会议返回登陆中，启动超时timer, 设置等待状态"));
        waitSdkLogin = true;
        sdkWaitTimer->start();
        wantCreate = false;
        return;
    }
    resetJoinState();
    enableAndCloseJoinPanel();
    HANDLER_LOG(LOG_ERROR, QStringLiteral("meeting sdk login faield. code=%1").arg(code));
    if (!EngineInvoker::isSilentResult(code))
        showFailureBox(EngineInvoker::instance()->errorMessage(code), joinBoxParent());
    // Emitted for silent failures too. On the code 0 path meetingGo emits it once the engine has
    // answered.
    emit startEnded();
}

void JoinMeetingDlgHandler::onEngineLoggedIn(int state)
{
    HANDLER_LOG(LOG_INFO, QStringLiteral("登录状态变化: st=%1, waitSdk=%2, wantCreate=%3, waitSdkLogin=%4")
                              .arg(state)
                              .arg(wantCreate ? 1 : 0)
                              .arg(wantCreate ? 1 : 0)
                              .arg(waitSdkLogin ? 1 : 0));
    sdkWaitTimer->stop();
    if (waitSdkLogin)
        setLoadingOverlay(false);
    // State 2 alone is not enough: without a waiting action, a login report must not start a
    // create or join. The value is taken before the flag is cleared below.
    const bool resume = state == 2 && waitSdkLogin;
    // Cleared before the action resumes: the resumed create or join may wait again in its engine call.
    waitSdkLogin = false;
    if (!resume)
        return;
    // wantCreate still holds what continueCreate or continueJoin stored when the wait began.
    if (wantCreate) {
        HANDLER_LOG(LOG_INFO, QStringLiteral("等待登录成功,再次创建开始"));
        if (createReport)
            beginCreateEvents();
        preCheckCreate();
    } else {
        HANDLER_LOG(LOG_INFO, QStringLiteral("等待登录成功,再次加入开始"));
        if (joinReport)
            beginJoinEvents();
        sdkJoinConf();
    }
}

void JoinMeetingDlgHandler::onEngineWaitTimeout()
{
    HANDLER_LOG(LOG_INFO, QStringLiteral("等待sdk登录超时触发！！！隐藏loading"));
    resetCreateState();
    stopMainLoading();
    // The box opens over the window of the action that was waiting, as wantCreate tells.
    showFailureBox(tr("网络有点不稳定，暂时没能进入会议，请稍后再试"), wantCreate ? createBoxParent() : joinBoxParent());
    emit startEnded();
}
