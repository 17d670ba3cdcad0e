/*
 * Finds people by keyword or number in the contact section without changing it. The requests that
 * depend on the asker take his login record from the token and use its account, userId or
 * enterpriseId to choose which people he sees. Helpers gather those people into flat arrays,
 * matching filters them, and the answer is either a page or complete lists. The code takes no lock
 * itself and works on the section value it read.
 */
#include "ContactSearchPaths.h"

#include "ContactDirectoryPaths.h"
#include "ContactSeed.h"
#include "LocalService.h"
#include "RecordedRequest.h"
#include "ScriptedAnswer.h"
#include "SeedData.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QStringList>

namespace {

const QString kContactSearchPathsSection = QStringLiteral("contacts");

QString contactSearchPathsText(const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toString(); }

// Looks for the keyword as part of the name or number, with case counting. An empty keyword would
// match everyone, which is why matching handles it first.
bool matches(const QJsonObject& person, const QString& keyword)
{
    return contactSearchPathsText(person, "userName").contains(keyword) || contactSearchPathsText(person, "mobile").contains(keyword);
}

// Every directory member of the enterprises named, in seeded order.
QJsonArray membersOf(const QJsonObject& contacts, const QSet<QString>& enterpriseIds)
{
    QJsonArray out;
    for (const QJsonValue& e : contacts.value(QStringLiteral("enterprises")).toArray()) {
        const QJsonObject enterprise = e.toObject();
        // An id that names no enterprise simply adds nobody. The result follows the stored order
        // of enterprises, not that of the set, and a person in two departments appears twice.
        if (!enterpriseIds.contains(contactSearchPathsText(enterprise, "enterpriseId")))
            continue;
        for (const QJsonValue& d : enterprise.value(QStringLiteral("departments")).toArray()) {
            for (const QJsonValue& m : ContactSeed::departmentMembers(enterprise, d.toObject()))
                out.append(m);
        }
    }
    return out;
}

QJsonArray matching(const QJsonArray& people, const QString& keyword)
{
    QJsonArray out;
    // No keyword gives no rows, so a blank search returns empty lists instead of the whole
    // directory. The paged requests want the opposite and bypass this function when the keyword is
    // blank.
    if (keyword.isEmpty())
        return out;
    for (const QJsonValue& v : people) {
        if (matches(v.toObject(), keyword))
            out.append(v);
    }
    return out;
}

// The members of every group `userId` belongs to, each with its group's id and name.
QJsonArray membersOfGroups(const QJsonObject& contacts, const QString& userId)
{
    QJsonArray out;
    for (const QJsonValue& g : contacts.value(QStringLiteral("groups")).toArray()) {
        const QJsonObject group = g.toObject();
        const QJsonArray members = group.value(QStringLiteral("members")).toArray();
        bool belongs = false;
        for (const QJsonValue& m : members)
            belongs = belongs || contactSearchPathsText(m.toObject(), "userId") == userId;
        if (!belongs)
            continue;
        // The group's id and name go into a copy of the member, so that rows from different groups
        // can be told apart. Someone who shares two groups with the asker appears once for each,
        // and the asker himself is included.
        for (const QJsonValue& m : members) {
            QJsonObject member = m.toObject();
            member.insert(QStringLiteral("groupId"), contactSearchPathsText(group, "groupId"));
            member.insert(QStringLiteral("groupName"), contactSearchPathsText(group, "groupName"));
            out.append(member);
        }
    }
    return out;
}

} // namespace

ScriptedAnswer ContactSearchPaths::allGroupsPage(LocalService* s, const RecordedRequest& r)
{
    const QJsonObject asker = s->data().recordForToken(r.bearerToken());
    const QJsonArray all = membersOfGroups(s->data().section(kContactSearchPathsSection), contactSearchPathsText(asker, "userId"));
    const QString keyword = r.json().value(QStringLiteral("keyword")).toString().trimmed();
    // Filtering comes first, so the page's "total" counts the matching rows.
    return ScriptedAnswer::json(ContactDirectoryPaths::page(keyword.isEmpty() ? all : matching(all, keyword), r.json()));
}

