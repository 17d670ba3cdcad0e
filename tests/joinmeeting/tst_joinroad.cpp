// The join road end to end: the join check over TLS against the local service, the meeting engine
// stand-in scripted through its control header, the entry with its IM group, toasts and password retry,
// and the created meeting's report. Afterwards the decrypted logs hold none of the secrets used.
#include "RequestTestService.h"

#include "Find.h"
#include "PromptWatch.h"
#include "IM/ImSDK.h"
#include "CallUpUnderWay.h"
#include "JoinControllerWatch.h"
#include "Model/LoginInfoBean.h"
#include "Main/MainWindow.h"
#include "MeetEngineStandIn.h"
#include "MeetSdkAgent.h"
#include "PellixSDKControl.h"
#include "platform/bridge/EngineSignals.h"
#include "QsLog/Logger.h"
#include "Tools/widgets/ButtonInput.h"
#include "Tools/widgets/DropEditor.h"
#include "Tools/widgets/NumberLineEdit.h"
#include "translation/translateText.h"
#include "V2TIMControl.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextCodec>
#include <QTimer>

#include <cstddef>

#include <memory>

using namespace meetsdkagent;

namespace {

const QString kCheck = QStringLiteral("/middle/meeting/check/");
const QString kRunning = QStringLiteral("91234567");      // seeded, running
const QString kWithPassword = QStringLiteral("92345678"); // seeded, password "246810", no sharing
const QString kWithRandom = QStringLiteral("94567890");   // seeded, random "r7Kx2QpZ"
const QString kRefused = QStringLiteral("95678901");      // seeded, errCode "m0111"
// Every secret a case hands to the road; none may reach a log line.
const QStringList kSecrets{QStringLiteral("246810"), QStringLiteral("r7Kx2QpZ"), QStringLiteral("80427153"),
                           QStringLiteral("R9zQ4wXk")};

QString fieldText(const std::vector<char>& block, size_t offset, size_t size)
{
    if (block.size() < offset + size)
        return QString();
    const char* p = block.data() + offset;
    return QString::fromUtf8(p, int(strnlen(p, size)));
}

// The engine's last join as it received it.
struct EngineJoin
{
    QString function;
    QString confId;
    QString password;
    QString random;
    QString displayName;
};

EngineJoin lastJoin()
{
    EngineJoin seen;
    for (const meetsdkcontrol::RecordedCall& c : meetsdkcontrol::calls()) {
        if (c.function == "JoinConfById" && !c.blocks.empty()) {
            const auto& b = c.blocks.at(0);
            seen = {QStringLiteral("JoinConfById"), fieldText(b, offsetof(MeetJoinByIdParam, confId), 16),
                    fieldText(b, offsetof(MeetJoinByIdParam, password), 64), QString(),
                    fieldText(b, offsetof(MeetJoinByIdParam, displayName), 256)};
        } else if (c.function == "JoinConfByRandom" && !c.blocks.empty()) {
            const auto& b = c.blocks.at(0);
            seen = {QStringLiteral("JoinConfByRandom"), fieldText(b, offsetof(MeetJoinByRandomParam, confId), 16), QString(),
                    fieldText(b, offsetof(MeetJoinByRandomParam, random), 128),
                    fieldText(b, offsetof(MeetJoinByRandomParam, displayName), 256)};
        }
    }
    return seen;
}

int joinCalls()
{
    return int(meetsdkcontrol::calls("JoinConfById").size() + meetsdkcontrol::calls("JoinConfByRandom").size());
}

// The microphone and camera switches set before the last engine join: "mic,cam".
QString mediaBeforeLastJoin()
{
    QString mic, cam, lastMic, lastCam;
    for (const meetsdkcontrol::RecordedCall& c : meetsdkcontrol::calls()) {
        if (c.function == "JoinConfById" || c.function == "JoinConfByRandom") {
            lastMic = mic;
            lastCam = cam;
        }
        if (c.function == "EnableFeature" && c.values.at(0) == 4)
            mic = QString::number(c.values.at(1));
        if (c.function == "EnableFeature" && c.values.at(0) == 5)
            cam = QString::number(c.values.at(1));
    }
    return lastMic + QLatin1Char(',') + lastCam;
}

// The microphone and camera switches set before the first engine join: "mic,cam".
QString mediaBeforeJoin()
{
    QString mic, cam;
    for (const meetsdkcontrol::RecordedCall& c : meetsdkcontrol::calls()) {
        if (c.function == "JoinConfById" || c.function == "JoinConfByRandom")
            break;
        if (c.function == "EnableFeature" && c.values.at(0) == 4)
            mic = QString::number(c.values.at(1));
        if (c.function == "EnableFeature" && c.values.at(0) == 5)
            cam = QString::number(c.values.at(1));
    }
    return mic + QLatin1Char(',') + cam;
}

QStringList engineToasts()
{
    QStringList texts;
    for (const meetsdkcontrol::RecordedCall& c : meetsdkcontrol::calls("ShowToast"))
        texts.append(fieldText(c.blocks.at(0), 0, 128));
    return texts;
}

QStringList imGroupJoins()
{
    QStringList ids;
    for (const V2TIMRecordedCall& c : v2timRecordedCalls()) {
        if (c.function == "JoinGroup")
            ids.append(QString::fromStdString(c.arguments.at(0)));
    }
    // The IM layer retries a failed join by itself: each group counts once.
    ids.removeDuplicates();
    return ids;
}

// The join latency event's closing reports as the probe SDK received them: status, code, text.
QStringList probeEnds()
{
    QStringList fields;
    for (const PellixCall& c : pellixRecordedCalls()) {
        if (c.function != "PellixShortProcessClientMsg" || c.arguments.size() < 7 || c.arguments.at(2) != std::string("2"))
            continue;
        for (size_t k = 4; k < 7; ++k)
            fields.append(QTextCodec::codecForName("GBK")->toUnicode(QByteArray::fromStdString(c.arguments.at(k).value_or(""))));
    }
    return fields;
}

void closeToasts()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<TipsDlg*>(w))
            delete w;
    }
}

} // namespace

