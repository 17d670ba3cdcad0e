#pragma once

#include <QMap>
#include <QString>

// The fields of the current login record that reports and uploads send. The login record keeps the
// account, user id and xlocation as properties of the same names ("account", "userId", "xlocation").
struct ReportUser
{
    bool exists = false; // the session holds a login record (from the first login of the run on)
    QString account;
    QString userId;
    QString accessToken;
    QString xlocation;

    // GUI thread, or a thread that started while the record could not change (the crash upload).
    static ReportUser current();

    // Headers of an upload in the user's name: "Authorization" with the bearer token, and "X-Location"
    // when the record has one.
    QMap<QString, QString> bearerHeaders() const;
};
