/*
 * Takes the one DbSource instance through its life: calls before any database is open, opening,
 * the meeting history, then the local records. QtTest runs the private slots in the order of their
 * declaration, and they share that instance and the file at m_path, so a slot starts from the rows
 * the earlier ones left. Results are checked from two sides: through DbSource's own getters, and
 * by the sqlite3 program reading the same file from another process.
 */
#include "AppLog.h"
#include "TestEnv.h"
#include "Tools/util/DbSource.h"

#include <QFile>
#include <QSqlDatabase>
#include <QTest>

class TestDbSource : public QObject
{
    Q_OBJECT
private:
    QString m_path;

    // Runs one statement or dot command in the sqlite3 program against m_path. A failing run is
    // logged as a warning and its output returned all the same, so it shows up as a mismatch in
    // the caller's comparison.
    QString sqlite(const QString& sql)
    {
        QByteArray out, err;
        const int rc = TestEnv::runProgram(QStringLiteral("sqlite3"), {m_path, sql}, &out, &err);
        if (rc != 0)
            qWarning() << err;
        return QString::fromUtf8(out).trimmed();
    }

    // Builds expected rows with the topic historyKeepsFiveNewestFirst() writes: "A" gives the
    // topic "topic A".
    static QList<MeetingHistoryRow> rows(std::initializer_list<const char*> ids)
    {
        QList<MeetingHistoryRow> list;
        for (const char* id : ids)
            list.append({QString::fromLatin1(id), QStringLiteral("topic ") + QString::fromLatin1(id)});
        return list;
    }

private slots:
    void initTestCase()
    {
        TestEnv::prepare();
        AppLog::open();
        QDir().mkpath(appDataLocation());
        m_path = appDataLocation() + QStringLiteral("/meeting.db");
    }

    // Has to stay ahead of the slot that first calls init(): once the shared instance is open,
    // this state cannot be reached again.
    void unopenedReadsAreEmpty()
    {
        QVERIFY(DbSource::instance()->meetingHistory().isEmpty());
        // There is no result to check; the call just has to return without a database behind it.
        DbSource::instance()->addMeetingHistory(QStringLiteral("1"), QStringLiteral("t"));
        QVERIFY(DbSource::instance()->localRecords(QStringLiteral("u")).isEmpty());
        QVERIFY(DbSource::instance()->firstExistingRecordFile(QStringLiteral("u")).isEmpty());
    }

    void createsExactlyTheTwoTables()
    {
        QVERIFY(DbSource::instance()->init(m_path));
        // SQLite keeps each statement as given, without its "IF NOT EXISTS".
        QCOMPARE(sqlite(QStringLiteral(".schema")),
                 QStringLiteral("CREATE TABLE meeting_history (meeting_id TEXT PRIMARY KEY, meeting_topic TEXT);\n"
                                "CREATE TABLE local_records (conf_uuid TEXT,meeting_id TEXT,record_path TEXT PRIMARY KEY);"));
        // Opening the same path again has to succeed without registering another connection in
        // Qt's process-wide list.
        QVERIFY(DbSource::instance()->init(m_path));
        QCOMPARE(QSqlDatabase::connectionNames().size(), 1);
    }

