// The login record: reading a login answer and a permission answer, the stored JSON form (checked by
// Python's json), reading the stored form back, and what a logout keeps.
#include "Model/LoginInfoBean.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Every member of a record by name (nested ones as "object.member"), so records compare whole and a
// failure names the member.
QVariantMap members(const LoginInfoBean& r)
{
    // The map is what the tests compare, so a member of the record missing here goes unchecked by
    // compareMembers. The keys are also the names the test rows use in their "changes" maps: a
    // renamed key has to be renamed there too.
    const LoginUserFunction& u = r.userFunction;
    return {
        {"accessToken", r.accessToken},
        {"enterpriseId", r.enterpriseId},
        {"enterpriseName", r.enterpriseName},
        {"changePassword", r.changePassword},
        {"roleDesc", r.roleDesc},
        {"userId", r.userId},
        {"username", r.username},
        {"menuPermission", r.menuPermission},
        {"deviceType", r.deviceType},
        {"canAudioTrans", r.canAudioTrans},
        {"appId", r.appId},
        {"appUserId", r.appUserId},
        {"userSig", r.userSig},
        {"account", r.account},
        {"departmentName", r.departmentName},
        {"departmentId", r.departmentId},
        {"businessType", r.businessType},
        {"businessTypes", r.businessTypes},
        {"imAppId", r.imAppId},
        {"imUserSig", r.imUserSig},
        {"email", r.email},
        {"personalMeetingId", r.personalMeetingId},
        {"meetingRoomId", r.meetingRoomId},
        {"imUserId", r.imUserId},
        {"sipNo", r.sipNo},
        {"lockWarn", r.lockWarn},
        {"xlocation", r.xlocation},
        {"canLivePermission", r.canLivePermission},
        {"userFunction.canCrossPlatform", u.canCrossPlatform},
        {"userFunction.canVolteCall", u.canVolteCall},
        {"userFunction.canCoHosting", u.canCoHosting},
        {"userFunction.canWaitingRoom", u.canWaitingRoom},
        {"userFunction.canAudioNoiseReduction", u.canAudioNoiseReduction},
        {"userFunction.canEnterpriseContacts", u.canEnterpriseContacts},
        {"userFunction.canFrequentContacts", u.canFrequentContacts},
        {"userFunction.canGroupContacts", u.canGroupContacts},
        {"userFunction.canMeetingToolkit", u.canMeetingToolkit},
        {"userFunction.canScreenSharing", u.canScreenSharing},
        {"userFunction.canWatermark", u.canWatermark},
        {"userFunction.canWebinar", u.canWebinar},
        {"userFunction.canLiveBroadcast", u.canLiveBroadcast},
        {"userFunction.canMeetingRecords", u.canMeetingRecords},
        {"userFunction.canMeetingStats", u.canMeetingStats},
        {"userFunction.meetingDuration", u.meetingDuration},
        {"userFunction.canLocalRecording", u.canLocalRecording},
        {"userFunction.canCloudRecording", u.canCloudRecording},
        {"userFunction.subtitlePermission", u.subtitlePermission},
        {"userFunction.canSubtitleRecord", u.canSubtitleRecord},
        {"userFunction.showAutoRecording", u.showAutoRecording},
        {"userFunction.showAiAssistant", u.showAiAssistant},
        {"userFunction.scanTakeAway", u.scanTakeAway},
        {"userFunction.gustPwd", u.gustPwd},
        {"userFunction.callInRestriction", u.callInRestriction},
        {"userFunction.supportWaitingRoom", u.supportWaitingRoom},
        {"userFunction.allowGustFirst", u.allowGustFirst},
        {"userFunction.webPortal", u.webPortal},
        {"selfDomain", r.selfDomain},
        {"trialFlag", r.trialFlag},
        {"nonce", r.nonce},
        {"sigExpireTime", r.sigExpireTime},
        {"corpId", r.corpId},
        {"groupId", r.groupId},
        {"webPortal", r.webPortal},
        {"sdkMeetingData.apiDomain", r.sdkMeetingData.apiDomain},
        {"sdkMeetingData.sdkDomain", r.sdkMeetingData.sdkDomain},
        {"sdkMeetingData.globalGuaranteedIp", r.sdkMeetingData.globalGuaranteedIp},
        {"sdkMeetingData.confCtrlAddress", r.sdkMeetingData.confCtrlAddress},
        {"versionInfo.version", r.versionInfo.version},
        {"versionInfo.versionDescription", r.versionInfo.versionDescription},
        {"versionInfo.url", r.versionInfo.url},
        {"versionInfo.appCode", r.versionInfo.appCode},
        {"versionInfo.md5", r.versionInfo.md5},
        {"isNewRegisteredUser", r.isNewRegisteredUser},
        {"iotInfo.endTime", r.iotInfo.endTime},
        {"iotInfo.expiringPop", r.iotInfo.expiringPop},
        {"iotInfo.expirePop", r.iotInfo.expirePop},
    };
}

