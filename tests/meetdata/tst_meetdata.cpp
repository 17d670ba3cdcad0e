/*
 * Feeds JSON to the meeting record readers, turns what they made of it back into JSON, and
 * compares that with literal values or with the verdict of a Python script. initTestCase() has to
 * run first: it makes the RSA key, writes the public half and the app key to the installation
 * settings, and gives DataCenter the server address and user that the share-link tests depend on.
 * Fixtures pass through withSecrets(), which signs marked strings with the private key, so the
 * readers and the script see the same resolved JSON. DataCenter and the TZ variable are shared by
 * the whole process, so the tests that change them for a data row put them back at its end.
 */
#include "AppLog.h"
#include "Book/EnterpriseContactBean.h"
#include "DataCenter.h"
#include "InstallationSettings.h"
#include "Model/LoginInfoBean.h"
#include "Model/MeetingBean.h"
#include "Model/MeetingDetailReply.h"
#include "Meet/MeetTools.h"
#include "MeetDataDumps.h"
#include "ServiceCrypto.h"
#include "Services/CreateMeetingParam.h"
#include "TestEnv.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

#include <ctime>
#include <cstdlib>

// The meeting records against fixtures: readers and writers compared with an independent Python reading of
// the same fixture, encrypted fields made with openssl and the service's private key, share links, times
// against Python's calendar.timegm, and who owns what among the beans.
class TestMeetData : public QObject
{
    Q_OBJECT

    ServiceCrypto m_service;
    // Path of the service's private key, handed to openssl as "-inkey". It is empty until
    // initTestCase() sets it, so sign() cannot be used before that.
    QString m_keyFile;
    // Owned here while DataCenter holds a plain pointer to it. Its "xlocation" ends up in the
    // share links, and its "userId" is the same "self-1" that createBody() names to the Python
    // script.
    LoginInfoBean m_user;
    // Written to the settings as "meeting/app_key" and expected back as the default appId of
    // attendees. The row "part appId from setting" in conversions_data() repeats the value as a
    // literal, so both have to change together.
    const QString m_appKey = QStringLiteral("0123456789abcdef0123456789abcdef");

    // TESSALY_TEST_DIR has to be a string literal macro: it is joined to "/fixtures/" by the
    // compiler, inside QStringLiteral.
    static QString fixturePath(const QString& name) { return QStringLiteral(TESSALY_TEST_DIR "/fixtures/") + name; }

    // Reads any JSON value, not just an object or array. Text that does not parse gives an empty
    // array, whose at(0) is Undefined and therefore equal to no proper value, not even null.
    static QJsonValue parse(const QByteArray& text)
    {
        // The brackets make a bare value acceptable as a document: the text 0 becomes [0], and a
        // quoted "QX" becomes ["QX"], from which the first element is taken.
        const QJsonDocument doc = QJsonDocument::fromJson("[" + text + "]");
        return doc.array().at(0);
    }

    // What the service's private key makes of a text: "openssl pkeyutl -sign" with PKCS#1 v1.5 padding, Base64.
    QString sign(const QString& plain, bool damage = false) const
    {
        // No digest is named, so openssl pads and signs the bytes of the text themselves, and the
        // holder of the public key can recover the text from the signature. With the 1024-bit key
        // the padding leaves room for at most 117 bytes of UTF-8. The padding of a signature holds
        // nothing random, so the same text gives the same result on each call.
        QByteArray out, err;
        const int rc = TestEnv::runProgram(QStringLiteral("openssl"),
                                           {QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-inkey"),
                                            m_keyFile, QStringLiteral("-pkeyopt"), QStringLiteral("rsa_padding_mode:pkcs1")},
                                           &out, &err, plain.toUtf8());
        // QVERIFY cannot be used in a method that returns a value, because it leaves with a plain
        // return. The failure is logged and a text that is no signature goes back instead, so a
        // comparison with the expected plain text fails.
        if (rc != 0) {
            qWarning() << "openssl pkeyutl failed:" << err;
            return QStringLiteral("<openssl failed>");
        }
        // A 1024-bit signature has 128 bytes, so byte 64 is changed. XOR with a value other than
        // zero is certain to alter it, and the length stays the same. The result is still
        // well-formed Base64, so it is the RSA step of the reader that meets the damage.
        if (damage)
            out[out.size() / 2] = char(out.at(out.size() / 2) ^ 0x5a);
        // Base64 is pure ASCII, so fromLatin1() loses nothing.
        return QString::fromLatin1(out.toBase64());
    }

    // A fixture with "enc:<text>" strings replaced by the text signed with the service's key and "dmg:<text>"
    // by a signature damaged in the middle.
    QJsonValue withSecrets(const QJsonValue& value) const
    {
        // Both marks are four characters long, hence mid(4) in either case. A string without a
        // mark stays as it is, and so does JSON text held inside a string, which is not searched
        // for marks.
        if (value.isString()) {
            const QString s = value.toString();
            if (s.startsWith(QLatin1String("enc:")))
                return sign(s.mid(4));
            if (s.startsWith(QLatin1String("dmg:")))
                return sign(s.mid(4), true);
            return value;
        }
        // Arrays and objects are rebuilt instead of edited, with marks replaced at any depth. The
        // order of array elements is kept, which the row-by-row comparisons depend on.
        if (value.isArray()) {
            QJsonArray out;
            for (const QJsonValue& v : value.toArray())
                out.append(withSecrets(v));
            return out;
        }
        // Only values are looked at; a key that began with "enc:" would stay as it is.
        if (value.isObject()) {
            QJsonObject out;
            const QJsonObject o = value.toObject();
            for (auto it = o.begin(); it != o.end(); ++it)
                out.insert(it.key(), withSecrets(it.value()));
            return out;
        }
        // Numbers, booleans and null cannot carry a mark.
        return value;
    }

    // Reads a fixture and signs its marked strings, which starts one openssl process for each of
    // them.
    QJsonValue fixture(const QString& name) const
    {
        QFile file(fixturePath(name));
        // A file that cannot be opened gives null. The callers' toObject() or toArray() then turn
        // it into an empty container, so the failure shows up in the checks that follow and not
        // here.
        if (!file.open(QIODevice::ReadOnly))
            return QJsonValue();
        return withSecrets(parse(file.readAll()));
    }

    // meetdata_oracle.py's verdict on what the client made of `fixture`: "ok" or the differences.
    QString oracle(const QString& op, const QJsonValue& fixtureValue, const QJsonValue& actual, QJsonObject extra = {}) const
    {
        // The request travels to the script as one JSON object on standard input. The fixed keys
        // are inserted after the caller's, so an entry of the same name in "extra" is overwritten.
        // The parameter is taken by value, which leaves the caller's object untouched.
        extra.insert(QStringLiteral("op"), op);
        extra.insert(QStringLiteral("fixture"), fixtureValue);
        extra.insert(QStringLiteral("actual"), actual);
        // The fixture still holds its signed strings at this point. The public key goes along
        // because it is what recovers their text.
        extra.insert(QStringLiteral("publicKey"), QString::fromLatin1(m_service.publicKeyPem()));
        extra.insert(QStringLiteral("appKey"), m_appKey);
        QByteArray out, err;
        // The verdict comes back as text rather than as a bool, so a failing QCOMPARE against "ok"
        // prints the differences themselves.
        const int rc = TestEnv::runPython({QStringLiteral(TESSALY_TEST_DIR "/meetdata_oracle.py")}, &out, &err,
                                          QJsonDocument(extra).toJson(QJsonDocument::Compact));
        // Standard error is used only when the script failed without printing anything, as with a
        // Python exception. If it failed but did print, its output is the more useful answer.
        if (rc != 0 && out.isEmpty())
            return QString::fromUtf8(err);
        // trimmed() takes off the line end that would otherwise make the output differ from "ok".
        return QString::fromUtf8(out).trimmed();
    }

    // A member of a dump by path: "a.b", "a.2.b".
    static QJsonValue at(QJsonValue value, const QString& path)
    {
        // A part that is a whole number is used as an array index, any other as an object key.
        // "meeting.records.0.fileSize" goes through two objects, then element 0 of the array, then
        // an object again. A member whose name consists of digits can therefore not be reached.
        for (const QString& part : path.split(QLatin1Char('.'))) {
            bool isIndex = false;
            const int index = part.toInt(&isIndex);
            // A step that leads nowhere gives Undefined, and the steps after it keep it so,
            // without a crash. Undefined is not equal to null, so a row that expects null needs a
            // dump that really writes null.
            value = isIndex ? value.toArray().at(index) : value.toObject().value(part);
        }
        return value;
    }

