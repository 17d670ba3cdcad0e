/*
 * Keeps one process-wide list of call texts; a mutex guards each access, and calls() returns a
 * copy.
 */
#include "platform/bridge/StandInCalls.h"

namespace {
QMutex g_mutex;
QStringList g_calls;
}

void StandInCalls::record(const QString& call)
{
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
