/*
 * Keeps the recent meetings and the paths of local recordings in a SQLite file, through Qt's
 * default database connection. init must succeed first: it opens the file, creates the tables and
 * sets the flag that the reading methods and addMeetingHistory check. A file that SQLite cannot
 * read as a database is moved aside and replaced by an empty one. Failed statements are mostly
 * logged and not reported to the caller. Qt ties a connection to the thread that made it, so these
 * methods belong on the thread that called init.
 */
#include "Tools/util/DbSource.h"

#include "PrivateFiles.h"
#include "QsLog/Logger.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

void logDbError(const QString& step, const QSqlError& error)
{
    APP_LOG(LOG_INFO, QStringLiteral("DbError:%1(%2)").arg(step, error.text()));
}

// SQLite's "file is not a database" and "database disk image is malformed".
bool isUnreadableFile(const QSqlError& error)
{
    // Qt gives the driver's error number as text, hence the string comparison.
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("26") || code == QLatin1String("11");
}

// Reads the columns by position, so each SELECT passed in must name conf_uuid, meeting_id and
// record_path in that order.
QList<LocalRecordRow> readRecords(QSqlQuery& query)
{
    QList<LocalRecordRow> rows;
    while (query.next())
        rows.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString()});
    // Also catches a failed exec: next() then returns false at once and the error is still set, so
    // the callers need not check exec themselves.
    if (query.lastError().isValid())
        logDbError(QStringLiteral("Failed to read records"), query.lastError());
    return rows;
}

} // namespace

DbSource* DbSource::instance()
{
    static DbSource* source = new DbSource;
    return source;
}

