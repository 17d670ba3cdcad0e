/*
 * Converts one contact record between the shapes its users need: it is read from a service's JSON
 * object or built from an attendee or a group member, and turned back into either of the last two.
 * The constructors that take a source first run the default one, so a field the source does not
 * supply stays empty but non-null. The list functions work element by element and keep size and
 * order. The record's metatypes are registered at application start.
 */
#include "Book/CMember.h"

#include "Book/AddrBookTools.h"
#include "Book/ContactJson.h"

#include <QCoreApplication>

namespace {

// Lists of the record travel through queued connections and QVariants under their own names.
void registerMetaTypes()
{
    // The list is a type of its own to Qt's metatype system, so registering the element does not
    // cover it.
    qRegisterMetaType<CMember>("CMember");
    qRegisterMetaType<QList<CMember>>("QList<CMember>");
}
// Runs when the QCoreApplication is constructed, so the names are known before its event loop
// delivers a queued signal.
Q_COREAPP_STARTUP_FUNCTION(registerMetaTypes)

} // namespace

// A bare QString is null, so each text is set here to keep null free for "no such key". A new text
// field needs its own line in this list.
CMember::CMember()
    : account(QStringLiteral(""))
    , userName(QStringLiteral(""))
    , mobile(QStringLiteral(""))
    , userId(QStringLiteral(""))
    , email(QStringLiteral(""))
    , deviceType(QStringLiteral(""))
    , groupId(QStringLiteral(""))
    , groupName(QStringLiteral(""))
    , departmentId(QStringLiteral(""))
    , departmentName(QStringLiteral(""))
    , enterpriseId(QStringLiteral(""))
    , enterpriseName(QStringLiteral(""))
    , corpId(QStringLiteral(""))
{
}

CMember::CMember(const QJsonObject& json) : CMember()
{
    using namespace ContactJson;
    // Each read replaces the default, even by null. For {"userName":"Li","isInvite":"true"} the
    // name is "Li", isInvite is false because a string is no JSON boolean, and corpId becomes
    // null.
    businessTypes = texts(json, "businessTypes");
    departmentId = text(json, "departmentId");
    departmentName = text(json, "departmentName");
    email = text(json, "email");
    isInvite = flag(json, "isInvite");
    mobile = text(json, "mobile");
    userId = text(json, "userId");
    userName = text(json, "userName");
    account = text(json, "account");
    enterpriseId = text(json, "enterpriseId");
    enterpriseName = text(json, "enterpriseName");
    groupId = text(json, "groupId");
    groupName = text(json, "groupName");
    deviceType = text(json, "deviceType");
    corpId = text(json, "corpId");
}

CMember::CMember(const AttendeeParam& attendee) : CMember()
{
    userName = attendee.name;
    mobile = attendee.phone;
    // The attendee's accountId is the member's userId, mirroring attendeesFromMembers; `account`
    // is a different field and stays empty.
    userId = attendee.accountId;
    email = attendee.email;
    corpId = attendee.corpId;
}

CMember::CMember(const GroupBean& member) : CMember()
{
    // Account, e-mail, department and enterprise are not taken over and keep the empty defaults.
    groupId = member.groupId;
    groupName = member.groupName;
    mobile = member.mobile;
    userId = member.userId;
    userName = member.userName;
    isInvite = member.isInvite;
    businessTypes = member.businessTypes;
    deviceType = member.deviceType;
    corpId = member.corpId;
}

GroupBean CMember::toGroupBean() const
{
    GroupBean g;
    g.groupId = groupId;
    g.groupName = groupName;
    g.mobile = mobile;
    g.userId = userId;
    g.userName = userName;
    g.isInvite = isInvite;
    g.deviceType = deviceType;
    g.corpId = corpId;
    return g;
}

QList<AttendeeParam> attendeesFromMembers(const QList<CMember>& members)
{
    QList<AttendeeParam> attendees;
    attendees.reserve(members.size());
    for (const CMember& m : members) {
        // Built anew in each pass, so a field not set below holds its default and not the value of
        // the member before.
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
    for (const AttendeeParam& a : attendees)
        members.append(CMember(a));
    return members;
}

QList<GroupBean> groupBeansFromMembers(const QList<CMember>& members)
{
    QList<GroupBean> beans;
    beans.reserve(members.size());
    for (const CMember& m : members)
        beans.append(m.toGroupBean());
    return beans;
}
