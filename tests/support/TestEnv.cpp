/*
 * Builds a throwaway home and an installation file for a test process, and runs helper programs
 * for it. Everything hangs on one temporary folder: prepare() points the XDG variables into it and
 * then writes the first installation file there. Each later writeInstallation() starts again from
 * the defaults, so values from an earlier call do not carry over. The program runner reports its
 * own failures as negative numbers, apart from the exit codes of the program it ran.
 */
#include "TestEnv.h"

#include "InstallationSettings.h"
#include "TestWaits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>

namespace {
// The folder is made at the first call and lives until the process's static objects are destroyed,
// so each caller gets the same path.
QTemporaryDir* tempRoot()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tessaly-test-XXXXXX"));
    // TESSALY_TEST_KEEP_HOME=1 keeps the folder (logs, settings, the service's state) for a look after a
    // failure that only shows on a busy machine.
    static const bool kept = [] {
        if (!qEnvironmentVariableIsSet("TESSALY_TEST_KEEP_HOME"))
            return false;
        dir.setAutoRemove(false);
        qInfo("test home kept in %s", qPrintable(dir.path()));
        return true;
    }();
    Q_UNUSED(kept)
    return &dir;
}
}

void TestEnv::prepare()
{
    const QString base = tempRoot()->path();
    for (const char* sub : {"data", "config", "cache", "runtime"})
        QDir().mkpath(base + QLatin1Char('/') + QLatin1String(sub));
    qputenv("XDG_DATA_HOME", (base + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (base + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (base + QStringLiteral("/cache")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (base + QStringLiteral("/runtime")).toLocal8Bit());
    // The XDG base directory specification asks for a runtime folder that its owner alone can
    // enter (mode 0700).
    QFile::setPermissions(base + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCoreApplication::setOrganizationName(QStringLiteral("Norvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessaly"));
    // Comes last because the file goes into the folder made above.
    writeInstallation();
}

QString TestEnv::root() { return tempRoot()->path(); }

QString TestEnv::supportDir() { return QStringLiteral(TESSALY_TEST_SUPPORT_DIR); }

QMap<QString, QString> TestEnv::defaultInstallation()
{
    // Test values only; the installation's own file carries the real ones.
    QMap<QString, QString> values{
        {QStringLiteral("log/key"), QStringLiteral("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f")},
        {QStringLiteral("log/iv"), QStringLiteral("a0a1a2a3a4a5a6a7a8a9aaab")},
        {QStringLiteral("log/aad"), QStringLiteral("b0b1b2b3b4b5b6b7b8b9babbbcbdbebf")},
        {QStringLiteral("jwt/hmac_key"), QStringLiteral("c0965aa5e23cb74395fa1141a5a22e99")},
        {QStringLiteral("jwt/client_id"), QStringLiteral("d0d1d2d3d4d5d6d7d8d9dadbdcdddedf")},
    };
    // Where a test runs many times slower (under valgrind, the in-process service as well), a TLS
    // handshake can outlast the usual transfer limits: they grow with the waits.
    const int scale = TestWaits::kEventMs / 30000;
    // With a wait scale of 10, kEventMs is 300000 and scale is 10, so the limits become 300000,
    // 200000 and 30000 ms. At the usual scale of 1 the keys stay out of the file.
    if (scale > 1) {
        values.insert(QStringLiteral("net/timeout_ms"), QString::number(30000 * scale));
        values.insert(QStringLiteral("net/connect_timeout_ms"), QString::number(20000 * scale));
        values.insert(QStringLiteral("net/probe_timeout_ms"), QString::number(3000 * scale));
    }
    return values;
}

QString TestEnv::writeInstallation(const QMap<QString, QString>& values)
{
    QMap<QString, QString> all = defaultInstallation();
    // The caller's value replaces a default of the same key; the other defaults stay.
    for (auto it = values.begin(); it != values.end(); ++it)
        all.insert(it.key(), it.value());
    QMap<QString, QMap<QString, QString>> sections;
    for (auto it = all.begin(); it != all.end(); ++it) {
        // "log/key" splits at index 3 into section "log" and name "key"; grouping first lets each
        // section header be written once.
        const int slash = it.key().indexOf(QLatin1Char('/'));
        sections[it.key().left(slash)].insert(it.key().mid(slash + 1), it.value());
    }
    QByteArray text;
    for (auto s = sections.begin(); s != sections.end(); ++s) {
        text += '[' + s.key().toUtf8() + "]\n";
        for (auto v = s.value().begin(); v != s.value().end(); ++v) {
            QString value = v.value();
            value.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
            text += v.key().toUtf8() + "=\"" + value.replace(QLatin1Char('"'), QStringLiteral("\\\"")).toUtf8() + "\"\n";
        }
    }
    // QSettings keeps the contents of a file it has read and may hand them out again after the file was
    // rewritten (seen with two quick writes of one size), so every write goes to a file of its own.
    static int written = 0;
    const QString name = written == 0 ? QStringLiteral("/installation.ini")
                                      : QStringLiteral("/installation-%1.ini").arg(written);
    const QString path = root() + name;
    ++written;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text);
    file.close();
    // Child processes started from here on inherit this path; the load below brings the same file
    // into this process.
    qputenv("TESSALY_INSTALLATION", path.toLocal8Bit());
    InstallationSettings::instance()->load(path);
    return path;
}

int TestEnv::runProgram(const QString& program, const QStringList& args, QByteArray* out, QByteArray* err,
                        const QByteArray& input, int timeoutMs)
{
    // Returns -1 when the program does not start, -2 when it outlasts timeoutMs and is killed, and
    // -3 when it crashes. In the first two cases `out` and `err` are left untouched.
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted(TestWaits::kEventMs))
        return -1;
    if (!input.isEmpty())
        process.write(input);
    // Closing standard input gives the child its end of file, even with no input; a program that
    // reads to the end would otherwise wait until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return -2;
    }
    if (out)
        *out = process.readAllStandardOutput();
    if (err)
        *err = process.readAllStandardError();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -3;
}

int TestEnv::runPython(const QStringList& args, QByteArray* out, QByteArray* err, const QByteArray& input, int timeoutMs)
{
    return runProgram(QStringLiteral("/usr/bin/python3"), args, out, err, input, timeoutMs);
}

void TestEnv::stopProcess(QProcess* process)
{
    // Null and already ended processes are accepted, so cleanup code can call this
    // unconditionally.
    if (!process || process->state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(process->processId()), SIGTERM);
    if (!process->waitForFinished(10000)) {
        process->kill();
        process->waitForFinished(5000);
    }
}