    void historyKeepsFiveNewestFirst()
    {
        // Six ids go into a history of five, so "A", the oldest, has to drop out.
        for (const char* id : {"A", "B", "C", "D", "E", "F"})
            DbSource::instance()->addMeetingHistory(QString::fromLatin1(id), QStringLiteral("topic ") + QString::fromLatin1(id));
        QCOMPARE(DbSource::instance()->meetingHistory(), rows({"F", "E", "D", "C", "B"}));
        // Ordered by rowid the rows run oldest first, the reverse of what the getter returns.
        QCOMPARE(sqlite(QStringLiteral("SELECT group_concat(meeting_id, ',') FROM (SELECT meeting_id FROM meeting_history ORDER BY rowid)")),
                 QStringLiteral("B,C,D,E,F"));

        // "C" is stored already and meeting_id is the primary key, so its row has to be replaced
        // and moved to the front: F, E, D, C, B becomes C, F, E, D, B, still five rows.
        DbSource::instance()->addMeetingHistory(QStringLiteral("C"), QStringLiteral("new topic"));
        const QList<MeetingHistoryRow> history = DbSource::instance()->meetingHistory();
        QCOMPARE(history.size(), 5);
        QCOMPARE(history.first(), MeetingHistoryRow(QStringLiteral("C"), QStringLiteral("new topic")));
        QCOMPARE(sqlite(QStringLiteral("SELECT count(*) FROM meeting_history WHERE meeting_id='C'")), QStringLiteral("1"));

        // Also empties the table for the next slot, which expects exactly one row.
        DbSource::instance()->clearMeetingHistory();
        QVERIFY(DbSource::instance()->meetingHistory().isEmpty());
    }

    void valuesAreBoundNotPasted()
    {
        // Pasted into a statement, this id would end the string literal and add a DROP TABLE. The
        // topic holds both kinds of quote and non-ASCII text, and both values have to come back
        // unchanged.
        const QString id = QStringLiteral("1'); DROP TABLE meeting_history; --");
        const QString topic = QStringLiteral("会议 \"quoted\" ' topic");
        DbSource::instance()->addMeetingHistory(id, topic);
        QCOMPARE(DbSource::instance()->meetingHistory(), QList<MeetingHistoryRow>({{id, topic}}));
        QCOMPARE(sqlite(QStringLiteral("SELECT meeting_topic FROM meeting_history")), topic);
        DbSource::instance()->clearMeetingHistory();
    }

    void localRecords()
    {
        const QString folder = TestEnv::root() + QStringLiteral("/rec");
        QDir().mkpath(folder);
        const QString first = folder + QStringLiteral("/one.mp4");
        const QString second = folder + QStringLiteral("/two.mp4");
        // These two files have to exist for firstExistingRecordFile(); other.mp4 is stored further
        // down but not created.
        for (const QString& p : {first, second}) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        DbSource* db = DbSource::instance();
        db->addLocalRecord(QStringLiteral("u1"), QStringLiteral("900"), QString());
        db->addLocalRecord(QStringLiteral("u1"), QStringLiteral("900"), first);
        db->addLocalRecord(QStringLiteral("u1"), QStringLiteral("900"), second);
        db->addLocalRecord(QStringLiteral("u2"), QStringLiteral("901"), folder + QStringLiteral("/other.mp4"));

        // A path already stored is refused and logged; the stored row stays as it was.
        const int before = AppLog::count(QStringLiteral("DbError:Failed to insert data(mp4)"));
        db->addLocalRecord(QStringLiteral("u9"), QStringLiteral("999"), first);
        QCOMPARE(AppLog::count(QStringLiteral("DbError:Failed to insert data(mp4)")), before + 1);
        QCOMPARE(sqlite(QStringLiteral("SELECT conf_uuid FROM local_records WHERE record_path='%1'").arg(first)), QStringLiteral("u1"));

        const QList<LocalRecordRow> rows = db->localRecords(QStringLiteral("u1"));
        // The row with the empty path counts as well and was stored first, so index 1 is one.mp4.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(1), (LocalRecordRow{QStringLiteral("u1"), QStringLiteral("900"), first}));
        // Three rows of u1 and one of u2; the refused u9 row adds none.
        QCOMPARE(db->allLocalRecords().size(), 4);
        QVERIFY(db->localRecords(QStringLiteral("nobody")).isEmpty());

        // The empty path is skipped; a deleted first file gives way to the second.
        QCOMPARE(db->firstExistingRecordFile(QStringLiteral("u1")), first);
        QVERIFY(QFile::remove(first));
        QCOMPARE(db->firstExistingRecordFile(QStringLiteral("u1")), second);
        QCOMPARE(db->firstExistingRecordFile(QStringLiteral("u2")), QString());
    }
};

QTEST_GUILESS_MAIN(TestDbSource)
#include "tst_dbsource.moc"
