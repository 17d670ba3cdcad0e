/*
 * Answers POST requests that read or change the contact section for the account behind the
 * request's token. The handlers that install registers here sit behind a token check; they pick
 * the case from the decoded path segments or the JSON body, and answer themselves or pass the
 * request to the search and directory code. A change works on copies of the nested JSON values and
 * takes effect only when setSection puts the whole section back, so a refusal returned before that
 * leaves the data as it was. Since the whole section is written, the changing handlers share one
 * mutex and hold it from reading to writing.
 */
#include "ContactPaths.h"

#include "ContactDirectoryPaths.h"
#include "ContactSearchPaths.h"
#include "ContactSeed.h"
#include "LocalService.h"
#include "RecordedRequest.h"
#include "SeedData.h"
#include "SessionPaths.h"

#include <QJsonArray>
#include <QUrl>

#include <mutex>

const QString ContactPaths::kUserPrefix = QStringLiteral("/middle/contact/user/");
const QString ContactPaths::kPrivatePrefix = QStringLiteral("/middle/contact/private/");
const QString ContactPaths::kGroupPrefix = QStringLiteral("/middle/contact/group/");
const QString ContactPaths::kAdd = QStringLiteral("/middle/contact/private/user/add");
const QString ContactPaths::kGroupList = QStringLiteral("/middle/contact/group/list");
const QString ContactPaths::kDelete = QStringLiteral("/middle/contact/private/user/delete");
const QString ContactPaths::kGroupAdd = QStringLiteral("/middle/contact/group/add");

