// Two starts of a single-instance program as two processes: what the second hands over arrives unchanged
// and acknowledged, a stopped first instance makes the second give up after its time-out, a killed one
// leaves its lock to the next start (also before its parent has reaped it), and the meeting point is
// private to the user.
#include "Main/QtSingleApplication.h"
#include "TestEnv.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>

#include <csignal>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A started process together with its output. Reading QProcess output consumes it, so whatever is
// read goes into `seen`, and later checks look there instead of at the process.
struct Peer
{
    // Owning the process makes a Peer movable but not copyable. When a failed check leaves a test
    // early, the QProcess destructor still kills the child.
    std::unique_ptr<QProcess> process;
    QByteArray seen; // everything it printed so far

    // Drains new output, then parses all of `seen` again, so each call returns the full list from
    // the start and can be polled. From "primary /s\nmessage 6462\nmess" the unfinished "mess" is
    // dropped and hex 6462 gives "db".
    QStringList messages()
    {
        seen += process->readAllStandardOutput();
        QStringList out;
        // Splitting gives at least one element, even for empty output, so removeLast() has
        // something to remove.
        QList<QByteArray> lines = seen.split('\n');
        lines.removeLast(); // not ended yet
        for (const QByteArray& line : lines)
            if (line.startsWith("message "))
                out.append(QString::fromUtf8(QByteArray::fromHex(line.mid(8))));
        return out;
    }
};

// A process that has ended and waits for its parent to reap it (a zombie).
bool hasEnded(qint64 pid)
{
    // Once the parent has reaped the process this file is gone and the answer is false, so true
    // means ended but not collected.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The state letter follows the parenthesised program name, which may itself contain ")", hence
    // the search from the end: "812 (peer) Z 811" gives "Z".
    return text.mid(text.lastIndexOf(')') + 2, 1) == "Z";
}

} // namespace

