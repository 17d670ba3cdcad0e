#include "JoinMeetingDlgHandler.h"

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