// Compares member by member so a failure names the member.
void compareMembers(const QVariantMap& actual, const QVariantMap& expected)
{
    // The key lists are compared first, since value() on a missing key would give an invalid
    // QVariant rather than a clear failure. QVariantMap sorts its keys, so insertion order does
    // not matter. A failing check leaves only this helper: the test is marked failed, but the
    // caller runs on.
    QCOMPARE(actual.keys(), expected.keys());
    // The message may show a blank for businessTypes, because QVariant turns a QStringList into
    // text only when it holds exactly one string. The comparison itself uses the whole list.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QVERIFY2(actual.value(it.key()) == it.value(),
                 qPrintable(QStringLiteral("%1: %2 instead of %3")
                                .arg(it.key(), actual.value(it.key()).toString(), it.value().toString())));
}

// Text that does not parse ends the whole test program through qFatal, as no row could give a
// meaningful result from it. Valid JSON whose top level is an array passes the check and comes
// back as an empty object.
QJsonObject object(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("fixture JSON: %s", qPrintable(error.errorString()));
    return document.object();
}

QJsonObject fixture()
{
    // TESSALY_TEST_DIR has to be a string literal set by the build, as it is joined to the file
    // name at compile time. The file is read anew on each call, so a caller may change its object
    // freely.
    QFile file(QStringLiteral(TESSALY_TEST_DIR "/login_answer.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no fixture login answer");
    return object(file.readAll());
}

// A record as the shell rebuilds it from a stored or answered object.
void readBoth(LoginInfoBean& record, const QJsonObject& source)
{
    // Both calls are needed: each reader takes its own part of the same object. fromJson skips the
    // userFunction block and meetingRoomId, and parseUserFunction skips login members such as
    // accessToken, as rows of readAnswer_data check.
    record.fromJson(source);
    record.parseUserFunction(source);
}

// Every permission granted, so a reset shows.
const QByteArray kAllFunctions = R"({"userFunction":{"canCrossPlatform":true,"canVolteCall":true,
    "canCoHosting":true,"canWaitingRoom":true,"canAudioNoiseReduction":true,"canEnterpriseContacts":true,
    "canFrequentContacts":true,"canGroupContacts":true,"canMeetingToolkit":true,"canScreenSharing":true,
    "canWatermark":true,"canWebinar":true,"canLiveBroadcast":true,"canMeetingRecords":true,
    "canMeetingStats":true,"meetingDuration":60,"canLocalRecording":true,"canCloudRecording":true,
    "subtitlePermission":true,"cansubtitleRecord":true,"showAutoRecording":true,"showAiAssistant":true,
    "scanTakeAway":true,"gustPwd":"pw","callInRestriction":1,"supportWaitingRoom":true,"allowGustFirst":true,
    "webPortal":"uf-wp"},
    "personalMeetingId":"pm-1","meetingRoomId":"mr-1","webPortal":"wp-1",
    "iotInfo":{"endTime":"2026-12-31","expiringPop":true,"expirePop":true}})";

