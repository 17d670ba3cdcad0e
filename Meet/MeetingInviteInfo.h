#pragma once

#include <QString>

// Numbers, links, passwords and times of one meeting, as the invitation and share code read them.
struct MeetingInviteInfo
{
    QString conferenceId; // meeting number
    bool hasVmrNumber = false;   // the meeting uses a personal meeting number
    QString vmrConferenceId;     // the personal meeting number
    QString guestJoinUri;        // join link for guests
    QString audienceJoinUri;     // join link for the audience of a webinar
    QString subject;
    bool webinar = false;        // a webinar: separate guest and audience passwords and links
    qint64 startSecs = 0;        // seconds since the epoch
    QString generalPassword;     // guest password
    QString audiencePassword;

    // The personal meeting number when the meeting uses one, else the meeting number.
    QString displayNumber() const { return hasVmrNumber ? vmrConferenceId : conferenceId; }
};
