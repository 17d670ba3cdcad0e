#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

class LocalService;

// The user's collected (favourite) ended meetings: "/middle/meeting/collect/list" ({"page", "pageSize",
// "searchKey", "yearMonth"} -> {"page", "total", "data"}; without "yearMonth" every month). The detail of
// a collected meeting is answered with the history's (MeetHistoryPaths).
// Rows live in section "collected", keyed by confUUID, in the list answer's element form; tests replace
// the section with rows of their own.
class MeetCollectPaths
{
public:
    static void install(LocalService& service);

    // The default rows, relative to `now`: 23 meetings in the previous month (wall clock of zone "56"),
    // four of them on its third day, and the meetings of the last hours that fall in the current month.
    static QJsonObject defaults(const QDateTime& now = QDateTime::currentDateTimeUtc());
    // One row in the list answer's element form; `start` is a wall-clock text "yyyy-MM-dd hh:mm".
    static QJsonObject row(const QString& confUUID, const QString& number, const QString& subject,
                           const QString& start, const QString& creatorName);
};
