// The parameter blocks the engine front hands to the meeting engine, byte for byte: what the stand-in
// recorded is compared with blocks that an independent Python script builds with struct.pack_into from
// the published layouts, and every text that had to be cut still decodes as UTF-8.
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "MeetEngineStandIn.h"
#include "TestEnv.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using meetsdkcontrol::RecordedCall;

namespace {

// The leading one-byte letter puts every character boundary at 1 + 3n bytes, so a limit need not
// fall on a boundary. With 63 usable bytes, the letter and 20 characters fit, which makes 61; the
// next character would need 64 and has to go whole.
const QString kLongChinese = QStringLiteral("a") + QString(200, QChar(0x4F1A)); // 601 bytes of UTF-8
// A four-byte character after three-byte ones, and a surrogate pair in QString's UTF-16. Written
// twice in a row, as the join row does, it gives 428 bytes with the emoji at bytes 210 to 213 and
// 424 to 427.
const QString kEmoji = QString(70, QChar(0x4E2D)) + QString::fromUtf8("\xF0\x9F\x98\x80"); // 210 + 4 bytes

// Copies one recorded memory block, or a single element when the block is an array of fixed-size
// entries. Entry 1 with size 3392 gives bytes 3392 to 6783; an entry beyond the end gives an empty
// array. A size of 0 means the whole block. An index the call did not record makes at() throw.
QByteArray blockOf(const RecordedCall& call, int index, int entry = 0, int entrySize = 0)
{
    const std::vector<char>& bytes = call.blocks.at(size_t(index));
    QByteArray all(bytes.data(), int(bytes.size()));
    return entrySize ? all.mid(entry * entrySize, entrySize) : all;
}

// Returns a copy, since the list it is taken from ends with this function. If the engine function
// was never reached, the result is a default record rather than an error, and the lookup in
// blockOf is what then fails.
RecordedCall lastCall(const char* function)
{
    const std::vector<RecordedCall> found = meetsdkcontrol::calls(function);
    return found.empty() ? RecordedCall{} : found.back();
}

} // namespace

class TstEngineBlocks : public QObject
{
    Q_OBJECT
private:
    // A member rather than a local, because DataCenter is given its address and the create rows
    // depend on its contents long after initTestCase() has returned.
    LoginInfoBean m_user;

