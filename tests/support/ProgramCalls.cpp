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

ProgramCalls::ProgramCalls(const QStringList& names) : m_oldPath(qgetenv("PATH")), m_log(m_dir.filePath(QStringLiteral("calls")))
{
    const QString script = TestEnv::supportDir() + QStringLiteral("/stand_in_program.sh");
    QStringList all = names;
    if (!all.contains(kOpener))
        all << kOpener;
    for (const QString& name : all) {
        if (!QFile::link(script, m_dir.filePath(name)))
            qWarning("ProgramCalls: no stand-in for %s", qPrintable(name));
    }
    QFile(m_log).open(QIODevice::WriteOnly);
    qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_oldPath);
    qputenv("TESSALY_STAND_IN_CALLS", QFile::encodeName(m_log));
    qunsetenv("TESSALY_STAND_IN_EXIT");
    qunsetenv("TESSALY_STAND_IN_SAY");
}

ProgramCalls::~ProgramCalls()
{
    qputenv("PATH", m_oldPath);
    qunsetenv("TESSALY_STAND_IN_CALLS");
    qunsetenv("TESSALY_STAND_IN_EXIT");
    qunsetenv("TESSALY_STAND_IN_SAY");
}

void ProgramCalls::setExitCode(int code)
{
    if (code == 0)
        qunsetenv("TESSALY_STAND_IN_EXIT");
    else
        qputenv("TESSALY_STAND_IN_EXIT", QByteArray::number(code));
}

void ProgramCalls::setOutput(const QString& text)
{
    if (text.isEmpty())
        qunsetenv("TESSALY_STAND_IN_SAY");
    else
        qputenv("TESSALY_STAND_IN_SAY", text.toLocal8Bit());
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
    calls();
    QFile(m_log).open(QIODevice::WriteOnly | QIODevice::Truncate);
}
