#pragma once

#include <QString>

// Numbers, links, passwords and times of one meeting, as the invitation and share code read them.
struct MeetingInviteInfo
{
    QString conferenceId; // meeting number
    QString confAltId;           // second id of the running meeting, as the engine reports it
    bool hasVmrNumber = false;   // the meeting uses a personal meeting number
    QString vmrConferenceId;     // the personal meeting number
    QString chairJoinUri;        // join link for the host
    QString guestJoinUri;        // join link for guests
    QString audienceJoinUri;     // join link for the audience of a webinar
    QString subject;
    bool webinar = false;        // a webinar: separate guest and audience passwords and links
    qint64 startSecs = 0;        // seconds since the epoch
    qint64 endSecs = 0;          // seconds since the epoch
    QString chairPassword;       // host password
    QString generalPassword;     // guest password
    QString audiencePassword;
    int selfRole = 0;            // the local user's role in the running meeting: 1 host
    QString timeZoneID;          // time-zone code

    // The personal meeting number when the meeting uses one, else the meeting number.
    QString displayNumber() const { return hasVmrNumber ? vmrConferenceId : conferenceId; }
};
