// The contact records read from the service's contact objects (written here by Python's JSON writer),
// converted into one another and passed whole through queued connections and variants.
#include "Book/CMember.h"
#include "Book/EnterpriseContactBean.h"
#include "Book/GroupBean.h"
#include "ContactDumps.h"
#include "Model/AttendeeParam.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using ContactDumps::differences;
using ContactDumps::dump;

namespace {

// Runs the fixture script and reads its standard output one line at a time, each line an object
// with a "name" and a "contact" object. The result maps name to contact; a repeated name replaces
// the earlier entry. When the script cannot start, exceeds 60 seconds or exits with a nonzero
// code, the map is empty, which the size check in initTestCase turns into a failure.
QMap<QString, QJsonObject> pythonFixtures()
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(TESSALY_TEST_DIR "/contact_fixtures.py")});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {};
    QMap<QString, QJsonObject> cases;
    for (const QByteArray& line : python.readAllStandardOutput().split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        // Splitting at '\n' leaves an empty piece after a final newline. It parses to an empty
        // object and is skipped here, as is any line that is not a JSON object.
        if (!o.isEmpty())
            cases.insert(o.value("name").toString(), o.value("contact").toObject());
    }
    return cases;
}

// A default-constructed QString is null, while QString("") is empty but not null. The two compare
// equal, so tests that care about the difference must compare isNull() as well.
const QString kNull;

// Every text field of the records and the value the "full" fixture gives it.
QString full(const char* key) { return QStringLiteral("v-") + QLatin1String(key); }

} // namespace

// Carries the record lists through Qt signals. The arguments are passed by value, so a queued
// connection has to copy them through the meta-type system, which is what
// listsThroughQueuedConnections exercises.
class Sender : public QObject
{
    Q_OBJECT
signals:
    void members(QList<CMember> list);
    void groupMembers(QList<GroupBean> list);
    void contacts(QList<EnterpriseContactBean> list);
    void variant(QVariant value);
};

// QTest runs initTestCase first and then the private slots in declaration order; a slot ending in
// _data supplies the rows for the slot with the same name. The fixtures are filled once and only
// read afterwards.
class TstContactRecords : public QObject
{
    Q_OBJECT
    QMap<QString, QJsonObject> m_fixtures;

private slots:
    void initTestCase()
    {
        m_fixtures = pythonFixtures();
        // The count matters because QMap::value() returns an empty object for an unknown name,
        // which would look just like the "empty" fixture. A failure here keeps the other tests
        // from running.
        QCOMPARE(m_fixtures.size(), 5);
    }

    // What a default record holds: empty texts that are not null, so that "read from JSON without the key"
    // stays distinguishable.
    void defaultsAreEmptyNotNull()
    {
        // Each record is dumped to a map from field name to value, so the loop covers every dumped
        // text without naming it. Flags, numbers and lists are passed over by the type check, and
        // the key is printed to show which field failed.
        for (const QVariantMap& d : {dump(CMember()), dump(GroupBean()), dump(EnterpriseContactBean())}) {
            for (auto it = d.begin(); it != d.end(); ++it) {
                if (it.value().type() == QVariant::String)
                    QVERIFY2(!it.value().toString().isNull() && it.value().toString().isEmpty(), qPrintable(it.key()));
            }
        }
        QVERIFY(!EnterpriseContactBean().isValid());
    }

    // Each row names a fixture and the values that all three record types must read from it. kNull
    // in a text column demands a null string, not merely an empty one.
    void readFromJson_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("corpId");
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("flags"); // every flag but the contact's isLeader
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("valid");

