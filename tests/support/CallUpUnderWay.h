#pragma once

// A call-up start under way, begun as a call-up link begins one (the recorded number and the
// outside-start signal). Its join check is held at the local service until `finish`, which lets the
// service refuse it (the number is no meeting of the service), so the call-up ends without a join.
#include "DataCenter.h"
#include "HeldRequests.h"
#include "JoinControllerWatch.h"
#include "TestWaits.h"

#include <QPointer>
#include <QString>
#include <QTest>
#include <QWidget>

class CallUpUnderWay
{
public:
    static QString checkPath(const QString& number) { return QStringLiteral("/middle/meeting/check/") + number; }

    explicit CallUpUnderWay(LocalService& service, const QString& number = QStringLiteral("98000001"))
        : m_service(service), m_held(service), m_number(number)
    {
    }

    ~CallUpUnderWay() { finish(); }

    CallUpUnderWay(const CallUpUnderWay&) = delete;
    CallUpUnderWay& operator=(const CallUpUnderWay&) = delete;

    const QString& number() const { return m_number; }

    // Starts the call-up. The join panel the user has open stays the one later answers go to.
    void start()
    {
        DataCenter* dc = DataCenter::instance();
        const QPointer<QWidget> panel = dc->joinPanel;
        m_held.hold(checkPath(m_number));
        dc->outsideMeetingId = m_number;
        emit dc->outsideMeetingStart(false);
        dc->joinPanel = panel;
        m_started = true;
    }

    // Lets the service answer the held check and waits until the controller has handled the answer.
    bool finish()
    {
        if (!m_started)
            return true;
        m_started = false;
        const bool arrived = bool(m_service.waitForRequest(checkPath(m_number), TestWaits::kEventMs));
        m_held.release();
        return arrived && QTest::qWaitFor([] { return joinRequestsPending() == 0; }, TestWaits::kEventMs);
    }

private:
    LocalService& m_service;
    HeldRequests m_held;
    QString m_number;
    bool m_started = false;
};