// Login members with values unlike a new record's, so that a reset shows: trialFlag 2 and
// sigExpireTime 77 can visibly fall to 0. Because businessTypes starts as ["a"], a fromJson row
// starting from here must either send that list again or name businessTypes among its changes.
const QByteArray kFilled = R"({"accessToken":"t0","changePassword":true,"trialFlag":2,"sigExpireTime":"77",
    "businessTypes":["a"],"sdkMeetingData":{"apiDomain":"a0","sdkDomain":"s0","globalGuaranteedIp":"g0",
    "confCtrlAddress":"c0"}})";
}

// Each test builds its own records, so the slots share no state and can be run singly or in
// another order. The "_data" slots supply the rows for the slot of the same name.
class TstLoginInfoBean : public QObject
{
    Q_OBJECT
private slots:
    void newRecord()
    {
        // These defaults count beyond construction: the readers leave most missing keys alone, so
        // a default is what remains when an answer says nothing. A clear() also returns most
        // members to them.
        const LoginInfoBean record;
        const QVariantMap m = members(record);
        // True until an answer says otherwise; the first two rows of readAnswer_data show a
        // missing key keeping it and an explicit false changing it.
        QCOMPARE(m.value("changePassword"), QVariant(true));
        QCOMPARE(m.value("canAudioTrans"), QVariant(true));
        QCOMPARE(m.value("canLivePermission"), QVariant(false));
        QCOMPARE(m.value("groupId"), QVariant(QStringLiteral("0")));
        QCOMPARE(m.value("versionInfo.appCode"), QVariant(2));
        QCOMPARE(m.value("sigExpireTime"), QVariant(0u));
        QCOMPARE(m.value("userFunction.meetingDuration"), QVariant(0));
        QVERIFY(m.value("accessToken").toString().isEmpty());
    }

