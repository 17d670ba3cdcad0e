#include "LoggedInFixture.h"

#include "DataCenter.h"
#include "Main/MainWindow.h"
#include "Main/Tessaly.h"
#include "Meet/HomeMeetPage.h"
#include "Meet/Meet.h"
#include "MeetEngineStandIn.h"
#include "MeetSdkAgentControl.h"

LoggedInFixture::LoggedInFixture() = default;

LoggedInFixture::~LoggedInFixture() { stop(); }

DataCenter* LoggedInFixture::dc() { return DataCenter::instance(); }

bool LoggedInFixture::start(QString* error)
{
    if (!service.startSession(error, true))
        return false;
    if (!MeetEngineStandIn::start()) {
        *error = QStringLiteral("engine stand-in did not start");
        return false;
    }
    // processEnd is looked up when the window calls this, so a test may set it after start().
    window = std::make_unique<MainWindow>(nullptr, nullptr, [this] {
        if (processEnd)
            processEnd();
    });
    HomeMeetPage::set(meetPage());
    return true;
}

void LoggedInFixture::stop()
{
    if (!window)
        return;
    // A pointer to another record stays; one to `user` would dangle once the fixture goes.
    if (dc()->userInfo == &user)
        dc()->userInfo = nullptr;
    window.reset();
}

void LoggedInFixture::logIn(const QString& mobile)
{
    user.clear();
    user.fromJson(service.service.data().loginAnswer(mobile));
    user.userFunction = LoginUserFunction();
    dc()->userInfo = &user;
    dc()->setLoginStatus(1);
    dc()->logoutInProgress = 0;
    dc()->saveLoginInfo();
    meetsdkcontrol::setLoginState(2);
}

Meet* LoggedInFixture::meetPage() const { return window ? window->homePage()->meetPage() : nullptr; }
