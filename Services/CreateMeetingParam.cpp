/*
 * Builds the JSON object of a meeting in two variants. Each public conversion only decides which
 * attendees go in and in which form; withAttendees adds the remaining keys, so a key added there
 * reaches both variants.
 */
#include "Services/CreateMeetingParam.h"

#include "Tools/report/ReportUser.h"

#include <QJsonArray>

QJsonObject CreateMeetingParam::withAttendees(const QJsonArray& attendeeArray) const
{
    QJsonObject o;
    o.insert(QStringLiteral("conferenceId"), conferenceId);
    o.insert(QStringLiteral("mediaTypes"), mediaTypes);
    o.insert(QStringLiteral("subject"), subject);
    o.insert(QStringLiteral("startTime"), startTime);
    o.insert(QStringLiteral("timeZoneID"), timeZoneID);
    o.insert(QStringLiteral("vmrFlag"), vmrFlag);
    o.insert(QStringLiteral("vmrID"), vmrID);
    o.insert(QStringLiteral("meetingContent"), meetingContent);
    o.insert(QStringLiteral("autoRecord"), autoRecord);
    o.insert(QStringLiteral("attendees"), attendeeArray);
    o.insert(QStringLiteral("confConfigInfo"), options.toJson());
    return o;
}

QJsonObject CreateMeetingParam::toJson() const
{
    QJsonArray array;
    for (const AttendeeParam& attendee : attendees)
        array.append(attendee.toJson());
    return withAttendees(array);
}

QJsonObject CreateMeetingParam::toJsonExcludingSelf() const
{
    const ReportUser self = ReportUser::current();
    QJsonArray array;
    for (const AttendeeParam& attendee : attendees) {
        // Every entry carrying the user's own account id is left out, duplicates included. Without
        // a current user there is nothing to compare with, and all attendees stay.
        if (!self.exists || attendee.accountId != self.userId)
            array.append(attendee.toShortJson());
    }
    return withAttendees(array);
}
