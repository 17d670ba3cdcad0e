#pragma once

#include <QJsonObject>
#include <QString>

class ParticipantInfoRecord;

// An attendee of a meeting to create or book, of an invitation through the meeting engine and of a
// meeting detail.
struct AttendeeParam
{
    AttendeeParam();

    // appId to the engine application key (installation setting meeting/app_key), role 0, isMute false,
    // the engine's two flags cleared; the other texts keep their values.
    void setDefaults();
    // "{name=%1, accountId=%2}", for log lines.
    QString toString() const;

    // The attendee object of a new booking; "extendedField" is always built from `type`.
    QJsonObject toJson() const;
    // {"accountId", "name"} only.
    QJsonObject toShortJson() const;
    // Copies the attendee into a participant of a modify request (ParticipantConversion); the rest of
    // `out` stays.
    void toParticipantInfo(ParticipantInfoRecord& out) const;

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
    QString sms; // sent under "sms"; the phone goes when it is empty
    // The two flag bytes of the engine's attendee record.
    bool engineFlag1 = false;
    bool engineFlag2 = false;
};
