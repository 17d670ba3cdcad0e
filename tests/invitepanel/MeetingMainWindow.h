#pragma once

// The main window that the meeting engine's invite button reaches, as a running program has it: the
// test's settings and database, the engine's stand-in, and the session fields the invite panel reads.
#include "AppDataLocation.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Main/MainWindow.h"
#include "MeetEngineStandIn.h"
#include "TestEnv.h"
#include "Tools/util/DbSource.h"
#include "platform/bridge/EngineInvoker.h"

#include <QDir>

#include <memory>

namespace MeetingMainWindow {

// Makes the window into main and signs in user as "张三"; false when the database or the stand-in fails.
inline bool start(std::unique_ptr<MainWindow>& main, LoginInfoBean& user)
{
    TestEnv::prepare();
    ConfigFile::instance()->load(TestEnv::root() + QStringLiteral("/Tessaly.ini"));
    QDir().mkpath(appDataLocation());
    if (!DbSource::instance()->init(appDataLocation() + QStringLiteral("/meeting.db")) || !MeetEngineStandIn::start())
        return false;
    EngineInvoker::instance()->setWaitLimitMs(5000);
    main = std::make_unique<MainWindow>(nullptr, nullptr, [] {});
    DataCenter* dc = DataCenter::instance();
    dc->mainWindow = main.get();
    dc->serverInfo.serverBaseUrl = QStringLiteral("https://127.0.0.1:8443");
    user.username = QStringLiteral("张三");
    dc->userInfo = &user;
    return true;
}

} // namespace MeetingMainWindow
