/*
 * Fills a local service with thousands of meetings, history rows, recordings and department
 * members, then asks for them through libcurl and compares the answers with lists worked out in
 * the test. The data goes in before the service starts, and one curl handle, made after that,
 * serves the tests. A data row names a list; expected() computes what it should hold and walk()
 * gathers what the service sends, both as strings of joined fields, so order, repeats and gaps
 * show in one comparison. The expected rows of the meeting, history and recording lists are read
 * from the live section, so they stay right after a test changes it.
 */
#include "LocalService.h"
#include "RecordPaths.h"
#include "SeedData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QTest>

#include <curl/curl.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

const QString kToken = QStringLiteral("local-access-token-10001");
// Rows per generated section and generated members of D9000. It must not be a multiple of 7919, or
// the numbers made in initTestCase() collide; above 100000, the ids of D9000 would run into those
// of D9001, which start at 800001.
constexpr int kLarge = 3000;

// Write callback of libcurl. It may be called several times for one answer, so it appends to the
// QByteArray given as CURLOPT_WRITEDATA.
size_t collect(char* data, size_t size, size_t count, void* buffer)
{
    static_cast<QByteArray*>(buffer)->append(data, int(size * count));
    // Any other count would tell libcurl that the write failed, and it would end the transfer with
    // an error.
    return size * count;
}

// The row's fields joined with "|", as the lists are compared.
QString keyOf(const QJsonObject& row, const QStringList& fields)
{
    QStringList values;
    for (const QString& field : fields) {
        // A missing field becomes an empty text, so the number of separators stays the same.
        // Numbers need their own branch because toString() of a numeric JSON value is empty: a
        // userCount of 4237 becomes "4237".
        const QJsonValue v = row.value(field);
        values << (v.isDouble() ? QString::number(v.toInt()) : v.toString());
    }
    return values.join(QLatin1Char('|'));
}

// Members of the department and of all below it, counted from the seed's own fields.
int subtreeCount(const QJsonArray& departments, const QJsonObject& department)
{
    int n = department.value(QStringLiteral("members")).toArray().size() + std::max(0, department.value(QStringLiteral("memberCount")).toInt());
    for (const QJsonValue& d : departments) {
        if (d.toObject().value(QStringLiteral("parentId")).toString() == department.value(QStringLiteral("departmentId")).toString())
            n += subtreeCount(departments, d.toObject());
    }
    return n;
}

} // namespace

// The service's paged lists over large seeded sections: walked page by page over HTTPS, every list gives
// the rows of its section in the plain order (sorted here from the section itself), with the right total,
// and follows a change of its section.
class TestServiceLists : public QObject
{
    Q_OBJECT
private:
    // Created and filled in initTestCase(); the tests also read and change its data directly,
    // without a request.
    std::unique_ptr<LocalService> service_;
    // One handle for all requests, which lets libcurl reuse the connection between pages. It stays
    // null if the set-up stops early.
    CURL* curl_ = nullptr;

