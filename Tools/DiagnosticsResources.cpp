/*
 * Registers the resources a single time; callers arriving meanwhile wait until it is done.
 */
#include "DiagnosticsResources.h"

#include <QtGlobal>

#include <mutex>

static void registerDiagnosticsResources() { Q_INIT_RESOURCE(diagnostics); }

void initDiagnosticsResources()
{
    static std::once_flag once;
    std::call_once(once, registerDiagnosticsResources);
}
