#pragma once

#include <QString>

// What an invitation text shows of one meeting, as plain values: the meeting record fills it
// (MeetingBean::invitationContent), so that the text builder in the kit needs no meeting record.
struct InvitationContent
{
    QString subject;
    qint64 startSecs = 0;      // seconds since the epoch
    QString timeZoneID;        // the meeting's time-zone code
    QString number;            // the number the meeting is joined with
    QString generalPassword;   // guest password
    QString audiencePassword;
    bool webinar = false;      // separate guest and audience passwords and links
    QString guestLink;         // share links
    QString audienceLink;
};
