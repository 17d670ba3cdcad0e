#pragma once

#include "Meet/AttendeeStatusItem.h"
#include "Meet/MeetingListItem.h"
#include "Tools/list/DayList.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QVector>

#include <functional>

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
    // The day-list rows of a list answer's elements: each element's record is appended to `records`,
    // its texts that rows repeat shared through `texts`, and its row, under the day of its start,
    // carries that record's index.
    static QVector<DayList::Row> dayRows(const QJsonArray& data, QList<MeetingListItem>& records, RowTexts& texts, const QSize& size,
                                         const std::function<int(const MeetingListItem&)>& kindOf);
};
