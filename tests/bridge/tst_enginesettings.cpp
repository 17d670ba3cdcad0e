// The engine front's settings and texts: attendee batches and the attendee list, error texts and silent
// codes, the follow-up of the engine's initialisation (virtual backgrounds, proxy, certificates,
// language), and the customisation text of the engine's meeting window, read back with Python.
#include "ConfigFile.h"
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "MeetEngineStandIn.h"
#include "TestEnv.h"
#include "platform/bridge/CustomUiBuilder.h"
#include "platform/bridge/callbackProc.h"
#include "platform/bridge/notifyProc.h"

#include <QDir>
#include <QStandardPaths>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using meetsdkcontrol::RecordedCall;
using meetsdkcontrol::Script;

namespace {

// The two codes are separate steps of one operation: returnCode is what the call itself answers,
// resultCode is what the engine reports afterwards through its callback. A non-zero returnCode
// means the call was refused.
Script result(int returnCode, int resultCode)
{
    Script s;
    s.returnCode = returnCode;
    s.resultCode = resultCode;
    return s;
}

// Makes a deep copy, so the bytes stay valid even when the call came from a temporary list, as in
// language(). The at() lookup throws if the call recorded fewer blocks than index asks for.
QByteArray bytes(const RecordedCall& call, int index)
{
    const std::vector<char>& b = call.blocks.at(size_t(index));
    return QByteArray(b.data(), int(b.size()));
}

QString textAt(const QByteArray& block, int offset, int size)
{
    // mid() clips at the end of the block, so a field reaching past the end gives a shorter text
    // and not a bad read.
    const QByteArray field = block.mid(offset, size);
    // The text ends at the first zero byte. A field with no zero byte is taken at its full size,
    // so a missing terminator shows up as an overlong text.
    return QString::fromUtf8(field.left(field.indexOf('\0') < 0 ? field.size() : field.indexOf('\0')));
}

// Compares a recorded block with the independent build of engine_blocks.py.
void expectBlock(const QString& block, const QVariantMap& fields, const QByteArray& actual)
{
    // The block travels as hex because raw bytes cannot stand in JSON. The request is written in
    // compact form with one newline at the end, so the script gets it as a single line.
    const QJsonObject request{{"block", block}, {"fields", QJsonObject::fromVariantMap(fields)},
                              {"actual", QString::fromLatin1(actual.toHex())}};
    QByteArray out;
    QByteArray err;
    // A failing check in this helper leaves the helper and not the calling test. The failure is
    // still recorded, but the caller's next lines run on.
    QCOMPARE(TestEnv::runPython({QStringLiteral(TESSALY_TEST_DIR "/engine_blocks.py")}, &out, &err,
                                QJsonDocument(request).toJson(QJsonDocument::Compact) + "\n"),
             0);
    const QJsonObject answer = QJsonDocument::fromJson(out).object();
    QVERIFY2(answer.value("equal").toBool(), qPrintable(QStringLiteral("first difference at byte %1").arg(answer.value("firstDiff").toInt())));
    QVERIFY(answer.value("decodes").toBool());
}

// Each text is derived from the name with its own prefix or suffix, so a field read from the wrong
// offset cannot match by chance. For the name x the account is acc-x and the corp id corp-x.
meetsdkagent::MeetAttendeeInfo attendeeRecord(const QString& name, int role, bool flag1, bool flag2)
{
    // Value-initialised, so the bytes not filled below are zero and not leftovers from the stack.
    meetsdkagent::MeetAttendeeInfo r{};
    copyUtf8Field(r.name, name);
    copyUtf8Field(r.email, name + QStringLiteral("@example.test"));
    copyUtf8Field(r.accountId, QStringLiteral("acc-") + name);
    copyUtf8Field(r.corpId, QStringLiteral("corp-") + name);
    r.role = role;
    r.flag1 = flag1 ? 1 : 0;
    r.flag2 = flag2 ? 1 : 0;
    return r;
}

} // namespace