    // Changes the zone for the whole process, so a caller has to restore the old value, as
    // startDateText() does.
    static void setTimeZone(const QByteArray& zone)
    {
        qputenv("TZ", zone);
        // The C library keeps its own copy of the zone. tzset() makes it read the variable again,
        // which localtime_r() is not required to do by itself.
        tzset();
    }

private slots:
    void initTestCase()
    {
        // The order below matters: the key file lies under TestEnv::root(), the settings need the
        // public half of the key, and the readers need the settings.
        TestEnv::prepare();
        m_keyFile = TestEnv::root() + QStringLiteral("/service-key.pem");
        QString error;
        QVERIFY2(m_service.loadOrCreate(m_keyFile, 1024, &error), qPrintable(error));
        TestEnv::writeInstallation({{QStringLiteral("service/rsa_public_key"), QString::fromLatin1(m_service.publicKeyLine())},
                                    {QStringLiteral("meeting/app_key"), m_appKey}});
        // The key must come back from the settings in one piece and without PEM lines. A 1024-bit
        // public key with the usual exponent takes 162 bytes in its standard DER form, and 162 / 3
        // * 4 is 216 Base64 characters.
        QCOMPARE(InstallationSettings::instance()->value(QStringLiteral("service/rsa_public_key")).size(), 216);
        // shareKeyNotLogged() reads the lines collected from here on through AppLog::lines().
        AppLog::open();
        // shareLinks() changes this address and the location below for its rows and then sets them
        // to the same values again, which shareLinkNumberEncoded() expects.
        DataCenter::instance()->serverInfo.serverBaseUrl = QStringLiteral("https://meet.example.test");
        m_user.setProperty("xlocation", QStringLiteral("sz-9"));
        m_user.setProperty("userId", QStringLiteral("self-1"));
        DataCenter::instance()->userInfo = &m_user;
    }

    // m_user is destroyed together with this test object, so DataCenter must not keep pointing to
    // it.
    void cleanupTestCase() { DataCenter::instance()->userInfo = nullptr; }

