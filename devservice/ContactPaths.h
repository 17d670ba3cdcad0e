#pragma once

#include <QString>
#include <QStringList>

class LocalService;

// The contact paths over the "contacts" section (ContactSeed), for the signed-in account. Paths are split
// on the target as sent (the directory's paths are in ContactDirectoryPaths) and each segment is percent-decoded alone, so an id holding "/", "?", "#" or "%"
// arrives whole. Changes stay in the section (and so in the kept state). Refusals answer 400 with a "msg".
// The searches, the network-wide lookup and the frequent-contact list are ContactSearchPaths'.
//   "/middle/contact/user/<orgGroupId>/<enterpriseId>/<userId>/info" {}: the directory member at the top
//     level, "inPrivateAddressBook" telling whether he is among the asker's frequent contacts; orgGroupId
//     "0" is the asker's own enterprise, another one an enterprise group holding the enterprise.
//   "/middle/contact/private/user/add" {"privateGroupUserAddList": [{"mobile", "email", "name", "groupId"}]}:
//     new frequent contacts; a number already there, a name over 30 characters or a group other than "0"
//     is refused and nothing is added.
//   "/middle/contact/private/user/delete" {"ids": [memberId]}: removes frequent contacts; an unknown id is
//     refused and nothing is removed.
//   "/middle/contact/private/<groupId>/user/<memberId>/edit" {"mobile", "userName"}: renames a frequent contact.
//   "/middle/contact/group/list" {"page", "pageSize"}: {"createGroupList", "joinGroupList"} of {"groupId",
//     "groupName", "isLeader"}, the groups the asker leads and those he only belongs to;
//   "/middle/contact/group/add" {"groupName", "groupUserList": [{"mobile", "userId", "userName"}]}: a new
//     group led by the asker, him first; {"groupId"} of it. A blank name or one over 20 characters is refused.
//   "/middle/contact/group/<groupId>/edit" {"groupName"}, ".../delete" {}: by the leader only;
//   ".../user/list" {"page", "pageSize", "keyword"}: {"page", "pageSize", "total", "results"}, the keyword
//     matching name or number;
//   ".../user/add" {"groupUserList": [{"mobile", "userId", "userName"}]}: the leader adds members; those
//     already there are skipped; more than 300 members in all is refused and nothing is added;
//   "/middle/contact/group/<groupId>/invite/user/list" {"limit"}: the group's members other than the asker,
//     a bare array of at most "limit".
//   "/middle/contact/group/<groupId>/user/edit" {"userName"}: the asker's own name in the group;
//   ".../user/<userId>/edit": a member's name, by the leader or the member himself;
//   ".../user/delete" {"userIdList"}: the leader removes members, never himself;
//   ".../user/leave" {}: the asker leaves; the leader cannot.
class ContactPaths
{
public:
    static void install(LocalService& service);

    // The segments of `target` after `prefix`, each percent-decoded alone; empty when the target does not
    // begin with the prefix.
    static QStringList segmentsAfter(const QString& target, const QString& prefix);

    static const QString kUserPrefix;    // "/middle/contact/user/"
    static const QString kPrivatePrefix; // "/middle/contact/private/"
    static const QString kGroupPrefix;   // "/middle/contact/group/"
    static const QString kAdd;           // "/middle/contact/private/user/add"
    static const QString kGroupList;     // "/middle/contact/group/list"
    static const QString kDelete;        // "/middle/contact/private/user/delete"
    static const QString kGroupAdd;      // "/middle/contact/group/add"
    static constexpr int kMaxNameLength = 30;
    static constexpr int kMaxGroupNameLength = 20;
    static constexpr int kMaxGroupMembers = 300;
};
