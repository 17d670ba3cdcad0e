#pragma once

#include <QApplication>
#include <QLockFile>
#include <QPointer>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;

// The widgets application that runs once per user: the first start holds a lock file and listens on a
// local socket; a later start finds the lock held, hands its message to the first one and ends.
//
// Both live in XDG_RUNTIME_DIR, or in a folder of our own (mode 0700) under the temporary folder when that
// is not set or not private. The socket accepts the owning user only. A message is UTF-8 text of at most
// MaxMessageBytes, sent with its length in front; the receiver answers one byte once it has taken it, so
// sendMessage reports true only for a message that arrived. A lock left by a killed instance is taken over.
class QtSingleApplication : public QApplication
{
    Q_OBJECT
public:
    static constexpr int MaxMessageBytes = 64 * 1024;

    QtSingleApplication(const QString& id, int& argc, char** argv);
    ~QtSingleApplication() override;

    QString id() const { return m_id; }
    // True when another live instance holds the lock (this one is then not listening).
    bool isRunning() const { return !m_primary; }
    // Sends `message` to the running instance and waits at most `timeoutMs` for its acknowledgement.
    // False when none runs, the message is too long, or no acknowledgement came in time.
    bool sendMessage(const QString& message, int timeoutMs = 5000);

    // The folder of the lock file and the socket (created private when needed); empty when none is usable.
    static QString runtimeFolder();
    QString socketPath() const;
    QString lockPath() const;

signals:
    void messageReceived(const QString& message);

private:
    void listen();
    void onNewConnection();
    void readFrom(QLocalSocket* socket);

    QString m_id;
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QPointer<QLocalServer> m_server;
    bool m_primary = true;
};
