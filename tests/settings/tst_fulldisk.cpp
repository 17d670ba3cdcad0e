// The settings file, the stored login, a log file and the launch address written when the disk is full: the write happens in
// a child process under a file-size limit (RLIMIT_FSIZE, with SIGXFSZ ignored, so that writes past the
// limit fail with EFBIG as they fail with ENOSPC on a full disk). What was on disk before stays whole and
// readable by the next start, the user is told (the problem reaches StorageProblems, which the program
// shows), and a log file takes later lines once there is room again.
#include "ConfigFile.h"
#include "DataCenter.h"
#include "LogFileReader.h"
#include "QsLog/Logger.h"
#include "StorageProblems.h"
#include "StoredLogin.h"
#include "TestEnv.h"
#include "platform/os/LaunchUrlStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace {

enum Case { SettingsFile, LoginRecord, LogFile, LaunchAddress };

const char* const kChildArgument = "--full-disk";
const QDateTime kLogTime(QDate(2024, 3, 5), QTime(12, 0));
constexpr int kChildLines = 40;

QString padding(int n) { return QString(n, QLatin1Char('x')); }

QByteArray loginJson(const QString& name)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("nickName"), name}, {QStringLiteral("accessToken"), padding(400)}})
        .toJson(QJsonDocument::Compact);
}

QString launchUrl(const QString& name) { return QStringLiteral("https://example.com/uninstall/") + name + QLatin1Char('/') + padding(600); }

QString logFolder(const QString& root) { return root + QStringLiteral("/fulldisk-logs"); }
QString logFile(const QString& root) { return logFolder(root) + QStringLiteral("/APP_20240305.log"); }

// A logger of its own on the day of kLogTime, ended with the application.
Logger* dayLogger()
{
    static Logger* const logger = new Logger([] { return kLogTime; }, qApp);
    return logger;
}

void openLog(int channel, const QString& root) { dayLogger()->openChannel(channel, logFolder(root), QStringLiteral("APP")); }

void logLines(int channel, const QString& stem, int count)
{
    for (int i = 0; i < count; ++i)
        dayLogger()->log(LogEntry{channel, QStringLiteral("[INFO]"), stem + QString::number(i) + QLatin1Char(' ') + padding(160)});
    dayLogger()->flush();
}

// The child: prepares as the program does, then sets the limit and makes the change that must fail.
// Prints each problem reported to the user as "<kind> <path>".
int child(char** argv)
{
    int count = 1;
    QApplication app(count, argv);
    TestEnv::writeInstallation(); // the log cipher's test values
    const Case which = Case(QByteArray(argv[2]).toInt());
    const rlim_t limit = rlim_t(QByteArray(argv[3]).toLongLong());
    const QString root = QString::fromLocal8Bit(argv[4]);
    const QString settings = root + QStringLiteral("/Tessaly.ini");
    if (which == LogFile)
        openLog(0, root);
    else
        ConfigFile::instance()->load(settings);

    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit fileSize{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
        return 3;

    if (which == SettingsFile)
        ConfigFile::instance()->setValue(QStringLiteral("General/login_name"), QStringLiteral("carol ") + padding(200));
    else if (which == LoginRecord)
        DataCenter::instance()->saveLoginInfoToFile(loginJson(QStringLiteral("carol")));
    else if (which == LaunchAddress)
        LaunchUrlStore::writeLaunchUrl(launchUrl(QStringLiteral("carol")));
    else
        logLines(0, QStringLiteral("during "), kChildLines);

    for (const StorageProblems::Problem& problem : StorageProblems::instance()->problems())
        std::printf("%d %s\n", int(problem.kind), qPrintable(problem.path));
    std::fflush(stdout);
    return 0;
}

} // namespace

class TestFullDisk : public QObject
{
    Q_OBJECT

    QString m_root;

    // The kept content as the next start reads it.
    QStringList readBack(Case which)
    {
        if (which == SettingsFile) {
            ConfigFile::instance()->load(m_root + QStringLiteral("/Tessaly.ini"));
            return {ConfigFile::instance()->value(QStringLiteral("General/login_name"))};
        }
        if (which == LaunchAddress) {
            const QSettings settings(m_root + QStringLiteral("/Norvane/Tessaly.conf"), QSettings::IniFormat);
            return {settings.value(QStringLiteral("Settings/LaunchURL")).toString()};
        }
        if (which == LoginRecord) {
            QByteArray out;
            TestEnv::runProgram(QCoreApplication::applicationFilePath(),
                                {QString::fromLatin1(StoredLogin::kArgument), m_root + QStringLiteral("/Tessaly.ini")}, &out);
            return {QJsonDocument::fromJson(out).object().value(QStringLiteral("nickName")).toString()};
        }
        int code = -1;
        QByteArray errors;
        QStringList texts = LogFileReader::texts(LogFileReader::read({logFile(m_root)}, &code, &errors));
        if (code != 0)
            texts.append(QStringLiteral("reader status %1: %2").arg(code).arg(QString::fromUtf8(errors)));
        return texts;
    }

