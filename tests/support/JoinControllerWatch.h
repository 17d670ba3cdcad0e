#pragma once

// What tests see of the start-and-join controller from outside: its requests still in flight, a
// created meeting's entry still to come, and the entry buttons' last switch.
#include "AppLog.h"
#include "Services/JoinMeetingDlgHandler.h"
#include "Tools/net/HttpRequrest.h"

#include <QSignalSpy>
#include <QString>
#include <QStringList>

// The requests the controller sent whose answers it has not handled yet.
inline int joinRequestsPending()
{
    const auto* request = JoinMeetingDlgHandler::instance()->findChild<HttpRequrest*>();
    return request ? request->pendingCount() : 0;
}

// The engine answered a create and the meeting's entry, which follows a moment later, has not run yet:
// the log's last line about a create's answer is the answer, not the entry.
inline bool createEntryPending()
{
    const QStringList all = AppLog::lines();
    for (int i = all.size() - 1; i >= 0; --i) {
        if (all.at(i).contains(QLatin1String("After timer of sdk create confId")))
            return false;
        if (all.at(i).contains(QLatin1String("Sdk create end with meeting id")))
            return true;
    }
    return false;
}

// The last switch of every start and join button since `spy` (on DataCenter::enterMeetingBtnEnable)
// began: "on", "off" or "" for none.
inline QString lastButtonSwitch(const QSignalSpy& spy)
{
    if (spy.isEmpty())
        return QString();
    return spy.last().at(0).toBool() ? QStringLiteral("on") : QStringLiteral("off");
}
