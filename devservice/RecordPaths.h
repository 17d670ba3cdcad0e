#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class LocalService;
class SeedData;

// The user's cloud recordings. Rows live in section "records", keyed by confUUID, in the list answer's
// element form; what only the video-file answer tells ("meetingId", the files "records", "linkType",
// "creatorName") sits under the row's "files" object.
//   "/middle/meeting/record/list": {"page", "pageSize", "searchKey" (subject, number, organiser),
//   "sortType": "DSC_StartTIME"} -> {"page", "pageSize", "total", "data"}, newest first;
//   "/middle/meeting/record/download/urls/<confUUID>" -> {"meetingId", "records", "linkType", "creatorName"}.
class RecordPaths
{
public:
    static void install(LocalService& service);

    // 35 recordings over the 12 days before `now` (wall clock of zone "56"), organised by `owner`: the
    // newest still being made, the second opened on the portal, the third with three files (59, 3600 and
    // 5025 s), the fourth with one, the fifth with none; the others with one or two.
    static QJsonObject defaults(const QString& owner, const QDateTime& now = QDateTime::currentDateTimeUtc());
    // One row with its files; `start` is a wall-clock text "yyyy-MM-dd hh:mm".
    static QJsonObject row(const QString& confUUID, const QString& number, const QString& subject, const QString& start,
                           const QString& owner, const QJsonArray& files, const QString& linkType = QStringLiteral("H5"));
    // A recording by its confUUID; empty when unknown.
    static QJsonObject find(const SeedData& data, const QString& confUUID);
    // The recording whose video-file answer names `meetingId`; empty when unknown.
    static QJsonObject findByMeetingId(const SeedData& data, const QString& meetingId);
    // The files of a row as the video-file answer lists them.
    static QJsonArray filesOf(const QJsonObject& row);
};
