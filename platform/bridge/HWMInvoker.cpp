/*
 * Answers meeting calls from the values held in `standIn`, with the results passed to handlers.
 * leaveConf blocks its caller in a nested event loop and runs the handler before it returns,
 * whereas logout returns first and its handler runs later from the event loop.
 */
#include "HWMInvoker.h"

#include "QsLog/Logger.h"
#include "StandInCalls.h"
#include "Tools/AppDataLocation.h"
#include "Tools/Utils.h"

#include <QDir>
#include <QEventLoop>
#include <QTimer>

HWMInvoker* HWMInvoker::instance()
{
    static HWMInvoker* invoker = new HWMInvoker;
    return invoker;
}

HWMInvoker::HWMInvoker() = default;

int HWMInvoker::getUserState()
{
    return standIn.userState;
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

void HWMInvoker::leaveConf(ResultHandler handler)
{
    StandInCalls::record(QStringLiteral("HWMInvoker::leaveConf"));
    APP_LOG(LOG_INFO, QStringLiteral("[HWMInvoker][leaveConf] start"));
    // The engine answers on its own time; the caller waits in a local event loop like with the engine.
    QEventLoop loop;
    int result = 0;
    // The timer can fire only once loop.exec() is running, so quit() cannot come too early, and
    // the locals captured by reference outlive the call. A nonzero result leaves the user state
    // unchanged.
    QTimer::singleShot(0, &loop, [&] {
        result = standIn.leaveConfResult;
        if (result == 0)
            standIn.userState = 0;
        loop.quit();
    });
    loop.exec();
    APP_LOG(LOG_INFO, QStringLiteral("[HWMInvoker][leaveConf] end. ret=%1").arg(result));
    if (handler)
        handler(result);
}

void HWMInvoker::logout(ResultHandler handler)
{
    StandInCalls::record(QStringLiteral("HWMInvoker::logout"));
    const int result = standIn.logoutResult;
    APP_LOG(LOG_INFO, QStringLiteral("[HWMInvoker][logout] ret=%1").arg(result));
    // Captures by value, because logout has returned when this runs.
    QTimer::singleShot(0, this, [handler, result] {
        if (handler)
            handler(result);
    });
}

QString HWMInvoker::errorMessage(int code)
{
    return Utils::errorText(code);
}
