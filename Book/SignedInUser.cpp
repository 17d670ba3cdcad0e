/*
 * Answers from the session's user record, fetched anew on each call, so a login or logout shows at
 * the next question.
 */
#include "Book/SignedInUser.h"

#include "DataCenter.h"
#include "Model/LoginInfoBean.h"

const LoginInfoBean* SignedInUser::record() { return DataCenter::instance()->userInfo; }

bool SignedInUser::is(const QString& userId)
{
    const LoginInfoBean* user = record();
    return user && !userId.isEmpty() && user->userId == userId;
}

QString SignedInUser::frequentGroupId()
{
    const LoginInfoBean* user = record();
    return user && !user->groupId.isEmpty() ? user->groupId : QStringLiteral("0");
}