class TstEngineSettings : public QObject
{
    Q_OBJECT
private:
    // customisation() puts this object's address into DataCenter. It is a member because the
    // pointer outlives that test function: init() clears it before the next one runs.
    LoginInfoBean m_user;

    // The account id encodes the position as 100000 + i, so a record found in a batch tells which
    // list entry it came from: 100200 is entry 200.
    QList<AttendeeParam> attendees(int n)
    {
        QList<AttendeeParam> list;
        for (int i = 0; i < n; ++i) {
            AttendeeParam a;
            a.name = QStringLiteral("人%1").arg(i);
            a.accountId = QString::number(100000 + i);
            a.type = QStringLiteral("DESKTOP_CLIENT");
            list.append(a);
        }
        return list;
    }

    QString lastToast()
    {
        // Takes the latest toast, so with several toasts the earlier ones go unseen. An empty
        // string stands for no toast, which is what attendeeBatches() compares with when its
        // toastCode is 0.
        const std::vector<RecordedCall> toasts = meetsdkcontrol::calls("ShowToast");
        return toasts.empty() ? QString() : textAt(bytes(toasts.back(), 0), 0, 128);
    }

    // Runs the engine's initialisation result with the follow-up on the engine's thread.
    void initResult()
    {
        meetsdkcontrol::deliver([](meetsdkagent::MeetAgentCallback* cb) { cb->OnInitResult(0, "", nullptr); });
        // The follow-up makes its engine calls after the callback was handed over, so the tests
        // may read the recorded calls once the engine is idle and not before.
        QVERIFY(meetsdkcontrol::waitIdle(TestWaits::kEventMs));
    }

private slots:
    void initTestCase()
    {
        TestEnv::prepare();
        ConfigFile::instance()->load(TestEnv::root() + QStringLiteral("/Tessaly.ini"));
        QVERIFY(MeetEngineStandIn::start());
        // Bounds each wait at five seconds, so a result that never arrives fails a test instead of
        // hanging the run.
        EngineInvoker::instance()->setWaitLimitMs(5000);
    }

    // Runs before each test function and again before each data row. Values that a test changes in
    // the shared singletons are put back here, so the rows do not depend on their order.
    void init()
    {
        // The wait comes before the reset. The other way round, a call still under way from the
        // last row could be recorded after the reset and be counted in the next row.
        QVERIFY(meetsdkcontrol::waitIdle(TestWaits::kEventMs));
        meetsdkcontrol::reset();
        ConfigFile::instance()->setValue(QStringLiteral("CN"), QStringLiteral("CN"));
        DataCenter::instance()->userInfo = nullptr;
        DataCenter::instance()->proxyEnabled = false;
    }

    // ---- attendees ----

