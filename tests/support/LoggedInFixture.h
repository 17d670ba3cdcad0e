#pragma once

#include "Model/LoginInfoBean.h"
#include "RequestTestService.h"

#include <QString>

#include <functional>
#include <memory>

class DataCenter;
class MainWindow;
class Meet;

// Where a page test starts from: the local service over TLS with the client pointed at it, the meeting
// engine stand-in logged in, a seeded account's record as the session's user, and the main window whose
// meeting page is the session's.
class LoggedInFixture
{
public:
    RequestTestService service;
    LoginInfoBean user;
    std::unique_ptr<MainWindow> window;
    // What the window's end of the process does; the process goes on when it is empty.
    std::function<void()> processEnd;

    LoggedInFixture();
    ~LoggedInFixture();

    // A fresh test environment with its settings file, the log, the service, the engine and the window.
    bool start(QString* error);
    // Closes the window; the service stops with the fixture.
    void stop();

    // The seeded account `mobile` logged in: its login answer as the user record, stored; the engine
    // logged in.
    void logIn(const QString& mobile = QStringLiteral("13800000001"));

    Meet* meetPage() const;
    static DataCenter* dc();
};