namespace {

// The same section holds the enterprises, the org groups, the groups and the frequent contacts of
// each account, so a handler that writes it back must start from its full content.
const QString kContactPathsSection = QStringLiteral("contacts");

// Reading and changing the section happen as one step.
std::mutex& sectionMutex()
{
    // One mutex serves all accounts and groups: two changes in different groups still write the
    // same section, and without it the later setSection would undo the earlier one. A std::mutex
    // is not recursive, so code running under the lock must not take it again. The function-local
    // static is created on first use, whichever thread comes first.
    static std::mutex m;
    return m;
}

ScriptedAnswer contactPathsRefusal(const QString& msg)
{
    // The refusal is told twice, as the number 400 given to the answer and as the string "400" in
    // the body's "code".
    return ScriptedAnswer::json(QJsonObject{{QStringLiteral("code"), QStringLiteral("400")}, {QStringLiteral("msg"), msg}}, 400);
}

// The parts of the login record the handlers choose data by: account is the key into "frequent",
// userId is compared with group members and leaders, and enterpriseId decides what orgGroupId "0"
// reaches. A field missing from the record becomes an empty string.
struct Asker
{
    QString account;
    QString userId;
    QString enterpriseId;
};

Asker askerOf(LocalService* s, const RecordedRequest& r)
{
    const QJsonObject record = s->data().recordForToken(r.bearerToken());
    return {record.value(QStringLiteral("account")).toString(), record.value(QStringLiteral("userId")).toString(),
            record.value(QStringLiteral("enterpriseId")).toString()};
}

// Anything that is not a JSON string, such as a missing key, null or a number, reads as an empty
// string. An id sent as the number 7 is therefore treated as no id at all.
QString contactPathsText(const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toString(); }

// Finds the first element whose text under the key equals the value, or -1. An empty value matches
// an element that lacks the key, so callers with optional values test for emptiness before they
// ask.
int indexOf(const QJsonArray& array, const char* key, const QString& value)
{
    for (int i = 0; i < array.size(); ++i) {
        if (contactPathsText(array.at(i).toObject(), key) == value)
            return i;
    }
    return -1;
}

// A name as the service keeps it: trimmed, not empty, at most 30 characters; the refusal text otherwise.
QString nameProblem(const QString& name)
{
    // An empty result means the name is acceptable. Blanks at the ends do not count towards the
    // length, so callers must store the trimmed name to keep within the limit they checked.
    if (name.trimmed().isEmpty())
        return QStringLiteral("名称不能为空");
    if (name.trimmed().size() > ContactPaths::kMaxNameLength)
        return QStringLiteral("名称不能超过30个字符");
    return QString();
}

// Several requests share the user prefix, told apart here by the shape of the segments: "search"
// alone, "<number>/simple/info", anything ending in "list", and last
// "<orgGroupId>/<enterpriseId>/<userId>/info". The first three leave before the four-segment
// check, which would refuse "search" or a three-segment path.
ScriptedAnswer memberInfo(LocalService* s, const RecordedRequest& r)
{
    const QStringList seg = ContactPaths::segmentsAfter(r.target, ContactPaths::kUserPrefix);
    if (seg == QStringList{QStringLiteral("search")})
        return ContactSearchPaths::search(s, r);
    if (seg.size() == 3 && seg.at(1) == QLatin1String("simple") && seg.at(2) == QLatin1String("info"))
        return ContactSearchPaths::simpleInfo(s, r, seg.at(0));
    if (!seg.isEmpty() && seg.last() == QLatin1String("list"))
        return ContactDirectoryPaths::members(s, r);
    if (seg.size() != 4 || seg.at(3) != QLatin1String("info") || seg.at(0).isEmpty() || seg.at(1).isEmpty() || seg.at(2).isEmpty())
        return contactPathsRefusal(QStringLiteral("参数错误"));
    const Asker asker = askerOf(s, r);
    const QJsonObject contacts = s->data().section(kContactPathsSection);
    const QString& orgGroupId = seg.at(0);
    const QString& enterpriseId = seg.at(1);
    // Orggroup "0" reaches the asker's own enterprise only. Any other id has to be an org group
    // that names the enterprise: if "A" lists "e2", then "A/e2" passes while "0/e2" is refused for
    // an asker from "e1".
    bool reachable = orgGroupId == QLatin1String("0") && enterpriseId == asker.enterpriseId;
    if (!reachable) {
        for (const QJsonValue& g : contacts.value(QStringLiteral("orgGroups")).toArray()) {
            const QJsonObject og = g.toObject();
            if (contactPathsText(og, "orgGroupId") == orgGroupId && og.value(QStringLiteral("enterpriseIds")).toArray().contains(enterpriseId))
                reachable = true;
        }
    }
    if (!reachable)
        return contactPathsRefusal(QStringLiteral("企业不存在"));
    const QJsonArray frequent = contacts.value(QStringLiteral("frequent")).toObject().value(asker.account).toArray();
    for (const QJsonValue& e : contacts.value(QStringLiteral("enterprises")).toArray()) {
        const QJsonObject enterprise = e.toObject();
        if (contactPathsText(enterprise, "enterpriseId") != enterpriseId)
            continue;
        for (const QJsonValue& d : enterprise.value(QStringLiteral("departments")).toArray()) {
            // The search gives an index, and the member object is built only for the department
            // where it is found. Someone listed in two departments is answered from the first.
            const int at = ContactSeed::findDepartmentMember(enterprise, d.toObject(), QStringLiteral("userId"), seg.at(2));
            if (at < 0)
                continue;
            QJsonObject member = ContactSeed::departmentMember(enterprise, d.toObject(), at);
            member.insert(QStringLiteral("orgGroupId"), orgGroupId);
            // The number is compared as well as the id because a frequent contact may carry an id
            // made up by addFrequent: one saved for 555 without a directory entry has "u555",
            // which need not equal this member's userId.
            member.insert(QStringLiteral("inPrivateAddressBook"), indexOf(frequent, "userId", seg.at(2)) >= 0 ||
                                                                      indexOf(frequent, "mobile", contactPathsText(member, "mobile")) >= 0);
            return ScriptedAnswer::json(member);
        }
    }
    return contactPathsRefusal(QStringLiteral("用户不存在"));
}

// The directory member with this number, for the ids of a new frequent contact.
QJsonObject directoryPerson(const QJsonObject& contacts, const QString& mobile)
{
    for (const QJsonValue& e : contacts.value(QStringLiteral("enterprises")).toArray()) {
        for (const QJsonValue& d : e.toObject().value(QStringLiteral("departments")).toArray()) {
            const int at = ContactSeed::findDepartmentMember(e.toObject(), d.toObject(), QStringLiteral("mobile"), mobile);
            if (at >= 0)
                return ContactSeed::departmentMember(e.toObject(), d.toObject(), at);
        }
    }
    return {};
}

// Adds all the listed people or none. The entries are checked and appended one after another on a
// local array, and the section is written only after the last one has passed.
ScriptedAnswer addFrequent(LocalService* s, const RecordedRequest& r)
{
    const Asker asker = askerOf(s, r);
    const QJsonArray wanted = r.json().value(QStringLiteral("privateGroupUserAddList")).toArray();
    if (wanted.isEmpty())
        return contactPathsRefusal(QStringLiteral("参数错误"));
    // The array is read under the lock so that the duplicate check and the choice of memberId
    // still hold when the result is written.
    std::lock_guard<std::mutex> lock(sectionMutex());
    QJsonObject contacts = s->data().section(kContactPathsSection);
    QJsonObject frequentByAccount = contacts.value(QStringLiteral("frequent")).toObject();
    QJsonArray frequent = frequentByAccount.value(asker.account).toArray();
    // A starting guess for the memberId number, which the loop below raises past ids in use. With
    // "m0001" and "m0003" in the list the size is 2, so it starts at 3, finds "m0003" taken and
    // gives "m0004".
    int next = frequent.size() + 1;
    for (const QJsonValue& v : wanted) {
        const QJsonObject one = v.toObject();
        const QString mobile = contactPathsText(one, "mobile");
        // The group must be the string "0". A missing groupId or the number 0 reads as empty text
        // and is refused too.
        if (contactPathsText(one, "groupId") != QLatin1String("0"))
            return contactPathsRefusal(QStringLiteral("分组不存在"));
        if (const QString problem = nameProblem(contactPathsText(one, "name")); !problem.isEmpty())
            return contactPathsRefusal(problem);
        // The check runs against the growing array, so a number sent twice in one request is
        // refused at its second entry, and the first entry is not kept either.
        if (mobile.isEmpty() || indexOf(frequent, "mobile", mobile) >= 0)
            return contactPathsRefusal(QStringLiteral("该联系人已是常用联系人"));
        // Name and email come from the request, while userId, businessTypes and corpId come from
        // the directory when the number is known there. Otherwise the userId is "u" and the
        // number, so 555 becomes "u555", and businessTypes is an empty array.
        QJsonObject known = directoryPerson(contacts, mobile);
        QJsonObject contact{{QStringLiteral("userName"), contactPathsText(one, "name").trimmed()},
                            {QStringLiteral("mobile"), mobile},
                            {QStringLiteral("email"), contactPathsText(one, "email")},
                            {QStringLiteral("userId"), known.isEmpty() ? QStringLiteral("u") + mobile : contactPathsText(known, "userId")},
                            {QStringLiteral("businessTypes"), known.value(QStringLiteral("businessTypes")).toArray()},
                            {QStringLiteral("isInvite"), true},
                            {QStringLiteral("groupId"), QStringLiteral("0")},
                            {QStringLiteral("groupName"), QString()}};
        // Inserted only when known, so that a contact without a corpId lacks the key instead of
        // holding an empty value.
        if (known.contains(QStringLiteral("corpId")))
            contact.insert(QStringLiteral("corpId"), known.value(QStringLiteral("corpId")));
        // Ids are never reused, also after a contact was removed.
        while (indexOf(frequent, "memberId", QStringLiteral("m%1").arg(next, 4, 10, QLatin1Char('0'))) >= 0)
            ++next;
        // The number is padded to four digits, 7 giving "m0007", and grows wider from 10000 on.
        // The increment after use lets the next person in the same request start from the
        // following number.
        contact.insert(QStringLiteral("memberId"), QStringLiteral("m%1").arg(next++, 4, 10, QLatin1Char('0')));
        frequent.append(contact);
    }
    frequentByAccount.insert(asker.account, frequent);
    contacts.insert(QStringLiteral("frequent"), frequentByAccount);
    s->data().setSection(kContactPathsSection, contacts);
    return ScriptedAnswer::ok();
}

// Removes frequent contacts by "memberId"; an unknown id is refused and nothing is removed.
ScriptedAnswer deleteFrequent(LocalService* s, const RecordedRequest& r)
{
    const QJsonArray ids = r.json().value(QStringLiteral("ids")).toArray();
    if (ids.isEmpty())
        return contactPathsRefusal(QStringLiteral("参数错误"));
    const Asker asker = askerOf(s, r);
    std::lock_guard<std::mutex> lock(sectionMutex());
    QJsonObject contacts = s->data().section(kContactPathsSection);
    QJsonObject frequentByAccount = contacts.value(QStringLiteral("frequent")).toObject();
    QJsonArray frequent = frequentByAccount.value(asker.account).toArray();
    // Removal happens on the local array as the ids are checked. An unknown id, or the same id a
    // second time, returns before setSection, and the removals made so far are dropped with the
    // array.
    for (const QJsonValue& id : ids) {
        const int at = indexOf(frequent, "memberId", id.toString());
        if (at < 0)
            return contactPathsRefusal(QStringLiteral("联系人不存在"));
        frequent.removeAt(at);
    }
    frequentByAccount.insert(asker.account, frequent);
    contacts.insert(QStringLiteral("frequent"), frequentByAccount);
    s->data().setSection(kContactPathsSection, contacts);
    return ScriptedAnswer::ok();
}

// A new group led by the asker, holding him and the listed people (once each, in the order sent).
ScriptedAnswer createGroup(LocalService* s, const RecordedRequest& r)
{
    // The name is trimmed before the checks, so both the limit and the stored name concern the
    // text without outer blanks.
    const QString name = r.json().value(QStringLiteral("groupName")).toString().trimmed();
    if (name.isEmpty())
        return contactPathsRefusal(QStringLiteral("名称不能为空"));
    if (name.size() > ContactPaths::kMaxGroupNameLength)
        return contactPathsRefusal(QStringLiteral("群名称不能超过20个字符"));
    const Asker asker = askerOf(s, r);
    std::lock_guard<std::mutex> lock(sectionMutex());
    QJsonObject contacts = s->data().section(kContactPathsSection);
    QJsonArray groups = contacts.value(QStringLiteral("groups")).toArray();
    // Asker carries no user name, so the record is fetched again for it.
    const QJsonObject record = s->data().recordForToken(r.bearerToken());
    // The asker goes in first, which also makes the duplicate check below skip him if the client
    // lists him among the others.
    QJsonArray members{ContactSeed::person(contactPathsText(record, "username"), asker.userId, asker.account, QStringLiteral("DESKTOP_CLIENT"))};
    for (const QJsonValue& v : r.json().value(QStringLiteral("groupUserList")).toArray()) {
        const QJsonObject one = v.toObject();
        const QString userId = contactPathsText(one, "userId");
        const QString mobile = contactPathsText(one, "mobile");
        if (mobile.isEmpty() && userId.isEmpty())
            return contactPathsRefusal(QStringLiteral("参数错误"));
        // An equal id or an equal number is enough to count as the same person. The emptiness
        // tests matter, as an empty number would otherwise match a member stored without one.
        if ((!userId.isEmpty() && indexOf(members, "userId", userId) >= 0) || (!mobile.isEmpty() && indexOf(members, "mobile", mobile) >= 0))
            continue;
        // With only a number, the id is made from it, as for frequent contacts: 777 gives "u777".
        // A later entry whose userId is "u777" is then skipped as a duplicate.
        members.append(ContactSeed::person(contactPathsText(one, "userName"), userId.isEmpty() ? QStringLiteral("u") + mobile : userId, mobile,
                                           QStringLiteral("DESKTOP_CLIENT")));
    }
    // Counted after duplicates are dropped and including the leader, which leaves room for 299
    // other people.
    if (members.size() > ContactPaths::kMaxGroupMembers)
        return contactPathsRefusal(QStringLiteral("群成员不能超过300人"));
    // Picks a free id starting from the group count plus one: with five groups it tries "g-new-6",
    // then "g-new-7" if that is taken. The lock keeps the id free until it is stored.
    int next = groups.size() + 1;
    while (indexOf(groups, "groupId", QStringLiteral("g-new-%1").arg(next)) >= 0)
        ++next;
    const QString groupId = QStringLiteral("g-new-%1").arg(next);
    groups.append(QJsonObject{{QStringLiteral("groupId"), groupId},
                              {QStringLiteral("groupName"), name},
                              {QStringLiteral("leaderId"), asker.userId},
                              {QStringLiteral("members"), members}});
    contacts.insert(QStringLiteral("groups"), groups);
    s->data().setSection(kContactPathsSection, contacts);
    return ScriptedAnswer::ok(QJsonObject{{QStringLiteral("groupId"), groupId}});
}

// Also receives the list request under the private prefix and passes it on before the edit shape
// "<groupId>/user/<memberId>/edit" is checked. For an edit only "userName" is read from the body,
// and only the asker's own list is searched, so another account's memberId has no effect there.
ScriptedAnswer editFrequent(LocalService* s, const RecordedRequest& r)
{
    const QStringList seg = ContactPaths::segmentsAfter(r.target, ContactPaths::kPrivatePrefix);
    if (seg.size() == 3 && seg.at(1) == QLatin1String("user") && seg.at(2) == QLatin1String("list"))
        return ContactSearchPaths::frequentPage(s, r, seg.at(0));
    if (seg.size() != 4 || seg.at(1) != QLatin1String("user") || seg.at(3) != QLatin1String("edit"))
        return contactPathsRefusal(QStringLiteral("参数错误"));
    if (seg.at(0) != QLatin1String("0"))
        return contactPathsRefusal(QStringLiteral("分组不存在"));
    const QString name = r.json().value(QStringLiteral("userName")).toString();
    if (const QString problem = nameProblem(name); !problem.isEmpty())
        return contactPathsRefusal(problem);
    const Asker asker = askerOf(s, r);
    std::lock_guard<std::mutex> lock(sectionMutex());
    QJsonObject contacts = s->data().section(kContactPathsSection);
    QJsonObject frequentByAccount = contacts.value(QStringLiteral("frequent")).toObject();
    QJsonArray frequent = frequentByAccount.value(asker.account).toArray();
    const int at = indexOf(frequent, "memberId", seg.at(2));
    if (at < 0)
        return contactPathsRefusal(QStringLiteral("联系人不存在"));
    QJsonObject contact = frequent.at(at).toObject();
    contact.insert(QStringLiteral("userName"), name.trimmed());
    frequent.replace(at, contact);
    frequentByAccount.insert(asker.account, frequent);
    contacts.insert(QStringLiteral("frequent"), frequentByAccount);
    s->data().setSection(kContactPathsSection, contacts);
    return ScriptedAnswer::ok();
}

QJsonObject groupRow(const QJsonObject& group, bool leads)
{
    return {{QStringLiteral("groupId"), contactPathsText(group, "groupId")}, {QStringLiteral("groupName"), contactPathsText(group, "groupName")}, {QStringLiteral("isLeader"), leads}};
}

// The asker's groups: those he leads, then those he only belongs to, in seeded order.
ScriptedAnswer groupList(LocalService* s, const RecordedRequest& r)
{
    const Asker asker = askerOf(s, r);
    QJsonArray created;
    QJsonArray joined;
    for (const QJsonValue& v : s->data().section(kContactPathsSection).value(QStringLiteral("groups")).toArray()) {
        const QJsonObject group = v.toObject();
        // Membership is decided by the member list alone. A group whose leaderId is the asker but
        // whose members lack him is not shown.
        if (indexOf(group.value(QStringLiteral("members")).toArray(), "userId", asker.userId) < 0)
            continue;
        const bool leads = contactPathsText(group, "leaderId") == asker.userId;
        (leads ? created : joined).append(groupRow(group, leads));
    }
    // Both lists are given whole; the paging values in the body are not read here.
    return ScriptedAnswer::json(QJsonObject{{QStringLiteral("createGroupList"), created}, {QStringLiteral("joinGroupList"), joined}});
}

// One page of a group's members, "keyword" matching name or number; each as the member pages read it.
ScriptedAnswer memberPage(const QJsonObject& group, const QJsonArray& members, const QJsonObject& body, bool askerLeads)
{
    const QString keyword = body.value(QStringLiteral("keyword")).toString().trimmed();
    QJsonArray matching;
    for (const QJsonValue& v : members) {
        QJsonObject m = v.toObject();
        // A case-sensitive search for part of the text: "55" finds the number 15567. A blank
        // keyword keeps all members.
        if (!keyword.isEmpty() && !contactPathsText(m, "userName").contains(keyword) && !contactPathsText(m, "mobile").contains(keyword))
            continue;
        m.insert(QStringLiteral("groupId"), contactPathsText(group, "groupId"));
        m.insert(QStringLiteral("groupName"), contactPathsText(group, "groupName"));
        m.insert(QStringLiteral("isLeader"), contactPathsText(m, "userId") == contactPathsText(group, "leaderId"));
        // Tells whether the asker leads the group, so it has the same value in each row, unlike
        // "isLeader", which is about the row's own person.
        m.insert(QStringLiteral("canEdit"), askerLeads);
        matching.append(m);
    }
    return ScriptedAnswer::json(ContactDirectoryPaths::page(matching, body));
}

// Handles the requests on one existing group. It finds the group and checks that the asker belongs
// to it, then compares the segments after the group id with the known actions; leader rights are
// checked inside each action.
ScriptedAnswer groupPath(LocalService* s, const RecordedRequest& r)
{
    const QStringList seg = ContactPaths::segmentsAfter(r.target, ContactPaths::kGroupPrefix);
    if (seg.size() < 2 || seg.at(0).isEmpty())
        return contactPathsRefusal(QStringLiteral("群组不存在"));
    // Here "0" stands for all the asker's groups and has to be caught before the lookup, which
    // would search for a group with that id. Only this exact path is special.
    if (seg == QStringList{QStringLiteral("0"), QStringLiteral("user"), QStringLiteral("list")})
        return ContactSearchPaths::allGroupsPage(s, r);
    const Asker asker = askerOf(s, r);
    // Held to the end of the method, for the reading actions as well, so what is called from here
    // on must not lock the section mutex.
    std::lock_guard<std::mutex> lock(sectionMutex());
    QJsonObject contacts = s->data().section(kContactPathsSection);
    QJsonArray groups = contacts.value(QStringLiteral("groups")).toArray();
    const int at = indexOf(groups, "groupId", seg.at(0));
    QJsonObject group = at >= 0 ? groups.at(at).toObject() : QJsonObject();
    QJsonArray members = group.value(QStringLiteral("members")).toArray();
    // A group that does not exist and one the asker is not in get the same answer, so the reply
    // does not reveal which it was. Below this point `at` is a valid index and the asker is in
    // `members`.
    if (at < 0 || indexOf(members, "userId", asker.userId) < 0)
        return contactPathsRefusal(QStringLiteral("群组不存在"));
    const bool leads = contactPathsText(group, "leaderId") == asker.userId;
    const QStringList rest = seg.mid(1);

    if (rest == QStringList{QStringLiteral("invite"), QStringLiteral("user"), QStringLiteral("list")}) {
        // The limit is 200 when "limit" is missing or not a whole number; zero or a negative one
        // gives an empty array. The asker is skipped without using up a place.
        const int limit = r.json().value(QStringLiteral("limit")).toInt(200);
        QJsonArray answer;
        for (const QJsonValue& m : members) {
            if (answer.size() >= limit)
                break;
            if (contactPathsText(m.toObject(), "userId") != asker.userId)
                answer.append(m);
        }
        return ScriptedAnswer::json(answer);
    }

    // Writes the local copies back from the inside out: members into group, group into groups,
    // groups into the section. An action changes `members` or another field of `group` and then
    // returns store(); a change made directly to the "members" inside `group` would be
    // overwritten. It relies on `at` still being the group's position.
    auto store = [&] {
        group.insert(QStringLiteral("members"), members);
        groups.replace(at, group);
        contacts.insert(QStringLiteral("groups"), groups);
        s->data().setSection(kContactPathsSection, contacts);
        return ScriptedAnswer::ok();
    };
    // Shared by the two name edits, which differ in whose name is changed and who may do it. The
    // new name goes into this group's member entry only; the directory and other groups keep
    // theirs.
    auto rename = [&](const QString& userId) {
        const QString name = r.json().value(QStringLiteral("userName")).toString();
        if (const QString problem = nameProblem(name); !problem.isEmpty())
            return contactPathsRefusal(problem);
        const int m = indexOf(members, "userId", userId);
        if (m < 0)
            return contactPathsRefusal(QStringLiteral("成员不存在"));
        QJsonObject member = members.at(m).toObject();
        member.insert(QStringLiteral("userName"), name.trimmed());
        members.replace(m, member);
        return store();
    };

    if (rest == QStringList{QStringLiteral("user"), QStringLiteral("list")})
        return memberPage(group, members, r.json(), leads);
    if (rest == QStringList{QStringLiteral("edit")}) {
        if (!leads)
            return contactPathsRefusal(QStringLiteral("只有群主可以修改群名称"));
        const QString name = r.json().value(QStringLiteral("groupName")).toString().trimmed();
        if (name.isEmpty())
            return contactPathsRefusal(QStringLiteral("名称不能为空"));
        if (name.size() > ContactPaths::kMaxGroupNameLength)
            return contactPathsRefusal(QStringLiteral("群名称不能超过20个字符"));
        group.insert(QStringLiteral("groupName"), name);
        return store();
    }
    if (rest == QStringList{QStringLiteral("delete")}) {
        if (!leads)
            return contactPathsRefusal(QStringLiteral("只有群主可以删除群组"));
        // store() cannot be used here: after the removal, index `at` belongs to the following
        // group or lies past the end, and writing there would be wrong.
        groups.removeAt(at);
        contacts.insert(QStringLiteral("groups"), groups);
        s->data().setSection(kContactPathsSection, contacts);
        return ScriptedAnswer::ok();
    }
    if (rest == QStringList{QStringLiteral("user"), QStringLiteral("add")}) {
        if (!leads)
            return contactPathsRefusal(QStringLiteral("只有群主可以添加成员"));
        const QJsonArray wanted = r.json().value(QStringLiteral("groupUserList")).toArray();
        if (wanted.isEmpty())
            return contactPathsRefusal(QStringLiteral("参数错误"));
        // Additions go to a separate copy that replaces `members` only once the size is accepted.
        // The size is checked after people already present are skipped, so adding existing members
        // to a full group of 300 succeeds without change.
        QJsonArray grown = members;
        for (const QJsonValue& v : wanted) {
            const QJsonObject one = v.toObject();
            const QString userId = contactPathsText(one, "userId");
            const QString mobile = contactPathsText(one, "mobile");
            if (mobile.isEmpty() && userId.isEmpty())
                return contactPathsRefusal(QStringLiteral("参数错误"));
            // Someone already in the group stays as he is.
            if ((!userId.isEmpty() && indexOf(grown, "userId", userId) >= 0) || (!mobile.isEmpty() && indexOf(grown, "mobile", mobile) >= 0))
                continue;
            grown.append(ContactSeed::person(contactPathsText(one, "userName"), userId.isEmpty() ? QStringLiteral("u") + mobile : userId, mobile,
                                             QStringLiteral("DESKTOP_CLIENT")));
        }
        if (grown.size() > ContactPaths::kMaxGroupMembers)
            return contactPathsRefusal(QStringLiteral("群成员不能超过300人"));
        members = grown;
        return store();
    }
    // Any member may change his own name this way, so leadership is not checked. The path has two
    // segments here, against three in the form that names a member.
    if (rest == QStringList{QStringLiteral("user"), QStringLiteral("edit")})
        return rename(asker.userId);
    if (rest.size() == 3 && rest.at(0) == QLatin1String("user") && rest.at(2) == QLatin1String("edit") && !rest.at(1).isEmpty()) {
        if (!leads && rest.at(1) != asker.userId)
            return contactPathsRefusal(QStringLiteral("只有群主可以修改成员名称"));
        return rename(rest.at(1));
    }
    if (rest == QStringList{QStringLiteral("user"), QStringLiteral("delete")}) {
        if (!leads)
            return contactPathsRefusal(QStringLiteral("只有群主可以移出成员"));
        const QJsonArray ids = r.json().value(QStringLiteral("userIdList")).toArray();
        if (ids.isEmpty())
            return contactPathsRefusal(QStringLiteral("参数错误"));
        // All ids are checked before the first removal. The leader's own id is refused so that
        // leaderId keeps naming someone in the group.
        for (const QJsonValue& id : ids) {
            if (id.toString() == asker.userId)
                return contactPathsRefusal(QStringLiteral("群主不能移出自己"));
            if (indexOf(members, "userId", id.toString()) < 0)
                return contactPathsRefusal(QStringLiteral("成员不存在"));
        }
        // The position is looked up anew for each id because a removal shifts those behind it:
        // with u1, u2 and u3 at 0, 1 and 2, removing u1 moves u2 to 0.
        for (const QJsonValue& id : ids)
            members.removeAt(indexOf(members, "userId", id.toString()));
        return store();
    }
    if (rest == QStringList{QStringLiteral("user"), QStringLiteral("leave")}) {
        if (leads)
            return contactPathsRefusal(QStringLiteral("群主不能退出群组"));
        // The membership check above makes sure the asker is found here.
        members.removeAt(indexOf(members, "userId", asker.userId));
        return store();
    }
    return contactPathsRefusal(QStringLiteral("参数错误"));
}

} // namespace

