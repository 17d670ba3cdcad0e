#pragma once

#include <QByteArray>
#include <QFile>
#include <QThread>
#include <QTimer>

// The process's peak resident memory, as the kernel keeps it: the high-water mark is set back to the
// current RSS, and what it reaches afterwards is read back.
namespace PeakMemory {

// Whether the peak shows what the code holds: AddressSanitizer keeps freed blocks in quarantine, so there
// the peak grows with everything freed meanwhile.
inline bool measurable()
{
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#endif
#endif
    return true;
}

// Kibibytes of a line of /proc/self/status ("VmRSS:", "VmHWM:"); -1 when it cannot be read.
inline qint64 statusKiB(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Starts a measurement; returns the current RSS in KiB.
inline qint64 reset()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    return statusKiB("VmRSS:");
}

// How far the peak rose above `startKiB` since reset().
inline qint64 growthKiB(qint64 startKiB) { return statusKiB("VmHWM:") - startKiB; }

// Holds the calling thread up for 150 ms out of every 170 while it lives, as a loaded machine holds up a
// writer, so that a transfer feeding that thread has to wait for it.
class HeldUpThread
{
public:
    HeldUpThread()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [] { QThread::msleep(150); });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

} // namespace PeakMemory
