#pragma once

#include <QString>

// Numbers, links, passwords and times of one meeting, as the invitation and share code read them.
struct MeetingInviteInfo
{
    QString conferenceId; // meeting number
};