QStringList ContactPaths::segmentsAfter(const QString& target, const QString& prefix)
{
    if (!target.startsWith(prefix))
        return {};
    QStringList out;
    // Splitting comes before decoding, so "a%2Fb/info" gives "a/b" and "info", not three parts.
    // Empty parts are kept: a target equal to the prefix gives one empty segment, which is why
    // callers test for empty ids. A "+" stays a plus sign.
    for (const QString& raw : target.mid(prefix.size()).split(QLatin1Char('/')))
        out << QUrl::fromPercentEncoding(raw.toUtf8());
    return out;
}

void ContactPaths::install(LocalService& service)
{
    LocalService* s = &service;
    const QString post = QStringLiteral("POST");
    // Wraps a handler so that a request refused for its token does not reach it. The inner lambda
    // copies both pointers, as it outlives this call; the service itself must outlive the
    // registered handlers.
    auto guarded = [s](ScriptedAnswer (*handler)(LocalService*, const RecordedRequest&)) {
        return [s, handler](const RecordedRequest& r) {
            if (auto refused = SessionPaths::refuseWithoutToken(s->data(), r))
                return *refused;
            return handler(s, r);
        };
    };
    s->setHandler(post, kUserPrefix + QLatin1Char('*'), guarded(&memberInfo));
    // The exact paths here also fall under the wildcard prefixes and must be matched ahead of
    // them: editFrequent would refuse "user/add" for its two segments, and groupPath would refuse
    // "list" or "add" for having only one.
    s->setHandler(post, kAdd, guarded(&addFrequent));
    s->setHandler(post, kDelete, guarded(&deleteFrequent));
    s->setHandler(post, kGroupAdd, guarded(&createGroup));
    s->setHandler(post, kPrivatePrefix + QLatin1Char('*'), guarded(&editFrequent));
    s->setHandler(post, kGroupPrefix + QLatin1Char('*'), guarded(&groupPath));
    s->setHandler(post, kGroupList, guarded(&groupList));
    ContactDirectoryPaths::install(service);
}
