#pragma once

// Reaches into the start-and-join controller where no public way leads: its state, and the readiness
// check with the join's continuation as a positive join check runs it.

#include "Services/JoinMeetingDlgHandler.h"
#include "Tools/net/HttpRequrest.h"

#include <QSignalSpy>
#include <QString>
#include <QTimer>

class JoinControllerAccess
{
public:
    static JoinMeetingDlgHandler* handler() { return JoinMeetingDlgHandler::instance(); }

    static void checkForJoin(bool report)
    {
        handler()->joinReport = report;
        // A join past its check: the seeded running meeting.
        handler()->joinInfo.conferenceId = QStringLiteral("91234567");
        handler()->checkSdkState([](int code) { handler()->continueJoin(code); });
    }

    static bool wantCreate() { return handler()->wantCreate; }
    static bool joinMediaGiven() { return handler()->joinMediaGiven; }
    static QString imGroupId() { return handler()->imGroupId; }
    static JoinMeetingInfo joinInfo() { return handler()->joinInfo; }
    static void setJoinInfo(const JoinMeetingInfo& info) { handler()->joinInfo = info; }
    static bool createShareScreen() { return handler()->createShareScreen; }
    static void setCreateShareScreen(bool allowed) { handler()->createShareScreen = allowed; }
    static EngineConfParam createParam() { return handler()->createParam; }
    static QString createTraceId() { return handler()->createTraceId; }
    static QString joinTraceId() { return handler()->joinTraceId; }
    static void setCallUpBusy(bool busy) { handler()->callUpBusy = busy; }
    static int pendingRequests() { return handler()->request->pendingCount(); }
    static bool entryPending() { return handler()->createEntryTimer->isActive(); }
    static QTimer* entryTimer() { return handler()->createEntryTimer; }
};

// The last switch of every start and join button since `spy` (on DataCenter::enterMeetingBtnEnable)
// began: "on", "off" or "" for none.
inline QString lastButtonSwitch(const QSignalSpy& spy)
{
    if (spy.isEmpty())
        return QString();
    return spy.last().at(0).toBool() ? QStringLiteral("on") : QStringLiteral("off");
}
