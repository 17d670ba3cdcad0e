#pragma once

#include <QString>

// A copy of the logged-in user's record, with the fields the shared code reads: the reports' identity,
// the request headers and the personal meeting room's settings. A copy cannot change under its reader.
struct SessionUser
{
    bool exists = false;       // a user record is held (from the first login of the run on)
    QString account;           // the record's "account"
    QString userId;            // the record's "userId"
    QString username;          // the name shown to others
    QString accessToken;
    QString locationTag;       // the record's "xlocation"; empty when it has none
    QString roomGuestPassword; // the personal meeting room's guest password
    int roomCallInRestriction = 0;
    bool roomWaitingRoom = false;
};