    // ---- conversions: one table of JSON inputs through the real readers --------------------------------
    void conversions_data()
    {
        // "reader" picks the branch in conversions(), and "path" is the member of its dump to look
        // at, in the notation of at(). "expected" is itself JSON text, so texts carry their own
        // quotes and the type counts: 0, false, null and an empty string are four different
        // answers.
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("expected");

        // Meeting list items: every key read, "meetingFrom" only when present, the seminar mark from "webinar".
        QTest::newRow("list empty element") << "list" << QByteArray("{}") << "meetingFrom" << QByteArray("\"QX\"");
        // A key that is present replaces the default "QX" of the row above. The next row shows
        // that presence is what decides: null is present too, and it gives an empty text instead
        // of "QX".
        QTest::newRow("list MAXHUB") << "list" << QByteArray(R"({"meetingFrom":"MAXHUB"})") << "meetingFrom" << QByteArray("\"MAXHUB\"");
        QTest::newRow("list meetingFrom null") << "list" << QByteArray(R"({"meetingFrom":null})") << "meetingFrom" << QByteArray("\"\"");
        // Here the flag must be a JSON number. Text is not converted, so "1" leaves 0, while the
        // number 1 in the next row is taken.
        QTest::newRow("list vmrFlag \"1\"") << "list" << QByteArray(R"({"vmrFlag":"1"})") << "vmrFlag" << QByteArray("0");
        QTest::newRow("list vmrFlag 1") << "list" << QByteArray(R"({"vmrFlag":1})") << "vmrFlag" << QByteArray("1");
        // Booleans are just as strict: neither the text "true" nor the number 1 counts as true.
        QTest::newRow("list isCreator \"true\"") << "list" << QByteArray(R"({"isCreator":"true"})") << "isCreator" << QByteArray("false");
        QTest::newRow("list isCreator 1") << "list" << QByteArray(R"({"isCreator":1})") << "isCreator" << QByteArray("false");
        // A number where text is expected gives an empty text, not "5".
        QTest::newRow("list startTime number") << "list" << QByteArray(R"({"startTime":5})") << "startTime" << QByteArray("\"\"");
        // The element's own "timeZone" has no effect; the item keeps "56" whatever the input says.
        QTest::newRow("list timeZone ignored") << "list" << QByteArray(R"({"timeZone":"26"})") << "timeZone" << QByteArray("\"56\"");
        // The password is given in this row and the next, and only "webinar" differs. That shows
        // which of the two keys the mark comes from.
        QTest::newRow("list webinar marks seminar") << "list" << QByteArray(R"({"webinar":true,"generalPassword":"123"})") << "isSeminar" << QByteArray("true");
        QTest::newRow("list password is no seminar") << "list" << QByteArray(R"({"generalPassword":"123"})") << "isSeminar" << QByteArray("false");

        // Attendee-status objects.
        QTest::newRow("status businessKeys string") << "status" << QByteArray(R"({"businessKeys":"SPEAK"})") << "businessKeys" << QByteArray("[]");
        // This account is readable but not signed by the service, so the reader gives an empty
        // text instead of passing it on.
        QTest::newRow("status account plain") << "status" << QByteArray(R"({"account":"li@example.test"})") << "account" << QByteArray("\"\"");

        // The "meeting" object: text, flag, number, number in text, flag in text, long number, presence rules.
        QTest::newRow("detail {}") << "detail" << QByteArray("{}") << "meeting.transmitDone" << QByteArray("-1");
        // An empty reply shows the defaults of the record. Some are not the zero value of their
        // type: -1 here, "H5", "QX", true and 1 in the rows below.
        QTest::newRow("detail {} recordDone") << "detail" << QByteArray("{}") << "meeting.recordDone" << QByteArray("-1");
        QTest::newRow("detail {} linkType") << "detail" << QByteArray("{}") << "meeting.linkType" << QByteArray("\"H5\"");
        QTest::newRow("detail {} meetingFrom") << "detail" << QByteArray("{}") << "meeting.meetingFrom" << QByteArray("\"QX\"");
        QTest::newRow("detail {} isGuestFreePwd") << "detail" << QByteArray("{}") << "meeting.confConfigInfo.isGuestFreePwd" << QByteArray("true");
        QTest::newRow("detail {} vmrIDType") << "detail" << QByteArray("{}") << "meeting.confConfigInfo.vmrIDType" << QByteArray("1");
        // "size" works the opposite way to "vmrFlag": it is read from text, so the number 20 gives
        // 0 and the text "20" gives 20. Text that is only partly a number, such as "2x", gives 0
        // and not 2.
        QTest::newRow("size 20") << "detail" << QByteArray(R"({"meeting":{"size":20}})") << "meeting.size" << QByteArray("0");
        QTest::newRow("size \"20\"") << "detail" << QByteArray(R"({"meeting":{"size":"20"}})") << "meeting.size" << QByteArray("20");
        QTest::newRow("size \"2x\"") << "detail" << QByteArray(R"({"meeting":{"size":"2x"}})") << "meeting.size" << QByteArray("0");
        QTest::newRow("interval 3") << "detail" << QByteArray(R"({"meeting":{"cycleParams":{"interval":3}}})") << "meeting.cycleParams.interval" << QByteArray("0");
        QTest::newRow("interval \"3\"") << "detail" << QByteArray(R"({"meeting":{"cycleParams":{"interval":"3"}}})") << "meeting.cycleParams.interval" << QByteArray("3");
        // Each element is converted by itself and keeps its place. "1" and "3" are read from text,
        // while the bare number 2 becomes 0, so the list still has three entries.
        QTest::newRow("point") << "detail" << QByteArray(R"({"meeting":{"cycleParams":{"point":["1",2,"3"]}}})") << "meeting.cycleParams.point" << QByteArray("[1,0,3]");
        QTest::newRow("perRemindDays \"2\"") << "detail" << QByteArray(R"({"meeting":{"cycleParams":{"perRemindDays":"2"}}})") << "meeting.cycleParams.perRemindDays" << QByteArray("2");
        // In the meeting object the flag follows the same rule as in list items: number yes, text
        // no.
        QTest::newRow("vmrFlag \"1\"") << "detail" << QByteArray(R"({"meeting":{"vmrFlag":"1"}})") << "meeting.vmrFlag" << QByteArray("0");
        QTest::newRow("vmrFlag 1") << "detail" << QByteArray(R"({"meeting":{"vmrFlag":1}})") << "meeting.vmrFlag" << QByteArray("1");
        // A number with a fraction is not rounded or cut to 1. QJsonValue::toInt() gives its
        // default, 0, for anything that is not a whole number.
        QTest::newRow("vmrFlag 1.5") << "detail" << QByteArray(R"({"meeting":{"vmrFlag":1.5}})") << "meeting.vmrFlag" << QByteArray("0");
        // The same key is read in two ways. In the meeting itself it is a number, so true gives 0;
        // in the options block of the next row it is a boolean, and true stays true.
        QTest::newRow("isAutoMute true in meeting") << "detail" << QByteArray(R"({"meeting":{"isAutoMute":true}})") << "meeting.isAutoMute" << QByteArray("0");
        QTest::newRow("isAutoMute true in options") << "detail" << QByteArray(R"({"meeting":{"confConfigInfo":{"isAutoMute":true}}})") << "meeting.confConfigInfo.isAutoMute" << QByteArray("true");
        // An options block that is present but lacks the key keeps the default 1, just as when the
        // whole block is missing.
        QTest::newRow("options without vmrIDType") << "detail" << QByteArray(R"({"meeting":{"confConfigInfo":{"guestPwd":"1"}}})") << "meeting.confConfigInfo.vmrIDType" << QByteArray("1");
        // Absent and null differ again: without the key the default -1 stays, while null counts as
        // present and converts to 0.
        QTest::newRow("transmitDone absent") << "detail" << QByteArray(R"({"meeting":{}})") << "meeting.transmitDone" << QByteArray("-1");
        QTest::newRow("transmitDone null") << "detail" << QByteArray(R"({"meeting":{"transmitDone":null}})") << "meeting.transmitDone" << QByteArray("0");
        QTest::newRow("linkType null") << "detail" << QByteArray(R"({"meeting":{"linkType":null}})") << "meeting.linkType" << QByteArray("\"\"");
        // This field is lenient: the number 3600, the text "3600" and true, which becomes 1, are
        // all accepted.
        QTest::newRow("joinDuration 3600") << "detail" << QByteArray(R"({"meeting":{"joinDuration":3600}})") << "meeting.joinDuration" << QByteArray("3600");
        QTest::newRow("joinDuration \"3600\"") << "detail" << QByteArray(R"({"meeting":{"joinDuration":"3600"}})") << "meeting.joinDuration" << QByteArray("3600");
        QTest::newRow("joinDuration true") << "detail" << QByteArray(R"({"meeting":{"joinDuration":true}})") << "meeting.joinDuration" << QByteArray("1");
        // 3221225472 is 3 * 2^30 and does not fit a signed 32-bit integer. The next row's
        // 5000000000 does not fit an unsigned one either and arrives as text. Both are far below
        // 2^53, so the double behind a JSON number holds them exactly.
        QTest::newRow("fileSize above 2^31") << "detail" << QByteArray(R"({"meeting":{"records":[{"fileSize":3221225472}]}})") << "meeting.records.0.fileSize" << QByteArray("3221225472");
        QTest::newRow("fileSize text above 2^32") << "detail" << QByteArray(R"({"meeting":{"records":[{"fileSize":"5000000000"}]}})") << "meeting.records.0.fileSize" << QByteArray("5000000000");
        // For these attendees the role comes from text, so the number 1 two rows below gives 0. In
        // the full participant records further down it is the other way round.
        QTest::newRow("part role \"1\"") << "detail" << QByteArray(R"({"meeting":{"partAttendeeInfo":[{"role":"1","isMute":"0"}]}})") << "meeting.partAttendeeInfo.0.role" << QByteArray("1");
        // The mute flag is read as text holding a number: "0" is false and "2" is true, as is
        // usual for a number other than zero. The JSON value true is no such text and gives false.
        QTest::newRow("part isMute \"0\"") << "detail" << QByteArray(R"({"meeting":{"partAttendeeInfo":[{"role":"1","isMute":"0"}]}})") << "meeting.partAttendeeInfo.0.isMute" << QByteArray("false");
        QTest::newRow("part role 1") << "detail" << QByteArray(R"({"meeting":{"partAttendeeInfo":[{"role":1,"isMute":true}]}})") << "meeting.partAttendeeInfo.0.role" << QByteArray("0");
        QTest::newRow("part isMute true") << "detail" << QByteArray(R"({"meeting":{"partAttendeeInfo":[{"role":1,"isMute":true}]}})") << "meeting.partAttendeeInfo.0.isMute" << QByteArray("false");
        QTest::newRow("part isMute \"2\"") << "detail" << QByteArray(R"({"meeting":{"partAttendeeInfo":[{"isMute":"2"}]}})") << "meeting.partAttendeeInfo.0.isMute" << QByteArray("true");
        // An attendee without "appId" takes the value of the setting "meeting/app_key".
        QTest::newRow("part appId from setting") << "detail" << QByteArray(R"({"meeting":{"partAttendeeInfo":[{}]}})") << "meeting.partAttendeeInfo.0.appId" << QByteArray("\"0123456789abcdef0123456789abcdef\"");
        // A value of the wrong type is treated like an empty object, so the defaults appear.
        QTest::newRow("meeting not an object") << "detail" << QByteArray(R"({"meeting":5})") << "meeting.linkType" << QByteArray("\"H5\"");

        // Participants: presence rules, numbers, the business type from "extendedField".
        QTest::newRow("participant {} type") << "participant" << QByteArray("{}") << "type" << QByteArray("\"\"");
        // Here the presence of "extendedField" matters. Without the key the type stays empty, as
        // in the row above; with the key but without a usable "btype" it becomes "0", whether the
        // content is empty, no JSON at all or an object without that member.
        QTest::newRow("participant ext empty") << "participant" << QByteArray(R"({"extendedField":""})") << "type" << QByteArray("\"0\"");
        QTest::newRow("participant ext abc") << "participant" << QByteArray(R"({"extendedField":"abc"})") << "type" << QByteArray("\"0\"");
        QTest::newRow("participant ext no btype") << "participant" << QByteArray("{\"extendedField\":\"{\\\"x\\\":1}\"}") << "type" << QByteArray("\"0\"");
        // The field holds JSON inside a JSON string, hence the two levels of escaping. The text
        // "6" stands for DESKTOP_CLIENT, the same pair that the writers are tested with below.
        QTest::newRow("participant ext btype 6") << "participant" << QByteArray("{\"extendedField\":\"{\\\"btype\\\":\\\"6\\\"}\"}") << "type" << QByteArray("\"DESKTOP_CLIENT\"");
        // A number without a known type gives an empty type, not "0". The same happens when
        // "btype" is a JSON number instead of text, as in the next row.
        QTest::newRow("participant ext btype 13") << "participant" << QByteArray("{\"extendedField\":\"{\\\"btype\\\":\\\"13\\\"}\"}") << "type" << QByteArray("\"\"");
        QTest::newRow("participant ext btype number") << "participant" << QByteArray("{\"extendedField\":\"{\\\"btype\\\":6}\"}") << "type" << QByteArray("\"\"");
        // Full participant records take the role from a JSON number only.
        QTest::newRow("participant role \"1\"") << "participant" << QByteArray(R"({"role":"1"})") << "role" << QByteArray("0");
        QTest::newRow("participant role 1") << "participant" << QByteArray(R"({"role":1})") << "role" << QByteArray("1");
        QTest::newRow("participant isNotOverlayPidName \"true\"") << "participant" << QByteArray(R"({"isNotOverlayPidName":"true"})") << "isNotOverlayPidName" << QByteArray("false");

        // Seminar attendees and audiences.
        QTest::newRow("attendee {} enterpriseId") << "attendeeBean" << QByteArray("{}") << "enterpriseId" << QByteArray("\"0\"");
        // The id is kept as text but accepted either as text or as a whole number, so "88" and 88
        // lead to the same result. 88.5 is neither, and the default "0" stays.
        QTest::newRow("attendee enterpriseId \"88\"") << "attendeeBean" << QByteArray(R"({"enterpriseId":"88"})") << "enterpriseId" << QByteArray("\"88\"");
        QTest::newRow("attendee enterpriseId 88") << "attendeeBean" << QByteArray(R"({"enterpriseId":88})") << "enterpriseId" << QByteArray("\"88\"");
        QTest::newRow("attendee enterpriseId 88.5") << "attendeeBean" << QByteArray(R"({"enterpriseId":88.5})") << "enterpriseId" << QByteArray("\"0\"");
        // A number with four digits must come out as plain digits, with no grouping sign.
        QTest::newRow("attendee enterpriseId 1024") << "attendeeBean" << QByteArray(R"({"enterpriseId":1024})") << "enterpriseId" << QByteArray("\"1024\"");
        QTest::newRow("attendee businessKeys string") << "attendeeBean" << QByteArray(R"({"businessKeys":"A"})") << "businessKeys" << QByteArray("[]");
        // The element that is no text becomes an empty string rather than being dropped, so the
        // positions of the others do not shift.
        QTest::newRow("attendee businessKeys number") << "attendeeBean" << QByteArray(R"({"businessKeys":["A",5]})") << "businessKeys" << QByteArray(R"(["A",""])");
        QTest::newRow("seminar duration \"30\"") << "seminar" << QByteArray(R"({"duration":"30"})") << "duration" << QByteArray("0");
        QTest::newRow("seminar switch \"true\"") << "seminar" << QByteArray(R"({"watermark":"true"})") << "watermark" << QByteArray("false");
        // An empty object counts as no live stream at all: the record is left without a "liveDto",
        // and its dump shows null.
        QTest::newRow("seminar liveDto {}") << "seminar" << QByteArray(R"({"liveDto":{}})") << "liveDto" << QByteArray("null");
        QTest::newRow("seminar no attendeeList") << "seminar" << QByteArray("{}") << "attendeeList" << QByteArray("[]");
        // The reader leaves this number alone, although toJson() can write it. seminarFixture()
        // therefore sets it by hand.
        QTest::newRow("seminar number not read") << "seminar" << QByteArray(R"({"personalMeetingNumber":"9"})") << "personalMeetingNumber" << QByteArray("\"\"");

        // Meeting detail beans.
        QTest::newRow("bean {} questionsAnonymous") << "meetDetail" << QByteArray("{}") << "questionsAnonymous" << QByteArray("false");
        // An empty counts object gives zeros. The limits inside it are JSON numbers, so "12" as
        // text also gives 0.
        QTest::newRow("bean counts {}") << "meetDetail" << QByteArray(R"({"meetingJoinerCount":{}})") << "meetingJoinerCount.queuerTotalLimit" << QByteArray("0");
        QTest::newRow("bean counts one") << "meetDetail" << QByteArray(R"({"meetingJoinerCount":{"appTotalLimit":7}})") << "meetingJoinerCount.appTotalLimit" << QByteArray("7");
        QTest::newRow("bean counts \"12\"") << "meetDetail" << QByteArray(R"({"meetingJoinerCount":{"appTotalLimit":"12"}})") << "meetingJoinerCount.appTotalLimit" << QByteArray("0");
        // The online counts are texts, the reverse of the limits above: the number 12 is not
        // converted and leaves the field empty, while "3" in the next row is kept.
        QTest::newRow("counts total 12") << "counts" << QByteArray(R"({"total":12})") << "total" << QByteArray("\"\"");
        QTest::newRow("counts group total") << "counts" << QByteArray(R"({"queuerOnlineDo":{"total":"3"}})") << "queuerOnlineDo.total" << QByteArray("\"3\"");
        QTest::newRow("running participant {} userId") << "attendeeDetail" << QByteArray("{}") << "userId" << QByteArray("\"\"");
    }

