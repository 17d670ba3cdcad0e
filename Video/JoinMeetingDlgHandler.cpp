#include "JoinMeetingDlgHandler.h"

#include "DataCenter.h"
#include "Logon/LoginInfoBean.h"
#include "Main/MainWindow.h"
#include "Main/Tessaly.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "platform/bridge/EngineInvoker.h"
#include "platform/bridge/StandInCalls.h"

#include <QWidget>

JoinMeetingDlgHandler* JoinMeetingDlgHandler::instance()
{
    static JoinMeetingDlgHandler* handler = new JoinMeetingDlgHandler;
    return handler;
}

JoinMeetingDlgHandler::JoinMeetingDlgHandler() = default;

// ---- The controller, its button switch, resets, hooks, readiness, create road and the answer frame ----

void JoinMeetingDlgHandler::resetCreateState()
{
    StandInCalls::record(QStringLiteral("JoinMeetingDlgHandler::resetCreateState"));
}

void JoinMeetingDlgHandler::resetJoinState()
{
    StandInCalls::record(QStringLiteral("JoinMeetingDlgHandler::resetJoinState"));
}

void JoinMeetingDlgHandler::setUserInfoTimerActive(bool active)
{
    StandInCalls::record(QStringLiteral("JoinMeetingDlgHandler::setUserInfoTimerActive(%1)").arg(active ? 1 : 0));
}

void JoinMeetingDlgHandler::setEnterMeetingEnabled(bool enabled)
{
    StandInCalls::record(QStringLiteral("JoinMeetingDlgHandler::setEnterMeetingEnabled(%1)").arg(enabled ? 1 : 0));
}

void JoinMeetingDlgHandler::onSdkLoginResult(int code)
{
    StandInCalls::record(QStringLiteral("JoinMeetingDlgHandler::onSdkLoginResult(%1)").arg(code));
}

void JoinMeetingDlgHandler::setJoinMediaChoice(bool microphoneOn, bool cameraOn)
{
    joinMicOn = microphoneOn;
    joinCameraOn = cameraOn;
    joinMediaGiven = true;
}

void JoinMeetingDlgHandler::dropPendingEntryReports() {}

int JoinMeetingDlgHandler::createMeeting(const EngineConfParam&, std::function<void(int)>, bool)
{
    return -1;
}

void JoinMeetingDlgHandler::createMeetingWithMembers(CreateMeetingParam) {}

void JoinMeetingDlgHandler::createGroupMeeting(const QString&) {}

void JoinMeetingDlgHandler::preCheckCreate() {}

void JoinMeetingDlgHandler::sdkCreateConf() {}

QString JoinMeetingDlgHandler::createRequestUuid() const
{
    QMutexLocker locker(&m_mutex);
    return m_createRequestUuid;
}

void JoinMeetingDlgHandler::setCreateRequestUuid(const QString& uuid)
{
    QMutexLocker locker(&m_mutex);
    m_createRequestUuid = uuid;
}

// Until the readiness check lands: a logged-in engine (state 2) goes on at once, anything else waits.
void JoinMeetingDlgHandler::checkSdkState(std::function<void(int)> next)
{
    if (EngineInvoker::instance()->getLoginState() == 2)
        next(0);
}

void JoinMeetingDlgHandler::continueCreate(int) {}

void JoinMeetingDlgHandler::continueJoin(int code)
{
    if (code == 0)
        sdkJoinConf();
}

void JoinMeetingDlgHandler::onEngineLoggedIn(int) {}

void JoinMeetingDlgHandler::onEngineWaitTimeout() {}

void JoinMeetingDlgHandler::onUserInfoTimer() {}

void JoinMeetingDlgHandler::handleHttpResponse(int, QByteArray, QString, QVariantMap) {}

void JoinMeetingDlgHandler::onPreCheckAnswer(int, const QJsonObject&, const QVariantMap&) {}

void JoinMeetingDlgHandler::onGroupMembersAnswer(const QJsonObject&, const QVariantMap&) {}

// ---- Joining by number, entering the meeting, the password prompt ----

