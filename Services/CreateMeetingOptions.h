#pragma once

#include <QJsonObject>
#include <QString>

// The option block of a meeting to create ("confConfigInfo" of the create body).
struct CreateMeetingOptions
{
    bool allowGuestStartConf = false;
    int callInRestriction = 0;
    bool enableWaitingRoom = false;
    bool isGuestFreePwd = false;
    QString guestPwd;

    // All five keys, always.
    QJsonObject toJson() const;
};
