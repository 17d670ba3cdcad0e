#pragma once

#include <QJsonObject>
#include <QString>

// The option block of a meeting detail and of a modify request ("confConfigInfo").
struct ConfConfigRecord
{
    bool isSendNotify = false;
    bool isSendSms = false;
    bool isSendCalendar = false;
    bool isAutoMute = false; // a flag here; the meeting object's own "isAutoMute" is a number
    bool isHardTerminalAutoMute = false;
    bool isGuestFreePwd = true; // false together with guestPwd when the meeting has a password
    int callInRestriction = 0;
    bool allowGuestStartConf = false;
    QString guestPwd;
    int vmrIDType = 1;
    int prolongLength = 0;
    bool enableWaitingRoom = false;
    bool isHostCameraOn = false;
    bool isGuestCameraOn = false;

    // Each key converted only when present.
    static ConfConfigRecord fromJson(const QJsonObject& confConfigInfo);
    // All fourteen keys.
    QJsonObject toJson() const;
};