ScriptedAnswer ContactSearchPaths::search(LocalService* s, const RecordedRequest& r)
{
    const QJsonObject asker = s->data().recordForToken(r.bearerToken());
    const QString keyword = r.json().value(QStringLiteral("keyword")).toString().trimmed();
    const QJsonArray excluded = r.json().value(QStringLiteral("excludeRange")).toArray();
    const QJsonObject contacts = s->data().section(kContactSearchPathsSection);

    QJsonArray frequent;
    // An excluded range still has its key in the answer, with an empty array. Only "PRIVATE" and
    // "GROUP" are looked at; the two enterprise lists are always searched.
    if (!excluded.contains(QStringLiteral("PRIVATE"))) {
        frequent = matching(contacts.value(QStringLiteral("frequent")).toObject().value(contactSearchPathsText(asker, "account")).toArray(), keyword);
    }
    const QJsonArray groupMembers = excluded.contains(QStringLiteral("GROUP")) ? QJsonArray() : matching(membersOfGroups(contacts, contactSearchPathsText(asker, "userId")), keyword);
    const QJsonArray own = matching(membersOf(contacts, {contactSearchPathsText(asker, "enterpriseId")}), keyword);
    // A set, so that an enterprise named by several org groups is searched once. With groups
    // naming {e1, e2} and {e2, e3} and an asker from e1, it ends as {e2, e3}.
    QSet<QString> reached;
    for (const QJsonValue& g : contacts.value(QStringLiteral("orgGroups")).toArray()) {
        for (const QJsonValue& id : g.toObject().value(QStringLiteral("enterpriseIds")).toArray())
            reached.insert(id.toString());
    }
    // The asker's own enterprise is already covered by "userList"; left in, its people would be
    // found a second time among the partners.
    reached.remove(contactSearchPathsText(asker, "enterpriseId"));
    const QJsonArray partners = matching(membersOf(contacts, reached), keyword);
    return ScriptedAnswer::json(QJsonObject{{QStringLiteral("privateGroupUserList"), frequent},
                                            {QStringLiteral("userList"), own},
                                            {QStringLiteral("groupUserList"), groupMembers},
                                            {QStringLiteral("orgGroupUserList"), partners}});
}

// Looks a number up across all enterprises, whoever asks, then the "network" list, then the login
// accounts. The first match wins, so a directory entry takes precedence over an account with the
// same number. An unknown number gets an empty object, not a refusal.
ScriptedAnswer ContactSearchPaths::simpleInfo(LocalService* s, const RecordedRequest&, const QString& number)
{
    const QJsonObject contacts = s->data().section(kContactSearchPathsSection);
    QSet<QString> all;
    for (const QJsonValue& e : contacts.value(QStringLiteral("enterprises")).toArray())
        all.insert(contactSearchPathsText(e.toObject(), "enterpriseId"));
    QJsonArray people = membersOf(contacts, all);
    for (const QJsonValue& v : contacts.value(QStringLiteral("network")).toArray())
        people.append(v);
    // Without this, an empty number would match the first person stored without one.
    if (number.isEmpty())
        return ScriptedAnswer::json(QJsonObject());
    // An account of the service that no directory lists (a personal account, one made by a first
    // login) is found by its number as well, as the contact its login record describes.
    const QJsonObject account = s->data().accountRecord(number);
    if (!account.isEmpty()) {
        QJsonObject person{{QStringLiteral("userName"), account.value(QStringLiteral("username"))},
                           {QStringLiteral("mobile"), number}};
        for (const char* key : {"userId", "email", "corpId", "businessTypes", "enterpriseId", "enterpriseName"})
            person.insert(QLatin1String(key), account.value(QLatin1String(key)));
        people.append(person);
    }
    for (const QJsonValue& v : people) {
        const QJsonObject person = v.toObject();
        if (contactSearchPathsText(person, "mobile") == number) {
            QJsonObject out;
            // Only these fields are passed on, and only when the person has them, so other data
            // held with a directory member stays out of the answer.
            for (const char* key : {"userId", "userName", "mobile", "email", "corpId", "businessTypes", "enterpriseId", "enterpriseName", "isInvite"}) {
                if (person.contains(QLatin1String(key)))
                    out.insert(QLatin1String(key), person.value(QLatin1String(key)));
            }
            return ScriptedAnswer::json(out);
        }
    }
    return ScriptedAnswer::json(QJsonObject());
}

ScriptedAnswer ContactSearchPaths::frequentPage(LocalService* s, const RecordedRequest& r, const QString& groupId)
{
    if (groupId != QLatin1String("0"))
        return ScriptedAnswer::json(QJsonObject{{QStringLiteral("code"), QStringLiteral("400")}, {QStringLiteral("msg"), QStringLiteral("分组不存在")}}, 400);
    const QJsonObject asker = s->data().recordForToken(r.bearerToken());
    // The list is stored under the account name, so an account with no saved contacts gives an
    // empty array and a page with total 0.
    const QJsonArray frequent = s->data().section(kContactSearchPathsSection).value(QStringLiteral("frequent")).toObject().value(contactSearchPathsText(asker, "account")).toArray();
    const QString keyword = r.json().value(QStringLiteral("keyword")).toString().trimmed();
    return ScriptedAnswer::json(ContactDirectoryPaths::page(keyword.isEmpty() ? frequent : matching(frequent, keyword), r.json()));
}
