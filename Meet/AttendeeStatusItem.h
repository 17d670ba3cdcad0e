#pragma once

#include <QString>
#include <QStringList>

// One attendee-status object: the attendee's rights and states in a running meeting.
struct AttendeeStatusItem
{
    bool assistDisplay = false;
    bool assistStatus = false;
    QString account; // decrypted
    QString attendeeId;
    QString userName; // decrypted
    QString attendeeRole;
    bool attendeeStatus = false;
    bool broadcastDisplay = false;
    bool broadcastStatus = false;
    QStringList businessKeys;
    QString deviceType;
    bool listenDisplay = false;
    bool listenStatus = false;
    bool rollCallDisplay = false;
    bool rollCallStatus = false;
    bool speakDisplay = false;
    bool speakStatus = false;
    bool switchChairmanDisplay = false;
};
