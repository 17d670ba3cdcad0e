#pragma once

#include <QString>

class LocalService;

// Login with a code sent by SMS: "/middle/auth/login/verify/send" sends a six-digit code to a mainland
// number (after a captcha token, at most once a minute per number) and prints it on the service's console
// in place of the SMS; "/middle/auth/verify/login" trades the live code for the account's record with a
// fresh token, making an account for a number seen for the first time; "/VerificationCodeHelp" is the
// help page the client opens in the browser. Refusals are HTTP 400 with {"code": text, "msg"}.
class SmsLoginPaths
{
public:
    static void install(LocalService& service);
    // A mainland mobile number by the operators' prefixes (no test exemption on the service's side).
    static bool isMainlandMobile(const QString& number);
    // The console line of a sent code.
    static QString noticeLine(const QString& mobile, const QString& code);
};
