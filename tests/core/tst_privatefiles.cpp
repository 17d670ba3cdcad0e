// The program's own files hold the stored login, meeting history and logs: under the usual umask they
// are still created user-only (files 0600, folders 0700), and a file an earlier version left open to
// others is tightened when it is next written. Modes are read with stat(2), not through Qt.
#include "AppDataLocation.h"
#include "ConfigFile.h"
#include "QsLog/Logger.h"
#include "QsLog/LoggerWorker.h"
#include "TestEnv.h"
#include "Tools/report/NetLogFile.h"
#include "Tools/util/DbSource.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

namespace {
// Permission bits of `path` as octal text ("600"), or "missing".
QString mode(const QString& path)
{
    struct stat st{};
    if (stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    return QString::number(st.st_mode & 07777, 8);
}

void writeOpenFile(const QString& path, const QByteArray& content)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                            | QFileDevice::ReadOther));
    QCOMPARE(mode(path), QStringLiteral("644"));
}
}

class TstPrivateFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TestEnv::prepare();
        umask(022); // the usual one: without care every file would be 0644 and every folder 0755
    }

    void settingsFile()
    {
        const QString folder = appDataLocation() + QStringLiteral("/settings-new");
        const QString path = folder + QStringLiteral("/Tessaly.ini");
        ConfigFile::instance()->load(path);
        ConfigFile::instance()->setValue(QStringLiteral("General/login_info"), QStringLiteral("stored"));
        QCOMPARE(mode(path), QStringLiteral("600"));
        QCOMPARE(mode(folder), QStringLiteral("700"));
        QCOMPARE(mode(appDataLocation()), QStringLiteral("700"));
    }

    // A settings file an earlier version wrote as 0644 is 0600 after the next save, content kept.
    void openSettingsFileTightened()
    {
        const QString path = TestEnv::root() + QStringLiteral("/old/Tessaly.ini");
        writeOpenFile(path, "[General]\nlogin_name=bob\n");
        ConfigFile::instance()->load(path);
        ConfigFile::instance()->setValue(QStringLiteral("General/systemtray"), QStringLiteral("false"));
        QCOMPARE(mode(path), QStringLiteral("600"));
        ConfigFile::instance()->load(path);
        QCOMPARE(ConfigFile::instance()->value(QStringLiteral("General/login_name")), QStringLiteral("bob"));
    }

    void meetingDatabase()
    {
        const QString folder = appDataLocation() + QStringLiteral("/db");
        const QString path = folder + QStringLiteral("/meeting.db");
        QVERIFY(DbSource::instance()->init(path));
        DbSource::instance()->addMeetingHistory(QStringLiteral("123456"), QStringLiteral("weekly"));
        QCOMPARE(mode(path), QStringLiteral("600"));
        QCOMPARE(mode(folder), QStringLiteral("700"));
        QByteArray out;
        QCOMPARE(TestEnv::runProgram(QStringLiteral("sqlite3"), {path, QStringLiteral("SELECT meeting_topic FROM meeting_history")}, &out), 0);
        QCOMPARE(out.trimmed(), QByteArray("weekly"));
    }

    // A new log folder and file, and today's file of an earlier version tightened when opened again.
    void logFiles()
    {
        const QString fresh = appDataLocation() + QStringLiteral("/logs-new/tslog");
        Logger::instance()->openChannel(7, fresh, QStringLiteral("APP"));
        const QString legacy = appDataLocation() + QStringLiteral("/logs-old");
        const QString today = legacy + QStringLiteral("/SDK_") + LoggerWorker::dayText(QDate::currentDate()) + QStringLiteral(".log");
        writeOpenFile(today, "earlier\n");
        Logger::instance()->openChannel(8, legacy, QStringLiteral("SDK"));

        const QFileInfoList files = QDir(fresh).entryInfoList({QStringLiteral("*.log")}, QDir::Files);
        QCOMPARE(files.size(), 1);
        QCOMPARE(mode(files.first().filePath()), QStringLiteral("600"));
        QCOMPARE(mode(fresh), QStringLiteral("700"));
        QCOMPARE(mode(QFileInfo(fresh).path()), QStringLiteral("700"));
        QCOMPARE(mode(today), QStringLiteral("600"));
    }

    void networkEventLog()
    {
        const QString folder = appDataLocation() + QStringLiteral("/reportlogs-new");
        NetLogFile log(folder);
        QVERIFY(log.append("{\"account\":\"a\"},"));
        QCOMPARE(mode(folder), QStringLiteral("700"));
        QCOMPARE(mode(log.logPath()), QStringLiteral("600"));
        QByteArray content;
        QVERIFY(log.prepareUpload(&content));
        QCOMPARE(mode(log.copyPath()), QStringLiteral("600"));
    }
};

QTEST_GUILESS_MAIN(TstPrivateFiles)
#include "tst_privatefiles.moc"
