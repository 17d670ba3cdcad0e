#pragma once

#include <QJsonObject>
#include <QString>

struct AttendeeParam;

// One meeting participant as a meeting-detail answer lists it ("participantInfos"). Lists hand records
// out by value; a default record is empty, which the lazy list reads as "not loaded yet". Members are
// named after their JSON keys.
class ParticipantInfoRecord
{
public:
    ParticipantInfoRecord() = default;
    // Reads the keys the object has; the others keep their initial values. The business type comes from
    // "extendedField", when present.
    explicit ParticipantInfoRecord(const QJsonObject& json);

    QString participantID;
    QString subscriberID;
    QString state;
    QString attendeeType;
    bool isNotOverlayPidName = false;
    QString userUUID;
    QString accountId; // empty for a participant without an account
    QString appId;
    QString name;
    int role = 0; // 1: host
    QString phone;
    QString phone2;
    QString phone3;
    QString email;
    QString sms;     // number for SMS notices
    int isMute = 0;  // muted on joining when not 0
    int isAutoInvite = 0;
    QString type;    // business-type code
    QString address;
    QString deptUUID;
    QString deptName;
    QString extendedField; // {"btype":"<number>"}
    QString corpId;

    bool isChairman() const { return role == 1; }
    bool hasAccountId() const { return !accountId.isEmpty(); }

    // The attendee object of a modify request.
    QJsonObject toJson() const;
    // Copies what an attendee row needs into `out` (ParticipantConversion); the rest of `out` stays.
    void toAttendeeParam(AttendeeParam& out) const;
    // Every member under its key.
    QJsonObject toFullJson() const;
};
