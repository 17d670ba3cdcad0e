#include "WidgetKit2Resources.h"

#include <QtGlobal>

#include <mutex>

static void registerWidgetKit2Resources() { Q_INIT_RESOURCE(widgetkit2); }

void initWidgetKit2Resources()
{
    static std::once_flag once;
    std::call_once(once, registerWidgetKit2Resources);
}