    void attendeeBatches_data()
    {
        QTest::addColumn<QList<int>>("returns");
        QTest::addColumn<QList<int>>("results");
        QTest::addColumn<QList<int>>("sentCounts");
        QTest::addColumn<int>("toastCode"); // 0: no toast
        QTest::addColumn<bool>("accepted");
        // 450 attendees go out in batches of at most 200, which gives 200 + 200 + 50.
        QTest::newRow("all accepted") << QList<int>{0, 0, 0} << QList<int>{0, 0, 0} << QList<int>{200, 200, 50} << 0 << true;
        // A failed result does not stop the sending, unlike a refused call. Of the two errors the
        // earlier one, 111070013, is the one shown.
        QTest::newRow("second result an error, third still sent")
            << QList<int>{0, 0, 0} << QList<int>{0, 111070013, 111070012} << QList<int>{200, 200, 50} << 111070013 << false;
        QTest::newRow("last result an error")
            << QList<int>{0, 0, 0} << QList<int>{0, 0, 111070012} << QList<int>{200, 200, 50} << 111070012 << false;
        // A refusal ends the sending at once. The refused call is itself recorded, hence one count
        // of 200 and no second batch.
        QTest::newRow("first batch refused") << QList<int>{111070005, 0, 0} << QList<int>{0, 0, 0} << QList<int>{200} << 111070005 << false;
        // The refusal of the second batch wins over the failed result of the first: the toast
        // shows 111070005, not 111070013.
        QTest::newRow("second refused after a failed first")
            << QList<int>{0, 111070005, 0} << QList<int>{111070013, 0, 0} << QList<int>{200, 200} << 111070005 << false;
    }
    void attendeeBatches()
    {
        QFETCH(QList<int>, returns);
        QFETCH(QList<int>, results);
        QFETCH(QList<int>, sentCounts);
        QFETCH(int, toastCode);
        QFETCH(bool, accepted);
        // Scripts for one function are used up in order, one per call, so entry i answers batch i.
        for (int i = 0; i < returns.size(); ++i)
            meetsdkcontrol::script("AddAttendee", result(returns.at(i), results.at(i)));
        QCOMPARE(EngineInvoker::instance()->setAttendeeInfos(attendees(450)), accepted);
        // Block 0 of each call holds the attendee records and value 0 their number. In the order
        // check below, 2944 is the place of the account id within the first record, and 100000 +
        // 200 gives the expected text.
        const std::vector<RecordedCall> calls = meetsdkcontrol::calls("AddAttendee");
        QList<int> counts;
        for (const RecordedCall& c : calls)
            counts.append(int(c.values.at(0)));
        QCOMPARE(counts, sentCounts);
        // The batches carry the list in order: the first entry of the second batch is attendee 200.
        if (calls.size() > 1)
            QCOMPARE(textAt(bytes(calls.at(1), 0), 2944, 129), QStringLiteral("100200"));
        // The expected text comes from errorMessage() itself, so this row checks which code was
        // shown. The wording is checked in errorMessage().
        QCOMPARE(lastToast(), toastCode ? EngineInvoker::instance()->errorMessage(toastCode) : QString());
    }

    void attendeeList_data()
    {
        QTest::addColumn<QList<int>>("roles");
        QTest::addColumn<QList<int>>("expectedRoles");
        // Of the engine's roles, 1 and 3 become 1 in the client's list, while 0, 2 and 4 become 0.
        QTest::newRow("roles 0 to 4") << QList<int>{0, 1, 2, 3, 4} << QList<int>{0, 1, 0, 1, 0};
        QTest::newRow("count 0") << QList<int>{} << QList<int>{};
    }
    void attendeeList()
    {
        QFETCH(QList<int>, roles);
        QFETCH(QList<int>, expectedRoles);
        std::vector<meetsdkagent::MeetAttendeeInfo> records;
        // The flags follow different patterns so that swapped flags are noticed: over five records
        // flag1 is 1, 0, 1, 0, 1 and flag2 is 1, 0, 0, 1, 0.
        for (int i = 0; i < roles.size(); ++i)
            records.push_back(attendeeRecord(QStringLiteral("名%1").arg(i), roles.at(i), i % 2 == 0, i % 3 == 0));
        meetsdkcontrol::setAttendees(records);
        const QList<AttendeeParam> list = EngineInvoker::instance()->getAttendeeList();
        // The sizes must agree before the loop, as it uses the index into the returned list for
        // expectedRoles as well.
        QCOMPARE(list.size(), roles.size());
        for (int i = 0; i < list.size(); ++i) {
            const AttendeeParam& a = list.at(i);
            const QString name = QStringLiteral("名%1").arg(i);
            QCOMPARE(a.name, name);
            QCOMPARE(a.accountId, QStringLiteral("acc-") + name);
            QCOMPARE(a.email, name + QStringLiteral("@example.test"));
            QCOMPARE(a.corpId, QStringLiteral("corp-") + name);
            QCOMPARE(a.role, expectedRoles.at(i));
            QCOMPARE(a.engineFlag1, i % 2 == 0);
            QCOMPARE(a.engineFlag2, i % 3 == 0);
            // The name fills both places of %1, since arg() replaces each occurrence of the lowest
            // marker. Email, corp id and role do not appear in this text.
            QCOMPARE(a.toString(), QStringLiteral("{name=%1, accountId=acc-%1}").arg(name));
        }
    }

