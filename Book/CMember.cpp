#include "Book/CMember.h"

#include "Book/AddrBookTools.h"

QList<AttendeeParam> attendeesFromMembers(const QList<CMember>& members)
{
    QList<AttendeeParam> attendees;
    attendees.reserve(members.size());
    for (const CMember& m : members) {
        AttendeeParam a;
        a.accountId = m.userId;
        a.name = m.userName;
        a.phone = m.mobile;
        a.type = AddrBookTools::businessTypeName(m.businessTypes, false);
        a.email = m.email;
        a.corpId = m.corpId;
        attendees.append(a);
    }
    return attendees;
}

QList<CMember> membersFromAttendees(const QList<AttendeeParam>& attendees)
{
    QList<CMember> members;
    members.reserve(attendees.size());
    for (const AttendeeParam& a : attendees) {
        CMember m;
        m.userName = a.name;
        m.mobile = a.phone;
        m.userId = a.accountId;
        m.email = a.email;
        m.corpId = a.corpId;
        if (!a.type.isEmpty())
            m.businessTypes = QStringList{a.type};
        members.append(m);
    }
    return members;
}