// Returns true once the database is usable; further calls do nothing and ignore their path. After
// a failure it can be called again.
bool DbSource::init(const QString& path)
{
    if (opened)
        return true;
    // Reuses the default connection when there is one, because adding it again would replace it
    // under its users. The false argument keeps it from being opened before the path is set.
    QSqlDatabase db = QSqlDatabase::contains(QSqlDatabase::defaultConnection)
        ? QSqlDatabase::database(QSqlDatabase::defaultConnection, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(path);

    bool notADatabase = false;
    if (openAndCreateTables(&notADatabase))
        return opened = true;
    // Other failures, such as a missing permission or a locked file, leave the file where it is,
    // since its data may be intact.
    if (!notADatabase)
        return false;

    // Keep the unreadable file for inspection and start a new, empty database.
    db.close();
    // The time down to the millisecond keeps the names of several set-aside files apart;
    // QFile::rename does not overwrite an existing file.
    const QString aside = path + QStringLiteral(".corrupt-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
    // The connection had to be closed first, as Windows does not rename a file that is open. If
    // the move fails, the old file stays in place and init gives up.
    if (!QFile::rename(path, aside)) {
        APP_LOG(LOG_ERROR, QStringLiteral("DbError:cannot move unreadable database aside: %1").arg(path));
        return false;
    }
    APP_LOG(LOG_WARN, QStringLiteral("DbError:unreadable database kept as %1, a new one is created").arg(aside));
    // The path is free now, so this creates an empty database. There is no third attempt.
    if (openAndCreateTables(&notADatabase))
        return opened = true;
    return false;
}

// Opens the default connection and makes sure both tables exist. On failure it returns false and
// sets notADatabase, which tells init whether moving the file aside can help.
bool DbSource::openAndCreateTables(bool* notADatabase)
{
    QSqlDatabase db = QSqlDatabase::database(QSqlDatabase::defaultConnection, false);
    // SQLite would create the file (and its journal, which copies the file's mode) readable by everyone.
    const QString path = db.databaseName();
    // An in-memory database and a "file:" URI are not plain paths, so there is no file to prepare
    // for them.
    if (!path.isEmpty() && path != QLatin1String(":memory:") && !path.startsWith(QLatin1String("file:"))) {
        PrivateFiles::makeFolder(QFileInfo(path).path());
        PrivateFiles::prepareFile(path);
    }
    if (!db.open()) {
        logDbError(QStringLiteral("Cannot open database"), db.lastError());
        *notADatabase = isUnreadableFile(db.lastError());
        return false;
    }
    QSqlQuery query(db);
    // SQLite may open a file without reading it, so a damaged or foreign one often shows only at
    // this first statement. That is why the error is classified here as well as after open().
    if (!query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS meeting_history (meeting_id TEXT PRIMARY KEY, meeting_topic TEXT)"))) {
        logDbError(QStringLiteral("Failed to create table meeting_history"), query.lastError());
        *notADatabase = isUnreadableFile(query.lastError());
        return false;
    }
    if (!query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS local_records (conf_uuid TEXT,meeting_id TEXT,record_path TEXT PRIMARY KEY)"))) {
        logDbError(QStringLiteral("Failed to create table local_records"), query.lastError());
        *notADatabase = isUnreadableFile(query.lastError());
        return false;
    }
    return true;
}

// Puts a meeting at the top of the history, which holds at most five. The row is deleted and
// inserted again rather than updated, so that it gets the highest rowid, by which the history is
// ordered. A repeated meeting thus moves to the top with its new topic and appears once.
void DbSource::addMeetingHistory(const QString& meetingId, const QString& topic)
{
    if (!opened)
        return;
    // A query made without a database uses the default connection that init opened.
    QSqlQuery query;
    query.prepare(QStringLiteral("DELETE FROM meeting_history WHERE meeting_id = :meeting_id"));
    query.bindValue(QStringLiteral(":meeting_id"), meetingId);
    if (!query.exec()) {
        logDbError(QStringLiteral("Failed to delete existing record"), query.lastError());
        return;
    }
    query.prepare(QStringLiteral("INSERT INTO meeting_history (meeting_id, meeting_topic) VALUES (:meeting_id, :meeting_topic)"));
    query.bindValue(QStringLiteral(":meeting_id"), meetingId);
    query.bindValue(QStringLiteral(":meeting_topic"), topic);
    if (!query.exec())
        logDbError(QStringLiteral("Failed to insert data"), query.lastError());
    // Keeps the five highest rowids: after a sixth different meeting, the one added longest ago
    // goes.
    query.exec(QStringLiteral("DELETE FROM meeting_history WHERE rowid NOT IN (SELECT rowid FROM meeting_history ORDER BY rowid DESC LIMIT 5)"));
}

// Newest first, by the rowid order that addMeetingHistory maintains. Empty before init has
// succeeded or when the query fails.
QList<MeetingHistoryRow> DbSource::meetingHistory()
{
    QList<MeetingHistoryRow> rows;
    if (!opened)
        return rows;
    QSqlQuery query;
    query.exec(QStringLiteral("SELECT meeting_id, meeting_topic FROM meeting_history ORDER BY rowid DESC"));
    while (query.next())
        rows.append({query.value(0).toString(), query.value(1).toString()});
    if (query.lastError().isValid())
        logDbError(QStringLiteral("Failed to read records"), query.lastError());
    return rows;
}

// Empties the history only; the recordings in local_records stay.
void DbSource::clearMeetingHistory()
{
    QSqlQuery query;
    query.exec(QStringLiteral("DELETE FROM meeting_history"));
}

void DbSource::addLocalRecord(const QString& confUuid, const QString& meetingId, const QString& recordPath)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("INSERT INTO local_records (conf_uuid, meeting_id, record_path) VALUES (:conf_uuid, :meeting_id, :record_path)"));
    query.bindValue(QStringLiteral(":conf_uuid"), confUuid);
    query.bindValue(QStringLiteral(":meeting_id"), meetingId);
    query.bindValue(QStringLiteral(":record_path"), recordPath);
    // A path that is already stored fails on the primary key; the stored row stays.
    if (!query.exec())
        logDbError(QStringLiteral("Failed to insert data(mp4)"), query.lastError());
}

// One conference can have several rows, since only the record path is unique.
QList<LocalRecordRow> DbSource::localRecords(const QString& confUuid)
{
    if (!opened)
        return {};
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT conf_uuid, meeting_id, record_path FROM local_records WHERE conf_uuid=:conf_uuid"));
    query.bindValue(QStringLiteral(":conf_uuid"), confUuid);
    query.exec();
    return readRecords(query);
}

QList<LocalRecordRow> DbSource::allLocalRecords()
{
    if (!opened)
        return {};
    QSqlQuery query;
    query.exec(QStringLiteral("SELECT conf_uuid, meeting_id, record_path FROM local_records"));
    return readRecords(query);
}

// Rows outlive their files, so each path is checked on disk. The query sets no order, so with
// several existing files the result is whichever row SQLite returns first; with none it is an
// empty string.
QString DbSource::firstExistingRecordFile(const QString& confUuid)
{
    for (const LocalRecordRow& row : localRecords(confUuid)) {
        if (!row.recordPath.isEmpty() && QFileInfo(row.recordPath).isFile())
            return row.recordPath;
    }
    return QString();
}
