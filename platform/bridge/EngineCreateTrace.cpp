/*
 * Keeps one process-wide string behind a mutex; readers get their own copy, empty until first set.
 */
#include "platform/bridge/EngineCreateTrace.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex g_mutex;
QString g_id;
} // namespace

QString EngineCreateTrace::id()
{
    QMutexLocker lock(&g_mutex);
    return g_id;
}

void EngineCreateTrace::setId(const QString& id)
{
    QMutexLocker lock(&g_mutex);
    g_id = id;
}