// The cases share one runtime folder, so each must end its first instance before the next case
// starts its own; otherwise that one would find a running instance and act as a second start.
class tst_singleinstance : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    QString m_runtime;

    // A null `runtime` removes XDG_RUNTIME_DIR from the child even if the test's own environment
    // has it. TMPDIR points into m_home, so a fallback folder also lands in the temporary
    // directory.
    QProcessEnvironment environment(const QString& runtime) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TMPDIR"), m_home.path() + QStringLiteral("/tmp"));
        if (runtime.isNull())
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        else
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        return env;
    }

    // Returns without waiting for the launch; callers wait for output or for the end of the
    // process.
    std::unique_ptr<QProcess> start(const QStringList& args, const QString& runtime)
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(environment(runtime));
        p->start(QStringLiteral(PEER_PROGRAM), args);
        return p;
    }

    // A first start; its socket path in `socket`.
    // `runtime`: the XDG_RUNTIME_DIR to give (unset for a null text); the test's own when absent.
    Peer startPrimary(QString* socket = nullptr, std::optional<QString> runtime = std::nullopt)
    {
        Peer peer;
        // An absent `runtime` means m_runtime, while a present but null text is passed on and
        // unsets the variable.
        peer.process = start({}, runtime ? *runtime : m_runtime);
        // Also stops waiting when the process ends, so a peer that cannot start fails quickly
        // instead of using up the whole time-out.
        const bool up = QTest::qWaitFor([&] {
            peer.seen += peer.process->readAllStandardOutput();
            return peer.seen.contains('\n') || peer.process->state() == QProcess::NotRunning;
        }, TestWaits::kEventMs);
        if (!up || !peer.seen.startsWith("primary ")) {
            qWarning() << "no primary:" << peer.seen << peer.process->readAllStandardError();
            return peer;
        }
        // "primary " is 8 characters long. For "primary /tmp/x\n" the newline is at 14, so 14 - 8
        // = 6 characters are taken: "/tmp/x".
        if (socket)
            *socket = QString::fromUtf8(peer.seen.mid(8, peer.seen.indexOf('\n') - 8));
        return peer;
    }

    // A second start; returns its output, `code` its exit code, `elapsedMs` how long it ran.
    QByteArray second(const QStringList& args, int* code, qint64* elapsedMs = nullptr, const QString& runtime = QString())
    {
        QElapsedTimer clock;
        clock.start();
        // Here a null `runtime` selects m_runtime, unlike in startPrimary(), where an explicit
        // null unsets the variable.
        auto p = start(args, runtime.isNull() ? m_runtime : runtime);
        p->waitForFinished(20000);
        if (elapsedMs)
            *elapsedMs = clock.elapsed();
        *code = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
        // Error output is appended, so an unexpected warning shows up in the callers' exact
        // comparisons.
        return p->readAllStandardOutput() + p->readAllStandardError();
    }

    // SIGKILL gives the process no chance to clean up and also ends a stopped one. Waiting
    // afterwards reaps it. A Peer without a process is accepted.
    static void stop(Peer& peer)
    {
        if (!peer.process || peer.process->state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(peer.process->processId()), SIGKILL);
        peer.process->waitForFinished(5000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        m_runtime = m_home.path() + QStringLiteral("/runtime");
        QVERIFY(QDir().mkpath(m_runtime));
        QVERIFY(QDir().mkpath(m_home.path() + QStringLiteral("/tmp")));
        // Owner-only access (0700) is what the "runtime folder" row of meetingPointIsUserOnly()
        // expects to find.
        QFile::setPermissions(m_runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void messagesArriveUnchanged_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("sent");
        QTest::newRow("no argument: db") << QStringList{} << QStringLiteral("db") << true;
        // Holds a percent escape and non-ASCII text, so decoding or a wrong character set on the
        // way would change it.
        const QString callUp = QStringLiteral("qvm://com.brevik.qvm/app/callup?num=123456789&random=ab%2012&x=会议");
        QTest::newRow("call-up") << QStringList{callUp} << callUp << true;
        QTest::newRow("restart marker is just text here") << QStringList{QStringLiteral("--restarted=")} << QStringLiteral("--restarted=") << true;
        // The file names are placeholders that the test turns into paths under m_home. "m" is one
        // byte in UTF-8, so the character count equals the byte count and this row sits exactly on
        // the limit.
        QTest::newRow("64 KiB") << QStringList{QStringLiteral("--message-file"), QStringLiteral("64k")}
                                << QString(QtSingleApplication::MaxMessageBytes, QLatin1Char('m')) << true;
        QTest::newRow("over 64 KiB") << QStringList{QStringLiteral("--message-file"), QStringLiteral("64k+1")} << QString() << false;
    }
    void messagesArriveUnchanged()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        QFETCH(bool, sent);
        for (auto [name, size] : {std::pair<const char*, int>{"64k", QtSingleApplication::MaxMessageBytes},
                                  std::pair<const char*, int>{"64k+1", QtSingleApplication::MaxMessageBytes + 1}}) {
            // The file object ends with each loop pass, which flushes and closes the file before a
            // peer reads it.
            QFile f(m_home.path() + QLatin1Char('/') + QLatin1String(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(size, 'm'));
        }
        if (args.size() == 2 && args.at(0) == QLatin1String("--message-file"))
            args[1] = m_home.path() + QLatin1Char('/') + args.at(1);

        Peer first = startPrimary();
        QVERIFY(first.process->state() == QProcess::Running);
        int code = -1;
        const QByteArray out = second(args, &code);
        // The exit code is 0 whether or not the message was delivered; only the printed line tells
        // the two apart.
        QCOMPARE(code, 0);
        QCOMPARE(out.trimmed(), sent ? QByteArray("sent 1") : QByteArray("sent 0"));
        if (sent) {
            // The sender may finish before the first instance's output reaches this process, so
            // the list is polled.
            QTRY_COMPARE_WITH_TIMEOUT(first.messages().size(), 1, TestWaits::kEventMs);
            QCOMPARE(first.messages().at(0), expected);
        } else {
            // Absence cannot be polled for; this gives a wrongly accepted message time to appear.
            QTest::qWait(300);
            QVERIFY(first.messages().isEmpty());
        }
        stop(first);
    }

    void oversizedOrSilentPeersAreDropped()
    {
        QString socketPath;
        Peer first = startPrimary(&socketPath);
        {
            QLocalSocket raw;
            raw.connectToServer(socketPath);
            QVERIFY(raw.waitForConnected(3000));
            uchar header[4];
            // 16 << 20 is 16777216, sent as the bytes 01 00 00 00; only 1024 bytes of content
            // follow.
            qToBigEndian<quint32>(16u << 20, header); // announces 16 MiB
            raw.write(reinterpret_cast<const char*>(header), 4);
            raw.write(QByteArray(1024, 'x'));
            raw.waitForBytesWritten(3000);
            QTRY_VERIFY_WITH_TIMEOUT(raw.state() == QLocalSocket::UnconnectedState || !raw.waitForReadyRead(100), TestWaits::kEventMs);
            QCOMPARE(raw.bytesAvailable(), qint64(0));
        }
        // The instance still serves the next start.
        int code = -1;
        QCOMPARE(second({QStringLiteral("after")}, &code).trimmed(), QByteArray("sent 1"));
        QTRY_VERIFY_WITH_TIMEOUT(first.messages().contains(QStringLiteral("after")), TestWaits::kEventMs);
        // Exactly one message: the raw "x" bytes were not reported as one.
        QCOMPARE(first.messages().size(), 1);
        stop(first);
    }

    void stoppedFirstInstanceTimesOut()
    {
        Peer first = startPrimary();
        const pid_t pid = pid_t(first.process->processId());
        // A stopped process keeps its listening socket, so the kernel can still queue a
        // connection, but nobody answers it.
        QCOMPARE(::kill(pid, SIGSTOP), 0);
        int code = -1;
        qint64 elapsed = 0;
        const QByteArray out = second({QStringLiteral("db")}, &code, &elapsed);
        ::kill(pid, SIGCONT);
        // The checks come after SIGCONT because a failing one returns at once and would leave the
        // first instance stopped.
        QCOMPARE(code, 0);
        QCOMPARE(out.trimmed(), QByteArray("sent 0"));
        // It gave up after its 5 s wait, not at once; the upper bound only catches a start that hangs.
        QVERIFY2(elapsed >= 4900 && elapsed < 5000 + TestWaits::kEventMs, QByteArray::number(elapsed));
        // Running again, it answers the next start.
        QCOMPARE(second({QStringLiteral("again")}, &code).trimmed(), QByteArray("sent 1"));
        // Looks for the text rather than a count, as the earlier "db" may still be read after the
        // process resumes.
        QTRY_VERIFY_WITH_TIMEOUT(first.messages().contains(QStringLiteral("again")), TestWaits::kEventMs);
        stop(first);
    }

    void killedFirstInstanceIsTakenOver_data()
    {
        QTest::addColumn<bool>("reaped");
        QTest::newRow("reaped") << true;
        // Its parent has not collected it yet, as after a restart whose old instance's parent is slow.
        QTest::newRow("not reaped yet") << false;
    }

    void killedFirstInstanceIsTakenOver()
    {
        QFETCH(bool, reaped);
        Peer holder; // the parent that never reaps the first instance
        if (reaped) {
            Peer first = startPrimary();
            stop(first); // SIGKILL: the lock file and the socket stay behind
        } else {
            holder.process = std::make_unique<QProcess>();
            holder.process->setProcessEnvironment(environment(m_runtime));
            // The shell starts the peer ($0) in the background, prints its pid and becomes
            // `sleep`, which keeps the shell's pid and never waits for children. A killed peer
            // therefore stays a zombie. Both write to the same output, in either order.
            holder.process->start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("\"$0\" & echo \"pid $!\"; exec sleep 600"),
                                                             QStringLiteral(PEER_PROGRAM)});
            qint64 pid = 0;
            QVERIFY(QTest::qWaitFor([&] {
                holder.seen += holder.process->readAllStandardOutput();
                // The newline in the pattern keeps a half-read number from matching, such as "pid
                // 12" out of "pid 1234".
                const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("pid (\\d+)\n")).match(QString::fromUtf8(holder.seen));
                pid = m.hasMatch() ? m.captured(1).toLongLong() : 0;
                // Waiting for "primary " too ensures that the peer is up as first instance before
                // it is killed.
                return pid > 0 && holder.seen.contains("primary ");
            }, TestWaits::kEventMs));
            QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
            // The signal takes effect asynchronously, so the zombie state is polled.
            QTRY_VERIFY(hasEnded(pid));
            // Signal 0 only tests whether the pid exists, so a check by pid alone would take this
            // ended process for a living one.
            QCOMPARE(::kill(pid_t(pid), 0), 0); // still there to the kernel
        }
        // Precondition of the case: the lock file was really left behind for the next start to
        // deal with.
        QVERIFY(QFileInfo::exists(m_runtime + QStringLiteral("/TessalyPeer.lock")));
        Peer next = startPrimary();
        QVERIFY2(next.seen.startsWith("primary "), next.seen);
        int code = -1;
        QCOMPARE(second({QStringLiteral("to the new one")}, &code).trimmed(), QByteArray("sent 1"));
        QTRY_VERIFY_WITH_TIMEOUT(next.messages().contains(QStringLiteral("to the new one")), TestWaits::kEventMs);
        stop(next);
        // Ends the `sleep`, after which the zombie passes to another parent. In the "reaped" row
        // there is no process and this does nothing.
        stop(holder);
    }

    void meetingPointIsUserOnly_data()
    {
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<QString>("expectedFolder");
        // For user id 1000 this is "tessaly-1000" inside the TMPDIR set by environment().
        const QString own = m_home.path() + QStringLiteral("/tmp/tessaly-%1").arg(::getuid());
        QTest::newRow("runtime folder") << m_runtime << m_runtime;
        QTest::newRow("no runtime folder") << QString() << own;
        // Made here, before the rows run. Its mode is set explicitly because the one mkpath()
        // gives depends on the umask.
        const QString open = m_home.path() + QStringLiteral("/open");
        QDir().mkpath(open);
        ::chmod(QFile::encodeName(open).constData(), 0755);
        QTest::newRow("runtime folder others may enter") << open << own;
    }
    void meetingPointIsUserOnly()
    {
        QFETCH(QString, runtime);
        QFETCH(QString, expectedFolder);
        QString socketPath;
        Peer first = startPrimary(&socketPath, runtime);
        // Stays empty if the start failed, which ends the case before the path is used.
        QVERIFY(!socketPath.isEmpty());
        QCOMPARE(QFileInfo(socketPath).absolutePath(), expectedFolder);
        struct stat folder {};
        QCOMPARE(::stat(QFile::encodeName(expectedFolder).constData(), &folder), 0);
        // The folder must be exactly 0700, while the socket below only needs all group and other
        // bits clear: 0600 & 0077 is 0, 0755 & 0077 is 0055.
        QCOMPARE(int(folder.st_mode & 0777), 0700);
        struct stat sock {};
        QCOMPARE(::stat(QFile::encodeName(socketPath).constData(), &sock), 0);
        QVERIFY(S_ISSOCK(sock.st_mode));
        QCOMPARE(int(sock.st_mode & 0077), 0);
        QCOMPARE(sock.st_uid, ::getuid());
        stop(first);
    }
};

// Needs only a core application for the event loop behind the waits, processes and sockets; the
// peers create their own application.
QTEST_GUILESS_MAIN(tst_singleinstance)
#include "tst_singleinstance.moc"
