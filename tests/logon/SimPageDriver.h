#pragma once

#include "LocalService.h"
#include "Logon/LogOnSIM.h"
#include "TestWaits.h"
#include "Tools/net/HttpRequrest.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Drives a SIM login page as the user does (QTest input), and its countdown tick by tick.
struct SimPageDriver
{
    static constexpr const char* kTokenPath = "/middle/auth/sim/auth/token";
    static constexpr const char* kPollPath = "/middle/auth/sim/login";

    LogOnSIM* page = nullptr;

    template <typename T = QWidget>
    T* child(const char* name) const { return page->findChild<T*>(QLatin1String(name)); }
    QLineEdit* number() const { return child<QLineEdit>("lineEdit_num"); }
    QPushButton* login() const { return child<QPushButton>("pushButton_logOn"); }
    QLabel* tip() const { return child<QLabel>("label_tipText"); }
    QTimer* timer() const { return page->findChild<QTimer*>(QStringLiteral("countdownTimer")); }
    HttpRequrest* requester() const { return page->findChild<HttpRequrest*>(); }

    void type(const QString& text) const
    {
        number()->clear();
        QTest::keyClicks(number(), text);
    }

    // Ticks come from the test only: the page's own timer is slowed down to an hour.
    void holdTimer() const { timer()->setInterval(3600 * 1000); }
    void tick() const { QMetaObject::invokeMethod(page, "onCountdownTick", Qt::DirectConnection); }

    bool waitIdle(int ms = TestWaits::kEventMs) const
    {
        return QTest::qWaitFor([this] { return requester()->pendingCount() == 0; }, ms);
    }

    // Clicks the login button and waits until the page has the service's token and counts.
    bool askToken(LocalService& service) const
    {
        const int before = service.requestCount(QLatin1String(kTokenPath));
        QTest::mouseClick(login(), Qt::LeftButton);
        return QTest::qWaitFor([&] { return service.requestCount(QLatin1String(kTokenPath)) > before; }, TestWaits::kEventMs)
            && waitIdle() && timer()->isActive();
    }
};