    // One answer read into a record that starts from "before": exactly the listed members change.
    void readAnswer_data()
    {
        // "before" fills the record through both readers, "reader" names the one under test, and
        // "changes" holds just the members that must differ afterwards. A member that is read but
        // ends with the value it already had is not listed.
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QVariantMap>("changes");

        // readAnswer compares the reader with "fromJson" and takes parseUserFunction for any other
        // text, so rows use these two constants instead of spelling the names out.
        const QString from = QStringLiteral("fromJson");
        const QString functions = QStringLiteral("parseUserFunction");

        // businessTypes is not listed here although fromJson empties it when the key is missing:
        // starting from "{}" it is empty already.
        QTest::newRow("changePassword missing stays true") << QByteArray("{}") << from
                                                           << QByteArray(R"({"userId":"u1"})")
                                                           << QVariantMap{{"userId", "u1"}};
        QTest::newRow("changePassword false") << QByteArray("{}") << from
                                              << QByteArray(R"({"changePassword":false})")
                                              << QVariantMap{{"changePassword", false}};
        // The time counts only as a JSON string of digits. The number 1700000000 is present but of
        // the wrong type, so the earlier 77 becomes 0 instead of being kept.
        QTest::newRow("sigExpireTime as a number") << kFilled << from << QByteArray(R"({"sigExpireTime":1700000000})")
                                                   << QVariantMap{{"sigExpireTime", 0u}, {"businessTypes", QStringList()}};
        // 4294967295 is 2^32 - 1, the largest value an unsigned 32-bit member holds, and must
        // arrive unchanged.
        QTest::newRow("sigExpireTime as digits") << QByteArray("{}") << from
                                                 << QByteArray(R"({"sigExpireTime":"4294967295"})")
                                                 << QVariantMap{{"sigExpireTime", 4294967295u}};
        // Leading digits are not enough: "12ab" gives 0, not 12.
        QTest::newRow("sigExpireTime not a number") << kFilled << from << QByteArray(R"({"sigExpireTime":"12ab"})")
                                                    << QVariantMap{{"sigExpireTime", 0u}, {"businessTypes", QStringList()}};
        // One past the largest value, 4294967296, gives 0 just as text that is no number does.
        QTest::newRow("sigExpireTime beyond 32 bits") << kFilled << from << QByteArray(R"({"sigExpireTime":"4294967296"})")
                                                      << QVariantMap{{"sigExpireTime", 0u}, {"businessTypes", QStringList()}};
        // A key that is present with the wrong type overwrites, unlike a missing key: the number 5
        // empties the token "t0", the string "3" turns trialFlag from 2 to 0, and the string
        // "false" gives false because it is not a JSON boolean, not because of its text.
        QTest::newRow("wrong JSON types give empty values")
            << kFilled << from << QByteArray(R"({"accessToken":5,"changePassword":"false","trialFlag":"3"})")
            << QVariantMap{{"accessToken", QString()}, {"changePassword", false}, {"trialFlag", 0},
                           {"businessTypes", QStringList()}};
        // Missing keys keep the earlier values, so a second answer updates the record in place.
        // businessTypes is the exception: it is rebuilt on each read and ends empty without its
        // key.
        QTest::newRow("empty object empties only businessTypes") << kFilled << from << QByteArray("{}")
                                                                 << QVariantMap{{"businessTypes", QStringList()}};
        // The 3 becomes an empty string and is not dropped, so "y" stays at index 2 and the list
        // keeps the length of the array.
        QTest::newRow("businessTypes in order, non-strings empty")
            << QByteArray("{}") << from << QByteArray(R"({"businessTypes":["x",3,"y"]})")
            << QVariantMap{{"businessTypes", QStringList{"x", "", "y"}}};
        // A bare string is not taken as a list of one: "x" leaves the list empty.
        QTest::newRow("businessTypes not an array") << kFilled << from << QByteArray(R"({"businessTypes":"x"})")
                                                    << QVariantMap{{"businessTypes", QStringList()}};
        // The answer repeats businessTypes as ["a"], so that the rebuilt list equals the old one
        // and the row can expect no change at all.
        QTest::newRow("empty sdkMeetingData keeps the addresses")
            << kFilled << from << QByteArray(R"({"businessTypes":["a"],"sdkMeetingData":{}})") << QVariantMap{};
        // The block is merged key by key: apiDomain goes from a0 to a1 while s0, g0 and c0 stay.
        // Compare iotInfo below, which is replaced as a whole.
        QTest::newRow("sdkMeetingData sets only what it carries")
            << kFilled << from << QByteArray(R"({"businessTypes":["a"],"sdkMeetingData":{"apiDomain":"a1"}})")
            << QVariantMap{{"sdkMeetingData.apiDomain", "a1"}};
        // The appCode moves from its default 2 to 4; the description, url and md5 that the block
        // does not carry stay as they were.
        QTest::newRow("versionInfo") << QByteArray("{}") << from
                                     << QByteArray(R"({"versionInfo":{"version":"3.1","appCode":4}})")
                                     << QVariantMap{{"versionInfo.version", "3.1"}, {"versionInfo.appCode", 4}};
        // meetingRoomId is sent as "x" but must stay "mr-1": although it is a top-level key, it
        // belongs to parseUserFunction.
        QTest::newRow("fromJson leaves the permissions") << kAllFunctions << from
                                                         << QByteArray(R"({"userFunction":{},"meetingRoomId":"x"})")
                                                         << QVariantMap{};

        // A block with at least one key replaces the permissions as a whole, so a permission the
        // service no longer sends is withdrawn: flags fall to false, numbers to 0, texts to empty.
        // canWebinar is not listed, being true before and after. The top-level ids and iotInfo are
        // outside the block and stay.
        QTest::newRow("userFunction with only canWebinar resets the rest")
            << kAllFunctions << functions << QByteArray(R"({"userFunction":{"canWebinar":true}})")
            << QVariantMap{{"userFunction.canCrossPlatform", false},
                           {"userFunction.canVolteCall", false},
                           {"userFunction.canCoHosting", false},
                           {"userFunction.canWaitingRoom", false},
                           {"userFunction.canAudioNoiseReduction", false},
                           {"userFunction.canEnterpriseContacts", false},
                           {"userFunction.canFrequentContacts", false},
                           {"userFunction.canGroupContacts", false},
                           {"userFunction.canMeetingToolkit", false},
                           {"userFunction.canScreenSharing", false},
                           {"userFunction.canWatermark", false},
                           {"userFunction.canLiveBroadcast", false},
                           {"userFunction.canMeetingRecords", false},
                           {"userFunction.canMeetingStats", false},
                           {"userFunction.meetingDuration", 0},
                           {"userFunction.canLocalRecording", false},
                           {"userFunction.canCloudRecording", false},
                           {"userFunction.subtitlePermission", false},
                           {"userFunction.canSubtitleRecord", false},
                           {"userFunction.showAutoRecording", false},
                           {"userFunction.showAiAssistant", false},
                           {"userFunction.scanTakeAway", false},
                           {"userFunction.gustPwd", QString()},
                           {"userFunction.callInRestriction", 0},
                           {"userFunction.supportWaitingRoom", false},
                           {"userFunction.allowGustFirst", false},
                           {"userFunction.webPortal", QString()}};
        // An empty block is treated like a missing one, so the granted permissions survive. This
        // is the opposite of the row above, where a single key is enough to reset the rest.
        QTest::newRow("empty userFunction changes nothing") << kAllFunctions << functions
                                                            << QByteArray(R"({"userFunction":{}})") << QVariantMap{};
        // The string "all" holds no permissions to read and has the same effect as the empty
        // block.
        QTest::newRow("userFunction not an object changes nothing")
            << kAllFunctions << functions << QByteArray(R"({"userFunction":"all"})") << QVariantMap{};
        // This member accepts the value both as a string and as a number, as the next row shows;
        // sigExpireTime accepts only the string.
        QTest::newRow("callInRestriction as the string 2")
            << QByteArray("{}") << functions << QByteArray(R"({"userFunction":{"callInRestriction":"2"}})")
            << QVariantMap{{"userFunction.callInRestriction", 2}};
        QTest::newRow("callInRestriction as the number 2")
            << QByteArray("{}") << functions << QByteArray(R"({"userFunction":{"callInRestriction":2}})")
            << QVariantMap{{"userFunction.callInRestriction", 2}};
        // Text that is no number leaves the value of a new record, so no change is listed.
        QTest::newRow("callInRestriction text not a number")
            << QByteArray("{}") << functions << QByteArray(R"({"userFunction":{"callInRestriction":"two"}})")
            << QVariantMap{};
        // The answer's key has a small "s" where the member has a capital one. Both spellings are
        // sent with opposite values, so reading the wrong one would give false and fail the row.
        QTest::newRow("the key cansubtitleRecord")
            << QByteArray("{}") << functions
            << QByteArray(R"({"userFunction":{"canSubtitleRecord":false,"cansubtitleRecord":true}})")
            << QVariantMap{{"userFunction.canSubtitleRecord", true}};
        // The id is taken from the top level only. canWebinar is there to make the block one that
        // is really read.
        QTest::newRow("personalMeetingId inside userFunction ignored")
            << QByteArray("{}") << functions
            << QByteArray(R"({"userFunction":{"canWebinar":true,"personalMeetingId":"999"}})")
            << QVariantMap{{"userFunction.canWebinar", true}};
        // These three are read even when the answer has no userFunction block.
        QTest::newRow("top-level personalMeetingId, meetingRoomId, webPortal")
            << QByteArray("{}") << functions
            << QByteArray(R"({"personalMeetingId":"p2","meetingRoomId":"m2","webPortal":"w2"})")
            << QVariantMap{{"personalMeetingId", "p2"}, {"meetingRoomId", "m2"}, {"webPortal", "w2"}};
        // The block's webPortal goes into its own member and leaves the top-level one alone;
        // portalAddress() later chooses between the two.
        QTest::newRow("webPortal of the permission block")
            << QByteArray("{}") << functions
            << QByteArray(R"({"userFunction":{"webPortal":"portal.example/w"}})")
            << QVariantMap{{"userFunction.webPortal", "portal.example/w"}};
        // Both flags were true and are missing from the answer, so they fall to false: a present
        // iotInfo replaces the earlier one instead of merging into it.
        QTest::newRow("iotInfo assigned whole") << kAllFunctions << functions
                                                << QByteArray(R"({"iotInfo":{"endTime":"2027-06-30"}})")
                                                << QVariantMap{{"iotInfo.endTime", "2027-06-30"},
                                                               {"iotInfo.expiringPop", false},
                                                               {"iotInfo.expirePop", false}};
        // The answer carries a new token and an empty list, but "t0" and ["a"] must remain, since
        // both belong to fromJson.
        QTest::newRow("parseUserFunction leaves the login members")
            << kFilled << functions << QByteArray(R"({"accessToken":"t9","businessTypes":[]})") << QVariantMap{};
    }

