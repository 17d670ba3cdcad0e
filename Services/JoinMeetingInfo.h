#pragma once

#include <QString>

// The join-check record: what a join asked for and what the service's check answered.
struct JoinMeetingInfo
{
    QString conferenceId; // meeting number as the caller gave it
    QString password;     // meeting password as the caller gave it (may be empty)
    QString random;       // random join code of a call-up link; empty for other joins
    QString errCode;      // "errCode" of the join-check answer
    QString errMsg;       // "errMsg" of the join-check answer
    bool isCreator = false;       // the user created the meeting (call-up starts only)
    bool joinMeetingByID = false; // the join is reported

    // Empties the five texts and clears isCreator.
    void clear()
    {
        conferenceId.clear();
        password.clear();
        random.clear();
        errCode.clear();
        errMsg.clear();
        isCreator = false;
    }
};
