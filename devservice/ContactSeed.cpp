/*
 * Builds the contact data the service starts with and reads members back out of it. defaults()
 * gathers the sections from the builders above it, which write people through person() and then
 * change or drop single fields. Small member lists are stored whole, while a large department
 * stores a count, a base number and a name pattern. departmentMember() makes such a person on
 * demand, and the listing and the search both go through it. The search turns the numbering
 * formula around, so the formula, its defaults and the search must change together.
 */
#include "ContactSeed.h"

#include <algorithm>

namespace {

// A namespace-scope QString is set up at program start, so the builders may run only after this
// file's static objects exist, not from another file's static initialiser.
const QString kDesktop = QStringLiteral("DESKTOP_CLIENT");

QJsonObject group(const QString& id, const QString& name, const QString& leaderId, const QJsonArray& members)
{
    return {{QStringLiteral("groupId"), id},
            {QStringLiteral("groupName"), name},
            {QStringLiteral("leaderId"), leaderId},
            {QStringLiteral("members"), members}};
}

// The same userId and mobile are written out again in enterprises(), and the mobile is the key of
// the user's frequent list in defaults(); a change here has to be made there too.
QJsonObject self() { return ContactSeed::person(QStringLiteral("本地测试用户"), QStringLiteral("10001"), QStringLiteral("13800000001"), QStringLiteral("ENTERPRISE")); }

// Appends `count` people after those in `before`, all stored in full. Id and mobile come from one
// number: first 40000 and i 1 give userId "40001" and mobile "137" + "00040001". The name must
// hold a "%1" for the running number.
QJsonArray generated(const QString& name, int first, int count, const QJsonArray& before = {})
{
    QJsonArray out = before;
    // Counting starts at 1, so `first` itself is nobody's id. Callers pick bases far enough apart
    // that the ranges do not meet: 30001 to 30250, 40001 to 40297, 70001 to 70298.
    for (int i = 1; i <= count; ++i)
        out.append(ContactSeed::person(name.arg(i), QString::number(first + i), QStringLiteral("137%1").arg(first + i, 8, 10, QLatin1Char('0')), kDesktop));
    return out;
}

// One directory member: mixed business types, some without "corpId" and some with "", some not invitable.
QJsonObject staff(const QString& name, const QString& userId, const QString& mobile, const QString& position, const QString& type,
                  const QJsonValue& corpId)
{
    QJsonObject m = ContactSeed::person(name, userId, mobile, type);
    m.insert(QStringLiteral("position"), position);
    // An undefined corpId drops the key that person() has just written, while an empty string
    // stays as a present but empty value, so readers meet both cases.
    if (corpId.isUndefined())
        m.remove(QStringLiteral("corpId"));
    else
        m.insert(QStringLiteral("corpId"), corpId);
    return m;
}

// `count` is the number of generated members on top of `members`, not the total. "memberBase" and
// "memberName" are not set here, so a department with a count and nothing more takes the defaults
// in departmentMember(). An empty parent marks a top department.
QJsonObject department(const QString& id, const QString& name, const QString& parent, const QJsonArray& members, int count = 0)
{
    return {{QStringLiteral("departmentId"), id},
            {QStringLiteral("departmentName"), name},
            {QStringLiteral("parentId"), parent},
            {QStringLiteral("members"), members},
            {QStringLiteral("memberCount"), count}};
}

QJsonObject enterprise(const QString& id, const QString& name, const QJsonArray& departments)
{
    return {{QStringLiteral("enterpriseId"), id}, {QStringLiteral("enterpriseName"), name}, {QStringLiteral("departments"), departments}};
}

QJsonArray groups()
{
    const QJsonArray team{self(),
                          ContactSeed::person(QStringLiteral("张三"), QStringLiteral("20001"), QStringLiteral("13700020001"), kDesktop),
                          ContactSeed::person(QStringLiteral("李四"), QStringLiteral("20002"), QStringLiteral("13700020002"), QStringLiteral("VIVID_ROOM")),
                          ContactSeed::person(QStringLiteral("王五"), QStringLiteral("20003"), QStringLiteral("13700020003"), QStringLiteral("UNKNOWN_KIND"))};
    // A joined group the user does not lead: 299 members, the user among them.
    QJsonArray big = generated(QStringLiteral("同事%1"), 40000, 297, {ContactSeed::person(QStringLiteral("张三"), QStringLiteral("20001"), QStringLiteral("13700020001"), kDesktop)});
    // One seeded person and 297 generated ones make 298, and the user brings the group to 299.
    // Position 1 puts him behind the leader 20001, so he is not the first member here as he is in
    // the groups he leads.
    big.insert(1, self());
    // The user is a member of every group here but "g-second", which holds only 10002 and 20005
    // and so belongs to the second account. "g-all" has 251 members, the user and 250 generated
    // ones.
    return {group(QStringLiteral("g-team"), QStringLiteral("项目组"), QStringLiteral("10001"), team),
            group(QStringLiteral("g-all"), QStringLiteral("全体同事"), QStringLiteral("10001"), generated(QStringLiteral("群成员%1"), 30000, 250, {self()})),
            // An id that only arrives whole when the client encodes it as one segment.
            group(QStringLiteral("家/群?#1 .."), QStringLiteral("家人"), QStringLiteral("10001"),
                  QJsonArray{self(), ContactSeed::person(QStringLiteral("赵六"), QStringLiteral("20004"), QStringLiteral("13700020004"), kDesktop)}),
            // The user alone.
            group(QStringLiteral("g-empty"), QStringLiteral("空群"), QStringLiteral("10001"), QJsonArray{self()}),
            group(QStringLiteral("g-big"), QStringLiteral("兴趣小组"), QStringLiteral("20001"), big),
            group(QStringLiteral("g-second"), QStringLiteral("第二用户的群"), QStringLiteral("10002"),
                  QJsonArray{ContactSeed::person(QStringLiteral("第二测试用户"), QStringLiteral("10002"), QStringLiteral("13900000002"), QStringLiteral("PERSONAL")),
                             ContactSeed::person(QStringLiteral("钱七"), QStringLiteral("20005"), QStringLiteral("13700020005"), kDesktop)}),
            // Led by the user and one short of the 300 a group may hold.
            group(QStringLiteral("g-299"), QStringLiteral("年会筹备组"), QStringLiteral("10001"), generated(QStringLiteral("筹备组成员%1"), 70000, 298, {self()})),
            // Joined, not led, with a name holding the row separators.
            group(QStringLiteral("g_joined_1"), QStringLiteral("读书_会"), QStringLiteral("20002"),
                  QJsonArray{ContactSeed::person(QStringLiteral("李四"), QStringLiteral("20002"), QStringLiteral("13700020002"), QStringLiteral("VIVID_ROOM")), self()})};
}

QJsonArray enterprises()
{
    // It has to be Undefined: a default QJsonValue is null, which staff() would store as a present
    // null instead of leaving the key out.
    const QJsonValue none = QJsonValue(QJsonValue::Undefined);
    const QJsonArray rnd{
        staff(QStringLiteral("本地测试用户"), QStringLiteral("10001"), QStringLiteral("13800000001"), QStringLiteral("工程师"), QStringLiteral("ENTERPRISE"), QStringLiteral("C1001")),
        staff(QStringLiteral("张三"), QStringLiteral("20001"), QStringLiteral("13700020001"), QStringLiteral("组长"), kDesktop, QStringLiteral("C1001")),
        staff(QStringLiteral("李四"), QStringLiteral("20002"), QStringLiteral("13700020002"), QStringLiteral("会议室"), QStringLiteral("VIVID_ROOM"), QStringLiteral("C1001")),
        staff(QStringLiteral("王五"), QStringLiteral("20003"), QStringLiteral("13700020003"), QStringLiteral("前台"), QStringLiteral("FRONTDESK_HUB"), QStringLiteral("C1001")),
        staff(QStringLiteral("孙八"), QStringLiteral("20006"), QStringLiteral("13700020006"), QStringLiteral("测试"), kDesktop, none),
        staff(QStringLiteral("周九"), QStringLiteral("20007"), QStringLiteral("13700020007"), QStringLiteral("测试"), kDesktop, QString())};
    QJsonObject named = staff(QStringLiteral("<b>吴十</b>"), QStringLiteral("20008"), QStringLiteral("13700020008"), QStringLiteral("设计"), kDesktop, QStringLiteral("C1001"));
    // The name, the invite flag and the address all differ from what person() gives. This is the
    // one seeded person whose email is not built from the userId, so the address cannot be worked
    // out from the id.
    QJsonObject dollars = staff(QStringLiteral("郑$$$十一"), QStringLiteral("20009"), QStringLiteral("13700020009"), QStringLiteral("设计"), QStringLiteral("MINDREL_APP"), QStringLiteral("C1001"));
    dollars.insert(QStringLiteral("isInvite"), false);
    dollars.insert(QStringLiteral("email"), QStringLiteral("ab@example.invalid"));
    // Departments with their own generated people; a partner has a deep tree and departments of thousands.
    auto crowd = [](const QString& id, const QString& name, const QString& parent, const QJsonArray& members, int count, int base) {
        // The bases keep the departments' numbers apart: base 100000 with 2500 people ends at
        // 102500, well before the next one starts at 110001. A larger count must still stop short
        // of the next base.
        QJsonObject d = department(id, name, parent, members, count);
        d.insert(QStringLiteral("memberBase"), base);
        // The department name becomes part of the pattern that departmentMember() fills with
        // arg(), so it must not hold a place marker such as "%1" itself.
        d.insert(QStringLiteral("memberName"), name + QStringLiteral("员工%1"));
        return d;
    };
    // The user's second department, a leaf: 250 colleagues who can be invited (every seventh generated one
    // has no meeting business type), some who cannot, and the user himself.
    auto testTeam = [&crowd, &none] {
        QJsonObject uninvitable = staff(QStringLiteral("钱多多"), QStringLiteral("21001"), QStringLiteral("13700021001"), QStringLiteral("测试"), kDesktop, QStringLiteral("C1001"));
        uninvitable.insert(QStringLiteral("isInvite"), false);
        // The user stands here with the desktop type and in D1001 with "ENTERPRISE", so one userId
        // has two differing records, and which one is read depends on the department.
        const QJsonArray members{staff(QStringLiteral("本地测试用户"), QStringLiteral("10001"), QStringLiteral("13800000001"), QStringLiteral("工程师"), kDesktop, QStringLiteral("C1001")),
                                 uninvitable,
                                 staff(QStringLiteral("李无企"), QStringLiteral("21002"), QStringLiteral("13700021002"), QStringLiteral("测试"), kDesktop, none),
                                 staff(QStringLiteral("赵前台"), QStringLiteral("21003"), QStringLiteral("13700021003"), QStringLiteral("前台"), QStringLiteral("FRONTDESK_HUB"), QStringLiteral("C1001"))};
        // The 291 generated people have ids 91001 to 91291. Every seventh has the other business
        // type, which is 41 of them, and 291 - 41 leaves the 250. With the four listed members the
        // department counts 295.
        return crowd(QStringLiteral("D1005"), QStringLiteral("测试组"), QStringLiteral("D1001"), members, 291, 91000);
    };
    // The tree runs D1001, D1002, D1003, with D1005 as a second child of D1001. D1004 lists nobody
    // and sets no base, so its 3000 people take the default pattern and the ids 50001 to 53000.
    const QJsonArray own{
        department(QStringLiteral("D1001"), QStringLiteral("研发部"), QString(), rnd),
        department(QStringLiteral("D1002"), QStringLiteral("客户端组"), QStringLiteral("D1001"), QJsonArray{named}),
        department(QStringLiteral("D1003"), QStringLiteral("桌面端小组"), QStringLiteral("D1002"), QJsonArray{dollars}),
        department(QStringLiteral("D1004"), QStringLiteral("市场部"), QString(), QJsonArray{}, 3000),
        testTeam(),
        crowd(QStringLiteral("D1006"), QStringLiteral("行政部"), QString(), {}, 120, 95000)};
    // The two-argument arg() fills both markers in one pass, so the "%1" put in for "%2" survives
    // for generated() to number. The first partner gets the ids 60001 to 60005, and the bases
    // 60100 and 60200 keep the others clear of it.
    auto partner = [](const QString& id, const QString& name, int first) {
        return enterprise(id, name,
                          QJsonArray{department(id + QStringLiteral("-D1"), QStringLiteral("综合部"), QString(),
                                                generated(QStringLiteral("%1员工%2").arg(name, QStringLiteral("%1")), first, 5))});
    };
    // W-D1 has a count of 0, so its base of 0 is never used and only the listed person is in it.
    // W-D12 and W-D121 below it make the tree three levels deep.
    const QJsonArray works{
        crowd(QStringLiteral("W-D1"), QStringLiteral("生产部"), QString(),
              QJsonArray{staff(QStringLiteral("冯厂长"), QStringLiteral("80001"), QStringLiteral("13700080001"), QStringLiteral("厂长"), kDesktop, QStringLiteral("C2004"))}, 0, 0),
        crowd(QStringLiteral("W-D11"), QStringLiteral("一车间"), QStringLiteral("W-D1"), {}, 2500, 100000),
        crowd(QStringLiteral("W-D12"), QStringLiteral("二车间"), QStringLiteral("W-D1"), {}, 1200, 110000),
        crowd(QStringLiteral("W-D121"), QStringLiteral("$$$质检$$$班"), QStringLiteral("W-D12"), {}, 12, 120000),
        crowd(QStringLiteral("W-D2"), QStringLiteral("行政部"), QString(), {}, 30, 130000)};
    QJsonArray out{enterprise(QStringLiteral("E1001"), QStringLiteral("本地测试企业"), own), partner(QStringLiteral("E2001"), QStringLiteral("北辰科技"), 60000),
                   partner(QStringLiteral("E2002"), QStringLiteral("南岭物流"), 60100), partner(QStringLiteral("E2003"), QStringLiteral("东岳医疗"), 60200),
                   enterprise(QStringLiteral("E2004"), QStringLiteral("西江制造"), works)};
    // The alliance's many members, for paged enterprise lists.
    for (int i = 1; i <= 60; ++i)
        out.append(enterprise(QStringLiteral("E3%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("联盟企业%1").arg(i), QJsonArray{}));
    return out;
}

QJsonArray frequent()
{
    QJsonArray out;
    auto add = [&out](QJsonObject contact) {
        // The number comes from the size before the append, so the ids run from "m0001" to "m0120"
        // without gaps. The userId could not identify an entry here, as some contacts have none.
        contact.insert(QStringLiteral("memberId"), QStringLiteral("m%1").arg(out.size() + 1, 4, 10, QLatin1Char('0')));
        contact.insert(QStringLiteral("groupId"), QStringLiteral("0"));
        contact.insert(QStringLiteral("groupName"), QString());
        out.append(contact);
    };
    add(ContactSeed::person(QStringLiteral("张三"), QStringLiteral("20001"), QStringLiteral("13700020001"), kDesktop));
    QJsonObject room = ContactSeed::person(QStringLiteral("李四"), QStringLiteral("20002"), QStringLiteral("13700020002"), QStringLiteral("VIVID_ROOM"));
    add(room);
    add(ContactSeed::person(QStringLiteral("王五"), QStringLiteral("20003"), QStringLiteral("13700020003"), QStringLiteral("FRONTDESK_HUB")));
    // The same person lacks "corpId" in enterprises(), and 20007 below has an empty one in both
    // places, so the two sources agree about them.
    QJsonObject noCorp = ContactSeed::person(QStringLiteral("孙八"), QStringLiteral("20006"), QStringLiteral("13700020006"), kDesktop);
    noCorp.remove(QStringLiteral("corpId"));
    add(noCorp);
    QJsonObject emptyCorp = ContactSeed::person(QStringLiteral("周九"), QStringLiteral("20007"), QStringLiteral("13700020007"), kDesktop);
    emptyCorp.insert(QStringLiteral("corpId"), QString());
    add(emptyCorp);
    QJsonObject bold = ContactSeed::person(QStringLiteral("<b>吴十</b>"), QStringLiteral("20008"), QStringLiteral("13700020008"), kDesktop);
    add(bold);
    // The list size ends the loop, not `i`. Six contacts are already in, so i runs from 1 to 114
    // and the ids from 50001 to 50114. Name, number and type follow the defaults of
    // departmentMember(), which makes these the same people as the first 114 of D1004.
    for (int i = 1; out.size() < 120; ++i) {
        QJsonObject c = ContactSeed::person(QStringLiteral("市场部员工%1").arg(i), QString::number(50000 + i),
                                            QStringLiteral("136%1").arg(50000 + i, 8, 10, QLatin1Char('0')),
                                            i % 7 == 0 ? QStringLiteral("PRIVATE_DIALPLAN") : kDesktop);
        // The rules overlap in places: 77 is not invitable and of the seventh's type, and 91 is of
        // that type and has no userId. No contact meets the rules for 11 and 13 together, since
        // 143 is out of range.
        if (i % 11 == 0)
            c.insert(QStringLiteral("isInvite"), false);
        // Added by number only: the service knows no user behind it.
        if (i % 13 == 0)
            c.remove(QStringLiteral("userId"));
        add(c);
    }
    return out;
}

QJsonArray alliance()
{
    QJsonArray ids;
    // Must give the same ids as the last loop of enterprises(), "E3001" to "E3060": same range,
    // same three-digit padding. Otherwise the group names enterprises that do not exist.
    for (int i = 1; i <= 60; ++i)
        ids.append(QStringLiteral("E3%1").arg(i, 3, 10, QLatin1Char('0')));
    return ids;
}

// A user of an enterprise nobody here reaches, for the network-wide lookup of a number.
QJsonArray network()
{
    // The enterprise fields are written by hand because this person is in no department, and it is
    // departmentMember() that adds them to the others.
    QJsonObject far = ContactSeed::person(QStringLiteral("远方用户"), QStringLiteral("90001"), QStringLiteral("13700090001"), kDesktop);
    far.insert(QStringLiteral("corpId"), QStringLiteral("C9001"));
    far.insert(QStringLiteral("isInvite"), false);
    far.insert(QStringLiteral("enterpriseId"), QStringLiteral("E9001"));
    far.insert(QStringLiteral("enterpriseName"), QStringLiteral("远山集团"));
    return {far};
}

} // namespace

// Every person starts invitable, with the corpId "C1001", one business type and an address made
// from the userId. Callers that need something else overwrite or remove the field afterwards.
QJsonObject ContactSeed::person(const QString& name, const QString& userId, const QString& mobile, const QString& type)
{
    return {{QStringLiteral("userName"), name},
            {QStringLiteral("userId"), userId},
            {QStringLiteral("mobile"), mobile},
            {QStringLiteral("email"), userId + QStringLiteral("@example.invalid")},
            {QStringLiteral("corpId"), QStringLiteral("C1001")},
            {QStringLiteral("isInvite"), true},
            {QStringLiteral("businessTypes"), QJsonArray{type}}};
}

// Makes every record anew on each call, 3000 of them for D1004. For one page or one person,
// departmentMemberCount() and departmentMember() do the same work for only the records needed.
QJsonArray ContactSeed::departmentMembers(const QJsonObject& enterprise, const QJsonObject& department)
{
    QJsonArray out;
    const int count = departmentMemberCount(department);
    for (int i = 0; i < count; ++i)
        out.append(departmentMember(enterprise, department, i));
    return out;
}

int ContactSeed::departmentMemberCount(const QJsonObject& department)
{
    // A missing "members" reads as an empty list and a negative "memberCount" as 0, so the sum is
    // never below 0.
    return department.value(QStringLiteral("members")).toArray().size() + std::max(0, department.value(QStringLiteral("memberCount")).toInt());
}

// The index must lie from 0 to departmentMemberCount() - 1. It is not compared with the count
// here: a larger one still yields a person, with a number past the department's range.
QJsonObject ContactSeed::departmentMember(const QJsonObject& enterprise, const QJsonObject& department, int index)
{
    const QJsonArray members = department.value(QStringLiteral("members")).toArray();
    QJsonObject m;
    if (index < members.size()) {
        m = members.at(index).toObject();
    } else {
        // Generated people are numbered from 1 after the listed ones. In D1005, with four listed
        // and base 91000, index 4 gives i 1, userId "91001" and mobile "13600091001".
        const int i = index - members.size() + 1;
        // findDepartmentMember() uses the same default of 50000; if only one of them changes,
        // people of departments without a base are no longer found by number.
        const int base = department.value(QStringLiteral("memberBase")).toInt(50000);
        const QString name = department.value(QStringLiteral("memberName")).toString(QStringLiteral("市场部员工%1"));
        m = person(name.arg(i), QString::number(base + i), QStringLiteral("136%1").arg(base + i, 8, 10, QLatin1Char('0')),
                   i % 7 == 0 ? QStringLiteral("PRIVATE_DIALPLAN") : kDesktop);
    }
    // These four are overwritten in every record, listed or generated, so a person listed in two
    // departments comes back with the one that was asked for.
    m.insert(QStringLiteral("departmentId"), department.value(QStringLiteral("departmentId")));
    m.insert(QStringLiteral("departmentName"), department.value(QStringLiteral("departmentName")));
    m.insert(QStringLiteral("enterpriseId"), enterprise.value(QStringLiteral("enterpriseId")));
    m.insert(QStringLiteral("enterpriseName"), enterprise.value(QStringLiteral("enterpriseName")));
    if (!m.contains(QStringLiteral("position")))
        m.insert(QStringLiteral("position"), QStringLiteral("专员"));
    return m;
}

// Tries the listed members first, so they win over a generated one with the same value. After that
// an id or a mobile number leads straight to one index, and another key needs a walk through the
// generated members.
int ContactSeed::findDepartmentMember(const QJsonObject& enterprise, const QJsonObject& department, const QString& key, const QString& value)
{
    const QJsonArray members = department.value(QStringLiteral("members")).toArray();
    for (int i = 0; i < members.size(); ++i) {
        // Comparing the finished record lets the added fields, such as the department name or the
        // default position, be searched too. A missing key reads as "", so an empty value matches
        // the first member without that field.
        if (departmentMember(enterprise, department, i).value(key).toString() == value)
            return i;
    }
    const int count = departmentMemberCount(department);
    const bool byUserId = key == QLatin1String("userId");
    const bool byMobile = key == QLatin1String("mobile");
    // Every generated number begins so.
    if (byMobile && !value.startsWith(QLatin1String("136")))
        return -1;
    // Other keys are not turned back into an index, so each generated member is made and compared
    // in turn, starting after the listed ones already tried.
    if (!byUserId && !byMobile) {
        for (int i = members.size(); i < count; ++i) {
            if (departmentMember(enterprise, department, i).value(key).toString() == value)
                return i;
        }
        return -1;
    }
    // Generated member n carries the number memberBase + n in its id and its mobile number: the one
    // candidate, checked whole.
    bool ok = false;
    // mid(3) takes off the "136", and the leading zeros do not matter: "13600091003" gives 91003,
    // n 3 and, in D1005, index 4 + 3 - 1 = 6. Text that is no number or overflows clears `ok`. The
    // 64-bit type keeps long numbers whole until the range check, after which the cast to int
    // loses nothing.
    const qint64 number = (byUserId ? value : value.mid(3)).toLongLong(&ok);
    const qint64 n = number - department.value(QStringLiteral("memberBase")).toInt(50000);
    // The base itself is nobody's number, hence n from 1. In D1005 the number 91292 gives n 292,
    // more than the 291 generated members, and finds nobody.
    if (!ok || n < 1 || n > count - members.size())
        return -1;
    const int index = members.size() + int(n) - 1;
    // Different texts can parse to the same number: "091003" reads as 91003 but is not that
    // member's userId, so the whole text decides.
    return departmentMember(enterprise, department, index).value(key).toString() == value ? index : -1;
}

QJsonObject ContactSeed::defaults()
{
    // Frequent contacts are keyed by the account's mobile number, not its userId, and the second
    // account has an empty list. The enterprise groups refer to enterprises() by id only; E1001,
    // the user's own, is in neither of them.
    return {{QStringLiteral("frequent"), QJsonObject{{QStringLiteral("13800000001"), frequent()}, {QStringLiteral("13900000002"), QJsonArray{}}}},
            {QStringLiteral("groups"), groups()},
            {QStringLiteral("enterprises"), enterprises()},
            {QStringLiteral("network"), network()},
            {QStringLiteral("orgGroups"), QJsonArray{QJsonObject{{QStringLiteral("orgGroupId"), QStringLiteral("OG1")},
                                                                 {QStringLiteral("orgGroupName"), QStringLiteral("合作企业群")},
                                                                 {QStringLiteral("enterpriseIds"),
                                                                  QJsonArray{QStringLiteral("E2001"), QStringLiteral("E2002"), QStringLiteral("E2003"),
                                                                             QStringLiteral("E2004")}}},
                                                     QJsonObject{{QStringLiteral("orgGroupId"), QStringLiteral("OG/2?#")},
                                                                 {QStringLiteral("orgGroupName"), QStringLiteral("行业联盟")},
                                                                 {QStringLiteral("enterpriseIds"), alliance()}}}}};
}
