#pragma once

#include <QObject>

class QSocketNotifier;

// Turns the desktop session's end (SIGTERM, SIGHUP) into a signal on the GUI thread. The signal handler
// only writes the signal's number into a pipe; the GUI thread reads it through a socket notifier.
class EndSessionWatcher : public QObject
{
    Q_OBJECT
public:
    // Installs the handlers; one watcher per process (a second one takes the pipe over).
    explicit EndSessionWatcher(QObject* parent = nullptr);
    ~EndSessionWatcher() override;

signals:
    void sessionEnding(int signalNumber);

private:
    void readSignal();

    int m_fds[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
};
