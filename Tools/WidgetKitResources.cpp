#include "WidgetKitResources.h"

#include <QtGlobal>

#include <mutex>

static void registerWidgetKitResources() { Q_INIT_RESOURCE(widgetkit); }

void initWidgetKitResources()
{
    static std::once_flag once;
    std::call_once(once, registerWidgetKitResources);
}
