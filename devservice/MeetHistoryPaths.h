#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

class LocalService;
class SeedData;

// The user's ended meetings. Rows live in section "history", keyed by confUUID (by "number:<conferenceId>"
// for a meeting without one), in the list answer's element form; what only the detail answer tells
// (meetingId, files, recordings, attendees, the user's part, the minutes "summaries") sits under the row's
// "detail" object.
//   "/middle/meeting/history/list/v2" (meetings held online) and "/middle/meeting/maxhub/list"
//   (face-to-face meetings, meetingFrom "MAXHUB"): {"page", "pageSize", "searchKey"} -> {"page", "total", "data"};
//   "/middle/meeting/history/detail/v2": {"confUUID"} (a confUUID, or the conferenceId of a meeting without
//   one; collected rows are found too) -> {"meeting", "participantInfos"};
//   "/middle/meeting/collect" {"conferenceId", "confUUID"} and "/middle/meeting/collect/cancel/<confUUID>":
//   the row's "isCollect" follows, and the row joins or leaves section "collected".
class MeetHistoryPaths
{
public:
    static void install(LocalService& service);

    // 40 ended meetings over the 10 days before `now` (wall clock of zone "56"), four a day.
    static QJsonObject defaults(const QDateTime& now = QDateTime::currentDateTimeUtc());
    // One row; `start` is a wall-clock text "yyyy-MM-dd hh:mm", the meeting lasts an hour.
    static QJsonObject row(const QString& confUUID, const QString& number, const QString& subject,
                           const QString& start, const QString& creatorName);
    // The section key of a row.
    static QString keyOf(const QJsonObject& row);
    // The row a detail request names: by confUUID, else by conferenceId; history first, then collected.
    static QJsonObject find(const SeedData& data, const QString& key);
    // The history row whose meeting id (the detail's "meetingId", else its number) is `meetingId`.
    static QJsonObject findByMeetingId(const SeedData& data, const QString& meetingId);
};
