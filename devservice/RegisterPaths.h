#pragma once

#include <QtGlobal>

class LocalService;

// The registration paths: the registration code (captcha token, X-Account, code rules of the SMS login),
// the registration with that code, which makes an account for a new number and, for a number that has one
// already, answers a pending token that only the confirmation of that login accepts, once, within five
// minutes. Console: "reg-code <number>" prints the live registration code of a number.
class RegisterPaths
{
public:
    static void install(LocalService& service);
    // Lifetime of the pending tokens handed out from then on, for every service of the process (5 min).
    static void setPendingLifetimeMs(qint64 ms);
};
