/*
 * Turns each call the relay delivers into the called signal, unchanged.
 */
#include "platform/bridge/BridgeEndpoint.h"

void BridgeEndpoint::invoke(const QString& origin, bool mainFrame, const QString& call)
{
    emit called(origin, mainFrame, call);
}
