#include "EngineInvoker.h"

#include "QsLog/Logger.h"
#include "StandInCalls.h"
#include "Tools/AppDataLocation.h"
#include "Tools/Utils.h"

#include <QDir>
#include <QEventLoop>
#include <QTimer>

EngineInvoker* EngineInvoker::instance()
{
    static EngineInvoker* invoker = new EngineInvoker;
    return invoker;
}

EngineInvoker::EngineInvoker() = default;

int EngineInvoker::getUserState()
{
    return standIn.userState;
}

void EngineInvoker::showToast(const QString& text, int seconds)
{
    APP_LOG(LOG_INFO, QStringLiteral("[EngineInvoker][showToast] %1 (%2s)").arg(text).arg(seconds));
}

QString EngineInvoker::getUserSavePath()
{
    const QString folder = appDataLocation() + QStringLiteral("/records");
    QDir().mkpath(folder);
    return folder;
}

void EngineInvoker::leaveConf(ResultHandler handler)
{
    StandInCalls::record(QStringLiteral("EngineInvoker::leaveConf"));
    APP_LOG(LOG_INFO, QStringLiteral("[EngineInvoker][leaveConf] start"));
    // The engine answers on its own time; the caller waits in a local event loop like with the engine.
    QEventLoop loop;
    int result = 0;
    QTimer::singleShot(0, &loop, [&] {
        result = standIn.leaveConfResult;
        if (result == 0)
            standIn.userState = 0;
        loop.quit();
    });
    loop.exec();
    APP_LOG(LOG_INFO, QStringLiteral("[EngineInvoker][leaveConf] end. ret=%1").arg(result));
    if (handler)
        handler(result);
}

void EngineInvoker::logout(ResultHandler handler)
{
    StandInCalls::record(QStringLiteral("EngineInvoker::logout"));
    const int result = standIn.logoutResult;
    APP_LOG(LOG_INFO, QStringLiteral("[EngineInvoker][logout] ret=%1").arg(result));
    QTimer::singleShot(0, this, [handler, result] {
        if (handler)
            handler(result);
    });
}

QString EngineInvoker::errorMessage(int code)
{
    return Utils::errorText(code);
}
