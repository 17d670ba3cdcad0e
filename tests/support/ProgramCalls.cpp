#include "ProgramCalls.h"

#include "platform/os/DesktopOpener.h"
#include "TestEnv.h"
#include "TestWaits.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace {
const QString kOpener = QStringLiteral("xdg-open");
}

namespace {
const QByteArray kCalls = "TESSALY_STAND_IN_CALLS";
const QByteArray kExit = "TESSALY_STAND_IN_EXIT";
const QByteArray kSay = "TESSALY_STAND_IN_SAY";
} // namespace

ProgramCalls::ProgramCalls(const QStringList& names, const QStringList& unstartable)
    : m_oldPath(qgetenv("PATH")), m_log(m_dir.filePath(QStringLiteral("calls")))
{
    // A variable that is not set gets no entry, which lets the destructor tell "unset" from "set
    // but empty".
    for (const QByteArray& name : {kCalls, kExit, kSay}) {
        if (qEnvironmentVariableIsSet(name.constData()))
            m_oldValues.insert(name, qgetenv(name.constData()));
    }
    QStringList all = names;
    if (!all.contains(kOpener) && !unstartable.contains(kOpener))
        all << kOpener;
    for (const QString& name : all)
        setStartable(name, true);
    for (const QString& name : unstartable)
        setStartable(name, false);
    QFile(m_log).open(QIODevice::WriteOnly);
    qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_oldPath);
    qputenv(kCalls.constData(), QFile::encodeName(m_log));
    qunsetenv(kExit.constData());
    qunsetenv(kSay.constData());
}

ProgramCalls::~ProgramCalls()
{
    qputenv("PATH", m_oldPath);
    // An outer object's stand-ins record again as before.
    for (const QByteArray& name : {kCalls, kExit, kSay}) {
        if (m_oldValues.contains(name))
            qputenv(name.constData(), m_oldValues.value(name));
        else
            qunsetenv(name.constData());
    }
}

void ProgramCalls::setStartable(const QString& name, bool startable)
{
    const QString path = m_dir.filePath(name);
    // Needed in both directions: a link cannot be made over an existing file, and writing through
    // an old link would overwrite the shared script itself.
    QFile::remove(path);
    bool made = false;
    if (startable) {
        made = QFile::link(TestEnv::supportDir() + QStringLiteral("/stand_in_program.sh"), path);
    } else {
        QFile program(path);
        // The execute permission lets the PATH search find the file; the missing interpreter then
        // makes the start itself fail.
        made = program.open(QIODevice::WriteOnly) && program.write("#!/nonexistent/interpreter\n") > 0
               && program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    if (!made)
        qWarning("ProgramCalls: no stand-in for %s", qPrintable(name));
}

void ProgramCalls::setExitCode(int code)
{
    if (code == 0)
        qunsetenv(kExit.constData());
    else
        qputenv(kExit.constData(), QByteArray::number(code));
}

void ProgramCalls::setOutput(const QString& text)
{
    if (text.isEmpty())
        qunsetenv(kSay.constData());
    else
        qputenv(kSay.constData(), text.toLocal8Bit());
}

QList<QStringList> ProgramCalls::calls() const
{
    // An opener is a child process of the shared desktop opener until it has ended, and the stand-in
    // writes its line before it ends.
    const bool ended = QTest::qWaitFor([] { return DesktopOpener::shared()->findChildren<QProcess*>().isEmpty(); },
                                       TestWaits::kEventMs);
    if (!ended)
        qWarning("ProgramCalls: a desktop opener is still running");
    QList<QStringList> result;
    QFile file(m_log);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty())
        {
            // The first field is the path the program was started under, the rest its arguments:
            // "/tmp/x/xdg-open", tab, "a b" gives two entries, and an argument's spaces survive.
            QStringList call = QString::fromUtf8(line).split(QLatin1Char('\t'));
            // A stand-in put on PATH here goes by its name; any other by the path it was started under.
            const QFileInfo program(call.first());
            if (program.absolutePath() == QFileInfo(m_dir.path()).absoluteFilePath())
                call.first() = program.fileName();
            result << call;
        }
    }
    return result;
}

QStringList ProgramCalls::opened() const
{
    QStringList result;
    for (const QStringList& call : calls()) {
        if (call.first() == kOpener)
            result << call.mid(1).join(QLatin1Char(' '));
    }
    return result;
}

QList<QUrl> ProgramCalls::openedUrls() const
{
    QList<QUrl> result;
    for (const QString& address : opened())
        result << QUrl::fromEncoded(address.toUtf8());
    return result;
}

void ProgramCalls::clear()
{
    // Called for its wait alone: an opener still running would otherwise write its line after the
    // file was emptied.
    calls();
    QFile(m_log).open(QIODevice::WriteOnly | QIODevice::Truncate);
}