    // The JSON answer of a POST of `body` to `path`, with the built-in user's token.
    QJsonDocument post(const QString& path, const QJsonObject& body, long* statusOut = nullptr)
    {
        QByteArray answer;
        const QByteArray url = (service_->baseUrl() + path).toUtf8();
        const QByteArray ca = service_->caFile().toLocal8Bit();
        // libcurl keeps only the pointer given as CURLOPT_POSTFIELDS, so this array must live
        // until the transfer is over. The same holds for the header list and for `answer`.
        const QByteArray payload = QJsonDocument(body).toJson(QJsonDocument::Compact);
        curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
        headers = curl_slist_append(headers, ("Authorization: Bearer " + kToken.toLatin1()).constData());
        curl_easy_setopt(curl_, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl_, CURLOPT_CAINFO, ca.constData());
        curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, payload.constData());
        // With the size given, libcurl need not look for a terminating zero to find the end of the
        // body.
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE, long(payload.size()));
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &collect);
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &answer);
        // Keeps libcurl from using signals for its timeouts.
        curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, 60000L);
        const CURLcode code = curl_easy_perform(curl_);
        long status = 0;
        curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
        // Only now may the list go, since the transfer reads it. The handle still holds the old
        // pointer, but the next call replaces it before performing.
        curl_slist_free_all(headers);
        // A caller that passes statusOut judges the status itself, so a refusal it expects prints
        // no warning. A failed transfer gives -1, which cannot be taken for an HTTP status.
        if (statusOut) {
            *statusOut = code == CURLE_OK ? status : -1;
            return QJsonDocument::fromJson(answer);
        }
        if (code != CURLE_OK || status != 200)
            qWarning("%s: curl %d, HTTP %ld: %s", qPrintable(path), int(code), status, answer.constData());
        return QJsonDocument::fromJson(answer);
    }

    // Every row of the list at `path`, page after page of `pageSize` (one request for an unpaged list),
    // as keys of `fields`; `total` gets the first page's total.
    QStringList walk(const QString& path, const QString& listMember, int pageSize, const QStringList& fields, int* total,
                     const QJsonObject& extra = {})
    {
        QStringList rows;
        *total = -1;
        // Page numbers start at 1. A failed request yields an empty list, which ends the walk with
        // too few rows, so the caller's comparison fails.
        for (int page = 1;; ++page) {
            QJsonObject body = extra;
            if (pageSize) {
                body.insert(QStringLiteral("page"), page);
                body.insert(QStringLiteral("pageSize"), pageSize);
            }
            const QJsonDocument doc = post(path, body);
            const QJsonArray list = listMember.isEmpty() ? doc.array() : doc.object().value(listMember).toArray();
            // The -1 set above marks that no page has been read, so later pages leave the total
            // alone. A bare list carries no total and gives its own length.
            if (*total < 0)
                *total = listMember.isEmpty() ? list.size() : doc.object().value(QStringLiteral("total")).toInt();
            for (const QJsonValue& row : list)
                rows << keyOf(row.toObject(), fields);
            // A short page is the last one: 3003 members in pages of 250 end on page 13 with 3
            // rows. With 500 rows in pages of 100, the empty page 6 ends the walk. The page limit
            // stops a service that keeps sending full pages; for those 500 rows it takes effect
            // after page 7.
            if (!pageSize || list.size() < pageSize || page > *total / pageSize + 1)
                return rows;
        }
    }

    // The open meetings sorted by start, then number; the history's online rows newest first, rows of
    // one start in the section's order.
    QStringList expectedMeetings() const
    {
        QList<QJsonObject> open;
        const QJsonObject section = service_->data().section(QStringLiteral("meetings"));
        for (const QJsonValue& v : section) {
            const QString state = v.toObject().value(QStringLiteral("state")).toString();
            if (state == QLatin1String("running") || state == QLatin1String("coming"))
                open << v.toObject();
        }
        // Comparing the joined text works because the generated starts have a fixed width with the
        // largest unit first, and their numbers all have eight digits. Equal starts are then
        // decided by the number.
        std::sort(open.begin(), open.end(), [](const QJsonObject& a, const QJsonObject& b) {
            return keyOf(a, {QStringLiteral("startTime"), QStringLiteral("conferenceId")}) < keyOf(b, {QStringLiteral("startTime"), QStringLiteral("conferenceId")});
        });
        QStringList out;
        for (const QJsonObject& m : open)
            out << m.value(QStringLiteral("conferenceId")).toString();
        return out;
    }

    // The rows of `section` that `keep` keeps, newest first, those of one start in the section's order,
    // as their conferenceId (else confID) and subject.
    QStringList newestFirst(const QString& section, const std::function<bool(const QJsonObject&)>& keep) const
    {
        QList<QJsonObject> rows;
        // A QJsonObject is iterated in the order of its keys, so the section's order is the order
        // of confUUID for history and of the recording's id for records, not the order of
        // insertion.
        for (const QJsonValue& v : service_->data().section(section)) {
            if (keep(v.toObject()))
                rows << v.toObject();
        }
        // The sort must be stable: the comparison looks at the start alone, and rows with the same
        // start have to keep the section's order.
        std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject& a, const QJsonObject& b) {
            return a.value(QStringLiteral("startTime")).toString() > b.value(QStringLiteral("startTime")).toString();
        });
        QStringList out;
        for (const QJsonObject& r : rows)
            out << keyOf(r, {r.contains(QStringLiteral("confID")) ? QStringLiteral("confID") : QStringLiteral("conferenceId"), QStringLiteral("subject")});
        return out;
    }

    // Splits the history in two by meetingFrom: a row belongs to exactly one of the two lists, and
    // a row without the field counts as online. Of the 3000 generated rows, 600 are face to face
    // and 2400 are not.
    QStringList expectedHistory(bool faceToFace) const
    {
        return newestFirst(QStringLiteral("history"), [faceToFace](const QJsonObject& row) {
            return (row.value(QStringLiteral("meetingFrom")).toString() == QLatin1String("MAXHUB")) == faceToFace;
        });
    }

    // The departments of enterprise E1001 as they stand in the section, or an empty array when
    // that enterprise is absent.
    QJsonArray ownDepartments() const
    {
        for (const QJsonValue& e : service_->data().section(QStringLiteral("contacts")).value(QStringLiteral("enterprises")).toArray()) {
            if (e.toObject().value(QStringLiteral("enterpriseId")).toString() == QLatin1String("E1001"))
                return e.toObject().value(QStringLiteral("departments")).toArray();
        }
        return {};
    }

    // Picks the expected rows by the name in the test's "list" column. Their texts must be built
    // from the same fields, in the same order, as that data row gives to walk(). A name not
    // matched below falls through to the department list.
    QStringList expected(const QString& list) const
    {
        if (list == QLatin1String("meetings"))
            return expectedMeetings();
        if (list == QLatin1String("history"))
            return expectedHistory(false);
        if (list == QLatin1String("face to face"))
            return expectedHistory(true);
        if (list == QLatin1String("recordings"))
            return newestFirst(QStringLiteral("records"), [](const QJsonObject&) { return true; });
        QStringList out;
        if (list == QLatin1String("department members")) {
            // The seeded members in their order, then the generated ones counting up from the base.
            for (int i = 1; i <= 3; ++i)
                out << QStringLiteral("%1|D9000|E1001").arg(96000000 + i);
            for (int i = 1; i <= kLarge; ++i)
                out << QStringLiteral("%1|D9000|E1001").arg(700000 + i);
            return out;
        }
        // The top departments with the members of their subtrees.
        const QJsonArray departments = ownDepartments();
        // A sub-department gets no row of its own but counts in its parent's: D9001 is left out,
        // and D9000 appears as "D9000|4237".
        for (const QJsonValue& d : departments) {
            if (d.toObject().value(QStringLiteral("parentId")).toString().isEmpty())
                out << QStringLiteral("%1|%2").arg(d.toObject().value(QStringLiteral("departmentId")).toString()).arg(subtreeCount(departments, d.toObject()));
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        // Comes before any other use of libcurl; cleanupTestCase() undoes it last.
        curl_global_init(CURL_GLOBAL_ALL);
        LocalService::Options options;
        options.rsaBits = 1024;
        service_ = std::make_unique<LocalService>(options);
        SeedData& data = service_->data();
        // Meetings and history rows in many ties of their start, numbered out of their start's order.
        QJsonObject meetings;
        QJsonObject history;
        QJsonObject records;
        const char* const states[] = {"coming", "running", "coming", "ended"};
        for (int i = 0; i < kLarge; ++i) {
            // 7919 shares no factor with 3000, so the numbers run through 0 to 2999 once each, out
            // of order, and no row overwrites another: i = 1 gives 81001919 and i = 2 gives
            // 81000838.
            const QString number = QString::number(81000000 + (i * 7919) % kLarge);
            // 28 days and 3 hours give 84 different starts, each shared by 35 or 36 rows. For i =
            // 30 the start is 2031-03-03 08:00:00. The zero padding keeps text order equal to time
            // order.
            const QString start = QStringLiteral("2031-03-%1 %2:00:00").arg(1 + i % 28, 2, 10, QLatin1Char('0')).arg(i % 3 + 8, 2, 10, QLatin1Char('0'));
            // One state in four is "ended", so 2250 of these meetings belong in the list and 750
            // must be missing from it.
            meetings.insert(number, QJsonObject{{QStringLiteral("conferenceId"), number},
                                                {QStringLiteral("subject"), QStringLiteral("大会 %1").arg(i)},
                                                {QStringLiteral("startTime"), start},
                                                {QStringLiteral("endTime"), start},
                                                {QStringLiteral("state"), QLatin1String(states[i % 4])},
                                                {QStringLiteral("creator"), QStringLiteral("13800000001")},
                                                {QStringLiteral("creatorName"), QStringLiteral("本地测试用户")}});
            // A conferenceId is shared by 60 history rows, so only the subject, which holds i,
            // tells them apart. The padded confUUID, such as h00001919, makes key order equal to
            // number order.
            QJsonObject row{{QStringLiteral("confUUID"), QStringLiteral("h%1").arg((i * 7919) % kLarge, 8, 10, QLatin1Char('0'))},
                            {QStringLiteral("conferenceId"), QString::number(82000000 + i % 50)},
                            {QStringLiteral("subject"), QStringLiteral("历史 %1").arg(i)},
                            {QStringLiteral("startTime"), start.left(16)},
                            {QStringLiteral("meetingFrom"), i % 5 == 0 ? QStringLiteral("MAXHUB") : QStringLiteral("QX")}};
            history.insert(row.value(QStringLiteral("confUUID")).toString(), row);
            const QString recording = QStringLiteral("r%1").arg((i * 7919) % kLarge, 8, 10, QLatin1Char('0'));
            records.insert(recording, RecordPaths::row(recording, QString::number(83000000 + i % 40), QStringLiteral("录制 %1").arg(i),
                                                       start.left(16), QStringLiteral("本地测试用户"), {}));
        }
        // A large department of the user's enterprise, with a sub-department.
        QJsonObject contacts = data.section(QStringLiteral("contacts"));
        QJsonArray enterprises = contacts.value(QStringLiteral("enterprises")).toArray();
        QJsonObject own = enterprises.at(0).toObject();
        // The steps below change the first enterprise, while ownDepartments() looks it up by id;
        // both must mean the same one.
        QVERIFY(own.value(QStringLiteral("enterpriseId")).toString() == QLatin1String("E1001"));
        QJsonArray departments = own.value(QStringLiteral("departments")).toArray();
        QJsonArray members;
        for (int i = 1; i <= 3; ++i)
            members.append(QJsonObject{{QStringLiteral("userId"), QString::number(96000000 + i)}, {QStringLiteral("userName"), QStringLiteral("骨干%1").arg(i)}});
        // Only three members are written out. The others are described by a count and a base, and
        // the tests expect them as ids 700001 to 703000.
        departments.append(QJsonObject{{QStringLiteral("departmentId"), QStringLiteral("D9000")},
                                       {QStringLiteral("departmentName"), QStringLiteral("大部门")},
                                       {QStringLiteral("members"), members},
                                       {QStringLiteral("memberCount"), kLarge},
                                       {QStringLiteral("memberBase"), 700000}});
        departments.append(QJsonObject{{QStringLiteral("departmentId"), QStringLiteral("D9001")},
                                       {QStringLiteral("departmentName"), QStringLiteral("大部门分组")},
                                       {QStringLiteral("parentId"), QStringLiteral("D9000")},
                                       {QStringLiteral("memberCount"), 1234},
                                       {QStringLiteral("memberBase"), 800000}});
        // The JSON values taken out above are copies, so the change has to be put back level by
        // level: departments, enterprise, list of enterprises, contacts.
        own.insert(QStringLiteral("departments"), departments);
        enterprises.replace(0, own);
        contacts.insert(QStringLiteral("enterprises"), enterprises);
        data.merge({{QStringLiteral("meetings"), meetings}, {QStringLiteral("history"), history},
                    {QStringLiteral("records"), records}, {QStringLiteral("contacts"), contacts}});
        QString error;
        QVERIFY2(service_->start(&error), qPrintable(error));
        // Made last, so a failed start leaves the pointer null, which curl_easy_cleanup() accepts.
        curl_ = curl_easy_init();
    }

    void cleanupTestCase()
    {
        // The handle goes first, closing its connections before the service stops and before
        // libcurl's global state is released.
        curl_easy_cleanup(curl_);
        service_->stop();
        curl_global_cleanup();
    }

    void largeListPages_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("listMember");   // empty: the answer is the bare list
        QTest::addColumn<int>("pageSize");         // 0: one unpaged answer
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QJsonObject>("extra");   // more of the request's body
        const QStringList historyFields{QStringLiteral("conferenceId"), QStringLiteral("subject")};
        QTest::newRow("meetings") << "meetings" << "/middle/meeting/list" << "data" << 100 << QStringList{QStringLiteral("conferenceId")} << QJsonObject();
        // A start shared by 35 or 36 meetings spreads over at least five pages of 7, so an order
        // that varied among equal starts would show as repeated or lost rows.
        QTest::newRow("meetings, pages of 7") << "meetings" << "/middle/meeting/list" << "data" << 7 << QStringList{QStringLiteral("conferenceId")} << QJsonObject();
        QTest::newRow("history") << "history" << "/middle/meeting/history/list/v2" << "data" << 100 << historyFields << QJsonObject();
        QTest::newRow("history face to face") << "face to face" << "/middle/meeting/maxhub/list" << "data" << 30 << historyFields << QJsonObject();
        QTest::newRow("recordings") << "recordings" << "/middle/meeting/record/list" << "data" << 100
                                    << QStringList{QStringLiteral("confID"), QStringLiteral("subject")}
                                    << QJsonObject{{QStringLiteral("sortType"), QStringLiteral("DSC_StartTIME")}};
        // The three seeded members shift the generated ones: page 1 ends with 700247 and page 2
        // begins with 700248.
        QTest::newRow("department members") << "department members" << "/middle/contact/user/0/0/D9000/list" << "results" << 250
                                            << QStringList{QStringLiteral("userId"), QStringLiteral("departmentId"), QStringLiteral("enterpriseId")} << QJsonObject();
        QTest::newRow("department list") << "department list" << "/middle/contact/department/0/E1001/list" << QString() << 0
                                         << QStringList{QStringLiteral("departmentId"), QStringLiteral("userCount")} << QJsonObject();
    }

    void largeListPages()
    {
        QFETCH(QString, list);
        QFETCH(QString, path);
        QFETCH(QString, listMember);
        QFETCH(int, pageSize);
        QFETCH(QStringList, fields);
        QFETCH(QJsonObject, extra);
        const QStringList want = expected(list);
        // Makes sure the data is large enough to mean something: a paged list must need at least
        // four pages, an unpaged one must have more than three rows.
        QVERIFY(want.size() > (pageSize ? 3 * pageSize : 3));
        int total = 0;
        const QStringList rows = walk(path, listMember, pageSize, fields, &total, extra);
        QCOMPARE(total, want.size());
        // Compares the rows in order, which catches a swapped, repeated or missing row that a
        // correct total would not reveal.
        QCOMPARE(rows, want);
    }

    // A member's card and a new frequent contact find the member by id or number in a large department
    // (generated members, seeded ones before them, a sub-department's), and only members that exist.
    void memberLookups_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("department");   // empty: no member has the id
        QTest::addColumn<QString>("mobile");
        QTest::newRow("first generated") << "700001" << "D9000" << "13600700001";
        // The expected number is 136 followed by the id padded to eight digits, so 703000 gives
        // 13600703000.
        QTest::newRow("last generated") << QString::number(700000 + kLarge) << "D9000" << QStringLiteral("136%1").arg(700000 + kLarge, 8, 10, QLatin1Char('0'));
        QTest::newRow("seeded before the generated") << "96000002" << "D9000" << QString();
        // 801234 is the last of the 1234 members counted from base 800000, and its card must name
        // D9001, not the parent D9000.
        QTest::newRow("in the sub-department") << "801234" << "D9001" << "13600801234";
        // 703001 and 700000 lie just outside the generated range on either side, which catches a
        // count that is off by one.
        QTest::newRow("one past the last") << QString::number(700001 + kLarge) << QString() << QString();
        QTest::newRow("below the first") << "700000" << QString() << QString();
        QTest::newRow("not a number") << "70x001" << QString() << QString();
    }

    void memberLookups()
    {
        QFETCH(QString, userId);
        QFETCH(QString, department);
        QFETCH(QString, mobile);
        long status = 0;
        // Passing the status keeps post() from warning about the 400 that the ids without a member
        // are meant to get.
        const QJsonObject card = post(QStringLiteral("/middle/contact/user/0/E1001/%1/info").arg(userId), {}, &status).object();
        if (department.isEmpty()) {
            QCOMPARE(status, 400L);
            return;
        }
        QCOMPARE(status, 200L);
        QCOMPARE(card.value(QStringLiteral("userId")).toString(), userId);
        QCOMPARE(card.value(QStringLiteral("departmentId")).toString(), department);
        // The seeded member has no mobile in its data, so its check ends with the card.
        if (mobile.isEmpty())
            return;
        QCOMPARE(card.value(QStringLiteral("mobile")).toString(), mobile);
        // Added by number, the frequent contact takes the member's id.
        const QJsonObject add{{QStringLiteral("privateGroupUserAddList"),
                               QJsonArray{QJsonObject{{QStringLiteral("mobile"), mobile}, {QStringLiteral("name"), QStringLiteral("新同事")}, {QStringLiteral("groupId"), QStringLiteral("0")}}}}};
        post(QStringLiteral("/middle/contact/private/user/add"), add, &status);
        QCOMPARE(status, 200L);
        // Reads the stored contacts, not an answer, under the built-in user's number. The contact
        // just added is expected at the end of the list.
        const QJsonArray frequent = service_->data().section(QStringLiteral("contacts")).value(QStringLiteral("frequent")).toObject().value(QStringLiteral("13800000001")).toArray();
        QCOMPARE(frequent.last().toObject().value(QStringLiteral("userId")).toString(), userId);
    }

    // A list answered from its sorted section follows the section's next change.
    void listFollowsChange_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("extra");
        QTest::newRow("meetings") << "meetings" << "meetings" << "/middle/meeting/list" << QJsonObject();
        QTest::newRow("history") << "history" << "history" << "/middle/meeting/history/list/v2" << QJsonObject();
        QTest::newRow("recordings") << "recordings" << "records" << "/middle/meeting/record/list"
                                    << QJsonObject{{QStringLiteral("sortType"), QStringLiteral("DSC_StartTIME")}};
    }

    void listFollowsChange()
    {
        QFETCH(QString, list);
        QFETCH(QString, section);
        QFETCH(QString, path);
        QFETCH(QJsonObject, extra);
        // The same request is sent before and after the change, so a difference in the answer can
        // come only from the section.
        QJsonObject firstPage = extra;
        firstPage.insert(QStringLiteral("page"), 1);
        firstPage.insert(QStringLiteral("pageSize"), 5);
        const QJsonArray before = post(path, firstPage).object().value(QStringLiteral("data")).toArray();
        // Also guards the reads of rows 0 and 1 below.
        QCOMPARE(before.size(), 5);
        // The first row leaves the section; the second row is the new first.
        const QJsonValue gone = before.at(0).toObject().value(QStringLiteral("subject"));
        // This is a copy; the service sees the removal only once setSection() hands it back.
        QJsonObject rows = service_->data().section(section);
        for (auto it = rows.begin(); it != rows.end(); ++it) {
            // Matched by subject because the conference number repeats in history and recordings,
            // while the generated subjects are unique.
            if (it.value().toObject().value(QStringLiteral("subject")) == gone) {
                rows.erase(it);
                // erase() makes the iterator invalid, so the loop must end here.
                break;
            }
        }
        service_->data().setSection(section, rows);
        const QJsonObject after = post(path, firstPage).object();
        QCOMPARE(after.value(QStringLiteral("data")).toArray().at(0).toObject().value(QStringLiteral("subject")),
                 before.at(1).toObject().value(QStringLiteral("subject")));
        // expected() reads the section after the removal, so its size already leaves out the row
        // that went.
        QCOMPARE(after.value(QStringLiteral("total")).toInt(), expected(list).size());
    }
};

// Runs the private slots without a GUI, initTestCase() first and cleanupTestCase() last. The
// include after it brings in the moc output, needed because the Q_OBJECT class is defined in a
// source file.
QTEST_GUILESS_MAIN(TestServiceLists)
#include "tst_servicelists.moc"
