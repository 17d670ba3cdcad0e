#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The raw HTTPS server of tests/support/raw_answer_server.py: hostile answers (deeply nested, huge,
// endless, lying about their length) written byte for byte, with the request's target choosing the
// answer. It runs until this object goes.
class RawAnswerServer
{
public:
    ~RawAnswerServer();

    // `certDir` holds "server.pem" and "server-key.pem"; with `rsaKeyFile` (the service's private key)
    // JSON answers to enciphered requests go out enciphered under the request's key.
    bool start(const QString& certDir, const QString& rsaKeyFile = QString());
    int port() const { return m_port; }
    QString url(const QString& target) const;

    // Connections accepted and request targets read so far.
    int connections();
    QStringList requests();
    // The secret value at the bottom of a "/nested" answer.
    static QString nestedSecret() { return QStringLiteral("nested-deep-secret-7731"); }

private:
    void readOutput();

    QProcess m_process;
    int m_port = 0;
    int m_connections = 0;
    QStringList m_requests;
};
