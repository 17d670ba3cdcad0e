/*
 * Answers the contact directory's lists from the seeded "contacts" section: organisation groups,
 * the enterprises in a group, the departments of an enterprise and the members of a department.
 * The position in the directory comes from path segments, which placeOf() turns into an enterprise
 * and a department id, or into a problem text that becomes a 400. What an asker can reach is
 * decided in enterprisesOf(), where group "0" means the enterprise of the token's owner. install()
 * registers the first three lists behind the token check; members() is public and is not
 * registered here.
 */
#include "ContactDirectoryPaths.h"

#include "ContactPaths.h"
#include "ContactSeed.h"
#include "LocalService.h"
#include "RecordedRequest.h"
#include "SeedData.h"
#include "SessionPaths.h"

#include <QStringList>

namespace {

const QString kSection = QStringLiteral("contacts");
const QString kOrgGroups = QStringLiteral("/middle/contact/orgGroup/list");
const QString kEnterprisePrefix = QStringLiteral("/middle/contact/enterprise/");
const QString kDepartmentPrefix = QStringLiteral("/middle/contact/department/");

// The code in the body is a string, while the HTTP status is the number 400.
ScriptedAnswer refusal(const QString& msg)
{
    return ScriptedAnswer::json(QJsonObject{{QStringLiteral("code"), QStringLiteral("400")}, {QStringLiteral("msg"), msg}}, 400);
}

QString text(const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toString(); }

QString askerEnterprise(LocalService* s, const RecordedRequest& r)
{
    return s->data().recordForToken(r.bearerToken()).value(QStringLiteral("enterpriseId")).toString();
}

// The enterprises the asker reaches through `orgGroupId`, in seeded order.
QJsonArray enterprisesOf(LocalService* s, const RecordedRequest& r, const QString& orgGroupId, bool* known)
{
    const QJsonObject contacts = s->data().section(kSection);
    QStringList ids;
    *known = false;
    // Group "0" is known even when the asker's enterprise is not in the seed. The flag lets a
    // caller tell an unknown group from a known one that is empty.
    if (orgGroupId == QLatin1String("0")) {
        *known = true;
        ids << askerEnterprise(s, r);
    }
    for (const QJsonValue& g : contacts.value(QStringLiteral("orgGroups")).toArray()) {
        const QJsonObject og = g.toObject();
        if (text(og, "orgGroupId") != orgGroupId)
            continue;
        *known = true;
        for (const QJsonValue& id : og.value(QStringLiteral("enterpriseIds")).toArray())
            ids << id.toString();
    }
    QJsonArray out;
    // Walks the enterprises rather than the ids: this keeps the seeded order, and an id listed
    // twice still gives one row.
    for (const QJsonValue& e : contacts.value(QStringLiteral("enterprises")).toArray()) {
        if (ids.contains(text(e.toObject(), "enterpriseId")))
            out.append(e);
    }
    return out;
}

// The enterprise and the department named by the segments <orgGroupId>/<enterpriseId>[/<departmentId>]
// before "list"; the problem text when they do not lead anywhere.
struct Place
{
    QJsonObject enterprise;
    QString departmentId; // "0" for the top level
    QString problem;
};

// Brings the short addresses into the full form, then looks up each part. With an asker from
// enterprise E, "12/list" becomes "0/E/12/list" and "0/0/list" becomes "0/E/list", the top level
// of E. seg is taken by value because it is rewritten.
Place placeOf(LocalService* s, const RecordedRequest& r, QStringList seg)
{
    Place p;
    // The address-book pages name the asker's own enterprise as "<departmentId>/list" or "0/0/...".
    if (seg.size() == 2 && !seg.at(0).isEmpty())
        seg = QStringList{QStringLiteral("0"), askerEnterprise(s, r), seg.at(0), seg.at(1)};
    else if (seg.size() >= 3 && seg.at(0) == QLatin1String("0") && seg.at(1) == QLatin1String("0"))
        seg[1] = askerEnterprise(s, r);
    // An asker without an enterprise leaves the second segment empty after the rewriting and is
    // refused here too.
    if ((seg.size() != 3 && seg.size() != 4) || seg.last() != QLatin1String("list") || seg.at(0).isEmpty() || seg.at(1).isEmpty()) {
        p.problem = QStringLiteral("参数错误");
        return p;
    }
    bool known = false;
    // Only enterprises in the named group are searched, so one that exists elsewhere counts as not
    // found. An unknown group gives an empty list and ends in the same refusal, which is why known
    // is not looked at.
    for (const QJsonValue& e : enterprisesOf(s, r, seg.at(0), &known)) {
        if (text(e.toObject(), "enterpriseId") == seg.at(1))
            p.enterprise = e.toObject();
    }
    if (p.enterprise.isEmpty()) {
        p.problem = QStringLiteral("企业不存在");
        return p;
    }
    // Three segments, or an empty third of four, mean the top level, which needs no department
    // record to exist.
    p.departmentId = seg.size() == 4 && !seg.at(2).isEmpty() ? seg.at(2) : QStringLiteral("0");
    if (p.departmentId == QLatin1String("0"))
        return p;
    for (const QJsonValue& d : p.enterprise.value(QStringLiteral("departments")).toArray()) {
        if (text(d.toObject(), "departmentId") == p.departmentId)
            return p;
    }
    p.problem = QStringLiteral("部门不存在");
    return p;
}

// A department without a parentId belongs to the top level, "0", so it matches the id placeOf()
// gives for that level.
QString parentOf(const QJsonObject& department)
{
    const QString parent = text(department, "parentId");
    return parent.isEmpty() ? QStringLiteral("0") : parent;
}

// Members of the department and of every department below it.
int subtreeCount(const QJsonObject& enterprise, const QJsonObject& department)
{
    int n = ContactSeed::departmentMemberCount(department);
    for (const QJsonValue& d : enterprise.value(QStringLiteral("departments")).toArray()) {
        if (parentOf(d.toObject()) == text(department, "departmentId"))
            n += subtreeCount(enterprise, d.toObject());
    }
    return n;
}

// Every asker gets the same groups, as a plain array without paging; the enterprise ids of a group
// are left out.
ScriptedAnswer orgGroups(LocalService* s, const RecordedRequest&)
{
    QJsonArray out;
    for (const QJsonValue& g : s->data().section(kSection).value(QStringLiteral("orgGroups")).toArray())
        out.append(QJsonObject{{QStringLiteral("orgGroupId"), text(g.toObject(), "orgGroupId")},
                               {QStringLiteral("orgGroupName"), text(g.toObject(), "orgGroupName")}});
    return ScriptedAnswer::json(out);
}

ScriptedAnswer enterprises(LocalService* s, const RecordedRequest& r)
{
    const QStringList seg = ContactPaths::segmentsAfter(r.target, kEnterprisePrefix);
    if (seg.size() != 2 || seg.at(1) != QLatin1String("list") || seg.at(0).isEmpty())
        return refusal(QStringLiteral("参数错误"));
    bool known = false;
    const QJsonArray all = enterprisesOf(s, r, seg.at(0), &known);
    if (!known)
        return refusal(QStringLiteral("企业群组不存在"));
    // The filter runs before paging, so total counts the matches and not the whole group. The
    // comparison is case-sensitive, and a keyword of blanks alone filters nothing.
    const QString keyword = r.json().value(QStringLiteral("keyword")).toString().trimmed();
    QJsonArray rows;
    for (const QJsonValue& e : all) {
        const QString name = text(e.toObject(), "enterpriseName");
        if (keyword.isEmpty() || name.contains(keyword))
            rows.append(QJsonObject{{QStringLiteral("enterpriseId"), text(e.toObject(), "enterpriseId")}, {QStringLiteral("enterpriseName"), name}});
    }
    return ScriptedAnswer::json(ContactDirectoryPaths::page(rows, r.json()));
}

ScriptedAnswer departments(LocalService* s, const RecordedRequest& r)
{
    const Place place = placeOf(s, r, ContactPaths::segmentsAfter(r.target, kDepartmentPrefix));
    if (!place.problem.isEmpty())
        return refusal(place.problem);
    QJsonArray out;
    for (const QJsonValue& d : place.enterprise.value(QStringLiteral("departments")).toArray()) {
        const QJsonObject department = d.toObject();
        // Only direct children are listed, though userCount also takes in the members of the
        // levels below them.
        if (parentOf(department) != place.departmentId)
            continue;
        out.append(QJsonObject{{QStringLiteral("departmentId"), text(department, "departmentId")},
                               {QStringLiteral("departmentName"), text(department, "departmentName")},
                               {QStringLiteral("userCount"), subtreeCount(place.enterprise, department)}});
    }
    return ScriptedAnswer::json(out);
}

} // namespace

