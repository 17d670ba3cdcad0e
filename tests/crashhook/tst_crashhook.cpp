#include "CrashClient.h"
#include "TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct Run
{
    bool finished = false;
    int status = 0;
    QByteArray output;
};

// Runs a program with an argument list and extra environment, keeping the raw wait status so that
// death by a signal can be told apart from an exit code.
Run runProgram(const QString& program, const QStringList& args, const QMap<QByteArray, QByteArray>& env = {},
               int timeoutMs = 60000)
{
    Run run;
    QTemporaryDir outDir;
    const QByteArray outPath = QFile::encodeName(outDir.filePath(QStringLiteral("out")));
    std::vector<QByteArray> argStore{QFile::encodeName(program)};
    for (const auto& a : args)
        argStore.push_back(a.toUtf8());
    std::vector<char*> argv;
    for (auto& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> envStore;
    for (char** e = environ; *e; ++e) {
        const QByteArray entry(*e);
        if (!env.contains(entry.left(entry.indexOf('='))))
            envStore.push_back(entry);
    }
    for (auto it = env.begin(); it != env.end(); ++it)
        envStore.push_back(it.key() + '=' + it.value());
    std::vector<char*> envp;
    for (auto& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return run;
    QElapsedTimer timer;
    timer.start();
    while (!run.finished) {
        const pid_t r = waitpid(pid, &run.status, WNOHANG);
        if (r == pid) {
            run.finished = true;
        } else if (timer.elapsed() > timeoutMs) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            break;
        } else {
            QThread::msleep(10);
        }
    }
    QFile out(QString::fromLocal8Bit(outPath));
    if (out.open(QIODevice::ReadOnly))
        run.output = out.readAll();
    return run;
}

// Pids of the processes whose command line mentions `text`.
QList<int> processesMentioning(const QByteArray& text)
{
    QList<int> pids;
    const auto entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const auto& name : entries) {
        bool ok = false;
        const int pid = name.toInt(&ok);
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(name));
        if (ok && pid != getpid() && cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(text))
            pids << pid;
    }
    return pids;
}

