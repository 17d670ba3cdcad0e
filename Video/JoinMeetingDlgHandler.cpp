#include "JoinMeetingDlgHandler.h"

#include "DataCenter.h"
#include "Logon/LoginInfoBean.h"
#include "platform/bridge/EngineInvoker.h"
#include "platform/bridge/StandInCalls.h"

JoinMeetingDlgHandler* JoinMeetingDlgHandler::instance()
{
    static JoinMeetingDlgHandler* handler = new JoinMeetingDlgHandler;
    return handler;
}

JoinMeetingDlgHandler::JoinMeetingDlgHandler() = default;

// The create and join flows arrive with their pages; until then there is no state to reset.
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

// The buttons and the engine-login follow-up arrive with the create and join flows; until then the calls
// are recorded.
void JoinMeetingDlgHandler::setEnterMeetingEnabled(bool enabled)
{
    StandInCalls::record(QStringLiteral("JoinMeetingDlgHandler::setEnterMeetingEnabled(%1)").arg(enabled ? 1 : 0));
}

void JoinMeetingDlgHandler::onSdkLoginResult(int code)
{
    StandInCalls::record(QStringLiteral("JoinMeetingDlgHandler::onSdkLoginResult(%1)").arg(code));
}

// The IM group, the join dialog and the start report arrive with their subsystems; until then the call
// is recorded.
void JoinMeetingDlgHandler::meetingGo(int err, const QString& confId, bool fromJoin)
{
    StandInCalls::record(QStringLiteral("JoinMeetingDlgHandler::meetingGo(%1,%2,%3)").arg(err).arg(confId).arg(fromJoin ? 1 : 0));
}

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