    // The bytes the engine received for the row's operation.
    QByteArray run(const QString& op, const QVariantMap& in)
    {
        EngineInvoker* invoker = EngineInvoker::instance();
        // A key missing from the row reads as an empty text, false or 0, so rows list only the
        // inputs that matter to them.
        auto s = [&in](const char* key) { return in.value(QLatin1String(key)).toString(); };
        auto b = [&in](const char* key, bool fallback = false) { return in.value(QLatin1String(key), fallback).toBool(); };
        if (op == QLatin1String("login")) {
            SdkLoginParam p;
            p.userSig = s("userSig");
            p.userId = s("userId");
            // Expiry times above 2147483647 travel as a negative int: 4000000000 becomes
            // -294967296 here. The 32 bits are the same, so the block is expected to show
            // 4000000000 again when read as unsigned.
            p.sigExpireTime = in.value(QStringLiteral("sigExpireTime")).toInt();
            p.nonce = s("nonce");
            p.username = s("username");
            p.account = s("account");
            p.corpId = s("corpId");
            invoker->login(p, {}, 0);
            return blockOf(lastCall("Login"), 0);
        }
        EngineConfParam c;
        c.subject = s("subject");
        c.vmrId = s("vmrId");
        c.password = s("password");
        c.callInRestriction = in.value(QStringLiteral("callInRestriction")).toInt();
        c.autoRecord = b("autoRecord");
        c.cloudRecordAllowed = b("cloudRecord");
        c.conferenceId = s("confId");
        c.displayName = s("displayName");
        c.random = s("random");
        c.joinExtra = s("extra");
        // Both switches count as true when the row leaves them out, unlike the other flags. The
        // join rows expect the first one inverted in the block (true gives 0, false gives 1),
        // while the second, left at true, is expected as 1.
        c.joinSwitchOne = b("joinSwitchOne", true);
        c.joinSwitchTwo = b("joinSwitchTwo", true);
        if (op == QLatin1String("create") || op == QLatin1String("createAttendee")) {
            // A filler goes first so that the attendee under test is the second entry. A wrong
            // entry size would then shift its bytes and show up, which a lone entry at offset 0
            // could not reveal.
            if (op == QLatin1String("createAttendee"))
                c.attendees = {{QStringLiteral("first"), QStringLiteral("1"), QString(), QString()},
                               {s("name"), s("accountId"), s("corpId"), s("businessType")}};
            invoker->createConf(c, [](int, QString) {});
            const RecordedCall call = lastCall("CreateConf");
            // The conference parameters are the first recorded block and the attendee array is the
            // second, cut here at 3392 bytes per entry.
            return op == QLatin1String("create") ? blockOf(call, 0) : blockOf(call, 1, 1, 3392);
        }
        if (op == QLatin1String("join")) {
            invoker->joinConf(c, [](int) {});
            // A random code selects a different engine function with its own block layout, so the
            // lookup must follow the same condition as the invoker. The row's block name has to
            // match too: joinById or joinByRandom.
            return c.random.isEmpty() ? blockOf(lastCall("JoinConfById"), 0) : blockOf(lastCall("JoinConfByRandom"), 0);
        }
        if (op == QLatin1String("addAttendee")) {
            AttendeeParam a;
            a.name = s("name");
            a.accountId = s("accountId");
            a.corpId = s("corpId");
            a.type = s("businessType");
            invoker->setAttendeeInfos({a});
            return blockOf(lastCall("AddAttendee"), 0);
        }
        if (op == QLatin1String("toast")) {
            invoker->showToast(s("text"), in.value(QStringLiteral("seconds")).toInt());
            return blockOf(lastCall("ShowToast"), 0);
        }
        if (op == QLatin1String("watermark")) {
            invoker->setWaterMark(s("text"));
            return blockOf(lastCall("SetWaterMark"), 0);
        }
        if (op == QLatin1String("server")) {
            invoker->setServerAddress(s("address"), quint16(in.value(QStringLiteral("port")).toUInt()));
            return blockOf(lastCall("SetServerAddress"), 0);
        }
        if (op == QLatin1String("avatar")) {
            invoker->setMeetMemberHeaderIcon();
            return blockOf(lastCall("SetAvatarStyle"), 0);
        }
        if (op == QLatin1String("logPath")) {
            invoker->setLogPath(s("path"));
            return blockOf(lastCall("SetLogPath"), 0);
        }
        if (op == QLatin1String("guaranteed")) {
            invoker->setGlobalGuaranteedIpAddresses(s("domain"), s("addresses"));
            // The entry with domain and addresses is the second recorded block, not the first.
            return blockOf(lastCall("SetGlobalGuaranteedIpAddresses"), 1);
        }
        // An operation name that matches no branch ends here, and the check for an empty array in
        // blocks() fails the row.
        return {};
    }

private slots:
    void initTestCase()
    {
        TestEnv::prepare();
        QVERIFY(MeetEngineStandIn::start());
        EngineInvoker::instance()->setWaitLimitMs(5000);
        // The personal room's own settings, as the login record carries them.
        m_user.parseUserFunction(QJsonDocument::fromJson(
            R"({"userFunction": {"gustPwd": "654321", "callInRestriction": 3, "supportWaitingRoom": true}})").object());
        DataCenter::instance()->userInfo = &m_user;
    }

    // Qt Test runs this before each data row, so lastCall() does not pick up a call left by an
    // earlier row.
    void init() { meetsdkcontrol::reset(); }

    // Texts in the expected column are given at full length even where the field is shorter, so
    // the cutting is worked out a second time by the script instead of being written into the
    // rows. The values must be streamed in the order and with the exact types of the columns.
    void blocks_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QVariantMap>("in");
        QTest::addColumn<QString>("block");
        QTest::addColumn<QVariantMap>("expected");