    void conversions()
    {
        QFETCH(QString, reader);
        QFETCH(QByteArray, input);
        QFETCH(QString, path);
        QFETCH(QByteArray, expected);
        const QJsonObject json = parse(input).toObject();
        // An unknown reader name leaves this null. at() then yields Undefined, which differs from
        // each expected value in the table, so a misspelt row fails instead of passing unnoticed.
        QJsonValue dump;
        if (reader == QLatin1String("list"))
            dump = MeetDataDumps::listItem(MeetTools::parseMeetingItem(json));
        else if (reader == QLatin1String("status"))
            dump = MeetDataDumps::attendeeStatus(MeetTools::parseAttendee(json));
        else if (reader == QLatin1String("detail"))
            dump = QJsonObject{{QStringLiteral("meeting"), MeetDataDumps::meeting(MeetingDetailReply(json).meeting)}};
        else if (reader == QLatin1String("participant"))
            dump = ParticipantInfoRecord(json).toFullJson();
        else if (reader == QLatin1String("attendeeBean"))
            dump = MeetDataDumps::attendeeBean(AttendeeBean(json));
        else if (reader == QLatin1String("seminar"))
            dump = MeetDataDumps::seminar(MeetEditDetailBean(json));
        else if (reader == QLatin1String("meetDetail"))
            dump = MeetDataDumps::meetDetail(MeetDetailBean(json));
        else if (reader == QLatin1String("counts"))
            dump = MeetDataDumps::onlineCounts(onlineAttendeeCountInfo(json));
        else if (reader == QLatin1String("attendeeDetail"))
            dump = MeetDataDumps::attendeeDetail(AttendeeListDetailInfo(json));
        // Compares type as well as value, since both sides are QJsonValue.
        QCOMPARE(at(dump, path), parse(expected));
    }

    // ---- fixtures through the readers and writers, judged by the Python reading -----------------------
    void listReply()
    {
        const QJsonObject reply = fixture(QStringLiteral("list_reply.json")).toObject();
        QJsonArray items;
        // The elements are read one at a time, as the client meets them, and kept in the reply's
        // order.
        for (const QJsonValue& element : reply.value(QStringLiteral("data")).toArray())
            items.append(MeetDataDumps::listItem(MeetTools::parseMeetingItem(element.toObject())));
        const QJsonObject actual{{QStringLiteral("total"), reply.value(QStringLiteral("total")).toInt()},
                                 {QStringLiteral("items"), items}};
        // The fixture is passed on as it was read, with its strings already signed, so the script
        // works from the very same encrypted values.
        QCOMPARE(oracle(QStringLiteral("list"), reply, actual), QStringLiteral("ok"));
    }

    void attendeeStatusFixture()
    {
        const QJsonArray objects = fixture(QStringLiteral("attendee_status.json")).toArray();
        QJsonArray actual;
        for (const QJsonValue& o : objects)
            actual.append(MeetDataDumps::attendeeStatus(MeetTools::parseAttendee(o.toObject())));
        // One decrypted name is checked against a literal. This does not depend on the script, and
        // it also fails if the fixture came back empty.
        QCOMPARE(actual.at(0).toObject().value(QStringLiteral("userName")).toString(), QStringLiteral("李雷（研发）"));
        QCOMPARE(oracle(QStringLiteral("attendeeStatus"), objects, actual), QStringLiteral("ok"));
    }

