#pragma once

#include <QList>
#include <QPair>
#include <QString>

// (meeting id, topic)
using MeetingHistoryRow = QPair<QString, QString>;

struct LocalRecordRow
{
    QString confUuid;
    QString meetingId;
    QString recordPath;

    bool operator==(const LocalRecordRow& other) const
    {
        return confUuid == other.confUuid && meetingId == other.meetingId && recordPath == other.recordPath;
    }
};

// The local database "meeting.db": the last five meetings joined by number and the local recordings of
// meetings. One instance for the process, on Qt's default connection; failures are logged and dropped.
class DbSource
{
public:
    static DbSource* instance();

    // Opens (or creates) the file and its two tables. A file that is not an SQLite database is kept
    // under another name and a new database is created in its place.
    bool init(const QString& path);

    void addMeetingHistory(const QString& meetingId, const QString& topic);
    QList<MeetingHistoryRow> meetingHistory();
    void clearMeetingHistory();

    void addLocalRecord(const QString& confUuid, const QString& meetingId, const QString& recordPath);
    QList<LocalRecordRow> localRecords(const QString& confUuid);
    QList<LocalRecordRow> allLocalRecords();
    QString firstExistingRecordFile(const QString& confUuid);

private:
    DbSource() = default;
    bool openAndCreateTables(bool* notADatabase);

    bool opened = false;
};
