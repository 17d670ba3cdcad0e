#include "EngineSignals.h"

EngineSignals* EngineSignals::instance()
{
    static EngineSignals* hub = new EngineSignals;
    return hub;
}

EngineSignals::EngineSignals() = default;