// The lambda refers to rows without copying, which works because the other overload has finished
// with it before this call returns.
QJsonObject ContactDirectoryPaths::page(const QJsonArray& rows, const QJsonObject& body)
{
    return page(rows.size(), [&rows](int i) { return rows.at(i); }, body);
}

QJsonObject ContactDirectoryPaths::page(int total, const std::function<QJsonValue(int)>& rowAt, const QJsonObject& body)
{
    // Pages count from 1, and a missing, non-numeric or smaller value gives page 1; a pageSize
    // that is missing or not positive gives 50.
    const int page = qMax(1, body.value(QStringLiteral("page")).toInt(1));
    int size = body.value(QStringLiteral("pageSize")).toInt(50);
    if (size <= 0)
        size = 50;
    QJsonArray results;
    // With a total of 120 and a size of 50, page 3 takes rows 100 to 119 and page 4 is empty,
    // still with total 120. rowAt is called only for the rows of the page, so costly rows can be
    // made on demand.
    for (int i = (page - 1) * size; i < total && i < page * size; ++i)
        results.append(rowAt(i));
    return {{QStringLiteral("page"), page}, {QStringLiteral("pageSize"), size}, {QStringLiteral("total"), total}, {QStringLiteral("results"), results}};
}

// Lists the department's own members only, so total can be smaller than the userCount
// departments() shows: a department with 3 members and 6 below it has total 3 here and userCount 9
// there.
ScriptedAnswer ContactDirectoryPaths::members(LocalService* s, const RecordedRequest& r)
{
    const Place place = placeOf(s, r, ContactPaths::segmentsAfter(r.target, ContactPaths::kUserPrefix));
    if (!place.problem.isEmpty())
        return refusal(place.problem);
    // The last department of that id, as many as it has; only the page's members are made.
    QJsonObject department;
    bool found = false;
    for (const QJsonValue& d : place.enterprise.value(QStringLiteral("departments")).toArray()) {
        if (text(d.toObject(), "departmentId") == place.departmentId) {
            department = d.toObject();
            found = true;
        }
    }
    const QJsonObject enterprise = place.enterprise;
    // The top level has no members unless a department with the id "0" is seeded; otherwise found
    // stays false and the answer is an empty page, not a refusal.
    return ScriptedAnswer::json(page(found ? ContactSeed::departmentMemberCount(department) : 0,
                                     [&enterprise, &department](int i) { return QJsonValue(ContactSeed::departmentMember(enterprise, department, i)); },
                                     r.json()));
}

void ContactDirectoryPaths::install(LocalService& service)
{
    LocalService* s = &service;
    const QString post = QStringLiteral("POST");
    // Wraps a handler so that the token check runs first and its refusal is returned as it is. The
    // inner lambda copies s and the function pointer, so it stays valid after install() returns; a
    // new handler needs this same signature.
    auto guarded = [s](ScriptedAnswer (*handler)(LocalService*, const RecordedRequest&)) {
        return [s, handler](const RecordedRequest& r) {
            if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
                return *refused;
            return handler(s, r);
        };
    };
    s->setHandler(post, kOrgGroups, guarded(&orgGroups));
    // These two carry their parameters in the path after the prefix, hence the trailing "*"; the
    // group list has a fixed address.
    s->setHandler(post, kEnterprisePrefix + QLatin1Char('*'), guarded(&enterprises));
    s->setHandler(post, kDepartmentPrefix + QLatin1Char('*'), guarded(&departments));
}
