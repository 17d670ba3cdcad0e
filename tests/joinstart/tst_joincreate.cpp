// Starting a meeting at once against the local service over TLS and the engine stand-in: the pre-check on
// the wire, the engine create block (subject from the answer, recording choice, media, attendees), the
// share permission, a second create while one runs, failed pre-checks, contact and group starts, the
// delayed entry; and the common handling of the service's failed answers, tag by tag.
#include "JoinStartFixture.h"

#include "CallUpUnderWay.h"

#include "DialupProbe/SoftProbeReport.h"
#include "MeetSdkAgent.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/TipsDlg.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTimer>

using namespace meetsdkagent;

namespace {

const QString kPreCheck = QStringLiteral("/middle/meeting/preCheck");
const QString kAlarm = QStringLiteral("/middle/client/v2/soft-probe/collect/alarm-info");
const QString kCreated = QStringLiteral("96543210"); // the number the engine gives a created meeting

QString fieldText(const char* text, size_t size) { return QString::fromUtf8(text, int(strnlen(text, size))); }

// The engine create as the stand-in recorded it.
struct RecordedCreate
{
    MeetCreateConfParam block{};
    QList<MeetAttendeeEntry> attendees;
    QString subject() const { return fieldText(block.subject, sizeof(block.subject)); }
    // "name|account|corp|extension" per attendee.
    QStringList attendeeTexts() const
    {
        QStringList out;
        for (const MeetAttendeeEntry& a : attendees)
            out << QStringList{fieldText(a.name, sizeof(a.name)), fieldText(a.accountId, sizeof(a.accountId)),
                               fieldText(a.corpId, sizeof(a.corpId)), fieldText(a.extendedField, sizeof(a.extendedField))}
                       .join(QLatin1Char('|'));
        return out;
    }
};

bool lastCreate(RecordedCreate* out)
{
    const auto calls = meetsdkcontrol::calls("CreateConf");
    if (calls.empty())
        return false;
    const meetsdkcontrol::RecordedCall& call = calls.back();
    std::memcpy(&out->block, call.blocks.at(0).data(), sizeof(MeetCreateConfParam));
    const std::vector<char>& entries = call.blocks.at(1);
    for (size_t at = 0; at + sizeof(MeetAttendeeEntry) <= entries.size(); at += sizeof(MeetAttendeeEntry)) {
        MeetAttendeeEntry entry{};
        std::memcpy(&entry, entries.data() + at, sizeof(entry));
        out->attendees << entry;
    }
    return true;
}

// The microphone (4) and camera (5) switches set before the engine create, as "type=on".
QStringList mediaSwitches()
{
    QStringList out;
    for (const meetsdkcontrol::RecordedCall& c : meetsdkcontrol::calls()) {
        if (c.function == "CreateConf")
            break;
        if (c.function == "EnableFeature" && (c.values.at(0) == 4 || c.values.at(0) == 5))
            out << QStringLiteral("%1=%2").arg(c.values.at(0)).arg(c.values.at(1));
    }
    return out;
}

QJsonValue steer(const QString& value)
{
    if (value == QLatin1String("absent"))
        return QJsonValue(QJsonValue::Null);
    return value == QLatin1String("true");
}

} // namespace

class TstJoinCreate : public QObject
{
    Q_OBJECT
private:
    JoinStartFixture f;
    QList<int> m_results;       // what the create callbacks heard, in order
    QList<qint64> m_resultTimes; // when, on m_clock
    QElapsedTimer m_clock;

    JoinMeetingDlgHandler* h() { return JoinMeetingDlgHandler::instance(); }

    std::function<void(int)> recorder(int tag)
    {
        return [this, tag](int code) {
            m_results << tag * 1000000 + code;
            m_resultTimes << m_clock.elapsed();
        };
    }

    void steerPreCheck(const QJsonObject& values) { f.service.service.data().setSection(QStringLiteral("preCheck"), values); }

    // The engine's create answers with the number `created`; no meeting has a share permission yet.
    void answerCreateWith(const QString& created)
    {
        meetsdkcontrol::Script answer;
        answer.text = created.toStdString();
        meetsdkcontrol::script("CreateConf", answer);
        f.dc()->sharePermissions.clear();
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(f.start(&error), qPrintable(error));
        m_clock.start();
    }

