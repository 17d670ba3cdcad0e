#pragma once

#include <QJsonArray>
#include <QJsonObject>

#include <functional>

class LocalService;
class RecordedRequest;
class ScriptedAnswer;

// The enterprise directory over the "contacts" section (ContactSeed), for the signed-in account. Every id
// is one percent-decoded path segment. orgGroupId "0" is the asker's own enterprise; another one an
// enterprise group, which reaches the enterprises it names. Unknown groups or enterprises answer 400 with
// a "msg".
//   "/middle/contact/orgGroup/list" {}: bare array of {"orgGroupId", "orgGroupName"};
//   "/middle/contact/enterprise/<orgGroupId>/list" {"keyword", "page", "pageSize"}: {"page", "pageSize",
//     "total", "results": [{"enterpriseId", "enterpriseName"}]};
//   "/middle/contact/department/<orgGroupId>/<enterpriseId>[/<departmentId>]/list" {}: bare array of the
//     department's sub-departments {"departmentId", "departmentName", "userCount"} (members of the whole
//     subtree); no department or "0" means the enterprise's top departments;
//   "/middle/contact/user/<orgGroupId>/<enterpriseId>[/<departmentId>]/list" {"page", "pageSize"}: one
//     page of the department's own members; none at the top level.
//   The asker's own enterprise also as "/middle/contact/department/<departmentId>/list" and
//     "/middle/contact/user/0/0/<departmentId>/list" (orgGroupId and enterpriseId "0").
class ContactDirectoryPaths
{
public:
    static void install(LocalService& service);
    // Reached through the member-info prefix, which it shares.
    static ScriptedAnswer members(LocalService* s, const RecordedRequest& r);
    // {"page", "pageSize", "total", "results"} of `rows` for the body's "page" (from 1) and "pageSize"
    // (50 when missing or not positive).
    static QJsonObject page(const QJsonArray& rows, const QJsonObject& body);
    // The same of a list of `total` rows given by `rowAt` (from 0), which is asked for the page's rows only.
    static QJsonObject page(int total, const std::function<QJsonValue(int)>& rowAt, const QJsonObject& body);
};
