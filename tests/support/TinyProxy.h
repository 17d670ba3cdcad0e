/*
 * Runs a real proxy as a child process and uses its log file both as the sign that it is ready and
 * as the record of what went through it. start() has to succeed before the port, the address text
 * or the tunnel count mean anything.
 */
#pragma once

#include "TestWaits.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

// Debian's tinyproxy on a free loopback port, from a generated configuration; stopped with the object.
class TinyProxy
{
public:
    ~TinyProxy()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool start(const QString& user = QString(), const QString& password = QString())
    {
        m_port = freePort();
        m_log = m_dir.path() + QStringLiteral("/tinyproxy.log");
        // The log named here is the file that start() and tunnelsTo() search.
        QByteArray conf = "Port " + QByteArray::number(m_port) + "\nListen 127.0.0.1\nAllow 127.0.0.1\n"
            "Timeout 30\nMaxClients 10\nLogLevel Info\nLogFile \"" + m_log.toUtf8() + "\"\n";
        if (!user.isEmpty())
            conf += "BasicAuth " + user.toUtf8() + ' ' + password.toUtf8() + '\n';
        const QString confPath = m_dir.path() + QStringLiteral("/tinyproxy.conf");
        QFile file(confPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(conf) != conf.size())
            return false;
        file.close();
        // With -d tinyproxy stays in the foreground, so m_process is the proxy itself and killing
        // it stops the proxy.
        m_process.start(QStringLiteral("tinyproxy"), {QStringLiteral("-d"), QStringLiteral("-c"), confPath});
        if (!m_process.waitForStarted(TestWaits::kEventMs))
            return false;
        QElapsedTimer timer;
        timer.start();
        // A started process is not yet a listening one, so this polls every 50 ms for the proxy's
        // own message.
        while (!log().contains("Accepting connections") && timer.elapsed() < TestWaits::kEventMs)
            QThread::msleep(50);
        return log().contains("Accepting connections");
    }

    QString text(const QString& user = QString()) const
    {
        QString t = QStringLiteral("http://127.0.0.1:%1").arg(m_port);
        return user.isEmpty() ? t : t + QLatin1Char('@') + user;
    }
    int port() const { return m_port; }
    QByteArray log() const
    {
        QFile file(m_log);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Tunnels the proxy was asked for, waiting a little for its log to catch up.
    int tunnelsTo(int port, int atLeast = 1) const
    {
        // The text after the port ends the number, so a search for port 443 does not count 4433.
        const QByteArray needle = "CONNECT 127.0.0.1:" + QByteArray::number(port) + " HTTP/1.1";
        QElapsedTimer timer;
        timer.start();
        int n = 0;
        // Looks at least once and stops at `atLeast` matches or after about 3 s, returning the
        // count it has then. With atLeast 0 it returns the first count without waiting.
        do {
            n = log().count(needle);
            if (n >= atLeast)
                break;
            QThread::msleep(50);
        } while (timer.elapsed() < 3000);
        return n;
    }

private:
    static int freePort()
    {
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost, 0))
            return 0;
        return server.serverPort();
    }

    // Declared before m_process and so destroyed after it: the folder outlives the process that
    // logs into it.
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_log;
    int m_port = 0;
};