    void cleanupTestCase() { f.stop(); }

    void init()
    {
        f.reset();
        m_results.clear();
        m_resultTimes.clear();
    }

    // The subject goes to the service as typed and the engine creates under the one the service answered;
    // the recording choice comes from the answer, else the setting, never for a start from the contacts;
    // the share permission from the answer's "shareScreen", true when absent.
    void preCheckAndEngineCreate_data()
    {
        QTest::addColumn<QString>("answerRecord"); // "true", "false", "absent"
        QTest::addColumn<QString>("smartRecord");
        QTest::addColumn<int>("createSource");
        QTest::addColumn<QString>("answerShare");
        QTest::addColumn<bool>("autoRecord");
        QTest::addColumn<bool>("share");
        QTest::newRow("answer records") << "true" << "false" << 0 << "true" << true << true;
        QTest::newRow("answer does not record") << "false" << "true" << 0 << "false" << false << false;
        QTest::newRow("no answer, setting on") << "absent" << "true" << 0 << "absent" << true << true;
        QTest::newRow("no answer, setting TRUE is not on") << "absent" << "TRUE" << 0 << "absent" << false << true;
        QTest::newRow("from contacts ignores the answer") << "true" << "true" << 1 << "false" << false << false;
    }

    void preCheckAndEngineCreate()
    {
        QFETCH(QString, answerRecord);
        QFETCH(QString, smartRecord);
        QFETCH(int, createSource);
        QFETCH(QString, answerShare);
        QFETCH(bool, autoRecord);
        QFETCH(bool, share);
        steerPreCheck({{QStringLiteral("autoRecord"), steer(answerRecord)}, {QStringLiteral("shareScreen"), steer(answerShare)}});
        ConfigFile::instance()->setValue(QStringLiteral("Meeting/smart_record"), smartRecord);
        answerCreateWith(kCreated);

        EngineConfParam param;
        param.subject = QStringLiteral("周会 13812345678");
        param.cameraOn = true;
        param.microphoneOn = false;
        param.createSource = createSource;
        // The answer or the setting overrides the caller's choice; a start from the contacts keeps it.
        param.autoRecord = createSource == 1 ? autoRecord : !autoRecord;
        param.attendees = {EngineAttendeeParam{QStringLiteral("张三"), QStringLiteral("20001"), QStringLiteral("C1001"),
                                               QStringLiteral("DESKTOP_CLIENT")},
                           EngineAttendeeParam{QStringLiteral("李四"), QStringLiteral("20002"), QStringLiteral("C1002"),
                                               QStringLiteral("VIVID_ROOM")}};
        QCOMPARE(h()->createMeeting(param, recorder(1), true), 0);
        QVERIFY(h()->isCreating());
        QCOMPARE(f.lastButtons(), 0);

        const auto sent = f.service.service.waitForRequest(kPreCheck, TestWaits::kEventMs);
        QVERIFY(sent);
        QCOMPARE(sent->json(), (QJsonObject{{QStringLiteral("subject"), QStringLiteral("周会 13812345678")}}));
        QCOMPARE(sent->bearerToken(), f.user.accessToken);

        QTRY_COMPARE(m_results, QList<int>{1000000});
        RecordedCreate create;
        QVERIFY(lastCreate(&create));
        QCOMPARE(create.subject(), QStringLiteral("周会 138****5678"));
        QCOMPARE(create.block.autoRecord, uint8_t(autoRecord ? 1 : 0));
        QCOMPARE(create.block.hasPassword, uint8_t(0));
        QCOMPARE(create.attendeeTexts(), (QStringList{QStringLiteral("张三|20001|C1001|{\"btype\":\"6\"}"),
                                                      QStringLiteral("李四|20002|C1002|{\"btype\":\"7\"}")}));
        QCOMPARE(mediaSwitches(), (QStringList{QStringLiteral("4=0"), QStringLiteral("5=1")}));
        QVERIFY(!h()->isCreating());
        // The pre-check's trace id is what the engine's notification handler reads.
        QCOMPARE(h()->createRequestUuid().size(), 32);
        const QStringList traced = AppLog::lines().filter(QStringLiteral("traceId: %1. method:POST").arg(h()->createRequestUuid()));
        QCOMPARE(traced.size(), 1);
        QVERIFY2(traced.first().contains(kPreCheck), qPrintable(traced.first()));

        // The entry follows a second after the engine's answer, after the callback's 0; it gives the
        // new meeting the share permission of the pre-check's answer.
        QVERIFY(createEntryPending());
        QVERIFY(f.dc()->sharePermissions.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!createEntryPending(), TestWaits::kEventMs);
        const qint64 entered = m_clock.elapsed();
        QCOMPARE(f.dc()->sharePermission(kCreated), share ? 1 : 2);
        QVERIFY2(entered - m_resultTimes.first() >= 950, qPrintable(QString::number(entered - m_resultTimes.first())));
        QCOMPARE(m_results, QList<int>{1000000});
    }

