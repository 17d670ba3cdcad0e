#pragma once

#include <QString>

// One attendee of an engine create.
struct EngineAttendeeParam
{
    QString name;         // display name; fills the entry's name fields
    QString accountId;    // the number the engine invites
    QString corpId;
    QString businessType; // business type code, sent as {"btype":"N"}
};
