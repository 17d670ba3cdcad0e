// From a real crash to the service: the crash hook's test program crashes with the app-data crash
// database, its handler leaves one minidump where the crash upload looks, and the upload delivers it
// whole to the local HTTPS service, which accepts it, after which the dump is gone from the folder.
#include "../diagnostics/DiagEnv.h"
#include "AppDataLocation.h"
#include "Services/CrashFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <csignal>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {
const QString kUpload = QStringLiteral("/middle/client/log/collectCrashFile");

// Runs the crashing program and returns its raw wait status (-1 when it could not be started or hung),
// so that death by a signal can be told from an exit code.
int runCrasher(const QString& database, const QString& action)
{
    QByteArray program(FENDRAL_CRASHER), db = QFile::encodeName(database), act = action.toUtf8();
    char* argv[] = {program.data(), db.data(), act.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = -1;
    QElapsedTimer timer;
    timer.start();
    while (waitpid(pid, &status, WNOHANG) != pid) {
        if (timer.elapsed() > 60000) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return -1;
        }
        QThread::msleep(10);
    }
    return status;
}

QString md5sum(const QString& path)
{
    QByteArray out;
    TestEnv::runProgram(QStringLiteral("md5sum"), {path}, &out);
    return QString::fromLatin1(out.left(32));
}

// One run on a thread of its own, as the session start does it.
void runUpload(int settleSeconds)
{
    QThread* thread = QThread::create([settleSeconds] {
        CrashFile uploader;
        uploader.setSettleSeconds(settleSeconds);
        uploader.uploadCrashFiles();
    });
    thread->start();
    QVERIFY(QTest::qWaitFor([thread] { return thread->isFinished(); }, 60000));
    delete thread;
}

QStringList reportNames()
{
    return QDir(CrashFile::reportsFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}
}

class TstCrashUpload : public QObject
{
    Q_OBJECT
private:
    DiagEnv m_env;
    std::mutex m_logLock;
    QStringList m_serviceLog;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_env.start(&error), qPrintable(error));
        m_env.service.setLogSink([this](const QString& line) {
            std::lock_guard<std::mutex> guard(m_logLock);
            m_serviceLog << line;
        });
        m_env.login(QStringLiteral("loc-crash"));
    }

    void crashDumpReachesService()
    {
        // The crash database that start-up hands to the hook, and the folder the upload reads in it.
        const QString database = appDataLocation() + QStringLiteral("/crashes");
        QCOMPARE(CrashFile::reportsFolder(), database + QStringLiteral("/reports/"));

        const int status = runCrasher(database, QStringLiteral("segv"));
        QVERIFY2(status != -1, "the crashing program did not start or did not end");
        QVERIFY2(WIFSIGNALED(status), "the crashed program must die of its signal");
        QCOMPARE(WTERMSIG(status), SIGSEGV);

        const QStringList dumps = reportNames();
        QCOMPARE(dumps.size(), 1);
        const QString name = dumps.first();
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\.dmp$"))
                     .match(name).hasMatch(),
                 qPrintable(name));
        const QString path = CrashFile::reportsFolder() + name;
        QFile dump(path);
        QVERIFY(dump.open(QIODevice::ReadOnly));
        const QByteArray written = dump.readAll();
        dump.close();
        QVERIFY(written.startsWith("MDMP"));
        const QString sum = md5sum(path);
        QCOMPARE(sum.size(), 32);

        // Just written: a run with a guard longer than the dump's age leaves it alone.
        runUpload(3600);
        QCOMPARE(m_env.service.requestCount(kUpload), 0);
        QCOMPARE(reportNames(), QStringList{name});

        // Once the dump has been left alone longer than the guard, the run sends it.
        const int settle = 1;
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo(path).lastModified().secsTo(QDateTime::currentDateTime()) > settle; }, TestWaits::kEventMs));
        runUpload(settle);

        const QList<RecordedRequest> received = m_env.service.requests(kUpload);
        QCOMPARE(received.size(), 1);
        const RecordedRequest& request = received.first();
        const RecordedRequest::Part* file = request.part(QStringLiteral("crashFile"));
        QVERIFY(file);
        QCOMPARE(file->fileName, name);
        QCOMPARE(file->content.size(), written.size());
        QCOMPARE(file->content, written);
        QCOMPARE(QString::fromLatin1(QCryptographicHash::hash(file->content, QCryptographicHash::Md5).toHex()), sum);
        QCOMPARE(request.field(QStringLiteral("md5")), sum);
        QCOMPARE(request.bearerToken(), m_env.user.accessToken);
        {
            // The service checks the digest against the bytes it received and accepts only a match.
            std::lock_guard<std::mutex> guard(m_logLock);
            const QString accepted = QStringLiteral("#%1 POST %2 -> 200").arg(request.sequence).arg(kUpload);
            QVERIFY2(m_serviceLog.contains(accepted), qPrintable(m_serviceLog.join(QLatin1Char('\n'))));
        }
        // Accepted: renamed with ".bak" and then deleted by the run's next pass.
        QCOMPARE(reportNames(), QStringList());

        // Nothing is left to send.
        runUpload(settle);
        QCOMPARE(m_env.service.requestCount(kUpload), 1);
        QCOMPARE(reportNames(), QStringList());
    }

    void cleanupTestCase()
    {
        m_env.service.setLogSink({});
        m_env.service.stop();
    }
};

int main(int argc, char** argv)
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    TstCrashUpload test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashupload.moc"
