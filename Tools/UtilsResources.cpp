#include "UtilsResources.h"

#include <QtGlobal>

#include <mutex>

static void registerUtilsResources() { Q_INIT_RESOURCE(utils); }

void initUtilsResources()
{
    static std::once_flag once;
    std::call_once(once, registerUtilsResources);
}