class TstJoinRoad : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;
    std::unique_ptr<MainWindow> m_main;
    LoginInfoBean m_user;
    QPointer<QWidget> m_panel;
    std::unique_ptr<QSignalSpy> m_buttons;
    std::unique_ptr<QSignalSpy> m_ended; // JoinMeetingDlgHandler::startEnded

    JoinMeetingDlgHandler* handler() { return JoinMeetingDlgHandler::instance(); }
    DataCenter* dc() { return DataCenter::instance(); }

    QWidget* newPanel()
    {
        auto* panel = new QWidget;
        panel->setAttribute(Qt::WA_DeleteOnClose);
        panel->show();
        panel->setEnabled(false); // as the join panel leaves itself while the join runs
        m_panel = panel;
        return panel;
    }

    // Until the road has ended in meetingGo (or a refusal).
    bool waitForEnd(int timeoutMs = TestWaits::kEventMs)
    {
        if (m_ended->isEmpty() && !m_ended->wait(timeoutMs))
            return false;
        meetsdkcontrol::waitIdle();
        QTest::qWait(30);
        return true;
    }

    // The microphone and camera ("mic,cam") of a call-up join into the running meeting that follows, with
    // the settings unset: "0,0" unless a join panel's choice has outlived its join.
    QString mediaOfNextCallUp()
    {
        for (const char* key : {"Meeting/enterMeet_openCamera", "Meeting/enterMeet_stopAudio"})
            ConfigFile::instance()->remove(QLatin1String(key));
        const int before = joinCalls();
        m_ended->clear();
        dc()->outsideMeetingId = kRunning;
        emit dc()->outsideMeetingStart(false);
        if (!waitForEnd() || joinCalls() != before + 1)
            return QStringLiteral("no call-up join");
        return mediaBeforeLastJoin();
    }

    // The entry has forgotten the join it ended: customising the engine afterwards names no meeting.
    bool joinForgotten()
    {
        const QString kept = QStringLiteral("kept");
        dc()->currentMeeting.joinedConferenceId = kept;
        handler()->applyMeetingCustomization();
        return dc()->currentMeeting.joinedConferenceId == kept;
    }

    // A join from the join panel: the road as the panel starts it.
    bool joinFromPanel(const QString& number, const QString& password = QString())
    {
        handler()->joinMeetingByID(number, password, newPanel(), true);
        return waitForEnd();
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.startSession(&error, true), qPrintable(error));
        Logger::instance()->openChannel(1, AppLog::dir() + QStringLiteral("/sdk"), QStringLiteral("qvm_sdk"));
        QVERIFY(MeetEngineStandIn::start());
        EngineInvoker::instance()->setWaitLimitMs(5000);
        m_main = std::make_unique<MainWindow>();
        EngineSignals::instance()->disconnect(m_main.get());
        dc()->disconnect(m_main.get());
        m_buttons = std::make_unique<QSignalSpy>(dc(), &DataCenter::enterMeetingBtnEnable);
        m_ended = std::make_unique<QSignalSpy>(handler(), &JoinMeetingDlgHandler::startEnded);
    }

    void init()
    {
        QVERIFY(meetsdkcontrol::waitIdle(TestWaits::kEventMs));
        meetsdkcontrol::reset();
        meetsdkcontrol::setLoginState(2);
        meetsdkcontrol::setErrorText(20001, std::string("会议需要密码"));
        v2timResetControl();
        m_buttons->clear();
        m_ended->clear();
        closeToasts();
        m_service.service.clearRequests();
        m_service.service.clearScripts();
        translateLanguage = QStringLiteral("cn");
        m_user.userId = QStringLiteral("u-1001");
        m_user.username = QStringLiteral("本地测试用户");
        m_user.accessToken = m_service.service.data().issueToken();
        dc()->userInfo = &m_user;
        dc()->setLoginStatus(1);
        dc()->mainWindow = m_main.get();
        dc()->sharePermissions.clear();
        dc()->currentMeeting.joinedConferenceId.clear();
        for (const char* key : {"Meeting/enterMeet_openCamera", "Meeting/enterMeet_stopAudio"})
            ConfigFile::instance()->remove(QLatin1String(key));
        // Every call-up of an earlier case has ended.
        QTRY_VERIFY(!handler()->isCallUpBusy());
    }

    void cleanup()
    {
        delete m_panel.data();
        dc()->joinPanel = nullptr;
    }

    // The check carries only the report flag; the join data come back with the answer and reach the
    // engine, which joins with the user's name; the IM group of the check is joined and the panel closes.
    void joinByNumber_data()
    {
        QTest::addColumn<bool>("report");
        QTest::newRow("from the join panel") << true;
        QTest::newRow("from a list row") << false;
    }

    void joinByNumber()
    {
        QFETCH(bool, report);
        handler()->joinMeetingByID(kRunning, QString(), newPanel(), report);
        QVERIFY(waitForEnd());
        const QList<RecordedRequest> checks = m_service.service.requests(kCheck + kRunning);
        QCOMPARE(checks.size(), 1);
        QCOMPARE(checks.at(0).json(), (QJsonObject{{"joinMeetingByID", report}}));
        const EngineJoin join = lastJoin();
        QCOMPARE(join.function, QStringLiteral("JoinConfById"));
        QCOMPARE(join.confId, kRunning);
        QCOMPARE(join.password, QString());
        QCOMPARE(join.displayName, m_user.username);
        QTRY_VERIFY(m_panel.isNull()); // closed on success
        QCOMPARE(imGroupJoins(), QStringList{"@TGS#" + kRunning});
        QCOMPARE(dc()->sharePermission(kRunning), 1);
        QTRY_COMPARE(dc()->currentMeeting.joinedConferenceId, kRunning); // set by the entry, posted from the engine
        QCOMPARE(lastButtonSwitch(*m_buttons), QStringLiteral("off")); // in the meeting now
        QVERIFY(ShownToUser::toasts().isEmpty());
        QVERIFY(!handler()->isCallUpBusy());
        QCOMPARE(mediaOfNextCallUp(), QStringLiteral("0,0"));
    }

    // "shareScreen" of the check and of the share-state query: missing allows, only JSON true allows.
    void sharePermission_data()
    {
        QTest::addColumn<bool>("viaQuery");
        QTest::addColumn<QJsonValue>("shareScreen"); // undefined: key missing
        QTest::addColumn<int>("stored");
        for (bool query : {false, true}) {
            const char* road = query ? "query" : "check";
            QTest::addRow("%s, missing", road) << query << QJsonValue(QJsonValue::Undefined) << 1;
            QTest::addRow("%s, true", road) << query << QJsonValue(true) << 1;
            QTest::addRow("%s, false", road) << query << QJsonValue(false) << 2;
            QTest::addRow("%s, \"true\"", road) << query << QJsonValue("true") << 2;
            QTest::addRow("%s, 1", road) << query << QJsonValue(1) << 2;
        }
    }

    void sharePermission()
    {
        QFETCH(bool, viaQuery);
        QFETCH(QJsonValue, shareScreen);
        QFETCH(int, stored);
        QJsonObject answer{{"imGroupId", "@TGS#x"}};
        if (!shareScreen.isUndefined())
            answer.insert("shareScreen", shareScreen);
        const QString path = viaQuery ? QStringLiteral("/middle/meeting/share/screen") : kCheck + kRunning;
        m_service.service.script(path, ScriptedAnswer::ok(answer));
        if (viaQuery) {
            handler()->queryShareState(kRunning);
            const auto sent = m_service.service.waitForRequest(path);
            QVERIFY(sent);
            QCOMPARE(sent->json(), (QJsonObject{{"conferenceId", kRunning}}));
            QTRY_COMPARE(dc()->sharePermission(kRunning), stored);
        } else {
            // The entry into the meeting asks the service once more; it answers alike.
            m_service.service.script(QStringLiteral("/middle/meeting/share/screen"), ScriptedAnswer::ok(answer));
            QVERIFY(joinFromPanel(kRunning));
            QCOMPARE(dc()->sharePermission(kRunning), stored);
            QVERIFY(m_service.service.waitForRequest(QStringLiteral("/middle/meeting/share/screen")));
            QTest::qWait(300);
            QCOMPARE(dc()->sharePermission(kRunning), stored);
        }
    }

    // The seeded meeting without sharing, as the service itself answers it.
    void seededShareStates()
    {
        handler()->queryShareState(kWithPassword);
        QTRY_COMPARE(dc()->sharePermission(kWithPassword), 2);
        handler()->queryShareState(QStringLiteral("99999999")); // unknown: refused, stays unset
        QVERIFY(m_service.service.waitForRequest(QStringLiteral("/middle/meeting/share/screen"), TestWaits::kEventMs, 1));
        QTest::qWait(200);
        QCOMPARE(dc()->sharePermission(QStringLiteral("99999999")), 0);
    }

    // The panel's choice wins over the settings; without it the settings read as a QVariant would.
    void mediaChoice_data()
    {
        QTest::addColumn<bool>("given");
        QTest::addColumn<QVariant>("setting"); // both settings; invalid: missing
        QTest::addColumn<QString>("micCam");
        QTest::newRow("panel: mic on, camera off") << true << QVariant("true") << "1,0";
        QTest::newRow("settings missing") << false << QVariant() << "0,0";
        QTest::newRow("settings empty") << false << QVariant("") << "0,0";
        QTest::newRow("settings 0") << false << QVariant("0") << "0,0";
        QTest::newRow("settings FALSE") << false << QVariant("FALSE") << "0,0";
        QTest::newRow("settings x") << false << QVariant("x") << "1,1";
    }

    void mediaChoice()
    {
        QFETCH(bool, given);
        QFETCH(QVariant, setting);
        QFETCH(QString, micCam);
        if (setting.isValid()) {
            ConfigFile::instance()->setValue(QStringLiteral("Meeting/enterMeet_openCamera"), setting.toString());
            ConfigFile::instance()->setValue(QStringLiteral("Meeting/enterMeet_stopAudio"), setting.toString());
        }
        if (given)
            handler()->setJoinMediaChoice(true, false);
        QVERIFY(joinFromPanel(kRunning));
        QCOMPARE(mediaBeforeJoin(), micCam);
        QCOMPARE(mediaOfNextCallUp(), QStringLiteral("0,0"));
    }

    // Outside starts enter at the check: a creator's call-up hands the engine neither password nor
    // random code; a random code joins by random.
    void callUpJoins_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("random");
        QTest::addColumn<bool>("creator");
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("enginePassword");
        QTest::addColumn<QString>("engineRandom");
        QTest::newRow("creator with password and random") << kWithRandom << "80427153" << "r7Kx2QpZ" << true << "JoinConfById" << "" << "";
        QTest::newRow("guest with random") << kWithRandom << "" << "r7Kx2QpZ" << false << "JoinConfByRandom" << "" << "r7Kx2QpZ";
        QTest::newRow("guest with password") << kWithPassword << "246810" << "" << false << "JoinConfById" << "246810" << "";
    }

    void callUpJoins()
    {
        QFETCH(QString, number);
        QFETCH(QString, password);
        QFETCH(QString, random);
        QFETCH(bool, creator);
        QFETCH(QString, function);
        QFETCH(QString, enginePassword);
        QFETCH(QString, engineRandom);
        // The call-up fields as a link or the clipboard prompt leaves them, and the signal they emit.
        dc()->joinPanel = newPanel();
        dc()->outsideMeetingId = number;
        dc()->outsideMeetingPassword = password;
        dc()->outsideMeetingRandom = random;
        emit dc()->outsideMeetingStart(creator);
        QVERIFY(handler()->isCallUpBusy()); // a second call-up waits meanwhile
        QVERIFY(dc()->outsideMeetingId.isEmpty() && dc()->outsideMeetingPassword.isEmpty()
                && dc()->outsideMeetingRandom.isEmpty());
        QVERIFY(!dc()->joinPanel); // an outside join has no panel
        QVERIFY(waitForEnd());
        const EngineJoin join = lastJoin();
        QCOMPARE(join.function, function);
        QCOMPARE(join.confId, number);
        QCOMPARE(join.password, enginePassword);
        QCOMPARE(join.random, engineRandom);
        // The secrets went in the options, never on the wire.
        const QByteArray wire = m_service.service.requests(kCheck + number).value(0).body;
        for (const QString& secret : kSecrets)
            QVERIFY(!wire.contains(secret.toUtf8()));
    }

    // A number is ASCII digits or nothing reaches the service: the join ends as a failed check.
    void refusedNumbers_data()
    {
        QTest::addColumn<QString>("number");
        QTest::newRow("letters") << "9123abcd";
        QTest::newRow("slash") << "9123/4567";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("climbing") << "../../middle/meeting/createSucc";
        QTest::newRow("empty") << "";
        QTest::newRow("blank inside") << "9123 4567";
        QTest::newRow("query") << "91234567?x=1";
        QTest::newRow("full-width digits") << QStringLiteral("９１２３４５６７");
    }

    void refusedNumbers()
    {
        QFETCH(QString, number);
        CallUpUnderWay callUp(m_service.service);
        callUp.start();
        QVERIFY(handler()->isCallUpBusy());
        QVERIFY(joinFromPanel(number));
        QTest::qWait(200);
        // The home page asks for its own lists meanwhile; no join check went out but the call-up's.
        int checks = 0;
        for (const RecordedRequest& request : m_service.service.requests())
            checks += request.path.startsWith(QLatin1String("/middle/meeting/check")) && request.path != kCheck + callUp.number() ? 1 : 0;
        QCOMPARE(checks, 0);
        QCOMPARE(joinCalls(), 0);
        QVERIFY(m_panel && m_panel->isEnabled());
        QCOMPARE(lastButtonSwitch(*m_buttons), QStringLiteral("on"));
        QVERIFY(!handler()->isCallUpBusy());
        QCOMPARE(ShownToUser::toasts(), QStringList{"会议不存在或无效的会议号"});
        QVERIFY(callUp.finish());
    }

    // A refused check: no engine join, the panel and the buttons back, the call-up guard down.
    void checkRefused_data()
    {
        QTest::addColumn<QString>("number");
        QTest::newRow("unknown meeting") << "99999999";
        QTest::newRow("ended meeting") << "97890123";
    }

    void checkRefused()
    {
        QFETCH(QString, number);
        CallUpUnderWay callUp(m_service.service);
        callUp.start();
        QVERIFY(handler()->isCallUpBusy());
        QVERIFY(joinFromPanel(number));
        QCOMPARE(m_service.service.requestCount(kCheck + number), 1);
        QCOMPARE(joinCalls(), 0);
        QVERIFY(m_panel && m_panel->isEnabled());
        QCOMPARE(lastButtonSwitch(*m_buttons), QStringLiteral("on"));
        QVERIFY(!handler()->isCallUpBusy());
        QVERIFY(callUp.finish());
    }

    // A refused check closes the join latency event only for a reported join with a text "code".
    void checkFailureProbe_data()
    {
        QTest::addColumn<bool>("report");
        QTest::addColumn<QJsonValue>("code");
        QTest::addColumn<QStringList>("ends");
        QTest::newRow("text code") << true << QJsonValue("M500") << QStringList{"2", "M500", "会议已锁定"};
        QTest::newRow("numeric code") << true << QJsonValue(500) << QStringList{};
        QTest::newRow("list row") << false << QJsonValue("M500") << QStringList{};
    }

    void checkFailureProbe()
    {
        QFETCH(bool, report);
        QFETCH(QJsonValue, code);
        QFETCH(QStringList, ends);
        pellixResetControl();
        m_service.service.script(kCheck + kRunning,
                                 ScriptedAnswer::json(QJsonObject{{"code", code}, {"msg", "会议已锁定"}}, 400));
        handler()->joinMeetingByID(kRunning, QString(), newPanel(), report);
        QVERIFY(waitForEnd());
        QCOMPARE(probeEnds(), ends);
        QCOMPARE(joinCalls(), 0);
        QVERIFY(m_panel && m_panel->isEnabled());
    }

    // The engine's answer to a join, as the user sees it.
    void entryResults_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("toasts");
        QTest::addColumn<QString>("buttons"); // the last switch of the entry buttons
        QTest::newRow("20016") << 20016 << kRunning << "" << "cn" << QStringList{"会议不存在或者无权限访问（HY20016）"} << "on";
        QTest::newRow("111100012") << 111100012 << kRunning << "" << "cn" << QStringList{"会议不存在或者无权限访问（HY111100012）"} << "on";
        QTest::newRow("111071153, English") << 111071153 << kRunning << "" << "en"
                                            << QStringList{"The meeting does not exist or you don't have access permissions(HY111071153)"} << "on";
        QTest::newRow("20001, seven digits") << 20001 << "1234567" << "" << "cn" << QStringList{"会议不存在或无效的会议号（HY20001）"} << "on";
        QTest::newRow("20001, seven digits, English") << 20001 << "1234567" << "" << "en"
                                                      << QStringList{"The meeting does not exist or invalid(HY20001)"} << "on";
        QTest::newRow("20001, password given") << 20001 << kWithPassword << "80427153" << "cn" << QStringList{"会议需要密码（HY20001）"} << "";
        QTest::newRow("silent 1") << 1 << kRunning << "" << "cn" << QStringList{} << "on";
        QTest::newRow("silent 2") << 2 << kRunning << "" << "cn" << QStringList{} << "on";
        QTest::newRow("silent 111080001") << 111080001 << kRunning << "" << "cn" << QStringList{} << "on";
        QTest::newRow("silent 430200002") << 430200002 << kRunning << "" << "cn" << QStringList{} << "on";
    }

    void entryResults()
    {
        QFETCH(int, result);
        QFETCH(QString, number);
        QFETCH(QString, password);
        QFETCH(QString, language);
        QFETCH(QStringList, toasts);
        QFETCH(QString, buttons);
        translateLanguage = language;
        if (!m_service.service.data().meeting(number).isEmpty())
            ; // the service answers seeded numbers itself
        else
            m_service.service.script(kCheck + number, ScriptedAnswer::ok({{"imGroupId", "g-" + number}}));
        meetsdkcontrol::Script script;
        script.resultCode = result;
        meetsdkcontrol::script("JoinConfById", script);
        handler()->setJoinMediaChoice(true, true);
        QVERIFY(joinFromPanel(number, password));
        QCOMPARE(joinCalls(), 1);
        QCOMPARE(ShownToUser::toasts(), toasts);
        QVERIFY(m_panel && m_panel->isEnabled());
        QCOMPARE(lastButtonSwitch(*m_buttons), buttons);
        QVERIFY(imGroupJoins().isEmpty());
        QVERIFY(!handler()->passwordPrompt());
        QVERIFY(joinForgotten());
        QCOMPARE(mediaOfNextCallUp(), QStringLiteral("0,0")); // the choice is kept only for a password retry
    }

    // A meeting with a password refuses the first join with 20001: the prompt asks, and the typed digits
    // start a new check and an engine join with them, from the same panel and with the same media choice.
    void passwordRetry()
    {
        meetsdkcontrol::Script refused;
        refused.resultCode = 20001;
        meetsdkcontrol::script("JoinConfById", refused);
        handler()->setJoinMediaChoice(true, false);
        QWidget* panel = newPanel();
        QString title;
        QWidget* promptParent = nullptr;
        PromptWatch watch(handler(), [&](ButtonInput* prompt) {
            title = Find::text(prompt, QStringLiteral("tips"));
            promptParent = prompt->parentWidget();
            QTest::keyClicks(Find::child<DropEditor>(prompt, QStringLiteral("input2"))->lineEdit(), QStringLiteral("246810"));
            Find::click(prompt, QStringLiteral("ok"));
        });
        handler()->joinMeetingByID(kWithPassword, QString(), panel, true);
        QTRY_COMPARE_WITH_TIMEOUT(joinCalls(), 2, TestWaits::kEventMs);
        QVERIFY(meetsdkcontrol::waitIdle(TestWaits::kEventMs));
        QTRY_VERIFY(m_panel.isNull()); // the second join succeeded and closed the panel
        QCOMPARE(title, QStringLiteral("会议密码"));
        QCOMPARE(promptParent, panel);
        QCOMPARE(m_service.service.requestCount(kCheck + kWithPassword), 2);
        const EngineJoin join = lastJoin();
        QCOMPARE(join.confId, kWithPassword);
        QCOMPARE(join.password, QStringLiteral("246810"));
        // Both joins used the panel's choice: microphone on, camera off.
        QStringList media;
        for (const meetsdkcontrol::RecordedCall& c : meetsdkcontrol::calls("EnableFeature"))
            if (c.values.at(0) == 4 || c.values.at(0) == 5)
                media.append(QStringLiteral("%1:%2").arg(c.values.at(0)).arg(c.values.at(1)));
        QCOMPARE(media.mid(0, 2), (QStringList{"4:1", "5:0"}));
        QCOMPARE(media.mid(2, 2), (QStringList{"4:1", "5:0"}));
        QTRY_VERIFY(!handler()->passwordPrompt());
        QCOMPARE(imGroupJoins(), QStringList{"@TGS#" + kWithPassword});
    }

    void mediaChoiceAfterPrompt_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("nextJoin"); // the microphone and camera of the join that follows
        QTest::newRow("cancelled") << "cancel" << "0,0";
        QTest::newRow("closed") << "close" << "0,0";
        QTest::newRow("deleted") << "delete" << "0,0";
        QTest::newRow("password given") << "password" << "1,1";
    }

    // The join panel's microphone and camera choice lives on into the retry with the password only; a
    // prompt that ends without one leaves the next join (a call-up) to the settings.
    void mediaChoiceAfterPrompt()
    {
        QFETCH(QString, end);
        QFETCH(QString, nextJoin);
        meetsdkcontrol::Script refused;
        refused.resultCode = 20001;
        meetsdkcontrol::script("JoinConfById", refused);
        handler()->setJoinMediaChoice(true, true);
        PromptWatch watch(handler(), [&end](ButtonInput* prompt) {
            if (end == QLatin1String("cancel")) {
                Find::click(prompt, QStringLiteral("cancel"));
            } else if (end == QLatin1String("close")) {
                prompt->close();
            } else if (end == QLatin1String("delete")) {
                delete prompt;
            } else {
                QTest::keyClicks(Find::child<DropEditor>(prompt, QStringLiteral("input2"))->lineEdit(), QStringLiteral("246810"));
                Find::click(prompt, QStringLiteral("ok"));
            }
        });
        handler()->joinMeetingByID(kWithPassword, QString(), newPanel(), true);
        QTRY_VERIFY(watch.shown());
        QTRY_VERIFY(!handler()->passwordPrompt());
        QCOMPARE(mediaBeforeJoin(), QStringLiteral("1,1"));
        if (end == QLatin1String("password")) {
            // The retry with the password is the next join.
            QTRY_COMPARE_WITH_TIMEOUT(joinCalls(), 2, TestWaits::kEventMs);
            QVERIFY(meetsdkcontrol::waitIdle(TestWaits::kEventMs));
            QCOMPARE(lastJoin().password, QStringLiteral("246810"));
            QCOMPARE(mediaBeforeLastJoin(), nextJoin);
        } else {
            QVERIFY(meetsdkcontrol::waitIdle(TestWaits::kEventMs));
            QCOMPARE(joinCalls(), 1);
            QCOMPARE(mediaOfNextCallUp(), nextJoin);
        }
    }

    void seededMeetingsAsTheEngineKnowsThem_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("prompt");   // the password prompt asks
        QTest::addColumn<QString>("subject"); // of the meeting window, when joined
        QTest::addColumn<QString>("toast");   // inside the meeting window
        QTest::newRow("running meeting") << kRunning << false << "项目周会" << "";
        QTest::newRow("meeting with a password") << kWithPassword << true << "" << "";
        QTest::newRow("check notice m0111") << kRefused << false << "已锁定的会议" << "会议已锁定，暂时无法加入";
    }

    // With the installation naming the local service, as scripts/run writes it, the engine's stand-in
    // knows the seeded meetings as their server would: a meeting's password is asked for, and a joined
    // meeting shows its subject and the join check's notice in the meeting window.
    void seededMeetingsAsTheEngineKnowsThem()
    {
        QFETCH(QString, number);
        QFETCH(bool, prompt);
        QFETCH(QString, subject);
        QFETCH(QString, toast);
        const QMap<QString, QString> installation{
            {QStringLiteral("service/ca_bundle"), m_service.service.caFile()},
            {QStringLiteral("service/rsa_public_key"), QString::fromLatin1(m_service.service.publicKeyLine())},
            {QStringLiteral("service/web_origin"), m_service.service.baseUrl()}};
        QMap<QString, QString> withService = installation;
        withService.insert(QStringLiteral("service/base_url"), m_service.service.baseUrl());
        TestEnv::writeInstallation(withService);
        meetsdkcontrol::setMeetingWindowEnabled(true);
        PromptWatch watch(handler(), [](ButtonInput* shown) { Find::click(shown, QStringLiteral("cancel")); });
        handler()->joinMeetingByID(number, QString(), newPanel(), true);
        QVERIFY(waitForEnd());
        TestEnv::writeInstallation(installation);
        QCOMPARE(watch.shown(), prompt);
        if (!subject.isEmpty()) {
            QTRY_VERIFY(meetsdkcontrol::meetingWindow());
            QWidget* window = meetsdkcontrol::meetingWindow();
            QCOMPARE(Find::text(window, QStringLiteral("subject")), subject);
            QTRY_COMPARE(dc()->currentMeeting.inviteInfo.subject, subject);
            auto* shownToast = window->findChild<QLabel*>(QStringLiteral("toast"));
            QTRY_COMPARE(shownToast->isVisible() ? shownToast->text() : QString(), toast);
            window->close();
            QTRY_VERIFY(!meetsdkcontrol::meetingWindow());
        } else {
            QVERIFY(!meetsdkcontrol::meetingWindow());
        }
        meetsdkcontrol::setMeetingWindowEnabled(false);
        meetsdkcontrol::setUserState(0);
    }

    // The check's "errCode" M0111 in any letter case is shown inside the meeting after the join.
    void checkNoticeInMeeting()
    {
        QVERIFY(joinFromPanel(kRefused));
        QCOMPARE(engineToasts(), QStringList{"会议已锁定，暂时无法加入"});
        QCOMPARE(imGroupJoins(), QStringList{"@TGS#" + kRefused});
    }

    // A created meeting with a number is reported ("SUCC"); its answer's IM group is joined and only the
    // exact "M0111" is shown inside the meeting. Without a number nothing is sent.
    void createdMeetingReport_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("errCode");
        QTest::addColumn<QStringList>("engineToasts");
        QTest::newRow("plain") << kRunning << "" << QStringList{};
        QTest::newRow("M0111") << kRunning << "M0111" << QStringList{"已满员"};
        QTest::newRow("m0111 is not it") << kRunning << "m0111" << QStringList{};
        QTest::newRow("no number") << "" << "" << QStringList{};
        QTest::newRow("service's own answer") << kRefused << "unscripted" << QStringList{};
    }

    void createdMeetingReport()
    {
        QFETCH(QString, number);
        QFETCH(QString, errCode);
        QFETCH(QStringList, engineToasts);
        const QString path = QStringLiteral("/middle/meeting/createSucc");
        const bool scripted = errCode != QLatin1String("unscripted");
        if (scripted)
            m_service.service.script(path, ScriptedAnswer::ok({{"imGroupId", "@TGS#new"}, {"errCode", errCode}, {"errMsg", "已满员"}}));
        // A fresh pre-check takes the share permission of the meeting being created away until its answer;
        // answered for no create under way, it leaves it so.
        handler()->preCheckCreate();
        QTRY_COMPARE(joinRequestsPending(), 0);
        handler()->meetingGo(0, number, false);
        if (number.isEmpty()) {
            QTest::qWait(300);
            QCOMPARE(m_service.service.requestCount(path), 0);
            QVERIFY(dc()->sharePermissions.isEmpty());
            return;
        }
        const auto sent = m_service.service.waitForRequest(path);
        QVERIFY(sent);
        QCOMPARE(sent->json(), (QJsonObject{{"conferenceId", number}}));
        QTRY_COMPARE(imGroupJoins(), QStringList{scripted ? QStringLiteral("@TGS#new") : "@TGS#" + number});
        QVERIFY(meetsdkcontrol::waitIdle(TestWaits::kEventMs));
        QCOMPARE(::engineToasts(), engineToasts);
        QCOMPARE(dc()->sharePermission(number), 2);
    }

    // A create refused with 20001 for a long number ends like any other failure: buttons on, the
    // engine's text, the closing log line.
    void createRefused20001()
    {
        handler()->meetingGo(20001, kRunning, false);
        QCOMPARE(lastButtonSwitch(*m_buttons), QStringLiteral("on"));
        QCOMPARE(ShownToUser::toasts(), QStringList{"会议需要密码（HY20001）"});
        QVERIFY(!handler()->passwordPrompt());
        QVERIFY(AppLog::count(QStringLiteral("use time hw:meetingGo=====》开始,err=20001, confId=%1 fromJoin=0").arg(kRunning)) > 0);
        QVERIFY(AppLog::count(QStringLiteral("use time hw:meetingGo=====结束")) > 0);
    }

    // The account logged in twice: logged out with that reason. The entry itself switches nothing on; the
    // logout's reset brings the buttons back for the next login.
    void loggedInTwice()
    {
        meetsdkcontrol::Script script;
        script.resultCode = 206010057;
        meetsdkcontrol::script("JoinConfById", script);
        QVERIFY(joinFromPanel(kRunning));
        QTRY_VERIFY(AppLog::count(QStringLiteral("入会重复登录 提示重新登录弹窗")) > 0);
        QVERIFY(AppLog::count(QStringLiteral("meetingGo relogin err=206010057, confId=%1, bFromJoin=1").arg(kRunning)) > 0);
        QVERIFY(ShownToUser::toasts().isEmpty());
        QTRY_VERIFY(AppLog::count(QStringLiteral("appLogoutCommon")) > 0);
        QCOMPARE(lastButtonSwitch(*m_buttons), QStringLiteral("on"));
        if (QWidget* box = ShownToUser::openBox())
            box->close();
    }

    // Nothing typed or handed over as a password or random code reached a log line.
    // Outside starts (call-up links, the clipboard prompt): the pending fields turn into a join check.
    void callUpRefusals_data()
    {
        QTest::addColumn<bool>("forcedUpdate");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("logLine");
        QTest::addColumn<bool>("fieldsKept");
        QTest::newRow("forced update") << true << false << kWithRandom
                                       << "outsideMeetingStartSlot 强制更新中，直接返回" << false;
        QTest::newRow("busy") << false << true << kWithRandom << "outsideMeetingStartSlot 正在执行" << true;
        QTest::newRow("empty number") << false << false << "" << "outsideMeetingStartSlot do nothing" << true;
    }

    void callUpRefusals()
    {
        QFETCH(bool, forcedUpdate);
        QFETCH(bool, busy);
        QFETCH(QString, number);
        QFETCH(QString, logLine);
        QFETCH(bool, fieldsKept);
        dc()->forcedUpdate = forcedUpdate;
        std::unique_ptr<CallUpUnderWay> earlier;
        if (busy) {
            earlier = std::make_unique<CallUpUnderWay>(m_service.service);
            earlier->start();
            QVERIFY(handler()->isCallUpBusy());
        }
        dc()->outsideMeetingId = number;
        dc()->outsideMeetingRandom = QStringLiteral("r7Kx2QpZ");
        const int before = AppLog::count(logLine);
        emit dc()->outsideMeetingStart(false);
        dc()->forcedUpdate = false;
        QCOMPARE(AppLog::count(logLine), before + 1);
        QCOMPARE(dc()->outsideMeetingId, fieldsKept ? number : QString());
        QCOMPARE(dc()->outsideMeetingRandom, fieldsKept ? QStringLiteral("r7Kx2QpZ") : QString());
        QTest::qWait(200);
        QCOMPARE(m_service.service.requestCount(kCheck + kWithRandom), 0);
        QCOMPARE(joinCalls(), 0);
        dc()->outsideMeetingId.clear();
        dc()->outsideMeetingRandom.clear();
        if (earlier)
            QVERIFY(earlier->finish());
    }

    void noSecretsInLogs()
    {
        QStringList lines = AppLog::lines();
        QStringList files;
        for (const QFileInfo& f : QDir(AppLog::dir() + QStringLiteral("/sdk")).entryInfoList({QStringLiteral("*.log")}, QDir::Files))
            files.append(f.absoluteFilePath());
        lines += LogFileReader::texts(LogFileReader::read(files));
        QVERIFY(lines.size() > 100);
        QVERIFY(!lines.filter(QStringLiteral("use time hw:joinCheck")).isEmpty());
        for (const QString& secret : kSecrets)
            QVERIFY2(AppLog::leaks(lines, secret).isEmpty(), qPrintable(AppLog::leaks(lines, secret).join('\n')));
    }
};

QTEST_MAIN(TstJoinRoad)
#include "tst_joinroad.moc"
