#include "HWMInvoker.h"

#include "QsLog/Logger.h"
#include "Tools/AppDataLocation.h"

#include <QDir>

HWMInvoker* HWMInvoker::instance()
{
    static HWMInvoker* invoker = new HWMInvoker;
    return invoker;
}

HWMInvoker::HWMInvoker() = default;

int HWMInvoker::getUserState()
{
    // No engine is attached yet, so the query cannot succeed.
    return 0;
}

void HWMInvoker::showToast(const QString& text, int seconds)
{
    APP_LOG(LOG_INFO, QStringLiteral("[HWMInvoker][showToast] %1 (%2s)").arg(text).arg(seconds));
}

QString HWMInvoker::getUserSavePath()
{
    const QString folder = appDataLocation() + QStringLiteral("/records");
    QDir().mkpath(folder);
    return folder;
}
