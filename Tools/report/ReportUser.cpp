#include "Tools/report/ReportUser.h"

#include "Tools/session/SessionContext.h"

ReportUser ReportUser::current()
{
    const SessionUser record = SessionContext::current()->sessionUser();
    ReportUser user;
    user.exists = record.exists;
    user.account = record.account;
    user.userId = record.userId;
    user.accessToken = record.accessToken;
    user.xlocation = record.locationTag;
    return user;
}

QMap<QString, QString> ReportUser::bearerHeaders() const
{
    QMap<QString, QString> headers{{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + accessToken}};
    if (!xlocation.isEmpty())
        headers.insert(QStringLiteral("X-Location"), xlocation);
    return headers;
}
