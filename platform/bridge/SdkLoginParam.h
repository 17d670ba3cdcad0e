#pragma once

#include <QString>

class LoginInfoBean;

// The meeting engine's login parameters, filled from the logged-in user's record.
struct SdkLoginParam
{
    QString userSig;
    QString userId;
    int sigExpireTime = 0;
    QString nonce;
    QString username;
    QString reserved1; // stays empty
    QString account;
    QString corpId;
    QString reserved2; // stays empty

    // The parameters of `user`, as the engine logs that user in.
    static SdkLoginParam of(const LoginInfoBean& user);
};
