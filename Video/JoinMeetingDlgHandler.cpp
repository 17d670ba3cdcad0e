#include "JoinMeetingDlgHandler.h"

JoinMeetingDlgHandler* JoinMeetingDlgHandler::instance()
{
    static JoinMeetingDlgHandler* handler = new JoinMeetingDlgHandler;
    return handler;
}

JoinMeetingDlgHandler::JoinMeetingDlgHandler() = default;