    void readAnswer()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, reader);
        QFETCH(QByteArray, answer);
        QFETCH(QVariantMap, changes);

        LoginInfoBean record;
        // The start state goes through both readers whichever one is under test, so that a change
        // to the other reader's members would show as well.
        readBoth(record, object(before));
        // The expectation is a snapshot of the filled record with the listed changes laid over it,
        // which makes each unlisted member one that must not change.
        QVariantMap expected = members(record);
        for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
            // insert() would add a misspelt name as a new key, and the later failure would only
            // show differing key lists. Checking here names the wrong key.
            QVERIFY2(expected.contains(it.key()), qPrintable(it.key()));
            expected.insert(it.key(), it.value());
        }
        if (reader == QLatin1String("fromJson"))
            record.fromJson(object(answer));
        else
            record.parseUserFunction(object(answer));
        compareMembers(members(record), expected);
    }

    // The portal address prefers the permission block's value and falls back to the top-level one.
    void portalAddress_data()
    {
        // Each answer is read by parseUserFunction alone, which is enough because it reads both
        // the block's webPortal and the top-level one.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both") << QByteArray("{\"webPortal\":\"top\",\"userFunction\":{\"canWebinar\":true,\"webPortal\":\"uf\"}}")
                              << "uf";
        QTest::newRow("block only") << QByteArray("{\"userFunction\":{\"canWebinar\":true,\"webPortal\":\"uf\"}}") << "uf";
        // canWebinar keeps the block from being empty, so the fallback is tested with a block that
        // was read and simply has no portal.
        QTest::newRow("top-level only") << QByteArray("{\"webPortal\":\"top\",\"userFunction\":{\"canWebinar\":true}}")
                                        << "top";
        // An empty string in the block counts as no value, so it does not hide the top-level
        // address.
        QTest::newRow("empty block value") << QByteArray("{\"webPortal\":\"top\",\"userFunction\":{\"webPortal\":\"\"}}")
                                           << "top";
        QTest::newRow("neither") << QByteArray("{\"userFunction\":{\"canWebinar\":true}}") << QString();

        // A record stored before the permission block carried the portal: its block lacks the key.
        LoginInfoBean earlier;
        readBoth(earlier, fixture());
        // toObject() returns a copy of the nested block, so removing the key has no effect on the
        // stored object until the block is inserted again.
        QJsonObject stored = earlier.toJsonObject();
        QJsonObject block = stored.value(QStringLiteral("userFunction")).toObject();
        block.remove(QStringLiteral("webPortal"));
        stored.insert(QStringLiteral("userFunction"), block);
        // With the key gone from the block, the address must come from the top-level webPortal,
        // which the stored form also carries.
        QTest::newRow("stored before the block carried it") << QJsonDocument(stored).toJson()
                                                            << QStringLiteral("https://portal.example.org");
    }

    void portalAddress()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, expected);
        LoginInfoBean record;
        record.parseUserFunction(object(answer));
        QCOMPARE(record.portalAddress(), expected);
    }

    // The stored form, read by Python's json: exactly the written keys with their JSON types.
    void storedFormByPython_data()
    {
        // The time is kept as text because it is handed to the Python script as a command-line
        // argument.
        QTest::addColumn<bool>("fromFixture");
        QTest::addColumn<QString>("sigExpireTime");
        QTest::newRow("new record") << false << "0";
        // 4000000000 lies above 2147483647, the signed 32-bit limit, so a detour through a signed
        // int would show in the stored value.
        QTest::newRow("login answer with every key") << true << "4000000000";
    }

    void storedFormByPython()
    {
        QFETCH(bool, fromFixture);
        QFETCH(QString, sigExpireTime);

        LoginInfoBean record;
        if (fromFixture)
            readBoth(record, fixture());
        // The bytes are checked exactly as toJson() returns them; the Python script parses them
        // independently of Qt's own JSON reader.
        const QByteArray stored = record.toJson();
        // Indented, as the settings file keeps it.
        QVERIFY(stored.startsWith("{\n    \""));

        // The directory and the file in it are deleted when this object goes out of scope, so the
        // script has to finish within the test.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath(QStringLiteral("login_info.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(stored);
        // Closing flushes QFile's buffer; without it the script could read an incomplete file.
        file.close();
        QProcess python;
        // Error output joins the normal output, so a Python traceback also ends up in the failure
        // message below.
        python.setProcessChannelMode(QProcess::MergedChannels);
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(TESSALY_TEST_DIR "/check_login_json.py"), file.fileName(), sigExpireTime});
        // Waits at most 30 s. The result is false as well when the interpreter could not be
        // started.
        QVERIFY(python.waitForFinished(30000));
        const QByteArray report = python.readAll();
        // The exit code means something only after a normal exit, so a crash of the interpreter is
        // ruled out first. The script's output serves as the failure text.
        QVERIFY2(python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0, report.constData());
    }

    // What the fixture's wrong JSON types and the two readers make of it.
    void fixtureAnswer()
    {
        LoginInfoBean record;
        readBoth(record, fixture());
        const QVariantMap m = members(record);
        // The expected values here mirror login_answer.json, so an edit to that file has to be
        // matched here and in the other tests that name its values.
        QCOMPARE(m.value("enterpriseName"), QVariant(QString()));
        QCOMPARE(m.value("canLivePermission"), QVariant(false));
        // The empty middle entry is an element that was not a string; it keeps its place between
        // the two others.
        QCOMPARE(m.value("businessTypes"), QVariant(QStringList{"meeting", "", "live"}));
        QCOMPARE(m.value("userFunction.canMeetingRecords"), QVariant(false));
        QCOMPARE(m.value("userFunction.callInRestriction"), QVariant(2));
        QCOMPARE(m.value("userFunction.canSubtitleRecord"), QVariant(true));
        QCOMPARE(m.value("personalMeetingId"), QVariant(QStringLiteral("900100200")));
        QCOMPARE(m.value("sdkMeetingData.confCtrlAddress"), QVariant(QString()));
        QCOMPARE(m.value("sigExpireTime"), QVariant(4000000000u));
        QCOMPARE(m.value("versionInfo.appCode"), QVariant(5));
        QCOMPARE(m.value("iotInfo.expirePop"), QVariant(false));
        QCOMPARE(m.value("username"), QVariant(QStringLiteral("张三")));
    }

    // Rebuilt from the stored form (indented now, compact as earlier builds stored it): the same record
    // but for what the stored form leaves out.
    void rebuiltFromStoredForm_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::newRow("indented") << false;
        QTest::newRow("compact") << true;
    }

    void rebuiltFromStoredForm()
    {
        QFETCH(bool, compact);
        LoginInfoBean original;
        readBoth(original, fixture());
        // Both forms hold the same content and differ only in white space, so the reader must give
        // the same record for either.
        const QByteArray stored =
            compact ? QJsonDocument(original.toJsonObject()).toJson(QJsonDocument::Compact) : original.toJson();

        // Reading into a new record matters: whatever the stored form lacks then shows as a
        // default instead of lingering from the original.
        LoginInfoBean rebuilt;
        readBoth(rebuilt, object(stored));

        const LoginInfoBean fresh;
        QVariantMap expected = members(original);
        const QVariantMap defaults = members(fresh);
        // Starts from the original and puts defaults back for what is not stored. For example
        // versionInfo.appCode is 5 in the fixture's record but must be 2 in the rebuilt one. A
        // member newly left out of the stored form has to be added to this condition.
        for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
            if (it.key() == QLatin1String("lockWarn") || it.key() == QLatin1String("meetingRoomId")
                || it.key().startsWith(QLatin1String("versionInfo.")))
                expected.insert(it.key(), it.value());
        }
        QVERIFY(expected != members(original)); // the fixture sets the members left out
        compareMembers(members(rebuilt), expected);
        // Storing the rebuilt record gives the same bytes, so repeated saving and loading loses
        // nothing beyond the members left out the first time.
        QCOMPARE(rebuilt.toJson(), original.toJson());
    }

    void clearForLogout()
    {
        LoginInfoBean record;
        readBoth(record, fixture());
        // Taken before clear(), as the values that survive a logout can only be compared with what
        // the record held until then.
        const QVariantMap filled = members(record);
        record.clear();

        const LoginInfoBean fresh;
        QVariantMap expected = members(fresh);
        // The reverse of the rebuild test: the expectation starts from a new record and takes over
        // only what a logout keeps. versionInfo.appCode therefore stays 5 and does not return to
        // 2, while an unlisted member such as accessToken must be empty again.
        for (auto it = filled.cbegin(); it != filled.cend(); ++it) {
            const QString& key = it.key();
            if (key == QLatin1String("imAppId") || key == QLatin1String("businessTypes")
                || key == QLatin1String("meetingRoomId") || key.startsWith(QLatin1String("versionInfo."))
                || key.startsWith(QLatin1String("iotInfo.")))
                expected.insert(key, it.value());
        }
        compareMembers(members(record), expected);
        // The IM signature is the signed-out user's credential.
        QVERIFY(record.imUserSig.isEmpty());
        // Makes sure the fixture really sets imAppId; if it were empty from the start, the
        // comparison above could not tell keeping it from clearing it.
        QVERIFY(!record.imAppId.isEmpty());
        // The cleared value is the default "0", not an empty string.
        QCOMPARE(record.groupId, QStringLiteral("0"));
    }

    // Code that needs only these reads them by name.
    void namedProperties()
    {
        // property() looks names up at run time and returns an invalid QVariant for an unknown
        // one, which reads as an empty string. Renaming a property would therefore still compile
        // for such readers, and only a check like this notices.
        LoginInfoBean record;
        readBoth(record, fixture());
        QCOMPARE(record.property("account").toString(), QStringLiteral("13800000000"));
        QCOMPARE(record.property("userId").toString(), QStringLiteral("u-1001"));
        QCOMPARE(record.property("xlocation").toString(), QStringLiteral("GRAY"));
    }
};

// Runs on a QCoreApplication, so no display is needed; the record and the Python process do
// without a GUI. The moc file is included below because the Q_OBJECT class is declared in this
// .cpp.
QTEST_GUILESS_MAIN(TstLoginInfoBean)
#include "tst_logininfobean.moc"
