/*
 * Guards the logged-in user's record in DataCenter against late answers. carrying() packs the user
 * id and the submitted value into the request options; when the answer returns them, the
 * storeSubmitted methods unpack both, and recordOf compares the id with the current user before
 * anything is written and saved.
 */
#include "Settings/AccountRecord.h"

#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Tools/net/HttpAnswer.h"

#include <QVariantMap>

namespace {
const QString kUser = QStringLiteral("userId");
const QString kValue = QStringLiteral("value");

QVariantMap carried(const HttpAnswer& answer) { return answer.options().value(RequestOption::Carried).toMap(); }

// If user "17" submits and "42" is logged in when the answer arrives, the ids differ and the
// result is null. An answer that carries nothing gives an empty id and is refused too.
LoginInfoBean* recordOf(const QString& userId)
{
    LoginInfoBean* user = AccountRecord::loggedInUser();
    return user && !userId.isEmpty() && user->userId == userId ? user : nullptr;
}
} // namespace

LoginInfoBean* AccountRecord::loggedInUser()
{
    DataCenter* center = DataCenter::instance();
    // The order matters: userInfo is dereferenced only once hasUserRecord() has passed.
    if (center->loginStatus() != 1 || !center->hasUserRecord() || center->userInfo->userId.isEmpty())
        return nullptr;
    return center->userInfo;
}

QString AccountRecord::userId()
{
    const LoginInfoBean* user = loggedInUser();
    return user ? user->userId : QString();
}

QString AccountRecord::email()
{
    const LoginInfoBean* user = loggedInUser();
    return user ? user->email : QString();
}

bool AccountRecord::storeEmail(const QString& userId, const QString& email)
{
    LoginInfoBean* user = recordOf(userId);
    if (!user)
        return false;
    user->email = email;
    DataCenter::instance()->saveLoginInfo();
    return true;
}

bool AccountRecord::storeUserName(const QString& userId, const QString& name)
{
    LoginInfoBean* user = recordOf(userId);
    if (!user)
        return false;
    user->username = name;
    DataCenter::instance()->saveLoginInfo();
    return true;
}

RequestOptions AccountRecord::carrying(const QString& value)
{
    return RequestOptions().carry(QVariantMap{{kUser, userId()}, {kValue, value}});
}

bool AccountRecord::storeSubmittedEmail(const HttpAnswer& answer)
{
    const QVariantMap sent = carried(answer);
    return storeEmail(sent.value(kUser).toString(), sent.value(kValue).toString());
}

bool AccountRecord::storeSubmittedUserName(const HttpAnswer& answer)
{
    const QVariantMap sent = carried(answer);
    return storeUserName(sent.value(kUser).toString(), sent.value(kValue).toString());
}
