#pragma once

#include "Video/AttendeeParam.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// A contact picked in the contact picker.
struct CMember
{
    QString userId;
    QString userName;
    QString mobile;
    QString email;
    QString corpId;
    QStringList businessTypes; // business-type codes, such as "DESKTOP_CLIENT"
};
Q_DECLARE_METATYPE(CMember)

// One attendee (with its defaults) per member: account id = userId, name = userName, phone = mobile,
// business type = the member's first known code, e-mail and corporate id.
QList<AttendeeParam> attendeesFromMembers(const QList<CMember>& members);
// One member per attendee, its business type as the member's only code.
QList<CMember> membersFromAttendees(const QList<AttendeeParam>& attendees);
