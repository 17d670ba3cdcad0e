// Crash dump upload against the local HTTPS service: each dump arrives whole with its MD5 (checked with
// md5sum), accepted dumps are removed, refused or failed ones stay for the next run, and runs are
// serialised.
#include "Services/CrashFile.h"
#include "AppLog.h"
#include "DiagEnv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

namespace {
const QString kUpload = QStringLiteral("/middle/client/log/collectCrashFile");

// The folder name already ends with a slash, as noFolder() checks, so the file name can be
// appended directly.
QString dumpPath(const QString& name) { return CrashFile::reportsFolder() + name; }

// A dump of `size` random bytes, last modified `ageSeconds` ago.
QByteArray makeDump(const QString& name, int size, int ageSeconds = 60)
{
    // The buffer starts uninitialised and the loop fills every byte. The caller gets the content
    // back to compare with what arrived; an empty result also means the file could not be opened.
    QByteArray content(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        content[i] = char(QRandomGenerator::global()->bounded(256));
    QFile file(dumpPath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QByteArray();
    file.write(content);
    // The flush has to come before the time is set. Bytes still in the buffer would be written at
    // close and move the modification time to now, making an old dump look fresh.
    file.flush();
    file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
    return content;
}

// Gets the digest from a separate program, so an error in the client's own MD5 code cannot confirm
// itself. The first 32 characters of the output are the hex digest; the file name follows them.
QString md5sum(const QString& path)
{
    QByteArray out;
    TestEnv::runProgram(QStringLiteral("md5sum"), {path}, &out);
    return QString::fromLatin1(out.left(32));
}

// One run on a thread of its own, as the session start does it.
void runOnce()
{
    // The uploader is created inside the thread function, so the object belongs to the thread that
    // uses it and is gone before the thread ends.
    QThread* thread = QThread::create([] {
        CrashFile uploader;
        uploader.uploadCrashFiles();
    });
    thread->start();
    // Waits with the event loop running instead of blocking this thread. On a timeout the macro
    // returns before the delete, which matters because destroying a QThread that is still running
    // aborts the process.
    QVERIFY(QTest::qWaitFor([thread] { return thread->isFinished(); }, 30000));
    delete thread;
}

// Sorted by name so that tests can compare whole lists; hidden files count too, so nothing left
// behind goes unnoticed.
QStringList folderNames() { return QDir(CrashFile::reportsFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
}

class TstCrashFile : public QObject
{
    Q_OBJECT
private:
    DiagEnv m_env;

    static void emptyFolder()
    {
        QDir dir(CrashFile::reportsFolder());
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
            // Write permission is given back first, because on some platforms a read-only file,
            // such as the one freshAndReadOnlyWait() makes, cannot be deleted.
            QFile::setPermissions(dir.filePath(name), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            dir.remove(name);
        }
    }

private slots:
    void initTestCase()
    {
        AppLog::open();
        QString error;
        QVERIFY2(m_env.start(&error), qPrintable(error));
        m_env.login(QStringLiteral("loc-crash"));
    }

    // Runs before every test function and every data row, so request counts start at zero and no
    // scripted answer carries over. The login is renewed because noLocationHeader() empties the
    // location. A rule set with setRule() is not undone here; the test that sets it does that.
    void init()
    {
        m_env.service.clearRequests();
        m_env.service.clearScripts();
        m_env.login(QStringLiteral("loc-crash"));
    }

    // The database folder of the crash hook: app-data folder + "/crashes", dumps in "reports".
    void noFolder()
    {
        // This test has to stay first: it needs the reports folder to be absent, and the run below
        // creates it. The later tests rely on that, since makeDump() opens files but does not
        // create directories.
        QCOMPARE(CrashFile::reportsFolder(), appDataLocation() + QStringLiteral("/crashes/reports/"));
        QDir().mkpath(appDataLocation() + QStringLiteral("/crashes"));
        QVERIFY(!QFileInfo::exists(CrashFile::reportsFolder()));
        runOnce();
        QVERIFY(QFileInfo(CrashFile::reportsFolder()).isDir());
        runOnce(); // an empty folder: nothing to do
        QCOMPARE(m_env.service.requestCount(kUpload), 0);
    }

    void uploadsEveryDump()
    {
        const QByteArray big = makeDump(QStringLiteral("4f1c2a9e-big.dmp"), 20 * 1024);
        const QByteArray small = makeDump(QStringLiteral("9b3d7e21-small.dmp"), 10 * 1024);
        makeDump(QStringLiteral("empty.dmp"), 0);
        makeDump(QStringLiteral("accepted-before.dmp.bak"), 300);
        // The digests are taken before the run, because accepted dumps are gone afterwards.
        const QMap<QString, QString> sums{{QStringLiteral("4f1c2a9e-big.dmp"), md5sum(dumpPath(QStringLiteral("4f1c2a9e-big.dmp")))},
                                          {QStringLiteral("9b3d7e21-small.dmp"), md5sum(dumpPath(QStringLiteral("9b3d7e21-small.dmp")))}};
        runOnce();

        const QList<RecordedRequest> received = m_env.service.requests(kUpload);
        QCOMPARE(received.size(), 2);
        // The order of arrival is left open: each request is matched to its dump by the file name
        // it carries.
        for (const RecordedRequest& r : received) {
            const RecordedRequest::Part* file = r.part(QStringLiteral("crashFile"));
            QVERIFY(file);
            QVERIFY(sums.contains(file->fileName));
            QCOMPARE(r.field(QStringLiteral("md5")), sums.value(file->fileName));
            QCOMPARE(file->content, file->fileName.contains(QLatin1String("big")) ? big : small);
            const QDateTime created = QDateTime::fromString(r.field(QStringLiteral("creationTime")), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            // makeDump() dates the file 60 seconds back, so its modification time would fail this
            // strict limit; the field has to carry a time close to now.
            QVERIFY(qAbs(created.secsTo(QDateTime::currentDateTime())) < 60);
            QCOMPARE(r.parts.size(), 3);
            QCOMPARE(r.bearerToken(), m_env.user.accessToken);
            QCOMPARE(r.header("X-Location"), QByteArray("loc-crash"));
            QCOMPARE(r.header("from"), QByteArray("PC_WIN"));
        }
        // Accepted dumps are marked and then removed; empty and marked files were never sent.
        QCOMPARE(folderNames(), QStringList());
    }

    void fileMd5()
    {
        // This makes 30737 bytes, which is not a multiple of 10240, so a digest computed in blocks
        // of that size must also take in the last 17 bytes.
        makeDump(QStringLiteral("digest.dmp"), 10240 * 3 + 17);
        QCOMPARE(CrashFile::fileMd5(dumpPath(QStringLiteral("digest.dmp"))), md5sum(dumpPath(QStringLiteral("digest.dmp"))));
        // A file that cannot be read gives an empty digest, not the MD5 of empty content.
        QCOMPARE(CrashFile::fileMd5(dumpPath(QStringLiteral("missing.dmp"))), QString());
        emptyFolder();
    }

    // A refused or failed upload keeps the dump, is tried once per run, and goes with the next run.
    void refusedIsKept_data()
    {
        QTest::addColumn<int>("how"); // 0: HTTP 500, 1: dropped connection, 2: 401
        QTest::newRow("500") << 0;
        QTest::newRow("dropped") << 1;
        QTest::newRow("401") << 2;
    }

    void refusedIsKept()
    {
        QFETCH(int, how);
        const QByteArray content = makeDump(QStringLiteral("kept.dmp"), 5000);
        // A script entry answers a single request. The second run below therefore meets the
        // service's normal handling and succeeds without any clean-up in between.
        if (how == 0)
            m_env.service.script(kUpload, ScriptedAnswer::error(500, 5001, QStringLiteral("服务繁忙")));
        else if (how == 1)
            m_env.service.script(kUpload, ScriptedAnswer::dropConnection());
        else
            m_env.service.script(kUpload, ScriptedAnswer::error(401, 401, QStringLiteral("expired")));
        runOnce();
        // Exactly one request: a failed dump is not tried again within the same run.
        QCOMPARE(m_env.service.requestCount(kUpload), 1);
        QCOMPARE(folderNames(), QStringList{QStringLiteral("kept.dmp")});
        if (how == 0)
            QCOMPARE(AppLog::count(QStringLiteral("errocode: 500.msg: 服务繁忙")), 1);
        // Matters most for the 401 row: a refused background upload must not log the user out.
        QCOMPARE(DataCenter::instance()->loginStatus(), 1);

        runOnce();
        // The count goes on from the first run, because init() does not run between the two. The
        // content check that follows shows that the failed attempt left the dump unchanged.
        QCOMPARE(m_env.service.requestCount(kUpload), 2);
        QCOMPARE(m_env.service.requests(kUpload).last().part(QStringLiteral("crashFile"))->content, content);
        QCOMPARE(folderNames(), QStringList());
    }

    // A damaged transfer (the MD5 does not match) is refused by the service: the dump stays.
    void damagedTransferIsKept()
    {
        makeDump(QStringLiteral("damaged.dmp"), 4000);
        // The transfer itself is whole; the rule answers each upload with the service's checksum
        // refusal. Returning nullopt leaves other paths to their normal handling.
        m_env.service.setRule([](const RecordedRequest& r) -> std::optional<ScriptedAnswer> {
            if (r.path == kUpload)
                return ScriptedAnswer::error(400, 400, QStringLiteral("文件校验失败"));
            return std::nullopt;
        });
        runOnce();
        // Taken back before the checks, since a failing check returns at once and would leave the
        // rule active for the tests that follow.
        m_env.service.setRule({});
        QCOMPARE(folderNames(), QStringList{QStringLiteral("damaged.dmp")});
        emptyFolder();
    }

    // HTTP 200 is acceptance, whatever the body says.
    void acceptedWithErrorBody()
    {
        makeDump(QStringLiteral("odd.dmp"), 700);
        m_env.service.script(kUpload, ScriptedAnswer::json(QJsonObject{{"code", "E500"}, {"msg", "internal"}}, 200));
        runOnce();
        QCOMPARE(folderNames(), QStringList());
    }

    // A dump written a moment ago may not be complete: it waits; a read-only file is left alone.
    void freshAndReadOnlyWait()
    {
        // An age of 0 makes this dump too recent to send, while locked.dmp gets the default 60
        // seconds, so only its permissions can hold it back.
        makeDump(QStringLiteral("fresh.dmp"), 900, 0);
        makeDump(QStringLiteral("locked.dmp"), 900);
        QFile::setPermissions(dumpPath(QStringLiteral("locked.dmp")), QFileDevice::ReadOwner);
        // Asked of the file system, not of the user name: permission bits do not bind root, for
        // whom the file stays writable. The file is then removed, and only fresh.dmp is expected
        // to remain.
        const bool rootUser = QFileInfo(dumpPath(QStringLiteral("locked.dmp"))).isWritable();
        if (rootUser)
            QFile::remove(dumpPath(QStringLiteral("locked.dmp"))); // root may write any file: nothing to see
        runOnce();
        QCOMPARE(m_env.service.requestCount(kUpload), 0);
        const QStringList left = rootUser ? QStringList{QStringLiteral("fresh.dmp")}
                                          : QStringList{QStringLiteral("fresh.dmp"), QStringLiteral("locked.dmp")};
        QCOMPARE(folderNames(), left);
        // Both files were kept on purpose; left here, fresh.dmp would grow old enough to be sent
        // by a later test and upset its request count.
        emptyFolder();
    }

    void noLocationHeader()
    {
        m_env.login(QString());
        makeDump(QStringLiteral("noloc.dmp"), 100);
        runOnce();
        QCOMPARE(m_env.service.requestCount(kUpload), 1);
        QVERIFY(!m_env.service.requests(kUpload).first().hasHeader("X-Location"));
    }

    // Two session starts close together: the second run ends at once, each dump is sent once.
    void oneRunAtATime()
    {
        makeDump(QStringLiteral("one.dmp"), 1000);
        makeDump(QStringLiteral("two.dmp"), 2000);
        // The delay keeps the first run busy long enough for the second to overlap it. It has to
        // be persistent because both dumps need an answer, and a plain script would cover only
        // one.
        m_env.service.scriptPersistent(kUpload, ScriptedAnswer::ok().delayed(800));
        QThread* first = QThread::create([] {
            CrashFile uploader;
            uploader.uploadCrashFiles();
        });
        first->start();
        // Once a request has arrived, the first run is certainly under way, so the second cannot
        // overtake it and become the one that uploads.
        QVERIFY(m_env.service.waitForRequest(kUpload, TestWaits::kEventMs));
        runOnce();
        QVERIFY(QTest::qWaitFor([first] { return first->isFinished(); }, 30000));
        delete first;
        // Two dumps give two requests; an overlapping second run that also read the folder would
        // push the count higher.
        QCOMPARE(m_env.service.requestCount(kUpload), 2);
        QCOMPARE(folderNames(), QStringList());
        QCOMPARE(AppLog::count(QStringLiteral("crash upload already running")), 1);
    }

    void copyCrashReports()
    {
        const QString source = TestEnv::root() + QStringLiteral("/diagnostic-reports/");
        QDir().mkpath(source);
        // The four names cover both conditions: the right prefix with .crash, the right prefix
        // with an extension in capitals, a wrong prefix, and a wrong extension. Only the first two
        // may be taken.
        for (const QString& name : {QStringLiteral("Tessaly_2024-01-04-101010.crash"), QStringLiteral("Tessaly-x.IPS"),
                                    QStringLiteral("Other_2024.crash"), QStringLiteral("Tessaly.log")}) {
            QFile f(source + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("report");
        }
        // Source list and target are passed in, so the test works on a folder of its own and not
        // on the system's crash reports.
        CrashFile::copyCrashReports(QDir(source).entryInfoList(QDir::Files), CrashFile::reportsFolder());
        // The extension is replaced, not added to: x.IPS arrives as x.dmp, a name the upload run
        // will pick up. The hyphen sorts before the underscore, hence this order.
        QCOMPARE(folderNames(), (QStringList{QStringLiteral("Tessaly-x.dmp"), QStringLiteral("Tessaly_2024-01-04-101010.dmp")}));
        // The two taken reports are gone from the source, so the next call cannot collect them
        // again; the others stay untouched.
        QCOMPARE(QDir(source).entryList(QDir::Files), (QStringList{QStringLiteral("Other_2024.crash"), QStringLiteral("Tessaly.log")}));
        emptyFolder();
    }

    void cleanupTestCase() { m_env.service.stop(); }
};

// The environment is prepared before QApplication is built and before a test asks for the reports
// folder, which lies under the application's data location.
int main(int argc, char** argv)
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    TstCrashFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashfile.moc"
