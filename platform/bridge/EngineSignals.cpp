/*
 * Creates the signal hub on first use and registers its record types, which queued connections
 * need to copy arguments.
 */
#include "platform/bridge/EngineSignals.h"

EngineSignals* EngineSignals::instance()
{
    static EngineSignals* hub = new EngineSignals;
    return hub;
}

void EngineSignals::registerMetaTypes()
{
    qRegisterMetaType<MeetSdkConfInfo>("MeetSdkConfInfo");
    qRegisterMetaType<QList<MeetSdkConfInfo>>("QList<MeetSdkConfInfo>");
}

EngineSignals::EngineSignals() { registerMetaTypes(); }
