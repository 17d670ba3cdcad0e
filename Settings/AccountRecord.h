#pragma once

#include "Tools/net/RequestOptions.h"

#include <QString>

class HttpAnswer;
class LoginInfoBean;

// The logged-in user's record as the account windows change it. A change the service accepted is written
// into the record, and the stored login, only while the user who asked for it is still logged in: after a
// log-out DataCenter keeps an emptied record, and a late answer must not fill it (or store it).
class AccountRecord
{
public:
    // The record of the logged-in user (login status 1 with a record the log-out has not emptied); null
    // otherwise.
    static LoginInfoBean* loggedInUser();
    // Its user id; empty when nobody is logged in.
    static QString userId();
    // Its e-mail address; empty when nobody is logged in or no mailbox is bound.
    static QString email();

    // The field of user `userId` set and the login stored; false, with nothing changed, when that user is
    // no longer the one logged in.
    static bool storeEmail(const QString& userId, const QString& email);
    static bool storeUserName(const QString& userId, const QString& name);

    // The options of a request that submits `value` (an address, a name) for the logged-in user: both
    // come back with its answer, which stores exactly what was sent, for the user who sent it.
    static RequestOptions carrying(const QString& value);
    static bool storeSubmittedEmail(const HttpAnswer& answer);
    static bool storeSubmittedUserName(const HttpAnswer& answer);
};
