#pragma once

#include "Model/AttendeeParam.h"
#include "Services/CreateMeetingOptions.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// A meeting to create: an instant meeting or a booking. Members are named after their JSON keys.
struct CreateMeetingParam
{
    QString conferenceId; // empty for a new meeting
    QString mediaTypes = QStringLiteral("HDVideo");
    QString subject;
    QString startTime; // a booking: milliseconds since the epoch as decimal text
    QString timeZoneID = QStringLiteral("56");
    int vmrFlag = 0; // 1: on the user's personal meeting number
    QString vmrID;
    QString meetingContent;
    int fromContacts = 0; // not sent; 1 when an instant meeting starts from the contacts
    QList<AttendeeParam> attendees;
    CreateMeetingOptions options; // "confConfigInfo"
    int autoRecord = 0;

    bool isFromContacts() const { return fromContacts == 1; }

    // The meeting object of a new booking.
    QJsonObject toJson() const;
    // The same without the logged-in user among the attendees, the others in their short form.
    QJsonObject toJsonExcludingSelf() const;

private:
    QJsonObject withAttendees(const QJsonArray& attendeeArray) const;
};
