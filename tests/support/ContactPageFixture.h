#pragma once

#include "ContactSeed.h"
#include "HeldRequests.h"
#include "LoggedInFixture.h"
#include "Main/MainWindow.h"

#include <QSize>
#include <QTest>
#include <QWidget>

#include <memory>

// Where an address-book page test starts from: the logged-in main window with a host widget over it for
// the page under test, the seeded contacts restored before each test, and requests held back on demand.
class ContactPageFixture : public LoggedInFixture
{
public:
    std::unique_ptr<QWidget> host;
    std::unique_ptr<HeldRequests> held;

    // The environment started, the built-in user logged in, the window shown with a host of `hostSize`.
    bool startWithHost(const QSize& hostSize, QString* error)
    {
        if (!start(error))
            return false;
        logIn();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) {
            *error = QStringLiteral("the main window was not shown");
            return false;
        }
        host = std::make_unique<QWidget>(window.get());
        host->setGeometry(QRect(QPoint(0, 0), hostSize));
        host->show();
        host->raise();
        held = std::make_unique<HeldRequests>(service.service);
        return true;
    }

    // Before each test: held requests let go, the seeded contacts back, no scripted answers.
    void resetContacts()
    {
        held->release();
        service.service.data().setSection(QStringLiteral("contacts"), ContactSeed::defaults());
        service.service.clearScripts();
    }

    // After the last test: the host and the held requests go before the window and the service.
    void stop()
    {
        held.reset();
        host.reset();
        LoggedInFixture::stop();
    }
};
