/*
 * Carries a signal out of handler context into Qt's event loop over a non-blocking socket pair:
 * onSignal() writes one byte to m_fds[0], the notifier on m_fds[1] wakes readSignal(), and that
 * emits sessionEnding(). The handler finds the write end through g_writeFd, which is -1 while
 * there is none.
 */
#include "Main/EndSessionWatcher.h"

#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::atomic<int> g_writeFd{-1};

// Async-signal-safe: one write into the pipe, errno kept.
void onSignal(int number)
{
    const int saved = errno;
    const int fd = g_writeFd.load();
    if (fd >= 0) {
        const char byte = char(number);
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    errno = saved;
}

void install(int number, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(number, &action, nullptr);
}

} // namespace

EndSessionWatcher::EndSessionWatcher(QObject* parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, m_fds) != 0) {
        m_fds[0] = m_fds[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(m_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EndSessionWatcher::readSignal);
    // Published before the handlers are installed, so that the first signal already finds the
    // pipe.
    g_writeFd.store(m_fds[0]);
    install(SIGTERM, onSignal);
    install(SIGHUP, onSignal);
}

EndSessionWatcher::~EndSessionWatcher()
{
    if (m_fds[0] < 0)
        return;
    // Only the watcher whose pipe is in use restores the default actions, so an older one does not
    // disable its successor.
    if (g_writeFd.load() == m_fds[0]) {
        install(SIGTERM, SIG_DFL);
        install(SIGHUP, SIG_DFL);
        g_writeFd.store(-1);
    }
    ::close(m_fds[0]);
    ::close(m_fds[1]);
}

void EndSessionWatcher::readSignal()
{
    char byte = 0;
    // One wake-up may stand for several signals; the loop takes them all and ends when the empty
    // non-blocking socket returns -1.
    while (::read(m_fds[1], &byte, 1) == 1)
        emit sessionEnding(int(byte));
}