bool waitUntilNoneMention(const QByteArray& text, int timeoutMs = TestWaits::kEventMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!processesMentioning(text).isEmpty()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// A folder with a copy of the crashing program and, optionally, `handler` beside it under the
// handler's name. Copies, because the hook finds its handler through the executable's real path.
QString installProgram(const QTemporaryDir& dir, const QString& handler)
{
    const QString bin = dir.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    const QString program = bin + QStringLiteral("/fendral_crasher");
    if (!QFile::copy(QStringLiteral(FENDRAL_CRASHER), program))
        return {};
    if (!handler.isEmpty() && !QFile::copy(handler, bin + QStringLiteral("/crashpad_handler")))
        return {};
    return program;
}

QStringList readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The GNU build id of an ELF file, as `readelf` reads it.
QString buildIdOf(const QString& file)
{
    QByteArray out;
    TestEnv::runProgram(QStringLiteral("readelf"), {QStringLiteral("-n"), file}, &out);
    const auto m = QRegularExpression(QStringLiteral("Build ID: ([0-9a-f]+)")).match(QString::fromLatin1(out));
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

class TestCrashHook : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::prepare(); }

    // Every way start-up goes on without crash dumps: no client, no handler left running, nothing
    // created in the database folder unless the database could be made.
    void startsWithoutClient_data()
    {
        QTest::addColumn<QString>("handlerMode"); // "" = no handler beside the program
        QTest::addColumn<QString>("database");    // "missing", "empty" or "file"
        QTest::addColumn<bool>("handlerRuns");
        QTest::newRow("no handler, folder not there") << QString() << "missing" << false;
        QTest::newRow("no handler, empty folder") << QString() << "empty" << false;
        QTest::newRow("database folder is a file") << "confirm" << "file" << false;
        QTest::newRow("handler never confirms") << "silent" << "missing" << true;
        QTest::newRow("handler ends at once") << "exit" << "missing" << true;
    }
    void startsWithoutClient()
    {
        QFETCH(QString, handlerMode);
        QFETCH(QString, database);
        QFETCH(bool, handlerRuns);
        QTemporaryDir dir;
        const QString program = installProgram(dir, handlerMode.isEmpty() ? QString() : QStringLiteral(FENDRAL_FAKE_HANDLER));
        QVERIFY(!program.isEmpty());
        const QString db = dir.filePath(QStringLiteral("data/Tessaly/crashes"));
        if (database == QLatin1String("empty"))
            QVERIFY(QDir().mkpath(db));
        if (database == QLatin1String("file")) {
            QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("data/Tessaly"))));
            QFile f(db);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString log = dir.filePath(QStringLiteral("handler.log"));

        const Run run = runProgram(program, {db, QStringLiteral("start")},
                                   {{"FENDRAL_FAKE_LOG", QFile::encodeName(log)}, {"FENDRAL_FAKE_MODE", handlerMode.toLatin1()}});
        QVERIFY2(run.finished, "start-up hung waiting for the handler");
        QVERIFY(WIFEXITED(run.status));
        QCOMPARE(WEXITSTATUS(run.status), 0);
        QCOMPARE(run.output.trimmed(), QByteArray("client=0"));

        QCOMPARE(QFile::exists(log), handlerRuns);
        if (handlerRuns) {
            const int handlerPid = readLines(log).value(0).toInt();
            QVERIFY(handlerPid > 0);
            QVERIFY2(!QFile::exists(QStringLiteral("/proc/%1").arg(handlerPid)), "a handler that never confirmed is left running");
        }
        if (database == QLatin1String("missing") && !handlerRuns)
            QVERIFY(!QFile::exists(db));
        if (database == QLatin1String("empty"))
            QVERIFY(QDir(db).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
        if (database == QLatin1String("file"))
            QVERIFY(QFileInfo(db).isFile());
    }

    // The handler is started with the database, the annotations and the arguments, and the
    // database folder is made (with the reports folder the upload reads).
    void handlerCommandLine_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << "Tessaly/crashes";
        QTest::newRow("spaces and CJK") << QStringLiteral("用户 数据/Tessaly/crashes");
    }
    void handlerCommandLine()
    {
        QFETCH(QString, folder);
        QTemporaryDir dir;
        const QString program = installProgram(dir, QStringLiteral(FENDRAL_FAKE_HANDLER));
        QVERIFY(!program.isEmpty());
        const QString db = dir.filePath(folder);
        const QString log = dir.filePath(QStringLiteral("handler.log"));

        const Run run = runProgram(program, {db, QStringLiteral("start")},
                                   {{"FENDRAL_FAKE_LOG", QFile::encodeName(log)}, {"FENDRAL_FAKE_MODE", "confirm"}});
        QVERIFY(run.finished && WIFEXITED(run.status));
        QCOMPARE(run.output.trimmed(), QByteArray("client=1"));

        const QStringList lines = readLines(log);
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines.mid(1, 5), QStringList({QStringLiteral("--database=") + db, QStringLiteral("--annotation=format=minidump"),
                                               QStringLiteral("--annotation=product="), QStringLiteral("--annotation=version="),
                                               QStringLiteral("--no-rate-limit")}));
        QVERIFY2(QRegularExpression(QStringLiteral("^--initial-client-fd=\\d+$")).match(lines.at(6)).hasMatch(), qPrintable(lines.at(6)));
        QVERIFY(QFileInfo(db + QStringLiteral("/reports")).isDir());
        // The stand-in waits for its client to go away; it must see that.
        QVERIFY(waitUntilNoneMention(QFile::encodeName(QStringLiteral("--database=") + db)));
    }

    // A program that crashes leaves exactly one minidump in the reports folder, which an independent
    // debugger opens with the crashing function on the crashing thread, and still dies of its signal.
    void crashLeavesMinidump_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("signalName");
        QTest::addColumn<QString>("function");
        QTest::newRow("null write") << "segv" << SIGSEGV << "SIGSEGV" << "fendralTestNullWrite";
        QTest::newRow("abort") << "abort" << SIGABRT << "SIGABRT" << "fendralTestAbort";
        QTest::newRow("stack overflow") << "overflow" << SIGSEGV << "SIGSEGV" << "fendralTestRecurse";
        // Threads started after the hook have their own stack for the handler too.
        QTest::newRow("stack overflow on a later thread") << "thread-overflow" << SIGSEGV << "SIGSEGV" << "fendralTestRecurse";
        QTest::newRow("8 threads overflow at once") << "threads-overflow" << SIGSEGV << "SIGSEGV" << "fendralTestRecurse";
    }
    void crashLeavesMinidump()
    {
        QFETCH(QString, action);
        QFETCH(int, signal);
        QFETCH(QString, signalName);
        QFETCH(QString, function);
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("Tessaly/crashes"));
        const QString program = QStringLiteral(FENDRAL_CRASHER);

        const Run run = runProgram(program, {db, action});
        QVERIFY(run.finished);
        QCOMPARE(run.output.trimmed(), QByteArray("client=1"));
        QVERIFY2(WIFSIGNALED(run.status), "the crashed program must still die of its signal");
        QCOMPARE(WTERMSIG(run.status), signal);

        const QFileInfoList dumps = QDir(db + QStringLiteral("/reports")).entryInfoList(QDir::Files | QDir::Hidden);
        QCOMPARE(dumps.size(), 1);
        const QFileInfo dump = dumps.first();
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\.dmp$"))
                     .match(dump.fileName()).hasMatch(),
                 qPrintable(dump.fileName()));
        QVERIFY(dump.isReadable() && dump.isWritable());
        QVERIFY(QDir(db + QStringLiteral("/new")).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QFile f(dump.filePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.read(4), QByteArray("MDMP"));

        QByteArray out;
        TestEnv::runProgram(QStringLiteral("lldb"),
                            {QStringLiteral("--batch"), QStringLiteral("-c"), dump.filePath(), program,
                             QStringLiteral("-o"), QStringLiteral("thread backtrace all -c 40"), QStringLiteral("-o"), QStringLiteral("image list")},
                            &out, nullptr, QByteArray(), 3 * 60000); // the debugger loads slowly on a busy machine
        const QString text = QString::fromUtf8(out);
        // Each thread's backtrace, up to the next thread; the selected (crashing) one is marked with '*'.
        const int firstThread = text.indexOf(QRegularExpression(QStringLiteral("\n[ *] thread #")));
        QVERIFY2(firstThread >= 0, qPrintable(text));
        const int listEnd = text.indexOf(QStringLiteral("\n(lldb) "), firstThread);
        const QStringList threads = text.mid(firstThread + 1, listEnd < 0 ? -1 : listEnd - firstThread - 1)
                                        .split(QRegularExpression(QStringLiteral("\n(?=[ *] thread #)")), Qt::SkipEmptyParts);
        const QStringList crashingThreads = threads.filter(QRegularExpression(QStringLiteral("^\\* thread #")));
        QVERIFY2(crashingThreads.size() == 1, qPrintable(text));
        const QString crashing = crashingThreads.first();
        QVERIFY2(crashing.contains(QStringLiteral("stop reason = signal ") + signalName), qPrintable(text));
        QVERIFY2(crashing.contains(QStringLiteral("fendral_crasher`") + function)
                     || crashing.contains(QStringLiteral("::") + function + QLatin1Char('(')),
                 qPrintable(text));
        // The other threads are in the dump too, with their own stacks.
        QVERIFY2(threads.size() > 1, qPrintable(text));
        const auto idle = std::count_if(threads.begin(), threads.end(),
                                        [](const QString& t) { return t.contains(QLatin1String("fendralTestIdleThread")); });
        QVERIFY2(idle == 2, qPrintable(text));
        // The program's module carries its build id, so the debugger matched the file to the dump.
        const QString buildId = buildIdOf(program);
        QVERIFY(!buildId.isEmpty());
        const auto line = QRegularExpression(QStringLiteral("\\] ([0-9A-F-]+) 0x[0-9a-f]+ ") + QRegularExpression::escape(program))
                              .match(text);
        QVERIFY2(line.hasMatch(), qPrintable(text));
        QCOMPARE(line.captured(1).remove(QLatin1Char('-')).toLower(), buildId);

        QVERIFY2(waitUntilNoneMention(QFile::encodeName(QStringLiteral("--database=") + db)), "the handler outlived its client");
    }

    // A handler that has gone away by the time of the crash: no dump, and the program dies of its
    // signal at once instead of waiting for an answer that cannot come.
    void crashWithoutHandler()
    {
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("Tessaly/crashes"));
        const Run run = runProgram(QStringLiteral(FENDRAL_CRASHER), {db, QStringLiteral("orphan")}, {},
                                   int(CrashClient::kDumpWait.count() / 2));
        QVERIFY2(run.finished, "the crashing program waited for a handler that is gone");
        QCOMPARE(run.output.trimmed(), QByteArray("client=1"));
        QVERIFY(WIFSIGNALED(run.status));
        QCOMPARE(WTERMSIG(run.status), SIGSEGV);
        QVERIFY(QDir(db + QStringLiteral("/reports")).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // A dump cut short stays under "new"; the next start removes it once it is a minute old, and leaves
    // younger ones (another instance's handler may be writing them) and other files alone.
    void unfinishedDumpsRemoved()
    {
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("Tessaly/crashes"));
        const QString pending = db + QStringLiteral("/new/");
        QVERIFY(QDir().mkpath(pending));
        const QDateTime now = QDateTime::currentDateTime();
        const QList<QPair<QString, int>> planted = {{QStringLiteral("0b8c1e7e-cut-short.dmp"), 120},
                                                    {QStringLiteral("4d2f9a10-writing.dmp"), 5},
                                                    {QStringLiteral("notes.txt"), 3600}};
        for (const auto& p : planted) {
            QFile f(pending + p.first);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("MDMP partial");
            QVERIFY(f.flush());
            QVERIFY(f.setFileTime(now.addSecs(-p.second), QFileDevice::FileModificationTime));
        }
        const Run run = runProgram(QStringLiteral(FENDRAL_CRASHER), {db, QStringLiteral("start")});
        QVERIFY(run.finished && WIFEXITED(run.status));
        QCOMPARE(run.output.trimmed(), QByteArray("client=1"));
        QCOMPARE(QDir(pending).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 QStringList({QStringLiteral("4d2f9a10-writing.dmp"), QStringLiteral("notes.txt")}));
        QVERIFY(waitUntilNoneMention(QFile::encodeName(QStringLiteral("--database=") + db)));
    }

    // A handler that dies while the program runs is collected, not left a zombie.
    void killedHandlerReaped()
    {
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("Tessaly/crashes"));
        const Run run = runProgram(QStringLiteral(FENDRAL_CRASHER), {db, QStringLiteral("kill-handler")});
        QVERIFY(run.finished && WIFEXITED(run.status));
        QCOMPARE(WEXITSTATUS(run.status), 0);
        QCOMPARE(run.output, QByteArray("client=1\nreaped=1\n"));
    }

    // The signal stack of a thread is freed when the thread ends: 500 threads later there are not 500
    // more mappings.
    void threadStacksFreed()
    {
        QTemporaryDir dir;
        const Run run = runProgram(QStringLiteral(FENDRAL_CRASHER), {dir.filePath(QStringLiteral("crashes")), QStringLiteral("thread-churn")});
        QVERIFY(run.finished && WIFEXITED(run.status));
        const auto m = QRegularExpression(QStringLiteral("client=1\nmappings=(-?\\d+)\n")).match(QString::fromLatin1(run.output));
        QVERIFY2(m.hasMatch(), run.output.constData());
        QVERIFY2(m.captured(1).toInt() < 20, run.output.constData());
    }

    // Without a crash nothing is written, and the handler ends with its client.
    void normalExitLeavesNoDump()
    {
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("Tessaly/crashes"));
        const Run run = runProgram(QStringLiteral(FENDRAL_CRASHER), {db, QStringLiteral("start")});
        QVERIFY(run.finished && WIFEXITED(run.status));
        QCOMPARE(WEXITSTATUS(run.status), 0);
        QCOMPARE(run.output.trimmed(), QByteArray("client=1"));
        QVERIFY2(waitUntilNoneMention(QFile::encodeName(QStringLiteral("--database=") + db)), "the handler outlived its client");
        QVERIFY(QFileInfo(db + QStringLiteral("/reports")).isDir());
        QVERIFY(QDir(db + QStringLiteral("/reports")).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCrashHook)
#include "tst_crashhook.moc"
