#pragma once

#include "TestEnv.h"
#include "TestWaits.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

// tests/support/connect_proxy.py: an HTTP CONNECT proxy that wants Basic credentials of any characters
// (tinyproxy's configuration cannot hold every password). Stopped with the object.
class ConnectProxy
{
public:
    ~ConnectProxy() { TestEnv::stopProcess(&m_process); }

    // Listens on `address` ("127.0.0.1" or "::1"); without a user every tunnel is granted.
    bool start(const QString& address, const QString& user = QString(), const QString& password = QString())
    {
        QStringList args{TestEnv::supportDir() + QStringLiteral("/connect_proxy.py"), QStringLiteral("--listen"), address};
        if (!user.isNull())
            args << QStringLiteral("--user") << user << QStringLiteral("--password") << password;
        m_process.start(QStringLiteral("python3"), args);
        if (!m_process.waitForStarted(10000))
            return false;
        QElapsedTimer timer;
        timer.start();
        while (!m_output.contains('\n') && timer.elapsed() < TestWaits::kEventMs) {
            m_process.waitForReadyRead(200);
            m_output += m_process.readAllStandardOutput();
        }
        m_port = m_output.left(m_output.indexOf('\n')).trimmed().toInt();
        return m_port > 0;
    }

    int port() const { return m_port; }
    // The lines it printed after its port: "tunnel <target>" and "refused".
    QStringList events()
    {
        m_output += m_process.readAllStandardOutput();
        QStringList lines = QString::fromUtf8(m_output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (!lines.isEmpty())
            lines.removeFirst();
        return lines;
    }

private:
    QProcess m_process;
    QByteArray m_output;
    int m_port = 0;
};
