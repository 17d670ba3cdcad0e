#include "platform/bridge/EngineResultStore.h"

EngineResultStore* EngineResultStore::instance()
{
    // Created with the program's first use and kept to the end: the engine's thread writes it.
    static EngineResultStore* store = new EngineResultStore;
    return store;
}

EngineResultStore::EngineResultStore() = default;

void EngineResultStore::cacheReasonText(int code, const QString& reason)
{
    QMutexLocker locker(&m_reasonMutex);
    if (!m_reasonTexts.contains(code))
        m_reasonTexts.insert(code, reason);
}

QString EngineResultStore::cachedReasonText(int code) const
{
    QMutexLocker locker(&m_reasonMutex);
    return m_reasonTexts.value(code);
}