    void detailReply_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("all keys") << "detail_reply.json";
        // The empty name stands for a reply without any keys, which puts the defaults and the body
        // made from them before the script as well.
        QTest::newRow("empty reply") << "";
    }

    // The reply read in full, and the modify body written back from it.
    void detailReply()
    {
        QFETCH(QString, file);
        const QJsonObject reply = file.isEmpty() ? QJsonObject() : fixture(file).toObject();
        // Pins the number of keys in the fixture, so that one dropped by accident, or a file that
        // could not be read, does not quietly shrink the test.
        if (!file.isEmpty())
            QCOMPARE(reply.value(QStringLiteral("meeting")).toObject().size(), 61);
        const MeetingDetailReply read(reply);
        QJsonArray participants;
        for (const ParticipantInfoRecord& p : read.participantInfos)
            participants.append(p.toFullJson());
        const QJsonObject modify = read.toJson();
        // The count holds for the empty reply too: the body has the same number of keys even when
        // the record has nothing to put in them.
        QCOMPARE(modify.size(), 13);
        const QJsonObject actual{{QStringLiteral("meeting"), MeetDataDumps::meeting(read.meeting)},
                                 {QStringLiteral("participants"), participants},
                                 {QStringLiteral("modify"), modify}};
        QCOMPARE(oracle(QStringLiteral("detail"), reply, actual), QStringLiteral("ok"));
    }

    // The booking form's modify body: epoch milliseconds in "startTime", participants from attendee rows.
    void modifyBodyFromBookingForm()
    {
        MeetingDetailReply reply;
        reply.meeting.conferenceId = QStringLiteral("981234567");
        reply.meeting.setGeneralPassword(QStringLiteral("pw-Secret"));
        // The time is already milliseconds in text and has to reach the body unchanged. It is
        // 1709514300 seconds, 2024-03-04 01:05 UTC.
        reply.meeting.startTime = QStringLiteral("1709514300000");
        AttendeeParam a;
        a.name = QStringLiteral("李雷");
        a.type = QStringLiteral("DESKTOP_CLIENT");
        // Only the phone is set, not "sms". The check for "sms" below therefore shows that the
        // phone number stands in for it.
        a.phone = QStringLiteral("13800000001");
        ParticipantInfoRecord p;
        a.toParticipantInfo(p);
        reply.participantInfos.append(p);
        // Compact output has no spaces after the colons, which the searches for key and value
        // together depend on.
        const QByteArray text = QJsonDocument(reply.toJson()).toJson(QJsonDocument::Compact);
        QVERIFY(text.contains(R"("startTime":"1709514300000")"));
        // The type is sent as JSON text inside a string, so its quotes appear escaped in the body.
        // DESKTOP_CLIENT becomes the text "6" there.
        QVERIFY(text.contains("\"extendedField\":\"{\\\"btype\\\":\\\"6\\\"}\""));
        QVERIFY(text.contains(R"("sms":"13800000001")"));
        QVERIFY(!text.contains("pw-Secret")); // the password travels only inside the option block
    }

    void createBody_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("booking") << "create_param.json";
        // Without a file the record is left exactly as constructed, so the body consists of its
        // defaults.
        QTest::newRow("fresh record") << "";
    }

    void createBody()
    {
        QFETCH(QString, file);
        const QJsonObject d = file.isEmpty() ? QJsonObject() : fixture(file).toObject();
        // The fixture describes the fields of the form, not a reply. There is no reader for it, so
        // the test copies each field by hand.
        CreateMeetingParam param;
        if (!file.isEmpty()) {
            param.conferenceId = d.value(QStringLiteral("conferenceId")).toString();
            param.subject = d.value(QStringLiteral("subject")).toString();
            param.startTime = d.value(QStringLiteral("startTime")).toString();
            param.timeZoneID = d.value(QStringLiteral("timeZoneID")).toString();
            param.vmrFlag = d.value(QStringLiteral("vmrFlag")).toInt();
            param.vmrID = d.value(QStringLiteral("vmrID")).toString();
            param.meetingContent = d.value(QStringLiteral("meetingContent")).toString();
            param.autoRecord = d.value(QStringLiteral("autoRecord")).toInt();
            // Set to a value on purpose, so that its absence from the body below proves that the
            // field is held back.
            param.fromContacts = 1;
            const QJsonObject o = d.value(QStringLiteral("options")).toObject();
            param.options.allowGuestStartConf = o.value(QStringLiteral("allowGuestStartConf")).toBool();
            param.options.callInRestriction = o.value(QStringLiteral("callInRestriction")).toInt();
            param.options.enableWaitingRoom = o.value(QStringLiteral("enableWaitingRoom")).toBool();
            param.options.isGuestFreePwd = o.value(QStringLiteral("isGuestFreePwd")).toBool();
            param.options.guestPwd = o.value(QStringLiteral("guestPwd")).toString();
            for (const QJsonValue& v : d.value(QStringLiteral("attendees")).toArray()) {
                const QJsonObject e = v.toObject();
                AttendeeParam a;
                a.accountId = e.value(QStringLiteral("accountId")).toString();
                a.name = e.value(QStringLiteral("name")).toString();
                a.role = e.value(QStringLiteral("role")).toInt();
                a.corpId = e.value(QStringLiteral("corpId")).toString();
                a.phone = e.value(QStringLiteral("phone")).toString();
                a.sms = e.value(QStringLiteral("sms")).toString();
                a.email = e.value(QStringLiteral("email")).toString();
                a.type = e.value(QStringLiteral("type")).toString();
                a.extendedField = e.value(QStringLiteral("extendedField")).toString();
                param.attendees.append(a);
            }
        }
        const QJsonObject body = param.toJson();
        const QByteArray text = QJsonDocument(body).toJson(QJsonDocument::Compact);
        QVERIFY(!text.contains("fromContacts"));
        // This holds for the untouched record as well: the start time goes as text even when
        // nothing was entered.
        QVERIFY(body.value(QStringLiteral("startTime")).isString());
        if (!file.isEmpty()) {
            // The start time sent for a booking consists of digits only, with no date separators.
            QVERIFY(QRegularExpression(QStringLiteral("^\\d+$")).match(body.value(QStringLiteral("startTime")).toString()).hasMatch());
            // The attendee's own extendedField is not consulted: the type numbered 6 goes as exactly this.
            QVERIFY(text.contains("\"extendedField\":\"{\\\"btype\\\":\\\"6\\\"}\""));
        }
        // Both forms of the body come from the same record. The second leaves out the user's own
        // entry, which the script can only judge when told the id, the same "self-1" that m_user
        // carries.
        const QJsonObject actual{{QStringLiteral("body"), body}, {QStringLiteral("excluding"), param.toJsonExcludingSelf()}};
        QCOMPARE(oracle(QStringLiteral("create"), d, actual, {{QStringLiteral("selfUserId"), QStringLiteral("self-1")}}),
                 QStringLiteral("ok"));
    }

    void seminarFixture()
    {
        const QJsonObject json = fixture(QStringLiteral("seminar_detail.json")).toObject();
        // Not const, because the personal meeting fields are changed further down.
        MeetEditDetailBean read(json);
        QCOMPARE(read.meetingPasswd, QStringLiteral("会议密码Pw1"));
        // The dump and the first body are taken before the changes below, so they show the record
        // just as it was read.
        const QJsonObject dump = MeetDataDumps::seminar(read);
        const QJsonObject body = read.toJson();
        // The same record is written with the personal meeting switched off and then on, so the
        // two bodies differ only through these two fields.
        read.personalMeeting = false;
        const QJsonObject bodyWithout = read.toJson();
        read.personalMeeting = true;
        read.personalMeetingNumber = QStringLiteral("88001234");
        const QJsonObject bodyWith = read.toJson();
        const QJsonObject actual{{QStringLiteral("read"), dump},
                                 {QStringLiteral("body"), body},
                                 {QStringLiteral("bodyWithout"), bodyWithout},
                                 {QStringLiteral("bodyWith"), bodyWith}};
        QCOMPARE(oracle(QStringLiteral("seminar"), json, actual, {{QStringLiteral("personalNumber"), QStringLiteral("88001234")}}),
                 QStringLiteral("ok"));
    }

    // What the seminar form builds and sends: short forms of its attendees, its own live-stream block.
    void seminarBodyFromForm()
    {
        MeetEditDetailBean fresh;
        const QJsonObject empty = fresh.toJson();
        // These keys are left out when there is nothing to send. The two checks after the loop
        // show the contrast: duration and password are written even when they are 0 and empty.
        for (const char* key : {"attendees", "liveDto", "personalMeeting", "personalMeetingNumber"})
            QVERIFY2(!empty.contains(QLatin1String(key)), key);
        // A missing key would give Undefined, which is not equal to 0, so this also proves that
        // the key is there.
        QCOMPARE(empty.value(QStringLiteral("duration")), QJsonValue(0));
        QCOMPARE(empty.value(QStringLiteral("meetingPasswd")), QJsonValue(QString()));

        MeetEditDetailBean record;
        // attendeeList holds shared pointers, which lets a form keep the beans after the record is
        // gone; see beansOwnWhatTheyHold().
        auto host = QSharedPointer<AttendeeBean>::create();
        host->accountId = QStringLiteral("acc-1");
        host->name = QStringLiteral("李雷");
        host->appId = QStringLiteral("app");
        host->role = QStringLiteral("1");
        host->type = QStringLiteral("DESKTOP_CLIENT");
        host->userName = QStringLiteral("not sent");
        record.attendeeList.append(host);
        record.liveDto = std::make_unique<LiveDtoBean>();
        record.liveDto->liveVideoType = QStringLiteral("SD");
        const QJsonObject body = record.toJson();
        // Whole objects are compared, so an additional key would fail as well. The userName set
        // above must not appear.
        QCOMPARE(body.value(QStringLiteral("attendees")).toArray().at(0).toObject(),
                 (QJsonObject{{QStringLiteral("accountId"), QStringLiteral("acc-1")}, {QStringLiteral("name"), QStringLiteral("李雷")},
                              {QStringLiteral("appId"), QStringLiteral("app")}, {QStringLiteral("role"), QStringLiteral("1")},
                              {QStringLiteral("type"), QStringLiteral("DESKTOP_CLIENT")}}));
        // Of the live-stream block only the video type is sent here.
        QCOMPARE(body.value(QStringLiteral("liveDto")).toObject(), (QJsonObject{{QStringLiteral("liveVideoType"), QStringLiteral("SD")}}));

        // The braces are needed: with parentheses the line would declare a function instead of
        // creating an object.
        LiveDtoBean fromEmpty{QJsonObject()};
        QVERIFY(fromEmpty.audiences.empty());
        QCOMPARE(fromEmpty.toJson(), (QJsonObject{{QStringLiteral("liveVideoType"), QString()}}));
        AudiencesBean audience;
        const QJsonObject a = audience.toJson();
        // Unlike the short form of an attendee above, an audience writes all its keys even when
        // nothing is set, and its businessKeys go as an empty array.
        QCOMPARE(a.size(), 17);
        QCOMPARE(a.value(QStringLiteral("businessKeys")), QJsonValue(QJsonArray()));
    }

    void meetDetailFixture()
    {
        // Three records share one request, and each is read from the fixture of its own key.
        const QJsonObject fx{{QStringLiteral("bean"), fixture(QStringLiteral("meet_detail_bean.json"))},
                             {QStringLiteral("counts"), fixture(QStringLiteral("online_counts.json"))},
                             {QStringLiteral("attendee"), fixture(QStringLiteral("running_participant.json"))}};
        const MeetDetailBean bean(fx.value(QStringLiteral("bean")).toObject());
        // One signed, one damaged and one unsigned string from the same fixture. The two that
        // cannot be recovered come out empty, never as the raw text.
        QCOMPARE(bean.chairmanUserName, QStringLiteral("主持人王五"));
        QCOMPARE(bean.creatorAccount, QString()); // damaged
        QCOMPARE(bean.creatorName, QString());    // plain
        const onlineAttendeeCountInfo counts(fx.value(QStringLiteral("counts")).toObject());
        const AttendeeListDetailInfo attendee(fx.value(QStringLiteral("attendee")).toObject());
        const QJsonObject actual{{QStringLiteral("bean"), MeetDataDumps::meetDetail(bean)},
                                 {QStringLiteral("counts"), MeetDataDumps::onlineCounts(counts)},
                                 {QStringLiteral("attendee"), MeetDataDumps::attendeeDetail(attendee)}};
        QCOMPARE(oracle(QStringLiteral("meetDetail"), fx, actual), QStringLiteral("ok"));
    }

    // ---- encrypted personal fields ------------------------------------------------------------------------
    void encryptedFields_data()
    {
        // "marked" is a text in the notation of withSecrets(), which encryptedFields() resolves
        // before use.
        QTest::addColumn<QString>("marked");
        QTest::addColumn<QString>("expected");
        QTest::newRow("latin") << "enc:li@example.test" << "li@example.test";
        QTest::newRow("chinese") << "enc:王小明（研发部）" << "王小明（研发部）";
        // Readable text that the service did not sign is dropped rather than shown. The next row
        // does the same with well-formed Base64, so passing the decoding step alone is not enough.
        QTest::newRow("plain") << "王小明" << "";
        QTest::newRow("plain base64") << "bGlAZXhhbXBsZS50ZXN0" << "";
        QTest::newRow("damaged") << "dmg:王小明" << "";
        QTest::newRow("empty") << "" << "";
    }

    // Every reader of encrypted fields, the same answers.
    void encryptedFields()
    {
        QFETCH(QString, marked);
        QFETCH(QString, expected);
        // Signed once and then given to all readers, so a difference between them cannot come from
        // the input.
        const QJsonValue value = withSecrets(marked);
        const AttendeeStatusItem status = MeetTools::parseAttendee({{QStringLiteral("account"), value}, {QStringLiteral("userName"), value}});
        QCOMPARE(status.account, expected);
        QCOMPARE(status.userName, expected);
        const MeetEditDetailBean seminar(QJsonObject{{QStringLiteral("meetingPasswd"), value}});
        QCOMPARE(seminar.meetingPasswd, expected);
        const MeetDetailBean bean(QJsonObject{{QStringLiteral("chairmanAccount"), value}, {QStringLiteral("chairmanUserName"), value},
                                              {QStringLiteral("creatorAccount"), value}, {QStringLiteral("creatorName"), value},
                                              {QStringLiteral("meetingPassword"), value}});
        for (const QString& read : {bean.chairmanAccount, bean.chairmanUserName, bean.creatorAccount, bean.creatorName, bean.meetingPassword})
            QCOMPARE(read, expected);
    }

    // The live-stream password, when the owner asks for it, goes encrypted with the same key.
    void livePasswordEncrypted()
    {
        // The direction is reversed here: the client encrypts with the public key, and only the
        // private key can open the result. This padding contains random bytes, so there is no
        // fixed ciphertext to compare with; the test decrypts it and compares the text.
        LiveDtoBean live;
        live.livePassword = QStringLiteral("直播密码9");
        // Replaces the plain password in the same field with the Base64 text that is decoded
        // below.
        live.encryptLivePassword();
        QByteArray out, err;
        const int rc = TestEnv::runProgram(QStringLiteral("openssl"),
                                           {QStringLiteral("pkeyutl"), QStringLiteral("-decrypt"), QStringLiteral("-inkey"), m_keyFile,
                                            QStringLiteral("-pkeyopt"), QStringLiteral("rsa_padding_mode:pkcs1")},
                                           &out, &err, QByteArray::fromBase64(live.livePassword.toLatin1()));
        QCOMPARE(rc, 0);
        QCOMPARE(QString::fromUtf8(out), QStringLiteral("直播密码9"));
    }

    // ---- attendee and participant conversions --------------------------------------------------------------
    void attendeeConversions()
    {
        AttendeeParam a;
        // A new attendee takes its appId from the settings without being told.
        QCOMPARE(a.appId, m_appKey);
        a.accountId = QStringLiteral("B");
        a.name = QStringLiteral("A");
        a.phone = QStringLiteral("P");
        a.type = QStringLiteral("VIVID_ROOM");
        // Differs from what the type would give, so the checks below show which of the two each
        // writer uses.
        a.extendedField = QStringLiteral("own");
        a.isMute = true;
        QCOMPARE(a.toString(), QStringLiteral("{name=A, accountId=B}"));
        // No "sms" was set, so the phone number takes its place.
        QCOMPARE(a.toJson().value(QStringLiteral("sms")).toString(), QStringLiteral("P"));
        // toJson() goes by the type alone, 7 for VIVID_ROOM, and passes over the attendee's own
        // "own". toParticipantInfo() below does the opposite and copies "own".
        QCOMPARE(a.toJson().value(QStringLiteral("extendedField")).toString(), QStringLiteral(R"({"btype":"7"})"));
        QCOMPARE(a.toShortJson(), (QJsonObject{{QStringLiteral("accountId"), QStringLiteral("B")}, {QStringLiteral("name"), QStringLiteral("A")}}));

        ParticipantInfoRecord p;
        // A field that an attendee does not have. The conversion must leave it alone instead of
        // starting from an empty record.
        p.participantID = QStringLiteral("kept");
        a.toParticipantInfo(p);
        QCOMPARE(p.participantID, QStringLiteral("kept"));
        QCOMPARE(p.extendedField, QStringLiteral("own"));
        QCOMPARE(p.sms, QStringLiteral("P"));
        QCOMPARE(p.isMute, 1);
        // With no text of its own to copy, the field is built from the type. An unknown type still
        // gives a well-formed object, with an empty "btype".
        a.extendedField.clear();
        a.type = QStringLiteral("NO_SUCH");
        a.toParticipantInfo(p);
        QCOMPARE(p.extendedField, QStringLiteral(R"({"btype":""})"));

        // Round trip of the business type through the service's "extendedField".
        ParticipantInfoRecord sent;
        // With "extendedField" empty the writer derives it from the type, and the reader turns it
        // back: DESKTOP_CLIENT becomes "6" and then DESKTOP_CLIENT again.
        sent.type = QStringLiteral("DESKTOP_CLIENT");
        const QString ext = sent.toJson().value(QStringLiteral("extendedField")).toString();
        QCOMPARE(ext, QStringLiteral(R"({"btype":"6"})"));
        QCOMPARE(ParticipantInfoRecord(QJsonObject{{QStringLiteral("extendedField"), ext}}).type, QStringLiteral("DESKTOP_CLIENT"));
        // A participant's own text goes before the type, where AttendeeParam::toJson() would
        // ignore it.
        sent.extendedField = QStringLiteral("kept as is");
        QCOMPARE(sent.toJson().value(QStringLiteral("extendedField")).toString(), QStringLiteral("kept as is"));

        // A mute value of 2 and an appId that is present but empty are chosen as the awkward
        // inputs of the conversion back. Role 1 is the chairman.
        ParticipantInfoRecord back(QJsonObject{{QStringLiteral("name"), QStringLiteral("N")}, {QStringLiteral("phone"), QStringLiteral("Q")},
                                               {QStringLiteral("role"), 1}, {QStringLiteral("isMute"), 2}, {QStringLiteral("appId"), QString()}});
        QVERIFY(back.isChairman());
        AttendeeParam out;
        // Both flags start as true, so the check further down shows that the conversion clears
        // them.
        out.engineFlag1 = true;
        out.engineFlag2 = true;
        back.toAttendeeParam(out);
        QCOMPARE(out.appId, QString()); // overwritten even when empty
        // The phone number stands in for a missing "sms" in this direction as well.
        QCOMPARE(out.sms, QStringLiteral("Q"));
        QVERIFY(out.isMute);
        QVERIFY(!out.engineFlag1 && !out.engineFlag2);

        // A contact's business types become the attendee's businessKeys, and the device type comes
        // out as "APP" although the contact is not given one here.
        EnterpriseContactBean contact;
        contact.businessTypes = QStringList{QStringLiteral("DESKTOP_CLIENT")};
        contact.userId = QStringLiteral("u1");
        contact.enterpriseId = QStringLiteral("88");
        const AttendeeBean fromContact(contact);
        QCOMPARE(fromContact.businessKeys, QStringList{QStringLiteral("DESKTOP_CLIENT")});
        QCOMPARE(fromContact.deviceType, QStringLiteral("APP"));
        QCOMPARE(fromContact.enterpriseId, QStringLiteral("88"));
        // A null and an empty QString compare equal, so QCOMPARE could not tell them apart.
        // isNull() is asked separately because the text has to be empty but not null.
        QVERIFY(!fromContact.perUserName.isNull() && fromContact.perUserName.isEmpty());
    }

    // ---- share links ----------------------------------------------------------------------------------------
    void shareLinks_data()
    {
        // "guest" is the link expected from MeetingBean and "detailGuest" the one from
        // MeetDetailBean. The first puts the number found in the join link into the path; the
        // second uses the conference number, 555 in each row, and appends the last segment of the
        // join link as "key".
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("joinUri");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("guest");
        QTest::addColumn<QString>("detailGuest");

        // The list bean takes 123456789 and "R7" out of the join link. The detail bean cuts after
        // the last slash, so its key is "123456789?random=R7", query included.
        QTest::newRow("number and random") << "https://meet.example.test" << "sz-9" << "https://m.example.test/j/123456789?random=R7"
                                           << "1234" << "https://meet.example.test/share/123456789?xlocation=sz-9&random=R7"
                                           << "https://meet.example.test/share/555?xlocation=sz-9&key=123456789?random=R7";
        // Without a password neither the random nor the key is added, although the join link is
        // the same as above.
        QTest::newRow("no password") << "https://meet.example.test" << "sz-9" << "https://m.example.test/j/123456789?random=R7"
                                     << "" << "https://meet.example.test/share/123456789?xlocation=sz-9"
                                     << "https://meet.example.test/share/555?xlocation=sz-9";
        // "abc" is no number, so the path falls back to the conference number 555, while the
        // random is still carried over. The empty location leaves "xlocation=" in place.
        QTest::newRow("no number in link") << "https://other.test:8443" << "" << "https://m.example.test/x/abc?random=R7" << "1"
                                           << "https://other.test:8443/share/555?xlocation=&random=R7"
                                           << "https://other.test:8443/share/555?xlocation=&key=abc?random=R7";
        // With two numbers in the link the list bean takes the first, 42, and the detail bean the
        // last segment, 43. There is no random, so nothing is added for it.
        QTest::newRow("no random") << "https://meet.example.test" << "bj" << "https://m.example.test/j/42/j/43" << "1"
                                   << "https://meet.example.test/share/42?xlocation=bj"
                                   << "https://meet.example.test/share/555?xlocation=bj&key=43";
        // Nothing follows the last slash, so there is no last segment, and the key becomes the
        // whole join link.
        QTest::newRow("link ends with slash") << "https://meet.example.test" << "bj" << "https://m.example.test/s/" << "1"
                                              << "https://meet.example.test/share/555?xlocation=bj"
                                              << "https://meet.example.test/share/555?xlocation=bj&key=https://m.example.test/s/";
        // The signs that would split the query, "&", "=", "/", "#" and the space, are
        // percent-encoded, and the Chinese characters go as their UTF-8 bytes.
        QTest::newRow("location needing encoding") << "https://meet.example.test" << "a&b=c/深圳 #1" << "https://m.example.test/j/77" << ""
                                                   << "https://meet.example.test/share/77?xlocation=a%26b%3Dc%2F%E6%B7%B1%E5%9C%B3%20%231"
                                                   << "https://meet.example.test/share/555?xlocation=a%26b%3Dc%2F%E6%B7%B1%E5%9C%B3%20%231";
    }

    void shareLinks()
    {
        QFETCH(QString, base);
        QFETCH(QString, location);
        QFETCH(QString, joinUri);
        QFETCH(QString, password);
        QFETCH(QString, guest);
        QFETCH(QString, detailGuest);
        // Both beans take the address and the location from DataCenter at the time of the call, so
        // these are set before any link is built.
        DataCenter::instance()->serverInfo.serverBaseUrl = base;
        m_user.setProperty("xlocation", location);

        MeetingBean bean;
        bean.inviteInfo.conferenceId = QStringLiteral("555");
        bean.inviteInfo.guestJoinUri = joinUri;
        bean.inviteInfo.generalPassword = password;
        // The same join link is used for guests and audience, so one expected text serves both.
        bean.inviteInfo.audienceJoinUri = joinUri;
        QCOMPARE(bean.guestShareUrl(), guest);
        // The audience link carries its random only with an audience password.
        QVERIFY(!bean.audienceShareUrl().contains(QLatin1String("&random=")));
        // Only now does the audience link have a password of its own, and it must equal the guest
        // link.
        bean.inviteInfo.audiencePassword = password;
        QCOMPARE(bean.audienceShareUrl(), guest);

        MeetDetailBean detail;
        detail.inviteInfo.conferenceId = QStringLiteral("555");
        detail.inviteInfo.guestJoinUri = joinUri;
        detail.inviteInfo.generalPassword = password;
        detail.inviteInfo.audienceJoinUri = joinUri;
        detail.inviteInfo.audiencePassword = password;
        QCOMPARE(detail.guestShareUrl(), detailGuest);
        QCOMPARE(detail.audienceShareUrl(), detailGuest);

        // Back to the values of initTestCase(), on which the next tests rely.
        DataCenter::instance()->serverInfo.serverBaseUrl = QStringLiteral("https://meet.example.test");
        m_user.setProperty("xlocation", QStringLiteral("sz-9"));
    }

    // A number that is not plain digits cannot add path segments or query items.
    void shareLinkNumberEncoded()
    {
        // There is no join link, so the path uses the conference number. The dots are encoded too,
        // which ordinary percent-encoding would leave alone: "/../" becomes "%2F%2E%2E%2F" and
        // stays within one segment.
        MeetDetailBean detail;
        detail.inviteInfo.conferenceId = QStringLiteral("12/../x?y=1");
        QCOMPARE(detail.guestShareUrl(), QStringLiteral("https://meet.example.test/share/12%2F%2E%2E%2Fx%3Fy%3D1?xlocation=sz-9"));
        MeetingBean bean;
        bean.inviteInfo.conferenceId = QStringLiteral("12/../x?y=1");
        QCOMPARE(bean.guestShareUrl(), QStringLiteral("https://meet.example.test/share/12%2F%2E%2E%2Fx%3Fy%3D1?xlocation=sz-9"));
    }

    // The share key is the last segment of the join link: the log learns its position only.
    void shareKeyNotLogged()
    {
        MeetDetailBean detail;
        detail.inviteInfo.conferenceId = QStringLiteral("555");
        detail.inviteInfo.guestJoinUri = QStringLiteral("https://m.example.test/s/SecretShareKey42");
        // The key is added only when a password is set; without this line the link would have no
        // key to look for.
        detail.inviteInfo.generalPassword = QStringLiteral("1");
        QVERIFY(detail.guestShareUrl().endsWith(QLatin1String("&key=SecretShareKey42")));
        const QStringList lines = AppLog::lines();
        QVERIFY(lines.filter(QStringLiteral("vustr")).size() >= 1);
        QVERIFY(lines.filter(QStringLiteral("index:24")).size() >= 1);
        QCOMPARE(lines.filter(QStringLiteral("SecretShareKey42")).size(), 0);
    }

    // ---- times -------------------------------------------------------------------------------------------
    void startDateText_data()
    {
        // "date" is the text without the time of day and "withTime" the one with it. One instant
        // appears under two zones because the weekday, too, must follow the local date.
        QTest::addColumn<QByteArray>("tz");
        QTest::addColumn<qint64>("secs");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("withTime");
        // 2024-03-04 01:05 UTC, a Monday: 09:05 in Shanghai.
        QTest::newRow("Shanghai Monday") << QByteArray("Asia/Shanghai") << qint64(1709514300) << "2024-03-04 星期一" << "2024-03-04 星期一 09:05";
        QTest::newRow("UTC Monday") << QByteArray("UTC") << qint64(1709514300) << "2024-03-04 星期一" << "2024-03-04 星期一 01:05";
        // 2024-01-06 20:00 UTC, a Saturday: already Sunday 04:00 in Shanghai.
        QTest::newRow("Shanghai Sunday") << QByteArray("Asia/Shanghai") << qint64(1704571200) << "2024-01-07 星期日" << "2024-01-07 星期日 04:00";
        QTest::newRow("UTC Saturday") << QByteArray("UTC") << qint64(1704571200) << "2024-01-06 星期六" << "2024-01-06 星期六 20:00";
        // Monday 1 January 2024, 12:05 local.
        QTest::newRow("UTC new year") << QByteArray("UTC") << qint64(1704110700) << "2024-01-01 星期一" << "2024-01-01 星期一 12:05";
    }

    void startDateText()
    {
        QFETCH(QByteArray, tz);
        QFETCH(qint64, secs);
        QFETCH(QString, date);
        QFETCH(QString, withTime);
        // Kept so that the zone can be put back: a null value means that the variable was not set,
        // which is not the same as set but empty.
        const QByteArray saved = qgetenv("TZ");
        setTimeZone(tz);
        MeetingBean bean;
        bean.inviteInfo.startSecs = secs;
        MeetDetailBean detail;
        detail.inviteInfo.startSecs = secs;
        // All four texts are made before the zone is restored and compared only afterwards. A
        // failing QCOMPARE leaves the method at once, and the changed zone would then stay for the
        // tests that follow.
        const QStringList texts{bean.startDateText(false), bean.startDateText(true), detail.startTimeText(false), detail.startTimeText(true)};
        if (saved.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", saved);
        // Needed on this way out as well, or the C library would go on using the zone of the test.
        tzset();
        QCOMPARE(texts, (QStringList{date, withTime, date, withTime}));
    }

    // Start and end read in the record's own zone, checked against Python's calendar.timegm.
    void fillMeetingBeanTimes()
    {
        // "zone" goes into the record, "argument" is the zone handed to fillMeetingBean(), and
        // "oracleZone" is the one that has to win.
        struct Case { QString zone; QString argument; QString start; QString end; QString oracleZone; };
        // In the second and third case the record's own zone differs from the argument and has
        // precedence. In the last the record has none, and the argument is used. The dates cross a
        // new year and fall on a leap day.
        const QList<Case> cases{
            {QStringLiteral("56"), QStringLiteral("56"), QStringLiteral("2024-03-04 09:05"), QStringLiteral("2024-03-04 10:35"), QStringLiteral("56")},
            {QStringLiteral("26"), QStringLiteral("56"), QStringLiteral("2024-12-31 23:30"), QStringLiteral("2025-01-01 00:30"), QStringLiteral("26")},
            {QStringLiteral("33"), QStringLiteral("56"), QStringLiteral("2024-02-29 00:10"), QStringLiteral("2024-02-29 01:00"), QStringLiteral("33")},
            {QString(), QStringLiteral("33"), QStringLiteral("2024-07-01 08:00"), QStringLiteral("2024-07-01 09:00"), QStringLiteral("33")},
        };
        QJsonArray request;
        for (const Case& c : cases)
            request.append(QJsonObject{{QStringLiteral("zone"), c.oracleZone}, {QStringLiteral("start"), c.start}, {QStringLiteral("end"), c.end}});
        // The offset is taken from the start of the zone's English label, so daylight saving plays
        // no part. "(GMT+08:00)" gives 28800 seconds, and a bare "(GMT)" gives 0. timegm() reads
        // the local text as if it were UTC, and the offset is then subtracted: 09:05 at +08:00 on
        // 2024-03-04 becomes 01:05 UTC, 1709514300.
        const QString script = QStringLiteral(
            "import calendar, json, re, sys, time\n"
            "labels = {r['code']: r['en'] for r in json.load(open(sys.argv[1], encoding='utf-8-sig'))}\n"
            "def offset(code):\n"
            "    m = re.match(r'^\\(GMT(?:([+-])(\\d\\d):(\\d\\d))?\\)', labels[code])\n"
            "    if not m.group(1): return 0\n"
            "    s = int(m.group(2)) * 3600 + int(m.group(3)) * 60\n"
            "    return s if m.group(1) == '+' else -s\n"
            "def secs(text, zone): return calendar.timegm(time.strptime(text, '%Y-%m-%d %H:%M')) - offset(zone)\n"
            "print(json.dumps([[secs(c['start'], c['zone']), secs(c['end'], c['zone'])] for c in json.load(sys.stdin)]))\n");
        QByteArray out, err;
        QCOMPARE(TestEnv::runPython({QStringLiteral("-c"), script, QStringLiteral(TESSALY_SOURCE_DIR "/res/timezone.json")}, &out, &err,
                                    QJsonDocument(request).toJson()),
                 0);
        const QJsonArray expected = QJsonDocument::fromJson(out).array();
        // Makes sure that each case has its answer before the loop goes through both lists by the
        // same index.
        QCOMPARE(expected.size(), cases.size());
        for (int i = 0; i < cases.size(); ++i) {
            const Case& c = cases.at(i);
            QJsonObject meeting{{QStringLiteral("startTime"), c.start}, {QStringLiteral("endTime"), c.end},
                                {QStringLiteral("conferenceId"), QStringLiteral("981")}, {QStringLiteral("generalPassword"), QStringLiteral("g")},
                                {QStringLiteral("chairPassword"), QStringLiteral("c")}, {QStringLiteral("vmrFlag"), 1},
                                {QStringLiteral("webinar"), true}};
            // The key is left out altogether instead of being sent empty, so that the record
            // really has no zone of its own.
            if (!c.zone.isEmpty())
                meeting.insert(QStringLiteral("timeZoneID"), c.zone);
            const MeetingDetailReply reply(QJsonObject{{QStringLiteral("meeting"), meeting}});
            MeetingBean bean;
            // The bean is filled beforehand to show what the call does with old values: the joined
            // number and confAltId must survive, while the audience password and the role must be
            // cleared.
            bean.joinedConferenceId = QStringLiteral("joined");
            bean.inviteInfo.confAltId = QStringLiteral("alt");
            bean.inviteInfo.audiencePassword = QStringLiteral("old");
            bean.inviteInfo.selfRole = 2;
            reply.meeting.fillMeetingBean(bean, c.argument);
            // JSON numbers arrive as doubles, which hold seconds of this size exactly.
            QCOMPARE(bean.inviteInfo.startSecs, qint64(expected.at(i).toArray().at(0).toDouble()));
            QCOMPARE(bean.inviteInfo.endSecs, qint64(expected.at(i).toArray().at(1).toDouble()));
            QCOMPARE(bean.inviteInfo.conferenceId, QStringLiteral("981"));
            QVERIFY(bean.inviteInfo.hasVmrNumber && bean.inviteInfo.webinar);
            QCOMPARE(bean.inviteInfo.generalPassword, QStringLiteral("g"));
            QCOMPARE(bean.inviteInfo.audiencePassword, QString());
            QCOMPARE(bean.inviteInfo.selfRole, 0);
            QCOMPARE(bean.inviteInfo.confAltId, QStringLiteral("alt"));
            QCOMPARE(bean.joinedConferenceId, QStringLiteral("joined"));
        }
    }

    void resetEmptiesTheTwoNumbers()
    {
        MeetingBean bean;
        bean.joinedConferenceId = QStringLiteral("1");
        // A reference into the bean, so the checks after reset() see the new state.
        MeetingInviteInfo& i = bean.inviteInfo;
        i.conferenceId = QStringLiteral("2");
        i.confAltId = QStringLiteral("3");
        i.hasVmrNumber = true;
        i.vmrConferenceId = QStringLiteral("4");
        i.chairJoinUri = QStringLiteral("5");
        i.guestJoinUri = QStringLiteral("6");
        i.audienceJoinUri = QStringLiteral("7");
        i.subject = QStringLiteral("8");
        i.webinar = true;
        i.startSecs = 9;
        i.endSecs = 10;
        i.chairPassword = QStringLiteral("11");
        i.generalPassword = QStringLiteral("12");
        i.audiencePassword = QStringLiteral("13");
        i.selfRole = 1;
        i.timeZoneID = QStringLiteral("33");
        const MeetingInviteInfo before = i;
        bean.reset();
        QVERIFY(bean.joinedConferenceId.isEmpty());
        QVERIFY(i.conferenceId.isEmpty());
        MeetingInviteInfo expected = before;
        expected.conferenceId = QString();
        // The other fields must keep the values set above. The texts and numbers all differ from
        // each other, so a value that landed in the wrong field would show. Going through JSON
        // compares them in one step and needs no comparison operator on the struct.
        QCOMPARE(QJsonDocument(QJsonObject{{"a", i.confAltId}, {"b", i.hasVmrNumber}, {"c", i.vmrConferenceId}, {"d", i.chairJoinUri},
                                           {"e", i.guestJoinUri}, {"f", i.audienceJoinUri}, {"g", i.subject}, {"h", i.webinar},
                                           {"i", i.startSecs}, {"j", i.endSecs}, {"k", i.chairPassword}, {"l", i.generalPassword},
                                           {"m", i.audiencePassword}, {"n", i.selfRole}, {"o", i.timeZoneID}}),
                 QJsonDocument(QJsonObject{{"a", "3"}, {"b", true}, {"c", "4"}, {"d", "5"}, {"e", "6"}, {"f", "7"}, {"g", "8"},
                                           {"h", true}, {"i", 9}, {"j", 10}, {"k", "11"}, {"l", "12"}, {"m", "13"}, {"n", 1}, {"o", "33"}}));

        // The detail bean follows the same rule: its additional text and the conference number are
        // emptied, and the rest, shown by the subject, stays.
        MeetDetailBean detail;
        detail.additionalText = QStringLiteral("x");
        detail.inviteInfo.conferenceId = QStringLiteral("2");
        detail.inviteInfo.subject = QStringLiteral("kept");
        detail.reset();
        QVERIFY(detail.additionalText.isEmpty() && detail.inviteInfo.conferenceId.isEmpty());
        QCOMPARE(detail.inviteInfo.subject, QStringLiteral("kept"));
    }

    // ---- re-reading and ownership --------------------------------------------------------------------------
    void rereadReplacesBusinessKeys()
    {
        // The first read leaves "x" in the list. After the second there must be just "a" and "b",
        // so the reader has to empty the list before filling it.
        AttendeeListDetailInfo info(QJsonObject{{QStringLiteral("businessKeys"), QJsonArray{QStringLiteral("x")}}});
        info.fromJson(QJsonObject{{QStringLiteral("businessKeys"), QJsonArray{QStringLiteral("a"), QStringLiteral("b")}}});
        QCOMPARE(info.businessKeys, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        // A missing key clears the list too; the values of an earlier read do not linger.
        info.fromJson(QJsonObject());
        QVERIFY(info.businessKeys.isEmpty());

        onlineAttendeeCountInfo counts(QJsonObject{{QStringLiteral("total"), QStringLiteral("9")}});
        // The second object has no "total", so the "9" from the first must be gone.
        counts.fromJson(QJsonObject{{QStringLiteral("online"), QStringLiteral("3")}});
        QCOMPARE(counts.total, QString());
        QCOMPARE(counts.online, QStringLiteral("3"));
    }

    void parentsKept()
    {
        // On the heap, because deleting it by hand is the test.
        auto* owner = new QObject;
        // QPointer becomes null when its object is destroyed. A constructor that failed to pass on
        // its parent would leave the object alive and the pointer set. Both kinds of constructor
        // are covered, with JSON and without.
        QPointer<MeetDetailBean> detail = new MeetDetailBean(QJsonObject(), owner);
        QPointer<onlineAttendeeCountInfo> counts = new onlineAttendeeCountInfo(QJsonObject(), owner);
        QPointer<onlineAttendeeCountInfo> plainCounts = new onlineAttendeeCountInfo(owner);
        QPointer<AttendeeListDetailInfo> attendee = new AttendeeListDetailInfo(QJsonObject(), owner);
        QPointer<MeetDetailBean> plainDetail = new MeetDetailBean(owner);
        QCOMPARE(detail->parent(), owner);
        QCOMPARE(counts->parent(), owner);
        // Deleting a QObject deletes its children, so this one call must end all five.
        delete owner;
        QVERIFY(!detail && !counts && !plainCounts && !attendee && !plainDetail);
    }

    void beansOwnWhatTheyHold()
    {
        const QJsonObject json = fixture(QStringLiteral("seminar_detail.json")).toObject();
        // Only this list shares ownership of the beans; the QPointers below merely watch them and
        // do not keep them alive.
        QList<QSharedPointer<AttendeeBean>> formList;
        QList<QPointer<AttendeeBean>> attendees;
        QList<QPointer<AudiencesBean>> audiences;
        QPointer<LiveDtoBean> live;
        {
            // The record lives only in this block, so that its end can be observed from outside.
            auto record = std::make_unique<MeetEditDetailBean>(json);
            QCOMPARE(record->attendeeList.size(), 4);
            QVERIFY(record->liveDto);
            QCOMPARE(int(record->liveDto->audiences.size()), 2);
            live = record->liveDto.get();
            for (const auto& a : record->liveDto->audiences)
                audiences.append(a.get());
            for (const auto& a : record->attendeeList)
                attendees.append(a.data());
            // The form takes the record's beans into its own list.
            formList = record->attendeeList;
        }
        // The live-stream block belongs to the record alone and goes with it, taking its audiences
        // along.
        QVERIFY(!live);
        for (const auto& a : audiences)
            QVERIFY(!a);
        // The attendees are still there, because formList holds a share in each of them.
        for (const auto& a : attendees)
            QVERIFY(a);
        // Reads through the list to show that the content is intact, not only the objects.
        QCOMPARE(formList.at(1)->userName, QStringLiteral("韩梅梅"));
        // Gives up the last share, so now the attendees have to be destroyed as well.
        formList.clear();
        for (const auto& a : attendees)
            QVERIFY(!a);

        // The same ownership without a seminar record around it: the block by itself owns its
        // audiences.
        auto standalone = std::make_unique<LiveDtoBean>(json.value(QStringLiteral("liveDto")).toObject());
        QPointer<AudiencesBean> first = standalone->audiences.front().get();
        standalone.reset();
        QVERIFY(!first);
    }
};

// Provides main() with a QCoreApplication, so no display is needed. The class with Q_OBJECT is
// declared in this .cpp, which is why its moc file has to be included after it.
QTEST_GUILESS_MAIN(TestMeetData)
#include "tst_meetdata.moc"
