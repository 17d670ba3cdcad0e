#pragma once

#include <QString>

class LocalService;

// Ending a session and cancelling an account. Every path needs the bearer token of the account it speaks
// for; refusals are HTTP 400 with {"code": text, "msg"}.
//   "/middle/auth/logout"                   {}: revokes the token; its next request gets 401
//   "/middle/auth/unsubscribe/verify/send"  {"tokenX", "account"}: an SMS code to the account's number
//   "/middle/auth/unsubscribe/validate"     {"account", "validateCode"}: answers {"isContinuousUser"} from
//                                           the section "autoRenew" (number -> true for a monthly
//                                           subscription that renews itself)
//   "/middle/auth/unsubscribe"              {}: only after a validated code, and never while the account
//                                           renews itself; marks the account in the section "unsubscribe"
//                                           for cancellation in 7 days and revokes the token. A login of the
//                                           account before then withdraws it (SeedData::loginAnswer).
class UnsubscribePaths
{
public:
    static void install(LocalService& service);

    // How long a validated code lets the cancellation be asked for.
    static constexpr qint64 kValidatedForMs = 10LL * 60 * 1000;
    // From the application to the account's end.
    static constexpr qint64 kGraceMs = 7LL * 24 * 60 * 60 * 1000;
};
