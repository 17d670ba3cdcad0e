/*
 * Copies the login record's fields into a value that reports and uploads can keep, and builds
 * their authorisation headers from that copy.
 */
#include "Tools/report/ReportUser.h"

#include "DataCenter.h"
#include "Model/LoginInfoBean.h"

ReportUser ReportUser::current()
{
    ReportUser user;
    const LoginInfoBean* record = DataCenter::instance()->userInfo;
    if (!record)
        return user;
    user.exists = true;
    // A property the record lacks reads as an empty string, so a missing xlocation leaves the
    // X-Location header out.
    user.account = record->property("account").toString();
    user.userId = record->property("userId").toString();
    user.accessToken = record->accessToken;
    user.xlocation = record->property("xlocation").toString();
    return user;
}

QMap<QString, QString> ReportUser::bearerHeaders() const
{
    QMap<QString, QString> headers{{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + accessToken}};
    if (!xlocation.isEmpty())
        headers.insert(QStringLiteral("X-Location"), xlocation);
    return headers;
}
