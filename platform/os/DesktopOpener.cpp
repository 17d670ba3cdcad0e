#include "platform/os/DesktopOpener.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>

#include <memory>

namespace {
// Enough of what an opener prints to tell why it failed.
constexpr int kKeptOutput = 4096;
} // namespace

DesktopOpener::DesktopOpener(QString program, QObject* parent) : QObject(parent), m_program(std::move(program)) {}

DesktopOpener::~DesktopOpener() = default;

bool DesktopOpener::open(const QUrl& target, Failed failed)
{
    auto* process = new QProcess(this);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    auto output = std::make_shared<QByteArray>();
    auto ended = std::make_shared<bool>(false);
    // Read as it comes, so that a talkative opener never blocks on a full pipe.
    const auto keep = [process, output] {
        const QByteArray more = process->readAllStandardOutput();
        output->append(more.left(qMax(0, kKeptOutput - output->size())));
    };
    const auto end = [process, output, ended, failed](bool ok, const QString& reason) {
        if (*ended)
            return;
        *ended = true;
        if (!ok && failed)
            failed(output->isEmpty() ? reason : QString::fromLocal8Bit(*output));
        process->deleteLater();
    };
    connect(process, &QProcess::readyReadStandardOutput, process, keep);
    connect(process, &QProcess::errorOccurred, process, [process, end](QProcess::ProcessError error) {
        // A program that never started sends no "finished".
        if (error == QProcess::FailedToStart)
            end(false, process->errorString());
    });
    connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), process,
            [keep, end](int code, QProcess::ExitStatus status) {
                keep();
                end(status == QProcess::NormalExit && code == 0, status == QProcess::NormalExit
                                                                     ? QStringLiteral("exit code %1").arg(code)
                                                                     : QStringLiteral("crashed"));
            });
    process->start(m_program, {target.toString(QUrl::FullyEncoded)});
    // Waits only for the program to be started (or found missing), never for it to end.
    return process->waitForStarted(-1);
}

DesktopOpener* DesktopOpener::shared()
{
    static QPointer<DesktopOpener> opener;
    if (!opener)
        opener = new DesktopOpener(QStringLiteral("xdg-open"), QCoreApplication::instance());
    return opener;
}