    // The service refuses screen sharing to personal free accounts.
    void shareByAccount_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<bool>("share");
        QTest::newRow("enterprise") << "13800000001" << true;
        QTest::newRow("personal free") << "13900000002" << false;
    }

    void shareByAccount()
    {
        QFETCH(QString, mobile);
        QFETCH(bool, share);
        f.logIn(mobile);
        EngineConfParam param;
        param.subject = QStringLiteral("共享");
        answerCreateWith(kCreated);
        h()->createMeeting(param, recorder(1), false);
        QTRY_COMPARE(m_results, QList<int>{1000000});
        // The entry gives the new meeting the permission the pre-check answered.
        QTRY_COMPARE(f.dc()->sharePermission(kCreated), share ? 1 : 2);
    }

    // A guest password reaches the engine and no log line.
    void guestPasswordStaysOutOfTheLog()
    {
        const QString password = QStringLiteral("Gp7391xq");
        EngineConfParam param;
        param.subject = QStringLiteral("带密码的会议");
        param.password = password;
        h()->createMeeting(param, recorder(1), true);
        QTRY_COMPARE(m_results, QList<int>{1000000});
        RecordedCreate create;
        QVERIFY(lastCreate(&create));
        QCOMPARE(create.block.hasPassword, uint8_t(1));
        QCOMPARE(fieldText(create.block.password, sizeof(create.block.password)), password);
        QTRY_VERIFY_WITH_TIMEOUT(!createEntryPending(), TestWaits::kEventMs);
        const QStringList lines = AppLog::lines();
        QVERIFY(!lines.filter(QStringLiteral("带密码的会议")).isEmpty()); // the log was read
        QCOMPARE(AppLog::leaks(lines, password), QStringList{});
    }

    // A logout while the start waits (for the engine login or for the pre-check) ends it: nothing is
    // created for the signed-out user and nothing is shown.
    void logoutDuringTheStart_data()
    {
        QTest::addColumn<bool>("duringLogin");
        QTest::newRow("during the engine login") << true;
        QTest::newRow("during the pre-check") << false;
    }

    void logoutDuringTheStart()
    {
        QFETCH(bool, duringLogin);
        if (duringLogin) {
            meetsdkcontrol::setLoginState(0);
            meetsdkcontrol::Script slow;
            slow.delayMs = 400;
            meetsdkcontrol::script("Login", slow);
        } else {
            f.service.service.scriptPersistent(kPreCheck,
                                               ScriptedAnswer::ok({{QStringLiteral("subject"), QStringLiteral("迟到")}}).delayed(400));
        }
        QTimer::singleShot(150, [] { DataCenter::instance()->appLogoutCommon({}); });
        EngineConfParam param;
        param.subject = QStringLiteral("迟到");
        h()->createMeeting(param, recorder(1), true);
        QTest::qWait(800);
        QTRY_COMPARE(f.service.service.requestCount(kPreCheck), duringLogin ? 0 : 1);
        QVERIFY(meetsdkcontrol::calls("CreateConf").empty());
        QVERIFY(!h()->isCreating());
        QCOMPARE(f.lastButtons(), 1);
        QVERIFY(f.boxes().filter(QStringLiteral("@fastPanel")).isEmpty());
        QVERIFY(f.boxes().filter(QStringLiteral("@window")).isEmpty());
        QVERIFY(m_results.isEmpty());
    }

    // The engine's answer, success or failure, reaches the entry a second later with the new meeting's
    // number; the caller hears 0 either way.
    void entryCarriesTheEngineAnswer_data()
    {
        QTest::addColumn<int>("engineResult");
        QTest::newRow("created") << 0;
        QTest::newRow("engine refused") << 90000100;
    }

    void entryCarriesTheEngineAnswer()
    {
        QFETCH(int, engineResult);
        meetsdkcontrol::Script answer;
        answer.resultCode = engineResult;
        answer.text = "987654321";
        meetsdkcontrol::script("CreateConf", answer);
        const QString marker = QStringLiteral("entry marker %1").arg(engineResult);
        APP_LOG(LOG_INFO, marker);
        EngineConfParam param;
        param.subject = QStringLiteral("进入");
        h()->createMeeting(param, recorder(1), true);
        QTRY_COMPARE(m_results, QList<int>{1000000});
        QVERIFY(!h()->isCreating());
        QTRY_VERIFY_WITH_TIMEOUT(!createEntryPending(), TestWaits::kEventMs);
        const QString number = engineResult == 0 ? QStringLiteral("987654321") : QString();
        QCOMPARE(JoinStartFixture::linesSince(marker, QStringLiteral("After timer of sdk create confId")).size(), 1);
        QVERIFY(JoinStartFixture::linesSince(marker, QStringLiteral("After timer of sdk create confId")).first().endsWith(
            QStringLiteral("After timer of sdk create confId = %1, err=%2").arg(number).arg(engineResult)));
    }

    // A second start while one runs is refused at once; the first goes on and hears its own result.
    void secondCreateRefused()
    {
        steerPreCheck({}); // default answer
        f.service.service.scriptPersistent(kPreCheck, ScriptedAnswer::ok({{QStringLiteral("subject"), QStringLiteral("一")}}).delayed(300));
        EngineConfParam first;
        first.subject = QStringLiteral("一");
        EngineConfParam second;
        second.subject = QStringLiteral("二");
        QCOMPARE(h()->createMeeting(first, recorder(1), true), 0);
        QCOMPARE(h()->createMeeting(second, recorder(2), true), -1);
        QCOMPARE(m_results, QList<int>{2000000 - 1});
        QTRY_COMPARE(m_results, (QList<int>{2000000 - 1, 1000000}));
        QCOMPARE(f.service.service.requestCount(kPreCheck), 1);
        RecordedCreate create;
        QVERIFY(lastCreate(&create));
        QCOMPARE(create.subject(), QStringLiteral("一"));
        QCOMPARE(meetsdkcontrol::calls("CreateConf").size(), size_t(1));
    }

    // A refused or failed pre-check ends the start: the caller hears the status (-1 for the network),
    // the buttons come on, and only an ordinary refusal shows the service's text over the quick-meeting
    // panel; the request layer speaks for the network, 401 to 404.
    void preCheckFails_data()
    {
        QTest::addColumn<int>("status"); // -1: the connection drops
        QTest::addColumn<bool>("box");
        QTest::newRow("network") << -1 << false;
        QTest::newRow("400") << 400 << true;
        QTest::newRow("401") << 401 << false;
        QTest::newRow("402") << 402 << false;
        QTest::newRow("403") << 403 << false;
        QTest::newRow("404") << 404 << false;
        QTest::newRow("500") << 500 << true;
    }

    void preCheckFails()
    {
        QFETCH(int, status);
        QFETCH(bool, box);
        const QString msg = QStringLiteral("主题含有敏感词(%1)").arg(status);
        if (status == -1)
            f.service.service.scriptPersistent(kPreCheck, ScriptedAnswer::dropConnection());
        else
            steerPreCheck({{QStringLiteral("refusal"),
                            QJsonObject{{QStringLiteral("status"), status}, {QStringLiteral("code"), QStringLiteral("m0112")},
                                        {QStringLiteral("msg"), msg}}}});
        f.joinPanel->setEnabled(false);
        EngineConfParam param;
        param.subject = QStringLiteral("被拒绝");
        h()->createMeeting(param, recorder(1), true);
        QTRY_COMPARE_WITH_TIMEOUT(m_results, QList<int>{1000000 + status}, TestWaits::kEventMs);
        QVERIFY(!h()->isCreating());
        QTRY_COMPARE(f.lastButtons(), 1);
        QVERIFY(f.joinPanel->isEnabled());
        QVERIFY(meetsdkcontrol::calls("CreateConf").empty());
        QTest::qWait(50);
        QCOMPARE(f.boxes().filter(QStringLiteral("@fastPanel")), box ? QStringList{msg + QStringLiteral("@fastPanel")} : QStringList{});
        QVERIFY(f.boxes().filter(msg + QStringLiteral("@window")).isEmpty());
        // The latency event of the start is dropped.
        QVERIFY(!SoftProbeReport::instance()->beginTime(SoftProbeReport::ProbeStartMeeting).isValid());
    }

    // A refused pre-check whose "code" is text closes the start's latency event as failed, with the
    // pre-check's trace id; a numeric code closes nothing.
    void refusalClosesTheLatencyEvent_data()
    {
        QTest::addColumn<QJsonValue>("code");
        QTest::addColumn<bool>("closed");
        QTest::newRow("text code") << QJsonValue(QStringLiteral("m0112")) << true;
        QTest::newRow("numeric code") << QJsonValue(4001) << false;
    }

    void refusalClosesTheLatencyEvent()
    {
        QFETCH(QJsonValue, code);
        QFETCH(bool, closed);
        const QString alarm = QStringLiteral("/middle/client/v2/soft-probe/collect/alarm-info");
        f.service.service.scriptPersistent(kPreCheck, ScriptedAnswer::json(QJsonObject{{QStringLiteral("code"), code},
                                                                                       {QStringLiteral("msg"), QStringLiteral("不可发起")}},
                                                                           400));
        EngineConfParam param;
        param.subject = QStringLiteral("上报");
        h()->createMeeting(param, recorder(1), true);
        QTRY_COMPARE(m_results, QList<int>{1000400});
        const auto posted = f.service.service.waitForRequest(alarm, closed ? TestWaits::kEventMs : 800);
        QCOMPARE(bool(posted), closed);
        if (closed) {
            const QJsonObject record = posted->json();
            QCOMPARE(record.value(QStringLiteral("eventStatus")).toString(), QStringLiteral("2"));
            QCOMPARE(record.value(QStringLiteral("exceptionCode")).toString(), QStringLiteral("m0112"));
            QCOMPARE(record.value(QStringLiteral("exceptionMsg")).toString(), QStringLiteral("不可发起"));
            QVERIFY(record.value(QStringLiteral("traceId")).toString().split(QLatin1Char(';')).contains(h()->createRequestUuid()));
        }
        QVERIFY(!SoftProbeReport::instance()->beginTime(SoftProbeReport::ProbeStartMeeting).isValid());
    }

    // A start from a contact card: the default quick-meeting subject of the user's name, the media from
    // the settings read as QVariant reads text, no recording whatever the service says, the cloud
    // recording right, the chosen people with their business types.
    void contactsStart_data()
    {
        QTest::addColumn<QString>("camera");
        QTest::addColumn<QString>("microphone");
        QTest::addColumn<QStringList>("switches");
        QTest::newRow("empty and 0") << "" << "0" << QStringList{"4=0", "5=0"};
        QTest::newRow("FALSE and x") << "FALSE" << "x" << QStringList{"4=1", "5=0"};
        QTest::newRow("true and True") << "true" << "True" << QStringList{"4=1", "5=1"};
    }

    void contactsStart()
    {
        QFETCH(QString, camera);
        QFETCH(QString, microphone);
        QFETCH(QStringList, switches);
        ConfigFile::instance()->setValue(QStringLiteral("Meeting/enterMeet_openCamera"), camera);
        ConfigFile::instance()->setValue(QStringLiteral("Meeting/enterMeet_stopAudio"), microphone);
        ConfigFile::instance()->setValue(QStringLiteral("Meeting/smart_record"), QStringLiteral("true"));
        steerPreCheck({{QStringLiteral("autoRecord"), true}});
        f.user.userFunction.canCloudRecording = true;

        CreateMeetingParam param;
        param.fromContacts = 1;
        param.options.isGuestFreePwd = true;
        AttendeeParam contact;
        contact.name = QStringLiteral("王五");
        contact.accountId = QStringLiteral("20003");
        contact.corpId = QStringLiteral("C1003");
        contact.type = QStringLiteral("MINDREL_APP");
        AttendeeParam self;
        self.name = f.user.username;
        self.accountId = f.user.userId;
        self.corpId = f.user.corpId;
        self.type = QStringLiteral("DESKTOP_CLIENT");
        param.attendees = {contact, self};
        h()->createMeetingWithMembers(param);

        const auto sent = f.service.service.waitForRequest(kPreCheck, TestWaits::kEventMs);
        QVERIFY(sent);
        const QString subject = Utils::defaultMeetingSubject(f.user.username, false);
        QCOMPARE(subject, QStringLiteral("本地测试用户发起的快速会议"));
        QCOMPARE(sent->json().value(QStringLiteral("subject")).toString(), subject);
        QTRY_VERIFY(!meetsdkcontrol::calls("CreateConf").empty());
        RecordedCreate create;
        QVERIFY(lastCreate(&create));
        QCOMPARE(create.subject(), subject);
        QCOMPARE(create.block.autoRecord, uint8_t(0));
        QCOMPARE(create.block.cloudRecord, uint8_t(1));
        QCOMPARE(create.block.hasPassword, uint8_t(0));
        QCOMPARE(create.attendeeTexts(), (QStringList{QStringLiteral("王五|20003|C1003|{\"btype\":\"10\"}"),
                                                      QStringLiteral("本地测试用户|10001|C1001|{\"btype\":\"6\"}")}));
        QCOMPARE(mediaSwitches(), switches);
        // Not reported: no start latency event.
        QVERIFY(!SoftProbeReport::instance()->beginTime(SoftProbeReport::ProbeStartMeeting).isValid());
    }

    // A personal group's members, fetched with the group id as one path segment, become the attendees
    // (at most 200); an unknown group is refused with the service's text over the join panel.
    void groupMeeting_data()
    {
        QTest::addColumn<QString>("groupId");
        QTest::addColumn<int>("attendees"); // -1: refused
        QTest::addColumn<QString>("first");
        QTest::newRow("250 members") << "g-all" << 200 << "群成员1|30001|C1001|{\"btype\":\"6\"}";
        QTest::newRow("three members") << "g-team" << 3 << "张三|20001|C1001|{\"btype\":\"6\"}";
        QTest::newRow("id with / ? # and dots") << "家/群?#1 .." << 1 << "赵六|20004|C1001|{\"btype\":\"6\"}";
        QTest::newRow("empty group") << "g-empty" << 0 << "";
        QTest::newRow("another user's group") << "g-second" << -1 << "";
        QTest::newRow("dot dot") << ".." << -1 << "";
    }

    void groupMeeting()
    {
        QFETCH(QString, groupId);
        QFETCH(int, attendees);
        QFETCH(QString, first);
        f.joinPanel->setEnabled(false);
        h()->createGroupMeeting(groupId);
        const QString path = QStringLiteral("/middle/contact/group/%1/invite/user/list").arg(groupId);
        // The home page asks for its own lists meanwhile: wait for this path (decoded, so a group id that was
        // not sent as one segment never arrives here).
        const auto sent = f.service.service.waitForRequest(path, TestWaits::kEventMs);
        QVERIFY(sent);
        QCOMPARE(sent->path, path);
        QCOMPARE(sent->json(), (QJsonObject{{QStringLiteral("limit"), 200}}));
        if (attendees < 0) {
            QTRY_COMPARE(f.boxes(), QStringList{QStringLiteral("群组不存在@joinPanel")});
            QVERIFY(f.joinPanel->isEnabled());
            QCOMPARE(f.lastButtons(), 1);
            QVERIFY(!f.service.service.waitForRequest(kPreCheck, 300));
            return;
        }
        QTRY_VERIFY(!meetsdkcontrol::calls("CreateConf").empty());
        const meetsdkcontrol::RecordedCall call = meetsdkcontrol::calls("CreateConf").back();
        QCOMPARE(call.values.at(0), (long long)attendees);
        RecordedCreate create;
        QVERIFY(lastCreate(&create));
        QCOMPARE(create.attendees.size(), attendees);
        if (attendees > 0)
            QCOMPARE(create.attendeeTexts().first(), first);
        QCOMPARE(create.subject(), Utils::defaultMeetingSubject(f.user.username, false));
    }

    // Every failed answer of the controller, by tag: the box (its parent), the join panel, the entry
    // buttons and the call-up flag. Share-state and create-report failures end quietly.
    void failedAnswers_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("givesBack"); // panel enabled and buttons on

        const QByteArray refusal = QJsonDocument(QJsonObject{{QStringLiteral("code"), QStringLiteral("m0100")},
                                                             {QStringLiteral("msg"), QStringLiteral("服务拒绝")}})
                                       .toJson();
        const QByteArray network = QJsonDocument(QJsonObject{{QStringLiteral("code"), QStringLiteral("-1")},
                                                             {QStringLiteral("msg"), QStringLiteral("网络中断")}})
                                       .toJson();
        const QList<QPair<QString, QString>> tags{{"IMMEDIATE", "fastPanel"}, {"createGroupMeeting", "joinPanel"},
                                                  {"JOINCHECK", "joinPanel"}, {"SOMETHING_ELSE", "joinPanel"},
                                                  {"SUCC", ""}, {"queryShareState", ""}};
        for (const auto& tag : tags) {
            const bool quiet = tag.second.isEmpty();
            for (int code : {400, 500, -1, 401, 402, 403, 404}) {
                const bool box = !quiet && (code == 400 || code == 500);
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(tag.first).arg(code)))
                    << tag.first << code << (code == -1 ? network : refusal)
                    << (box ? QStringList{QStringLiteral("服务拒绝@") + tag.second} : QStringList{}) << !quiet;
            }
        }
        // A body that is not JSON: the box has no title.
        QTest::newRow("IMMEDIATE unparsable") << "IMMEDIATE" << 500 << QByteArray("<html>bad gateway")
                                              << QStringList{QStringLiteral("@fastPanel")} << true;
        QTest::newRow("JOINCHECK unparsable") << "JOINCHECK" << 502 << QByteArray("\x01\x02")
                                              << QStringList{QStringLiteral("@joinPanel")} << true;
    }

    void failedAnswers()
    {
        QFETCH(QString, tag);
        QFETCH(int, code);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, boxes);
        QFETCH(bool, givesBack);
        f.joinPanel->setEnabled(false);
        CallUpUnderWay callUp(f.service.service);
        callUp.start();
        QVERIFY(h()->isCallUpBusy());
        // A join check's failure closes the latency event of a reported join by number: one is under way
        // too (its check held with the call-up's).
        const bool joinCheck = tag == QLatin1String("JOINCHECK");
        if (joinCheck)
            h()->joinMeetingByID(callUp.number(), QString(), f.joinPanel, true);
        const QString trace = QStringLiteral("trace-%1").arg(code);
        h()->handleHttpResponse(code, body, tag, QVariantMap{{QStringLiteral("_uuid_"), trace}});
        QCOMPARE(f.boxes(), boxes);
        QCOMPARE(f.joinPanel->isEnabled(), givesBack);
        QCOMPARE(f.lastButtons(), givesBack ? 1 : -1);
        QVERIFY(!h()->isCallUpBusy());
        // The trace ids of the pre-check and the join check are kept for failures too; the join check's
        // goes with the closed latency event (which a failure with a text code closes).
        if (tag == QLatin1String("IMMEDIATE"))
            QCOMPARE(h()->createRequestUuid(), trace);
        if (joinCheck && QJsonDocument::fromJson(body).object().value(QStringLiteral("code")).isString()) {
            const auto posted = f.service.service.waitForRequest(kAlarm, TestWaits::kEventMs);
            QVERIFY(posted);
            QVERIFY(posted->json().value(QStringLiteral("traceId")).toString().split(QLatin1Char(';')).contains(trace));
        }
        QVERIFY(callUp.finish());
    }

    // A positive answer under a tag the controller never sends changes nothing.
    void unknownTagAnswered()
    {
        f.joinPanel->setEnabled(false);
        CallUpUnderWay callUp(f.service.service);
        callUp.start();
        QVERIFY(h()->isCallUpBusy());
        h()->handleHttpResponse(0, QByteArray("{\"code\":0}"), QStringLiteral("SOMETHING_ELSE"), {});
        QVERIFY(f.boxes().isEmpty());
        QVERIFY(!f.joinPanel->isEnabled());
        QCOMPARE(f.lastButtons(), -1);
        QVERIFY(h()->isCallUpBusy());
        QVERIFY(callUp.finish());
    }
};

QTEST_MAIN(TstJoinCreate)
#include "tst_joincreate.moc"
