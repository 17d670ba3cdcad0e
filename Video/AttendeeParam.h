#pragma once

#include <QString>

// An attendee of a meeting to create or book, of an invitation through the meeting engine and of a
// meeting detail.
struct AttendeeParam
{
    AttendeeParam();

    // appId to the engine application key, role 0, isMute false.
    void setDefaults();
    // "{name=%1, accountId=%2}", for log lines.
    QString toString() const;

    QString accountId;
    QString appId;
    QString name;
    int role = 0;
    QString type; // business type code
    QString phone;
    bool isMute = false;
    QString corpId;
    QString email;
    QString extendedField;
    QString sms;
    // The two flag bytes of the engine's attendee record.
    bool engineFlag1 = false;
    bool engineFlag2 = false;
};
