#pragma once

#include "Meet/AttendeeStatusItem.h"
#include "Meet/MeetingListItem.h"

#include <QJsonObject>
#include <QObject>

// Readers of the meeting list answers' elements. Stateless; call the static members.
class MeetTools : public QObject
{
    Q_OBJECT
public:
    explicit MeetTools(QObject* parent = nullptr);

    // One element of a list answer's "data" array. Every key is read whether present or not, except
    // "meetingFrom", which keeps "QX" when missing; the seminar mark comes from "webinar".
    static MeetingListItem parseMeetingItem(const QJsonObject& element);
    // One attendee-status object; "account" and "userName" arrive encrypted by the service.
    static AttendeeStatusItem parseAttendee(const QJsonObject& object);
};