void JoinMeetingDlgHandler::joinMeetingByID(QString, QString, QWidget*, bool) {}

void JoinMeetingDlgHandler::joinCheck(JoinMeetingInfo) {}

void JoinMeetingDlgHandler::sdkJoinConf() {}

void JoinMeetingDlgHandler::queryShareState(const QString&) {}

void JoinMeetingDlgHandler::onJoinCheckAnswer(int, const QJsonObject&, const QVariantMap&) {}

void JoinMeetingDlgHandler::onShareStateAnswer(const QJsonObject&, const QVariantMap&) {}

void JoinMeetingDlgHandler::onCreateReportAnswer(const QJsonObject&, const QVariantMap&) {}

ButtonInput* JoinMeetingDlgHandler::passwordPrompt() const
{
    return nullptr;
}

void JoinMeetingDlgHandler::meetingGo(int err, const QString& confId, bool fromJoin)
{
    StandInCalls::record(QStringLiteral("JoinMeetingDlgHandler::meetingGo(%1,%2,%3)").arg(err).arg(confId).arg(fromJoin ? 1 : 0));
}

void JoinMeetingDlgHandler::captureMeetingCustomization()
{
    DataCenter* dc = DataCenter::instance();
    const QString userId = dc->userInfo ? dc->userInfo->userId : QString();
    const bool subtitle = dc->canSubtitleRecord();
    QMutexLocker locker(&m_mutex);
    m_customUserId = userId;
    m_customSubtitle = subtitle;
}

void JoinMeetingDlgHandler::applyMeetingCustomization()
{
    QString userId;
    bool subtitle = true;
    {
        QMutexLocker locker(&m_mutex);
        userId = m_customUserId;
        subtitle = m_customSubtitle;
    }
    EngineInvoker* invoker = EngineInvoker::instance();
    invoker->config(subtitle);
    invoker->setMeetMemberHeaderIcon();
    invoker->setWaterMark(userId);
}

// ---- Call-up starts ----

void JoinMeetingDlgHandler::outsideMeetingStartSlot(bool isCreator)
{
    DataCenter* dc = DataCenter::instance();
    if (dc->forcedUpdate) {
        // The call-up is dropped, not kept for after the update.
        dc->outsideMeetingId.clear();
        dc->outsideMeetingRandom.clear();
        dc->outsideMeetingPassword.clear();
        APP_LOG(LOG_INFO, QStringLiteral("outsideMeetingStartSlot 强制更新中，直接返回"));
        return;
    }
    if (callUpBusy) {
        // The pending call-up stays for the next emission.
        APP_LOG(LOG_INFO, QStringLiteral("outsideMeetingStartSlot 正在执行"));
        return;
    }
    // The number is not a secret; the password and random code never reach the log.
    APP_LOG(LOG_INFO, QStringLiteral("outsideMeetingStartSlot outsideMeetingId:%1").arg(dc->outsideMeetingId));
    if (dc->outsideMeetingId.isEmpty()) {
        APP_LOG(LOG_INFO, QStringLiteral("outsideMeetingStartSlot do nothing"));
        return;
    }

    dropPendingEntryReports();
    if (MainWindow* window = dc->mainWindow)
        window->startLoadingTimer(800);
    joinReport = false;
    callUpBusy = true;
    QTimer::singleShot(kCallUpGuardMs, this, [this] { callUpBusy = false; });

    JoinMeetingInfo info;
    info.conferenceId = dc->outsideMeetingId;
    info.password = dc->outsideMeetingPassword;
    info.random = dc->outsideMeetingRandom;
    info.isCreator = isCreator;
    info.joinMeetingByID = false;
    dc->outsideMeetingId.clear();
    dc->outsideMeetingPassword.clear();
    dc->outsideMeetingRandom.clear();

    if (MainWindow* window = dc->mainWindow) {
        if (Tessaly* home = window->homePage())
            home->refreshHome();
    }
    qvmSDKLog::write(QStringLiteral("[JOIN_MEETING][JoinMeetingDlgHandler]外部入会，包含链接入会"));
    dc->joinPanel = nullptr;
    joinCheck(info);
}
