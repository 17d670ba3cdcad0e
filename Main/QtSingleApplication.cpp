#include "Main/QtSingleApplication.h"

#include "QsLog/Logger.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// How long a connected peer may take to deliver its message before it is dropped.
constexpr int kPeerLimitMs = 5000;
constexpr char kAck = '\x06';

// A folder owned by this user that nobody else may enter; a symbolic link never counts.
bool isPrivateFolder(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// A process that has ended but whose parent has not reaped it yet (a zombie). QLockFile counts it as a
// live holder, while a restarted instance (waitForRestartMarker) counts it as gone.
bool hasEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const int close = text.lastIndexOf(')');
    return close >= 0 && close + 2 < text.size() && text.at(close + 2) == 'Z';
}

} // namespace

QString QtSingleApplication::runtimeFolder()
{
    const QString runtime = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    if (isPrivateFolder(runtime))
        return runtime;
    const QString own = QDir::tempPath() + QStringLiteral("/tessaly-%1").arg(::getuid());
    const QByteArray encoded = QFile::encodeName(own);
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    struct stat st {};
    // An existing folder of ours with a loose mode is tightened; one of somebody else is not used.
    if (::lstat(encoded.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()
        && (st.st_mode & 077) != 0)
        ::chmod(encoded.constData(), 0700);
    return isPrivateFolder(own) ? own : QString();
}

QtSingleApplication::QtSingleApplication(const QString& id, int& argc, char** argv)
    : QApplication(argc, argv), m_id(id), m_folder(runtimeFolder())
{
    if (m_folder.isEmpty())
        return; // nowhere private to meet: run on our own
    m_lock = std::make_unique<QLockFile>(lockPath());
    // Only a dead holder makes the lock stale, however long the first instance runs.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        // A holder that has ended holds nothing, even before its parent has reaped it.
        qint64 holder = 0;
        QString host;
        QString program;
        if (m_lock->error() == QLockFile::LockFailedError && m_lock->getLockInfo(&holder, &host, &program)
            && hasEnded(holder) && m_lock->removeStaleLockFile() && m_lock->tryLock(0)) {
            listen();
            return;
        }
        // Held by a live instance; a lock file that cannot be written at all: run on our own.
        m_primary = m_lock->error() != QLockFile::LockFailedError;
        return;
    }
    listen();
}

QtSingleApplication::~QtSingleApplication()
{
    if (m_server)
        m_server->close();
}

QString QtSingleApplication::socketPath() const { return m_folder + QLatin1Char('/') + m_id + QStringLiteral(".sock"); }

QString QtSingleApplication::lockPath() const { return m_folder + QLatin1Char('/') + m_id + QStringLiteral(".lock"); }

void QtSingleApplication::listen()
{
    // We hold the lock, so a socket file left behind belongs to a dead instance.
    QLocalServer::removeServer(socketPath());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath())) {
        delete m_server;
        return;
    }
    ::chmod(QFile::encodeName(socketPath()).constData(), 0600);
    connect(m_server, &QLocalServer::newConnection, this, &QtSingleApplication::onNewConnection);
}

void QtSingleApplication::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // A peer that connects and says nothing does not hold a connection for ever.
        QTimer::singleShot(kPeerLimitMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        readFrom(socket);
    }
}

void QtSingleApplication::readFrom(QLocalSocket* socket)
{
    if (socket->property("done").toBool() || socket->bytesAvailable() < 4)
        return;
    uchar header[4];
    socket->peek(reinterpret_cast<char*>(header), 4);
    const quint32 length = qFromBigEndian<quint32>(header);
    if (length > quint32(MaxMessageBytes)) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (socket->bytesAvailable() < qint64(4 + length))
        return;
    socket->read(4);
    const QString message = QString::fromUtf8(socket->read(length));
    socket->setProperty("done", true);
    socket->write(&kAck, 1);
    socket->flush();
    socket->disconnectFromServer();
    // The message may carry a call-up's secret: only its size is logged.
    APP_LOG(LOG_INFO, QStringLiteral("another start handed over a message of %1 bytes").arg(length));
    emit messageReceived(message);
}

bool QtSingleApplication::sendMessage(const QString& message, int timeoutMs)
{
    if (!isRunning())
        return false;
    const QByteArray payload = message.toUtf8();
    if (payload.size() > MaxMessageBytes)
        return false;
    QElapsedTimer clock;
    clock.start();
    auto remaining = [&] { return int(qMax<qint64>(0, timeoutMs - clock.elapsed())); };

    QLocalSocket socket;
    // The first instance may hold the lock a moment before it listens.
    for (;;) {
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(qMax(1, remaining())))
            break;
        if (remaining() <= 0)
            return false;
        socket.abort();
        QThread::msleep(quint64(qMin(100, remaining())));
    }
    uchar header[4];
    qToBigEndian<quint32>(quint32(payload.size()), header);
    socket.write(reinterpret_cast<const char*>(header), 4);
    socket.write(payload);
    while (socket.bytesToWrite() > 0) {
        if (remaining() <= 0 || !socket.waitForBytesWritten(remaining()))
            return false;
    }
    while (socket.bytesAvailable() < 1) {
        if (remaining() <= 0 || !socket.waitForReadyRead(remaining()))
            return false;
    }
    char ack = 0;
    return socket.read(&ack, 1) == 1 && ack == kAck;
}
