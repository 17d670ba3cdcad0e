/*
 * Copies a user's record into the meeting engine's login parameters; the expiry time is converted
 * to int, unassigned texts stay empty.
 */
#include "platform/bridge/SdkLoginParam.h"

#include "Model/LoginInfoBean.h"

SdkLoginParam SdkLoginParam::of(const LoginInfoBean& user)
{
    SdkLoginParam param;
    param.userSig = user.userSig;
    param.userId = user.userId;
    param.sigExpireTime = int(user.sigExpireTime);
    param.nonce = user.nonce;
    param.username = user.username;
    param.account = user.account;
    param.corpId = user.corpId;
    return param;
}