    static QString lineText(const QString& stem, int i)
    {
        return QStringLiteral("[INFO] ") + stem + QString::number(i) + QLatin1Char(' ') + padding(160);
    }

private slots:
    void initTestCase() { TestEnv::prepare(); }

    void init()
    {
        m_root = TestEnv::root() + QLatin1Char('/') + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        QVERIFY(QDir().mkpath(m_root));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_root)); // the launch address's settings, here and in the child
    }

    void previousContentKept_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("kind");
        QTest::newRow("settings file") << int(SettingsFile) << QStringLiteral("Tessaly.ini") << int(StorageProblems::SettingsNotSaved);
        QTest::newRow("login record") << int(LoginRecord) << QStringLiteral("Tessaly.ini") << int(StorageProblems::SettingsNotSaved);
        QTest::newRow("log file") << int(LogFile) << QStringLiteral("fulldisk-logs/APP_20240305.log") << int(StorageProblems::LogsNotWritten);
        // Nothing to tell: without it the program asks for the address again.
        QTest::newRow("launch address") << int(LaunchAddress) << QStringLiteral("Norvane/Tessaly.conf") << -1;
    }

    void previousContentKept()
    {
        QFETCH(int, which);
        QFETCH(QString, file);
        QFETCH(int, kind);
        const Case c = Case(which);
        const QString path = m_root + QLatin1Char('/') + file;

        // What the earlier runs wrote.
        QStringList before;
        if (c == LogFile) {
            openLog(5, m_root);
            logLines(5, QStringLiteral("before "), 5);
            for (int i = 0; i < 5; ++i)
                before << lineText(QStringLiteral("before "), i);
        } else if (c == LaunchAddress) {
            QVERIFY(LaunchUrlStore::writeLaunchUrl(launchUrl(QStringLiteral("bob"))));
            before << launchUrl(QStringLiteral("bob"));
        } else {
            ConfigFile::instance()->load(m_root + QStringLiteral("/Tessaly.ini"));
            ConfigFile::instance()->setValue(QStringLiteral("General/login_name"), QStringLiteral("bob"));
            DataCenter::instance()->saveLoginInfoToFile(loginJson(QStringLiteral("bob")));
            before << QStringLiteral("bob");
        }
        QCOMPARE(readBack(c), before);
        QFile previous(path);
        QVERIFY(previous.open(QIODevice::ReadOnly));
        const QByteArray bytes = previous.readAll();
        previous.close();

        // The limit lets the child write a few records past the log's end, and less than a settings file.
        const qint64 limit = c == LogFile ? bytes.size() + 1500 : 512;
        QVERIFY(bytes.size() > limit || c == LogFile);
        QByteArray told;
        QByteArray errors;
        const int code = TestEnv::runProgram(QCoreApplication::applicationFilePath(),
                                             {QString::fromLatin1(kChildArgument), QString::number(which), QString::number(limit), m_root},
                                             &told, &errors);
        QVERIFY2(code == 0, errors.constData());
        const QString toldText = QString::fromUtf8(told).trimmed();
        const QString expectedTold = kind < 0 ? QString() : QStringLiteral("%1 %2").arg(kind).arg(path);

        if (c != LogFile) {
            QFile after(path);
            QVERIFY(after.open(QIODevice::ReadOnly));
            QCOMPARE(after.readAll(), bytes);
            QCOMPARE(readBack(c), before);
            QCOMPARE(toldText, expectedTold);
            return;
        }
        // The log ends on a whole record: the lines the child got in whole, then nothing of the rest.
        QStringList kept = readBack(c);
        QCOMPARE(kept.mid(0, before.size()), before);
        const QStringList during = kept.mid(before.size());
        QVERIFY(during.size() < kChildLines);
        for (int i = 0; i < during.size(); ++i)
            QCOMPARE(during.at(i), lineText(QStringLiteral("during "), i));
        // Once there is room again, later lines are read as well.
        logLines(5, QStringLiteral("after "), 3);
        kept = readBack(c);
        QCOMPARE(kept.size(), before.size() + during.size() + 3);
        QCOMPARE(kept.last(), lineText(QStringLiteral("after "), 2));
        QCOMPARE(toldText, expectedTold);
    }
};

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], kChildArgument) == 0)
        return child(argv);
    if (argc == 3 && std::strcmp(argv[1], StoredLogin::kArgument) == 0)
        return StoredLogin::print(argc, argv);
    QApplication app(argc, argv);
    TestFullDisk tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_fulldisk.moc"
