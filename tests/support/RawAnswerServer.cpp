/*
 * Runs the Python server as a child process and talks to it over its standard output. The first
 * line printed is the port, which start() waits for; later lines report connections and requests.
 * readOutput() collects those into running totals whenever connections() or requests() is called.
 */
#include "RawAnswerServer.h"

#include "TestEnv.h"
#include "TestWaits.h"

#include <QElapsedTimer>
#include <QProcess>

RawAnswerServer::~RawAnswerServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool RawAnswerServer::start(const QString& certDir, const QString& rsaKeyFile)
{
    QStringList args{TestEnv::supportDir() + QStringLiteral("/raw_answer_server.py"), QStringLiteral("--cert"),
                     certDir + QStringLiteral("/server.pem"), QStringLiteral("--key"),
                     certDir + QStringLiteral("/server-key.pem")};
    if (!rsaKeyFile.isEmpty())
        args << QStringLiteral("--rsa-key") << rsaKeyFile;
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QStringLiteral("/usr/bin/python3"), args);
    if (!m_process.waitForStarted(TestWaits::kEventMs))
        return false;
    QElapsedTimer timer;
    timer.start();
    // Ends at the first full line, at the time limit or when the process exits early; without a
    // number in that line the port becomes 0 and start() fails.
    while (!m_process.canReadLine() && timer.elapsed() < TestWaits::kEventMs && m_process.state() == QProcess::Running)
        m_process.waitForReadyRead(200);
    m_port = m_process.readLine().trimmed().toInt();
    if (m_port <= 0)
        qWarning("raw answer server: %s", m_process.readAllStandardError().constData());
    return m_port > 0;
}

QString RawAnswerServer::url(const QString& target) const
{
    // The target goes in last, so a "%2F" in it is not taken for a place marker.
    return QStringLiteral("https://127.0.0.1:%1%2").arg(m_port).arg(target);
}

void RawAnswerServer::readOutput()
{
    // Gives lines still on their way up to 50 ms to arrive.
    m_process.waitForReadyRead(50);
    while (m_process.canReadLine()) {
        const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
        if (line == QLatin1String("accepted"))
            ++m_connections;
        else if (line.startsWith(QLatin1String("request ")))
            m_requests << line.mid(8);
    }
}

int RawAnswerServer::connections()
{
    readOutput();
    return m_connections;
}

QStringList RawAnswerServer::requests()
{
    readOutput();
    return m_requests;
}
