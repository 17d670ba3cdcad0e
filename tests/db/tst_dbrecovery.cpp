#include "AppLog.h"
#include "TestEnv.h"
#include "Tools/util/DbSource.h"

#include <QFile>
#include <QTest>

// A meeting.db that is not an SQLite database (truncated download, another program's file) must not
// stop the client or be destroyed: it is kept under another name and a new database takes its place.
class TestDbRecovery : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TestEnv::prepare();
        AppLog::open();
    }

    void unreadableFileIsMovedAside()
    {
        const QString folder = appDataLocation();
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/meeting.db");
        QByteArray garbage;
        for (int i = 0; i < 200; ++i)
            garbage += "this is not an SQLite database, just text ";
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(garbage);
        }

        QVERIFY(DbSource::instance()->init(path));

        const QStringList aside = QDir(folder).entryList({QStringLiteral("meeting.db.corrupt-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QFile kept(folder + QLatin1Char('/') + aside.first());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), garbage);

        QByteArray schema;
        QCOMPARE(TestEnv::runProgram(QStringLiteral("sqlite3"), {path, QStringLiteral(".tables")}, &schema), 0);
        QCOMPARE(schema.simplified(), QByteArray("local_records meeting_history"));

        DbSource::instance()->addMeetingHistory(QStringLiteral("123"), QStringLiteral("t"));
        QCOMPARE(DbSource::instance()->meetingHistory().size(), 1);
        QCOMPARE(AppLog::count(QStringLiteral("unreadable database kept as")), 1);
    }
};

QTEST_GUILESS_MAIN(TestDbRecovery)
#include "tst_dbrecovery.moc"
