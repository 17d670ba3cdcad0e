#pragma once

#include "platform/bridge/EngineAttendeeParam.h"

#include <QList>
#include <QString>

// The conference parameters of the engine's create and join; each call reads its own fields.
struct EngineConfParam
{
    QString subject;
    QList<EngineAttendeeParam> attendees; // create: invited when the meeting starts
    bool cameraOn = false;
    bool microphoneOn = false;
    bool autoRecord = false;
    bool cloudRecordAllowed = false;
    QString vmrId;             // personal meeting ID; empty for a new meeting number
    int callInRestriction = 0; // 0 everyone, 2 the user's enterprise, 3 invited people only
    QString password;          // create: guest password; join: meeting password
    QString conferenceId;      // join: number to join
    QString displayName;       // join
    bool joinSwitchOne = true; // handed to the engine inverted
    bool joinSwitchTwo = true; // join by number, handed over unchanged
    QString random;            // join by number and random code when not empty
    QString joinExtra;         // the random join's last text; empty unless set
    int createSource = 0;      // 1: create from the contacts
};
