/*
 * Keeps one process-wide list of call texts behind a mutex, so several threads can add to it; an
 * atomic flag, off at first, drops calls before they lock.
 */
#include "StandInCalls.h"

#include <atomic>
#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex g_mutex;
QStringList g_calls;
std::atomic<bool> g_recording{false};
}

void StandInCalls::setRecording(bool on) { g_recording = on; }

void StandInCalls::record(const QString& call)
{
    if (!g_recording)
        return;
    QMutexLocker locker(&g_mutex);
    g_calls.append(call);
}

QStringList StandInCalls::calls()
{
    QMutexLocker locker(&g_mutex);
    return g_calls;
}

void StandInCalls::clear()
{
    QMutexLocker locker(&g_mutex);
    g_calls.clear();
}
