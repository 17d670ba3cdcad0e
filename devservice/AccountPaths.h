#pragma once

#include <QString>

class LocalService;

// The signed-in user's own account: binding and changing the mailbox, changing the password with an SMS
// code, changing the display name. Codes go by mail or SMS in name only: the service prints them on its
// console ("mail code for <address>: <code>", the SMS line of the login). Every path needs the bearer
// token of the account it changes; refusals are HTTP 400 with {"code": text, "msg"}.
//   "/middle/auth/auth-email-code"      {"email", "tokenX"}: a code to a new address
//   "/middle/auth/verify-email-code"    {"email", "code"[, "serialId"]}: binds it; an account that has an
//                                       address needs the "serialId" of the old address's check
//   "/middle/auth/getOldEmailCode"      {"tokenX"}: a code to the bound address
//   "/middle/auth/verifyOldEmailCode"   {"code"}: answers {"serialId"}
//   "/middle/auth/password/verify/send" {"tokenX", "account"}: an SMS code to the account's number
//   "/middle/auth/reset/password"       {"account", "code", "targetPwd"}: the code, then the password rules
//   "/middle/auth/username"             {"mobile", "username"}: once per 90 days
class AccountPaths
{
public:
    static void install(LocalService& service);

    // The console line of a code sent to a mailbox.
    static QString mailNoticeLine(const QString& address, const QString& code);
    // Why the service refuses `password` for the account `account`; empty when it is accepted.
    static QString passwordRefusal(const QString& password, const QString& account);
    // How long a changed name stands before the next change.
    static constexpr qint64 kNameChangeGapMs = 90LL * 24 * 60 * 60 * 1000;
};