    void attendeeListRefused()
    {
        // One attendee is stored on purpose: the empty list below then comes from the refusal with
        // code 6 and not from an empty meeting.
        meetsdkcontrol::setAttendees({attendeeRecord(QStringLiteral("x"), 1, false, false)});
        meetsdkcontrol::script("GetAttendeeList", result(6, 0));
        QVERIFY(EngineInvoker::instance()->getAttendeeList().isEmpty());
    }

    // ---- texts ----

    void errorMessage_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("engineText"); // "<refused>": the engine does not know the code
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("reason");     // kept from an earlier result
        QTest::addColumn<QString>("expected");
        // Code 0 gives its text without a code suffix, even though the engine does not know it.
        QTest::newRow("success") << 0 << "<refused>" << "CN" << "" << "操作成功";
        // For 10011 the engine's own text "expired" is not shown. A fixed text takes its place,
        // with a hyphen in the suffix that the other codes do not have.
        QTest::newRow("10011 accepted") << 10011 << "expired" << "CN" << "" << "登录信息过期，请尝试重新登录（HY-10011）";
        // The fixed text for 10011 depends on the engine knowing the code. When it is refused, the
        // general text with the plain suffix is used.
        QTest::newRow("10011 refused") << 10011 << "<refused>" << "CN" << ""
                                      << "服务暂时开小差了，工程师正在全力修复！请联系客服（HY10011）";
        QTest::newRow("engine text") << 111070010 << "密码不对" << "CN" << "" << "密码不对（HY111070010）";
        // An engine that accepts the code but gives an empty text leaves the choice to the
        // client's table, in the configured language. The next row has the same code in Chinese.
        QTest::newRow("empty engine text, table in US") << 111070005 << "" << "US" << "" << "Meeting does not exist.（HY111070005）";
        QTest::newRow("empty engine text, table in CN") << 111070005 << "" << "CN" << "" << "会议不存在（HY111070005）";
        // With an empty engine text and no table entry, the reason kept from an earlier result is
        // used.
        QTest::newRow("only a cached reason") << 777001 << "" << "CN" << "原因甲" << "原因甲（HY777001）";
        QTest::newRow("nothing found") << 777002 << "" << "CN" << ""
                                      << "服务暂时开小差了，工程师正在全力修复！请联系客服（HY777002）";
        // A kept reason does not help when the engine refuses the code: the text is the general
        // one although 原因乙 is stored.
        QTest::newRow("unknown to the engine") << 777003 << "<refused>" << "CN" << "原因乙"
                                              << "服务暂时开小差了，工程师正在全力修复！请联系客服（HY777003）";
    }
    void errorMessage()
    {
        QFETCH(int, code);
        QFETCH(QString, engineText);
        QFETCH(QString, language);
        QFETCH(QString, reason);
        QFETCH(QString, expected);
        // nullopt makes the engine refuse the code, while an empty string makes it accept the code
        // with no text. The two lead to different results, as the rows for 777001 and 777003 show.
        if (engineText == QLatin1String("<refused>"))
            meetsdkcontrol::setErrorText(code, std::nullopt);
        else
            meetsdkcontrol::setErrorText(code, engineText.toStdString());
        // The language is stored under the key CN, whatever its value. init() sets it back before
        // the next row.
        ConfigFile::instance()->setValue(QStringLiteral("CN"), language);
        if (!reason.isEmpty()) {
            // The lambda keeps its own copy of the string, so the pointer from c_str() is still
            // valid when the callback runs later on the engine's side.
            const std::string r = reason.toStdString();
            meetsdkcontrol::deliver([code, r](meetsdkagent::MeetAgentCallback* cb) { cb->OnJoinConfByIdResult(code, r.c_str()); });
            QVERIFY(meetsdkcontrol::waitIdle(TestWaits::kEventMs));
            // A second reason for the same code does not replace the first.
            meetsdkcontrol::deliver([code](meetsdkagent::MeetAgentCallback* cb) { cb->OnJoinConfByIdResult(code, "later"); });
            QVERIFY(meetsdkcontrol::waitIdle(TestWaits::kEventMs));
            QCOMPARE(EngineResultStore::instance()->cachedReasonText(code), reason);
        }
        QCOMPARE(EngineInvoker::instance()->errorMessage(code), expected);
    }

    // The stand-in engine knows the codes of the client's own table, in the language it was set to.
    void engineKnowsTheTable()
    {
        // Filled with x so that the terminator has to come from the engine: without it the text
        // read below would run on into the filler.
        QByteArray buffer(512, 'x');
        QCOMPARE(meetsdkagent::GetErrorMessage(90001, buffer.data()), 0);
        QCOMPARE(QString::fromUtf8(buffer.constData()), QStringLiteral("会议组件响应超时，请重试"));
        QCOMPARE(EngineInvoker::instance()->errorMessage(90001), QStringLiteral("会议组件响应超时，请重试（HY90001）"));
        // A code the engine does not know is reported through a non-zero return value, which is
        // what the refused rows of errorMessage() rely on.
        QVERIFY(meetsdkagent::GetErrorMessage(123456789, buffer.data()) != 0);
    }

    void silentResults_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("silent");
        for (int code : {1, 2, 111080001, 412100043, 430200002})
            QTest::addRow("%d", code) << code << true;
        // Success is not in the silent set, nor is 90001, the code of a wait that ran into its
        // limit.
        for (int code : {0, 3, 90001})
            QTest::addRow("%d", code) << code << false;
    }
    void silentResults()
    {
        QFETCH(int, code);
        QFETCH(bool, silent);
        QCOMPARE(EngineInvoker::isSilentResult(code), silent);
    }

    void defaultSaveFolder()
    {
        const QString folder = EngineInvoker::instance()->defaultUserSavePath();
        QCOMPARE(folder, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/localRecordFiles/"));
        QVERIFY(QFileInfo(folder).isDir());
        // The folder is removed to show that each call creates it again if needed, and not just
        // the first one.
        QDir(folder).removeRecursively();
        QVERIFY(QFileInfo(EngineInvoker::instance()->defaultUserSavePath()).isDir());
    }

    // ---- initialisation follow-up ----

    void virtualBackgrounds_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("jpeg names in any case, not png, not in a sub-folder")
            << QStringList{"a.jpg", "b.Jpg", "c.JPEG", "d.png", "sub/e.jpg", "中文.jpeg"}
            << QStringList{"a.jpg", "b.Jpg", "c.JPEG", "中文.jpeg"};
        // With no files the folder is not created, since virtualBackgrounds() removes it first and
        // makes it just for the files it writes. The engine is still called, with a count of 0.
        QTest::newRow("missing folder") << QStringList{} << QStringList{};
    }
    void virtualBackgrounds()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, listed);
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/meeting/virtualbg");
        // Images left by an interrupted earlier run would otherwise be listed too.
        QDir(dir).removeRecursively();
        for (const QString& f : files) {
            QDir().mkpath(QFileInfo(dir + QLatin1Char('/') + f).absolutePath());
            QFile file(dir + QLatin1Char('/') + f);
            // Opening for writing creates an empty file, so the choice between the files can rest
            // on their names and place, not on their content.
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        initResult();
        QDir(dir).removeRecursively();
        const std::vector<RecordedCall> calls = meetsdkcontrol::calls("SetVirtualBackgroundDefaultImages");
        QCOMPARE(int(calls.size()), 1);
        const QByteArray head = bytes(calls.at(0), 0);
        QCOMPARE(head.size(), 20);
        qint32 count = 0;
        // The image count is a 32-bit number at byte 16 of the 20-byte head. It is copied out
        // because the byte array gives no promise of alignment.
        memcpy(&count, head.constData() + 16, 4);
        QCOMPARE(count, qint32(listed.size()));
        QStringList paths;
        // The second block is read just when there are images, as asking for a block that was not
        // recorded would throw.
        if (count > 0) {
            const QByteArray images = bytes(calls.at(0), 1);
            QCOMPARE(images.size(), 512 * count);
            for (int i = 0; i < count; ++i)
                paths.append(textAt(images, 512 * i, 512));
        }
        // Both lists are sorted, so the order in which the folder is read does not matter here.
        paths.sort();
        QStringList expected;
        for (const QString& f : listed)
            expected.append(dir + QLatin1Char('/') + f);
        expected.sort();
        QCOMPARE(paths, expected);
    }

    void proxy_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QVariantMap>("expected");
        QTest::newRow("off") << false << QVariantMap{{"disabled", 1}};
        const QString user(200, QLatin1Char('u'));
        // The character U+5BC6 takes 3 bytes in UTF-8, so cutting this text at an arbitrary byte
        // could split a character.
        const QString password = QString(100, QChar(0x5BC6)); // 300 bytes
        QTest::newRow("on, long user and password")
            << true
            << QVariantMap{{"disabled", 0}, {"host", "proxy.example.test"}, {"port", 3128}, {"user", user}, {"password", password}};
    }
    void proxy()
    {
        QFETCH(bool, enabled);
        QFETCH(QVariantMap, expected);
        DataCenter* dc = DataCenter::instance();
        // Host, user and password are set in both rows. The switch alone decides what the block
        // for the engine says.
        dc->proxyEnabled = enabled;
        dc->appProxy = QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("proxy.example.test"), 3128,
                                     QString(200, QLatin1Char('u')), QString(100, QChar(0x5BC6)));
        initResult();
        const std::vector<RecordedCall> calls = meetsdkcontrol::calls("SetProxyInfo");
        QCOMPARE(int(calls.size()), 1);
        const QByteArray block = bytes(calls.at(0), 0);
        expectBlock(QStringLiteral("proxy"), expected, block);
        if (enabled) {
            // The user of 200 bytes is cut to 127. For the password, 64 characters would need 192
            // bytes and fill the whole field with no room for the zero byte, so 63 remain.
            QCOMPARE(textAt(block, 262, 256).toUtf8().size(), 127);
            QCOMPARE(textAt(block, 518, 192).toUtf8().size(), 189); // 63 whole characters of 3 bytes
        }
    }

    void certificates()
    {
        initResult();
        const std::vector<RecordedCall> calls = meetsdkcontrol::calls("SetCAVerifyInfo");
        QCOMPARE(int(calls.size()), 1);
        // The certificate folder is looked for next to the executable, not in the working
        // directory, and is passed without a slash at the end.
        expectBlock(QStringLiteral("cert"),
                    {{"zero", 0}, {"path", QFileInfo(QCoreApplication::applicationFilePath()).absolutePath() + "/cert"}},
                    bytes(calls.at(0), 0));
    }

    void language_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("engineLanguage");
        QTest::newRow("US") << "US" << 1;
        QTest::newRow("CN") << "CN" << 0;
        // Any engine language but 1 would be wrong for US, while TC shares the value 0 with CN.
        QTest::newRow("TC") << "TC" << 0;
    }
    void language()
    {
        QFETCH(QString, code);
        QFETCH(int, engineLanguage);
        SdkInitParam param;
        param.language = code;
        // get() hands over plain pointers and DataCenter keeps the ownership, so both objects have
        // to live as long as the engine may call them.
        EngineInvoker::instance()->init(param, DataCenter::instance()->sdkNotify.get(), DataCenter::instance()->sdkCallback.get());
        QVERIFY(meetsdkcontrol::waitIdle(TestWaits::kEventMs));
        const std::vector<RecordedCall> calls = meetsdkcontrol::calls("SetLanguage");
        QCOMPARE(int(calls.size()), 1);
        QCOMPARE(int(calls.at(0).values.at(0)), engineLanguage);
        // The init block carried the two interface objects in its 64-bit form.
        const QByteArray init = bytes(meetsdkcontrol::calls("Init").back(), 0);
        QCOMPARE(init.size(), 2188);
        void* objects[2];
        // The block begins with the two pointers, notify first and callback second. They are
        // copied out as raw bytes and compared as addresses.
        memcpy(objects, init.constData(), sizeof(objects));
        // The cast to the interface comes before the one to void*. An interface base can sit at
        // another address than the object as a whole, and the engine needs the address of the
        // interface.
        QCOMPARE(objects[0], static_cast<void*>(static_cast<meetsdkagent::MeetAgentNotify*>(DataCenter::instance()->sdkNotify.get())));
        QCOMPARE(objects[1], static_cast<void*>(static_cast<meetsdkagent::MeetAgentCallback*>(DataCenter::instance()->sdkCallback.get())));
    }

    // ---- customisation ----

    void customisation_data()
    {
        QTest::addColumn<bool>("subtitleRight");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("with the subtitle right") << true << "ifRoom";
        // Without the right the subtitle button stays in the list and in its place. Just its
        // visibility changes from ifRoom to never.
        QTest::newRow("without the subtitle right") << false << "never";
    }
    void customisation()
    {
        QFETCH(bool, subtitleRight);
        QFETCH(QString, subtitle);
        m_user.userFunction.canSubtitleRecord = subtitleRight;
        DataCenter::instance()->userInfo = &m_user;
        EngineInvoker::instance()->config();
        const std::vector<RecordedCall> calls = meetsdkcontrol::calls("Config");
        QCOMPARE(int(calls.size()), 1);
        // The block has this fixed size in both rows, however long the customisation text in it
        // is.
        QCOMPARE(calls.at(0).blocks.at(0).size(), size_t(16384));
        QByteArray out;
        QCOMPARE(TestEnv::runPython({QStringLiteral(TESSALY_TEST_DIR "/custom_ui.py")}, &out, nullptr,
                                    QByteArray::fromStdString(calls.at(0).text)),
                 0);
        // The script prints one line per element, in the order of the text. The lists are compared
        // as a whole, so a moved button fails as much as a missing one.
        const QStringList expected{
            "top frame", "frame confMenu,isUseExternalConfInfoWnd,name", "name Tessaly", "external bool true",
            "confMenu toolBar", "toolBar button", "button vote|ifRoom|bool|false",
            "button conf_control_assistant|ifRoom|bool|false", "button invite|ifRoom|bool|true",
            "button feedback|never|bool|false", "button subtitle|" + subtitle + "|bool|false",
            "button share|ifRoom|bool|true", "button lock_Share|ifRoom|bool|false"};
        QCOMPARE(QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
        // Then the two interface features and a user-state refresh.
        QStringList after;
        for (const RecordedCall& c : meetsdkcontrol::calls())
            if (c.function == "EnableFeature")
                after.append(QStringLiteral("%1=%2").arg(c.values.at(0)).arg(c.values.at(1)));
        // The order counts: feature 12 is switched on before feature 9, and the user state is
        // asked for last of all.
        QCOMPARE(after, (QStringList{"12=1", "9=1"}));
        QCOMPARE(MeetEngineStandIn::calls().last(), QStringLiteral("GetUserState"));
    }

    void emptyAndCustomBuilders()
    {
        QByteArray out;
        QCOMPARE(TestEnv::runPython({QStringLiteral(TESSALY_TEST_DIR "/custom_ui.py")}, &out, nullptr,
                                    CustomUiBuilder().toJson().toUtf8()),
                 0);
        // An unset name still gives its line, with nothing after the space, and a toolbar without
        // buttons is printed as an empty object.
        QCOMPARE(QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 (QStringList{"top frame", "frame confMenu,isUseExternalConfInfoWnd,name", "name ", "external bool false",
                              "confMenu toolBar", "toolBar {}"}));
        CustomUiBuilder builder;
        builder.addCustomButton(QStringLiteral("c1"), QStringLiteral("标题"), QStringLiteral("img.png"), 3);
        // Emptied so that the check below cannot be met by output of the first run.
        out.clear();
        QCOMPARE(TestEnv::runPython({QStringLiteral(TESSALY_TEST_DIR "/custom_ui.py")}, &out, nullptr, builder.toJson().toUtf8()), 0);
        QVERIFY(QString::fromUtf8(out).contains(QStringLiteral("toolBar customButton\ncustom c1|标题|img.png|int|3")));
    }
};

QTEST_MAIN(TstEngineSettings)
#include "tst_enginesettings.moc"
