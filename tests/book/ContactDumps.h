/*
 * Turns contact, group, member and attendee records into maps from field name to value and lists
 * where two such maps disagree. A test dumps the record it got and the record it expects, then
 * passes both maps to differences(), where an empty result means agreement. The comparison walks
 * the keys of the expected map, so a field that a dump leaves out goes unnoticed, and a field
 * added to a record has to be added to its dump as well.
 */
#pragma once

#include "Book/CMember.h"
#include "Book/EnterpriseContactBean.h"
#include "Book/GroupBean.h"
#include "Model/AttendeeParam.h"

#include <QVariantMap>

// Every field of a record by name, so that tests compare whole records (null texts stay null).
namespace ContactDumps {

inline QVariantMap dump(const EnterpriseContactBean& c)
{
    // businessTypes goes in as a list and is compared as one, so the same entries in another order
    // count as a difference.
    return {{"orgGroupId", c.orgGroupId}, {"businessTypes", c.businessTypes}, {"isClient", c.isClient},
            {"departmentId", c.departmentId}, {"departmentName", c.departmentName}, {"email", c.email}, {"id", c.id},
            {"isInvite", c.isInvite}, {"meetingControlLevel", c.meetingControlLevel}, {"mobile", c.mobile},
            {"openLive", c.openLive}, {"userId", c.userId}, {"userName", c.userName}, {"account", c.account},
            {"enterpriseId", c.enterpriseId}, {"enterpriseName", c.enterpriseName}, {"position", c.position},
            {"memberId", c.memberId}, {"groupName", c.groupName}, {"groupId", c.groupId}, {"isLeader", c.isLeader},
            {"inPrivateAddressBook", c.inPrivateAddressBook}, {"canEdit", c.canEdit}, {"notifySwitch", c.notifySwitch},
            {"deviceType", c.deviceType}, {"corpId", c.corpId}, {"contactFrom", c.contactFrom}};
}

inline QVariantMap dump(const GroupBean& g)
{
    return {{"groupId", g.groupId}, {"groupName", g.groupName}, {"isLeader", g.isLeader}, {"mobile", g.mobile},
            {"userId", g.userId}, {"userName", g.userName}, {"canEdit", g.canEdit}, {"isClient", g.isClient},
            {"isInvite", g.isInvite}, {"meetingControlLevel", g.meetingControlLevel}, {"businessTypes", g.businessTypes},
            {"deviceType", g.deviceType}, {"corpId", g.corpId}};
}

inline QVariantMap dump(const CMember& m)
{
    return {{"account", m.account}, {"userName", m.userName}, {"mobile", m.mobile}, {"userId", m.userId},
            {"email", m.email}, {"deviceType", m.deviceType}, {"businessTypes", m.businessTypes},
            {"isInvite", m.isInvite}, {"groupId", m.groupId}, {"groupName", m.groupName},
            {"departmentId", m.departmentId}, {"departmentName", m.departmentName}, {"enterpriseId", m.enterpriseId},
            {"enterpriseName", m.enterpriseName}, {"corpId", m.corpId}};
}

inline QVariantMap dump(const AttendeeParam& a)
{
    return {{"accountId", a.accountId}, {"appId", a.appId}, {"name", a.name}, {"role", a.role}, {"type", a.type},
            {"phone", a.phone}, {"isMute", a.isMute}, {"corpId", a.corpId}, {"email", a.email},
            {"extendedField", a.extendedField}, {"sms", a.sms}};
}

// The differences of two dumps, one "key: actual != expected" line each (null and empty texts differ).
inline QStringList differences(const QVariantMap& actual, const QVariantMap& expected)
{
    QStringList lines;
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        // A key that the actual map lacks is read as an invalid variant, not as an error.
        const QVariant a = actual.value(it.key());
        bool same = a == it.value();
        // For QString, == takes null and empty as equal, so texts need this second look: a null
        // email against "" passes the first test, fails here and is listed as "email: (null) != ".
        if (same && a.type() == QVariant::String)
            same = a.toString().isNull() == it.value().toString().isNull();
        // The arg() with several texts fills the places in one pass, so a "%1" inside a value
        // stays as it is.
        if (!same)
            lines << QStringLiteral("%1: %2%3 != %4%5")
                         .arg(it.key(), a.toString(), a.toString().isNull() ? "(null)" : "", it.value().toString(),
                              it.value().toString().isNull() ? "(null)" : "");
    }
    return lines;
}

} // namespace ContactDumps
