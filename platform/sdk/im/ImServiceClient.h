#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <atomic>

// The stand-in's way to the IM paths of the service: JSON posts over HTTPS through libcurl, the peer
// always verified, the installation's extra CA trusted beside the system's.
class ImServiceClient
{
public:
    struct Reply
    {
        bool reached = false;  // an HTTP answer came back
        int httpStatus = 0;
        QJsonObject body;      // the answer's JSON object (empty when it is none)
        QString error;         // transfer error when not reached
    };

    ImServiceClient(QString baseUrl, QString caFile);

    bool configured() const { return !m_baseUrl.isEmpty(); }
    // `abort`, when given, ends a transfer in progress once it turns true.
    Reply post(const QString& path, const QJsonObject& body, int timeoutMs,
               const std::atomic<bool>* abort = nullptr) const;

    // base_url and ca_bundle of the [service] section of the installation file.
    static void readInstallation(QString* baseUrl, QString* caFile);

private:
    QString m_baseUrl;
    QString m_caFile;
};
