#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The built-in "contacts" section around the seeded users, and how its generated parts read:
//   "frequent": by account number, the frequent contacts {"memberId", "userId", "userName", "mobile",
//     "email", "groupId" "0", "businessTypes", "corpId" (left out for some, "" for some), ...};
//   "groups": personal groups {"groupId", "groupName", "leaderId", "members": [...]}, each member
//     {"userId", "userName", "mobile", "email", "corpId", "businessTypes"}; a user's groups are those he is
//     a member of;
//   "enterprises": {"enterpriseId", "enterpriseName", "departments": [{"departmentId", "departmentName",
//     "parentId", "members": [...], "memberCount": N generated members after them, named after "memberName"
//     (default "市场部员工%1") with userIds from "memberBase" + 1 (default 50000)}]};
//   "orgGroups": enterprise groups {"orgGroupId", "orgGroupName", "enterpriseIds"};
//   "network": people of enterprises outside the asker's reach, found only by their number.
class ContactSeed
{
public:
    static QJsonObject defaults();

    // The department's members with the generated ones, each with its department and enterprise.
    static QJsonArray departmentMembers(const QJsonObject& enterprise, const QJsonObject& department);
    // How many members the department has (its own "members" and the generated ones), and member `index`
    // (from 0) of them as departmentMembers() lists it, without making the others.
    static int departmentMemberCount(const QJsonObject& department);
    static QJsonObject departmentMember(const QJsonObject& enterprise, const QJsonObject& department, int index);
    // The index of the department's first member whose `key` ("userId", "mobile" or another text field) is
    // `value`, -1 when none is; a generated member is found by its number, without making the others.
    static int findDepartmentMember(const QJsonObject& enterprise, const QJsonObject& department, const QString& key, const QString& value);
    // A group member record from a generated or seeded person.
    static QJsonObject person(const QString& name, const QString& userId, const QString& mobile, const QString& type);
};
