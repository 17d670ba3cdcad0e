/*
 * Fills the log folder and the engine's folder with files, folders and a link of chosen names,
 * opens a channel and checks what is left. All of that setup is in initTestCase, and its
 * openChannel call is the one step that prunes them; the data-driven slots only look at the
 * result. The last slots go on with the same logger, whose channel 0 is still open, so they depend
 * on the setup too.
 */
#include "LogFileReader.h"
#include "QsLog/LogCipher.h"
#include "QsLog/Logger.h"
#include "TestEnv.h"

#include "AppDataLocation.h"

#include <QTest>

// Opening a channel on 10 March 2024 keeps that day's log files and the six days before, keeps the meeting
// engine's day folders one day longer, and never deletes a name that carries no valid date.
class TestLogPruning : public QObject
{
    Q_OBJECT

    QString m_logs;
    QString m_sdk;
    QString m_outside;
    // The process's logger, made first, on 10 March 2024.
    Logger m_logger{[] { return QDateTime(QDate(2024, 3, 10), QTime(0, 30)); }};

    // A failing QVERIFY leaves only this function and marks the running test as failed; the caller
    // goes on.
    static void touch(const QString& path)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }

private slots:
    void initTestCase()
    {
        TestEnv::prepare();
        QCOMPARE(Logger::instance(), &m_logger);
        m_logs = appDataLocation() + QStringLiteral("/tslog");
        // The logger is not told of this folder; it prunes it when channel 0 is opened on m_logs.
        m_sdk = appDataLocation() + QStringLiteral("/sdklogs");
        m_outside = TestEnv::root() + QStringLiteral("/outside");
        QVERIFY(QDir().mkpath(m_logs));
        QVERIFY(QDir().mkpath(m_outside));
        touch(m_outside + QStringLiteral("/keep.txt"));

        // Today's file from an earlier start of the program.
        QFile today(m_logs + QStringLiteral("/APP_20240310.log"));
        QVERIFY(today.open(QIODevice::WriteOnly));
        const QByteArray sealed = aesGcmEncrypt("[INFO][earlier] first start");
        // A record built by hand: start byte, length with the high byte first, sealed text, end
        // byte. The 27-byte text seals to 27 + 16 = 43, so the length bytes are 0x00 and 0x2B.
        today.write(QByteArray(1, char(0xF0)) + char(sealed.size() >> 8) + char(sealed.size() & 0xFF) + sealed + char(0xFE));
        today.close();

        for (const char* name : {"APP_20240304.log", "APP_20240303.log", "APP_20200101.log",
                                 "APP_20240311.log", "APP_2024031.log", "APP_20241345.log", "APP_20240300.log",
                                 "APP_202403031.log", "APP_20240303.log.bak", "qvm_sdk_20200101.log", "XAPP_20200101.log"})
            touch(m_logs + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(QDir().mkpath(m_logs + QStringLiteral("/APP_20190101.log")));  // a folder, not a file

        for (const char* name : {"20240310", "20240303", "20240302", "20200101", "2024030", "20241345", "notadate",
                                 "2024-03-01", "202403011"}) {
            // The inner folder and its file make sure that an old day folder has to be removed
            // with its contents.
            QVERIFY(QDir().mkpath(m_sdk + QLatin1Char('/') + QLatin1String(name) + QStringLiteral("/inner")));
            touch(m_sdk + QLatin1Char('/') + QLatin1String(name) + QStringLiteral("/inner/engine.log"));
        }
        touch(m_sdk + QStringLiteral("/20200103"));  // a file, not a folder
        QVERIFY(QFile::link(m_outside, m_sdk + QStringLiteral("/20200102")));

        // Has to come after the names are in place, because opening is what prunes.
        Logger::instance()->openChannel(0, m_logs, QStringLiteral("APP"));
    }

    void logFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("kept");
        QTest::newRow("today") << "APP_20240310.log" << true;
        QTest::newRow("six days back") << "APP_20240304.log" << true;
        // 10 - 6 = 4 March is the oldest day kept, so 3 March goes.
        QTest::newRow("seven days back") << "APP_20240303.log" << false;
        QTest::newRow("years back") << "APP_20200101.log" << false;
        QTest::newRow("tomorrow") << "APP_20240311.log" << true;
        QTest::newRow("seven digits") << "APP_2024031.log" << true;
        QTest::newRow("no such month") << "APP_20241345.log" << true;
        QTest::newRow("day zero") << "APP_20240300.log" << true;
        // The first eight digits alone would be 3 March, a day that is due; the name has to fit as
        // a whole.
        QTest::newRow("nine digits") << "APP_202403031.log" << true;
        QTest::newRow("other suffix") << "APP_20240303.log.bak" << true;
        // Old enough, but channel 0 prunes only names with its own stem, APP.
        QTest::newRow("other channel") << "qvm_sdk_20200101.log" << true;
        QTest::newRow("other stem") << "XAPP_20200101.log" << true;
        QTest::newRow("folder named like a file") << "APP_20190101.log" << true;
    }

    void logFiles()
    {
        QFETCH(QString, name);
        QFETCH(bool, kept);
        QCOMPARE(QFileInfo::exists(m_logs + QLatin1Char('/') + name), kept);
    }

    void dayFolders_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("kept");
        QTest::newRow("today") << "20240310" << true;
        // One day more than the log files get: 3 March stays here, while APP_20240303.log goes.
        QTest::newRow("seven days back") << "20240303" << true;
        QTest::newRow("eight days back") << "20240302" << false;
        QTest::newRow("years back") << "20200101" << false;
        QTest::newRow("seven digits") << "2024030" << true;
        QTest::newRow("no such month") << "20241345" << true;
        QTest::newRow("not a date") << "notadate" << true;
        QTest::newRow("other date form") << "2024-03-01" << true;
        QTest::newRow("nine digits") << "202403011" << true;
        QTest::newRow("a file") << "20200103" << true;
    }

    void dayFolders()
    {
        QFETCH(QString, name);
        QFETCH(bool, kept);
        QCOMPARE(QFileInfo::exists(m_sdk + QLatin1Char('/') + name), kept);
    }

    // A link in the engine's folder is not followed: what it points to stays whole.
    void linkedDayFolderIsNotEmptied()
    {
        // Only the target is checked; whether the link itself is still there is left open.
        QVERIFY(QFileInfo::exists(m_outside + QStringLiteral("/keep.txt")));
    }

    // A second start on the same day appends to that day's file.
    void sameDayAppends()
    {
        Logger::instance()->log(LogEntry{0, QStringLiteral("[INFO][p]"), QStringLiteral("second start"), false});
        Logger::instance()->flush();
        int code = -1;
        const QList<LogRecord> records = LogFileReader::read({m_logs + QStringLiteral("/APP_20240310.log")}, &code);
        QCOMPARE(code, 0);
        // Both texts in this order show that the file was neither cut short nor replaced on
        // opening, and that the hand-built record reads like one of the logger's.
        QCOMPARE(LogFileReader::texts(records),
                 (QStringList{QStringLiteral("[INFO][earlier] first start"), QStringLiteral("[INFO][p] second start")}));
    }

    void missingFolderIsCreated()
    {
        const QString dir = TestEnv::root() + QStringLiteral("/deep/a/b/qvmSDKLog");
        Logger::instance()->openChannel(1, dir, QStringLiteral("qvm_sdk"));
        QVERIFY(QFileInfo::exists(dir + QStringLiteral("/qvm_sdk_20240310.log")));
    }

    void openIdKeepsItsFolder()
    {
        const QString other = TestEnv::root() + QStringLiteral("/other");
        // The test fails if this warning does not come, so the refusal has to be reported.
        QTest::ignoreMessage(QtWarningMsg, "Logger: channel 0 is already open");
        Logger::instance()->openChannel(0, other, QStringLiteral("APP"));
        QVERIFY(!QFileInfo::exists(other));
    }
};

QTEST_GUILESS_MAIN(TestLogPruning)
#include "tst_logpruning.moc"
