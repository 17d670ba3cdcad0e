#pragma once

#include <QString>

class LocalService;
class RecordedRequest;
class ScriptedAnswer;

// The contact reads that look across the "contacts" section (ContactSeed) for the signed-in account.
// ContactPaths routes them here from its prefixes.
//   "/middle/contact/user/search" {"keyword", "excludeRange"?}: {"privateGroupUserList", "userList",
//     "groupUserList", "orgGroupUserList"}, the asker's frequent contacts, the members of his own
//     enterprise, the members of his personal groups (with "groupId" and "groupName") and the members of
//     the enterprises his enterprise groups reach, each whose name or number holds the trimmed keyword;
//     "excludeRange" may name "PRIVATE" and "GROUP", whose lists then come back empty. An empty keyword
//     finds nobody.
//   "/middle/contact/user/<number>/simple/info" {}: the person with that number anywhere on the service
//     (directory members, then the "network" people of users in other enterprises, then the service's
//     accounts as their login records describe them), or "{}" for nobody.
//   "/middle/contact/private/<groupId>/user/list" {"page", "pageSize", "keyword"?}: one page of the asker's
//     frequent contacts whose name or number holds the keyword; a group other than "0" answers 400.
//   "/middle/contact/group/0/user/list" {"page", "pageSize", "keyword"?}: one page of the members of every
//     group the asker belongs to, each with "groupId" and "groupName", whose name or number holds the
//     keyword (a person in two groups is listed twice).
class ContactSearchPaths
{
public:
    static ScriptedAnswer search(LocalService* s, const RecordedRequest& r);
    static ScriptedAnswer simpleInfo(LocalService* s, const RecordedRequest& r, const QString& number);
    static ScriptedAnswer allGroupsPage(LocalService* s, const RecordedRequest& r);
    static ScriptedAnswer frequentPage(LocalService* s, const RecordedRequest& r, const QString& groupId);
};