        const QString sig256(256, QLatin1Char('s'));
        QTest::newRow("login, long Chinese name, signature of the field's length, 32-bit expiry")
            << "login"
            << QVariantMap{{"userSig", sig256}, {"userId", "u-1"}, {"sigExpireTime", int(quint32(4000000000u))},
                           {"nonce", "n0"}, {"username", kLongChinese}, {"account", ""}, {"corpId", "corp"}}
            << "login"
            << QVariantMap{{"loginType", 1}, {"userSig", sig256}, {"userId", "u-1"}, {"sigExpireTime", 4000000000.0},
                           {"nonce", "n0"}, {"username", kLongChinese}, {"corpId", "corp"}};
        QTest::newRow("login, empty texts")
            << "login" << QVariantMap{{"userSig", "sig"}} << "login"
            << QVariantMap{{"loginType", 1}, {"userSig", "sig"}, {"sigExpireTime", 0}};
        QTest::newRow("create, Chinese subject longer than its field")
            << "create"
            << QVariantMap{{"subject", kLongChinese}, {"callInRestriction", 2}, {"autoRecord", true}}
            << "create"
            << QVariantMap{{"subject", kLongChinese}, {"mediaType", 1}, {"callInRestriction", 2}, {"autoRecord", 1}};
        // With a room number, the user record set up in initTestCase() wins over the row: password
        // 111 becomes 654321, restriction 0 becomes 3, and the waiting room is on. The password
        // flag stays 0 here, whereas the next row, without a room, expects it as 1 with its own
        // password kept.
        QTest::newRow("create, personal room with its own password set")
            << "create"
            << QVariantMap{{"subject", "s"}, {"vmrId", "88001"}, {"password", "111"}, {"callInRestriction", 0},
                           {"cloudRecord", true}}
            << "create"
            << QVariantMap{{"subject", "s"}, {"mediaType", 1}, {"vmrId", "88001"}, {"password", "654321"},
                           {"callInRestriction", 3}, {"waitingRoom", 1}, {"cloudRecord", 1}, {"hasPassword", 0}};
        QTest::newRow("create, password without room")
            << "create" << QVariantMap{{"subject", "s"}, {"password", "2468"}} << "create"
            << QVariantMap{{"subject", "s"}, {"mediaType", 1}, {"hasPassword", 1}, {"password", "2468"}};
        QTest::newRow("create, attendee entry")
            << "createAttendee"
            << QVariantMap{{"subject", "s"}, {"name", kLongChinese}, {"accountId", "10086"}, {"corpId", "c-1"},
                           {"businessType", "DESKTOP_CLIENT"}}
            << "attendee"
            << QVariantMap{{"name", kLongChinese}, {"accountId", "10086"}, {"corpId", "c-1"},
                           {"ext", "{\"btype\":\"6\"}"}, {"extSize", 2048}};
        // The same entry layout as in the create row, but with an extension size of 32 instead of
        // 2048. The long account and corporation ids test the cutting of plain ASCII texts.
        QTest::newRow("added attendee, extension field of 32 bytes")
            << "addAttendee"
            << QVariantMap{{"name", "李雷"}, {"accountId", QString(140, QLatin1Char('9'))}, {"corpId", QString(40, QLatin1Char('c'))},
                           {"businessType", "DESKTOP_CLIENT"}}
            << "attendee"
            << QVariantMap{{"name", "李雷"}, {"accountId", QString(140, QLatin1Char('9'))}, {"corpId", QString(40, QLatin1Char('c'))},
                           {"ext", "{\"btype\":\"6\"}"}, {"extSize", 32}};
        QTest::newRow("join by id, id of the field's length, emoji name cut")
            << "join"
            << QVariantMap{{"confId", "1234567890123456"}, {"password", "pw"}, {"displayName", kEmoji + kEmoji},
                           {"joinSwitchOne", true}}
            << "joinById"
            << QVariantMap{{"confId", "1234567890123456"}, {"password", "pw"}, {"displayName", kEmoji + kEmoji},
                           {"switchOne", 0}, {"switchTwo", 1}};
        QTest::newRow("join by random code with a password: no password passed")
            << "join"
            << QVariantMap{{"confId", "900100200"}, {"password", "secret"}, {"displayName", "王"}, {"random", "r4nd"},
                           {"joinSwitchOne", false}}
            << "joinByRandom"
            << QVariantMap{{"confId", "900100200"}, {"displayName", "王"}, {"random", "r4nd"}, {"switchOne", 1}};
        QTest::newRow("toast longer than 127 bytes")
            << "toast" << QVariantMap{{"text", kLongChinese}, {"seconds", 5}} << "toast"
            << QVariantMap{{"text", kLongChinese}, {"seconds", 5}};
        QTest::newRow("watermark longer than 63 bytes")
            << "watermark" << QVariantMap{{"text", kLongChinese}} << "watermark"
            << QVariantMap{{"text", kLongChinese}, {"zero", 0}};
        QTest::newRow("server address")
            << "server" << QVariantMap{{"address", "meet.example.test"}, {"port", 443}} << "server"
            << QVariantMap{{"address", "meet.example.test"}, {"port", 443}};
        // The icon paths depend on where the test binary lies, so they are built at run time.
        // applicationDirPath() needs the application object, which exists by the time data
        // functions run.
        QTest::newRow("avatar style")
            << "avatar" << QVariantMap{} << "avatar"
            << QVariantMap{{"color1", "#ffE5F4FE"}, {"color2", "#ff0894F7"},
                           {"phone", QCoreApplication::applicationDirPath() + "/meeting/phone.svg"},
                           {"maxHub", QCoreApplication::applicationDirPath() + "/meeting/maxHub.svg"}, {"one", 1}, {"zero", 0}};
        QTest::newRow("log folder")
            << "logPath" << QVariantMap{{"path", "/tmp/会议/logs/20261216"}} << "logPath"
            << QVariantMap{{"path", "/tmp/会议/logs/20261216"}};
        QTest::newRow("global guaranteed entry")
            << "guaranteed" << QVariantMap{{"domain", "sdk.example.test"}, {"addresses", "10.0.0.1;10.0.0.2"}}
            << "guaranteedEntry" << QVariantMap{{"domain", "sdk.example.test"}, {"addresses", "10.0.0.1;10.0.0.2"}};
    }
    void blocks()
    {
        QFETCH(QString, op);
        QFETCH(QVariantMap, in);
        QFETCH(QString, block);
        QFETCH(QVariantMap, expected);
        const QByteArray actual = run(op, in);
        // Stops before the script is started when there is nothing to compare.
        QVERIFY(!actual.isEmpty());
        // The block goes as hexadecimal text because JSON strings cannot carry arbitrary bytes.
        const QJsonObject request{{"block", block},
                                  {"fields", QJsonObject::fromVariantMap(expected)},
                                  {"actual", QString::fromLatin1(actual.toHex())}};
        QByteArray out;
        QByteArray err;
        const int code = TestEnv::runPython({QStringLiteral(TESSALY_TEST_DIR "/engine_blocks.py")}, &out, &err,
                                            QJsonDocument(request).toJson(QJsonDocument::Compact) + "\n");
        QVERIFY2(code == 0, err.constData());
        // Output that is not a JSON object parses to an empty one, so "equal" reads as false and
        // the row fails, with the difference reported at byte 0.
        const QJsonObject answer = QJsonDocument::fromJson(out).object();
        QVERIFY2(answer.value("equal").toBool(),
                 qPrintable(QStringLiteral("first difference at byte %1").arg(answer.value("firstDiff").toInt())));
        QVERIFY(answer.value("decodes").toBool());
    }

    // A text that fills its field exactly loses its last byte; an empty one leaves the field zero.
    void fieldCopy_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("expected");
        // The length is passed explicitly because the constructor would otherwise stop at the
        // first zero byte and drop the padding from the expected value.
        QTest::newRow("exact length") << "abcd" << 4 << QByteArray("abc\0", 4);
        QTest::newRow("empty") << "" << 4 << QByteArray(4, '\0');
        // The text is 5 bytes long and one byte is kept for the terminator, leaving 4. The
        // three-byte character would end at 5, so it is dropped whole and its place is zeroed;
        // with size 6 in the next row it fits.
        QTest::newRow("cut before a whole character") << "ab中" << 5 << QByteArray("ab\0\0\0", 5);
        QTest::newRow("character that just fits") << "ab中" << 6 << QByteArray("ab\xE4\xB8\xAD\0", 6);
        QTest::newRow("surrogate pair not split") << QString::fromUtf8("a\xF0\x9F\x98\x80") << 5 << QByteArray("a\0\0\0\0", 5);
    }
    void fieldCopy()
    {
        QFETCH(QString, text);
        QFETCH(int, size);
        QFETCH(QByteArray, expected);
        // Filled with a non-zero byte so that any part of the field the copy fails to clear shows
        // up in the comparison.
        QByteArray field(size, 'x');
        copyUtf8Field(field.data(), text, size);
        QCOMPARE(field, expected);
    }
};

// Supplies main() with an application object. The moc output is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstEngineBlocks)
#include "tst_engineblocks.moc"