        QTest::newRow("absent keys") << "empty" << kNull << kNull << kNull << QStringList() << false << 0 << false;
        QTest::newRow("all present") << "full" << full("userId") << full("corpId") << full("mobile")
                                     << QStringList{"VOICE_BRIDGE", "DESKTOP_CLIENT"} << true << 3 << true;
        // A number where a text belongs reads as null instead of being converted to digits. Inside
        // the code array, elements that are not texts become empty strings and keep their place,
        // so five elements still give five codes.
        QTest::newRow("numbers for texts, non-text codes") << "numbers where texts belong" << kNull << kNull << kNull
                                                           << QStringList{"DESKTOP_CLIENT", "", "", "", "VIVID_ROOM"}
                                                           << false << 0 << false;
        QTest::newRow("null everywhere") << "null everywhere" << kNull << kNull << kNull << QStringList() << false << 0
                                         << false;
        // An id of one space is enough for isValid(), even with an empty corporation and a null
        // mobile. The corporation is present as "", so it must come out empty but not null, unlike
        // the missing mobile.
        QTest::newRow("blank id, empty corporation, codes not an array")
            << "blank id, empty corporation" << " " << QString("") << kNull << QStringList() << false << 0 << true;
    }

    void readFromJson()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, userId);
        QFETCH(QString, corpId);
        QFETCH(QString, mobile);
        QFETCH(QStringList, codes);
        QFETCH(bool, flags);
        QFETCH(int, level);
        QFETCH(bool, valid);
        const QJsonObject json = m_fixtures.value(fixture);

        // QCOMPARE treats null and empty strings as equal, hence the extra isNull() comparison for
        // each text. A failing comparison returns from this lambda only: the test is marked as
        // failed, but the remaining checks of the slot still run.
        auto checkTexts = [&](const QString& uid, const QString& corp, const QString& mob) {
            QCOMPARE(uid, userId);
            QCOMPARE(uid.isNull(), userId.isNull());
            QCOMPARE(corp, corpId);
            QCOMPARE(corp.isNull(), corpId.isNull());
            QCOMPARE(mob, mobile);
            QCOMPARE(mob.isNull(), mobile.isNull());
        };

        const EnterpriseContactBean contact(json);
        checkTexts(contact.userId, contact.corpId, contact.mobile);
        QCOMPARE(contact.businessTypes, codes);
        QCOMPARE(contact.isInvite, flags);
        QCOMPARE(contact.canEdit, flags);
        QCOMPARE(contact.notifySwitch, flags);
        QCOMPARE(contact.meetingControlLevel, level);
        QCOMPARE(contact.isValid(), valid);
        QVERIFY(!contact.isLeader); // never from JSON, even when the object says so
        QVERIFY(contact.contactFrom.isEmpty());

        // The group member does take isLeader from the same JSON that the contact ignores it in,
        // so here the flag follows the row's flags column.
        const GroupBean member(json);
        checkTexts(member.userId, member.corpId, member.mobile);
        QCOMPARE(member.businessTypes, codes);
        QCOMPARE(member.isLeader, flags);
        QCOMPARE(member.isInvite, flags);
        QCOMPARE(member.meetingControlLevel, level);

        const CMember picked(json);
        checkTexts(picked.userId, picked.corpId, picked.mobile);
        QCOMPARE(picked.businessTypes, codes);
        QCOMPARE(picked.isInvite, flags);
    }

    // A record read again holds exactly the answer's codes: a member who lost a business type must not
    // keep offering calls. What the service never sends stays.
    void readingAgainReplacesCodes()
    {
        EnterpriseContactBean contact;
        contact.businessTypes = QStringList{"MINDREL_AI"};
        contact.isLeader = true;
        contact.contactFrom = QStringLiteral("ENTERPRISE");
        contact.fromJson(QJsonObject{{"businessTypes", QJsonArray{"DESKWIRE"}}});
        QCOMPARE(contact.businessTypes, QStringList{"DESKWIRE"});
        // An object without the key also clears the codes: the list goes from DESKWIRE to empty
        // rather than keeping its last value.
        contact.fromJson(QJsonObject{});
        QCOMPARE(contact.businessTypes, QStringList());
        QVERIFY(contact.isLeader);
        QCOMPARE(contact.contactFrom, QStringLiteral("ENTERPRISE"));

        // Unlike fromJson, setData takes over every dumped field, including isLeader and
        // contactFrom, which were set by hand above.
        EnterpriseContactBean copy;
        copy.setData(contact);
        QVERIFY(differences(dump(copy), dump(contact)).isEmpty());
    }

    // The expected map lists only the fields a conversion must fill. A field left out is an
    // assertion too: it must keep the target's default value.
    void conversions_data()
    {
        QTest::addColumn<QString>("conversion");
        QTest::addColumn<QVariantMap>("expected"); // the fields that differ from a default target

        const QStringList codes{"MINDREL_AI", "DESKTOP_CLIENT"};
        // Shared by both directions between contact and group member. The contact's contactFrom is
        // not among the fields, so a contact built from a group member keeps the default there.
        const QVariantMap thirteen{{"groupId", full("groupId")}, {"groupName", full("groupName")}, {"isLeader", true},
                                   {"mobile", full("mobile")}, {"userId", full("userId")}, {"userName", full("userName")},
                                   {"canEdit", true}, {"isClient", true}, {"isInvite", true}, {"meetingControlLevel", 3},
                                   {"businessTypes", codes}, {"deviceType", full("deviceType")}, {"corpId", full("corpId")}};
        QTest::newRow("contact to group member") << "contact>group" << thirteen;
        QTest::newRow("group member to contact") << "group>contact" << thirteen;
        // The source has two codes, yet businessTypes is not expected: this direction drops them,
        // while the opposite one in the next row carries them over.
        QTest::newRow("picked member to group member")
            << "member>group"
            << QVariantMap{{"groupId", full("groupId")}, {"groupName", full("groupName")}, {"mobile", full("mobile")},
                           {"userId", full("userId")}, {"userName", full("userName")}, {"isInvite", true},
                           {"deviceType", full("deviceType")}, {"corpId", full("corpId")}};
        QTest::newRow("group member to picked member")
            << "group>member"
            << QVariantMap{{"groupId", full("groupId")}, {"groupName", full("groupName")}, {"mobile", full("mobile")},
                           {"userId", full("userId")}, {"userName", full("userName")}, {"isInvite", true},
                           {"businessTypes", codes}, {"deviceType", full("deviceType")}, {"corpId", full("corpId")}};
        // The source codes are MINDREL_AI and DESKTOP_CLIENT in that order, so the attendee's
        // single type is not simply the first code of the list.
        QTest::newRow("picked member to attendee")
            << "member>attendee"
            << QVariantMap{{"accountId", full("userId")}, {"name", full("userName")}, {"phone", full("mobile")},
                           {"email", full("email")}, {"corpId", full("corpId")}, {"type", "DESKTOP_CLIENT"}};
        QTest::newRow("attendee to picked member, its code dropped")
            << "attendee>member"
            << QVariantMap{{"userId", "v-accountId"}, {"userName", "v-name"}, {"mobile", "v-phone"},
                           {"email", "v-email"}, {"corpId", "v-corpId"}};
    }

    void conversions()
    {
        QFETCH(QString, conversion);
        QFETCH(QVariantMap, expected);
        const QJsonObject source = m_fixtures.value("full");
        // Every source field set: texts "v-<name>", flags true, level 3, two codes.
        EnterpriseContactBean contact(source);
        // Set by hand because reading from JSON never fills these two fields; otherwise a
        // conversion that lost isLeader would go unnoticed.
        contact.isLeader = true;
        contact.contactFrom = QStringLiteral("ENTERPRISE");
        contact.businessTypes = QStringList{"MINDREL_AI", "DESKTOP_CLIENT"};
        GroupBean member(source);
        member.businessTypes = contact.businessTypes;
        CMember picked(source);
        picked.businessTypes = contact.businessTypes;
        AttendeeParam attendee;
        attendee.accountId = "v-accountId";
        attendee.name = "v-name";
        attendee.phone = "v-phone";
        attendee.email = "v-email";
        attendee.corpId = "v-corpId";
        attendee.type = "DESKTOP_CLIENT";
        // No expected row mentions the role, so setting it checks that it leaves no trace in the
        // member.
        attendee.role = 1;

        QVariantMap actual;
        QVariantMap base;
        if (conversion == "contact>group") {
            actual = dump(contact.toGroupBean());
            base = dump(GroupBean());
        } else if (conversion == "group>contact") {
            actual = dump(EnterpriseContactBean(member));
            base = dump(EnterpriseContactBean());
        } else if (conversion == "member>group") {
            // value(0) yields a default record if the returned list is empty, so a lost element
            // shows up as field differences instead of an out-of-range access.
            actual = dump(groupBeansFromMembers({picked}).value(0));
            base = dump(GroupBean());
        } else if (conversion == "group>member") {
            actual = dump(CMember(member));
            base = dump(CMember());
        } else if (conversion == "member>attendee") {
            actual = dump(attendeesFromMembers({picked}).value(0));
            base = dump(AttendeeParam());
        } else if (conversion == "attendee>member") {
            actual = dump(membersFromAttendees({attendee}).value(0));
            base = dump(CMember());
        }
        // Laying the expected fields over a dumped default gives the complete target. For
        // "member>group", userId becomes "v-userId" while canEdit keeps its default, so both a
        // missed field and one copied by mistake are reported.
        for (auto it = expected.begin(); it != expected.end(); ++it)
            base.insert(it.key(), it.value());
        const QStringList diff = differences(actual, base);
        QVERIFY2(diff.isEmpty(), qPrintable(diff.join("; ")));
    }

    // An attendee holds one type while a member holds a list of codes. A known code wins over an
    // unknown one before it, a lone unknown code is passed on unchanged, and no codes give an
    // empty type.
    void attendeeCode_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("type");
        QTest::newRow("unknown, then a known code") << QStringList{"SOMETHING_NEW", "DESKTOP_CLIENT"} << "DESKTOP_CLIENT";
        QTest::newRow("unknown only") << QStringList{"SOMETHING_NEW"} << "SOMETHING_NEW";
        QTest::newRow("none") << QStringList() << "";
    }

    void attendeeCode()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, type);
        CMember m;
        m.businessTypes = codes;
        // The same member is passed twice to show that the conversion gives one attendee per entry
        // and does not merge duplicates; checking the second one covers more than the head of the
        // list.
        const QList<AttendeeParam> attendees = attendeesFromMembers({m, m});
        QCOMPARE(attendees.size(), 2);
        QCOMPARE(attendees.at(1).type, type);
        // And back: the member carries no code, so the attendee's is lost.
        QCOMPARE(attendeesFromMembers(membersFromAttendees(attendees)).at(0).type, QString(""));
        QVERIFY(attendeesFromMembers({}).isEmpty() && membersFromAttendees({}).isEmpty() && groupBeansFromMembers({}).isEmpty());
    }

    void listsThroughQueuedConnections()
    {
        QList<CMember> members;
        QList<GroupBean> groupMembers;
        QList<EnterpriseContactBean> contacts;
        for (int i = 0; i < 3; ++i) {
            CMember m(m_fixtures.value("full"));
            // Distinct ids 0, 1 and 2 make a change of order visible when the lists are compared
            // by index.
            m.userId = QString::number(i);
            members << m;
            // Mixing in sparse records, the empty fixture here and the one with numbers for texts
            // below, makes the lists carry null texts and empty codes as well as filled fields.
            groupMembers << GroupBean(m_fixtures.value(i == 1 ? "empty" : "full"));
            contacts << EnterpriseContactBean(m_fixtures.value(i == 2 ? "numbers where texts belong" : "full"));
        }
        Sender sender;
        QList<CMember> gotMembers;
        QList<GroupBean> gotGroup;
        QList<EnterpriseContactBean> gotContacts;
        QVariant gotVariant;
        // With a queued connection the lambda runs only once the event loop delivers the call. It
        // writes to locals by reference, so the slot must wait for delivery before it reads them.
        QVERIFY(connect(&sender, &Sender::members, this, [&](QList<CMember> l) { gotMembers = l; }, Qt::QueuedConnection));
        QVERIFY(connect(&sender, &Sender::groupMembers, this, [&](QList<GroupBean> l) { gotGroup = l; }, Qt::QueuedConnection));
        QVERIFY(connect(&sender, &Sender::contacts, this, [&](QList<EnterpriseContactBean> l) { gotContacts = l; }, Qt::QueuedConnection));
        QVERIFY(connect(&sender, &Sender::variant, this, [&](QVariant v) { gotVariant = v; }, Qt::QueuedConnection));
        // The string-based form finds the types by their registered names.
        QVERIFY(QMetaType::type("QList<CMember>") != QMetaType::UnknownType);
        QVERIFY(QMetaType::type("QList<GroupBean>") != QMetaType::UnknownType);
        QVERIFY(QMetaType::type("EnterpriseContactBean") != QMetaType::UnknownType);

        // Emitting only posts copies of the arguments; the received lists are still empty after
        // these four lines.
        emit sender.members(members);
        emit sender.groupMembers(groupMembers);
        emit sender.contacts(contacts);
        emit sender.variant(QVariant::fromValue(contacts));
        // Spins the event loop until the variant arrives. It was emitted last, and queued calls to
        // one receiver are delivered in posting order, so the three lists are already there by
        // then.
        QTRY_COMPARE(gotVariant.isValid(), true);
        QCOMPARE(gotMembers.size(), 3);
        QCOMPARE(gotGroup.size(), 3);
        QCOMPARE(gotContacts.size(), 3);
        // Unpacks the list from the variant by its exact type; a mismatch would give an empty
        // list, which the size check catches.
        const QList<EnterpriseContactBean> fromVariant = gotVariant.value<QList<EnterpriseContactBean>>();
        QCOMPARE(fromVariant.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(differences(dump(gotMembers.at(i)), dump(members.at(i))).isEmpty());
            QVERIFY(differences(dump(gotGroup.at(i)), dump(groupMembers.at(i))).isEmpty());
            QVERIFY(differences(dump(gotContacts.at(i)), dump(contacts.at(i))).isEmpty());
            QVERIFY(differences(dump(fromVariant.at(i)), dump(contacts.at(i))).isEmpty());
        }
    }
};

// Provides main() with the application object that queued delivery needs. The moc output is
// included after it because the Q_OBJECT classes are declared in this source file and not in a
// header.
QTEST_MAIN(TstContactRecords)
#include "tst_contactrecords.moc"
