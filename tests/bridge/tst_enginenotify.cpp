// The engine's notifications as the program receives them: each notification is injected on the engine's
// thread with a record built by engine_records.py, and its reactions are observed: the hub's and the
// session's signals (where emitted, where received), the work posted to the GUI thread, the agent calls,
// the session's meeting state, the latency report and the log.
#include "AppLog.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "DialupProbe/SoftProbeReport.h"
#include "Model/LoginInfoBean.h"
#include "Main/MainWindow.h"
#include "Main/PageHooks.h"
#include "Main/Tessaly.h"
#include "Meet/HomeMeetPage.h"
#include "Meet/Meet.h"
#include "MeetEngineStandIn.h"
#include "PellixSDKControl.h"
#include "platform/bridge/EngineConfParam.h"
#include "platform/bridge/EngineSignals.h"
#include "Services/JoinMeetingDlgHandler.h"
#include "StandInCalls.h"
#include "TestEnv.h"
#include "Video/InvitaPerson.h"
#include "Video/MeetFast.h"
#include "Video/MeetJoin.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QTest>
#include <QTextCodec>
#include <QThread>

#include <memory>
#include <vector>

using namespace meetsdkagent;

namespace {

// Records built by the independent script, one per request.
QByteArray buildRecord(const QJsonObject& request)
{
    // The request goes to the script as one line of compact JSON on standard input, and the answer
    // comes back as hex text. trimmed() drops the trailing newline before fromHex() turns each
    // pair of digits into one byte. The call waits for the script, so the record is complete
    // before anything is injected.
    QByteArray out;
    QByteArray err;
    const int rc = TestEnv::runPython({QStringLiteral(TESSALY_TEST_DIR "/engine_records.py")}, &out, &err,
                                      QJsonDocument(request).toJson(QJsonDocument::Compact) + "\n");
    if (rc != 0)
        qWarning() << "engine_records.py:" << err;
    return QByteArray::fromHex(out.trimmed());
}

// The field names are keys of the script's request, not members of a C++ struct, so a misspelt
// name shows up only in what the script makes of it.
QJsonObject recordOf(const QString& name, const QVariantMap& fields)
{
    return QJsonObject{{"record", name}, {"fields", QJsonObject::fromVariantMap(fields)}};
}

// The signals heard: where each was emitted (engine's thread or GUI thread) and whether its queued
// receiver ran on the GUI thread.
struct Heard
{
    // Both lists are written from the engine's thread and from the GUI thread, so every access to
    // them takes this lock, and the readers return copies rather than references.
    QMutex mutex;
    QStringList emitted;
    QStringList received;
    // Stays true from the first receiver that ran off the GUI thread until clear(), so one wrong
    // delivery among several still fails the row.
    bool receivedOffGui = false;

    // Runs inside the emit itself, through a direct connection, so the thread asked about here is
    // the emitting one. A note becomes, for example, "notify_invite()@agent"; the suffix "@gui"
    // stands for any thread that is not the engine's.
    void emitNote(const QString& what)
    {
        QMutexLocker lock(&mutex);
        emitted.append(what + (meetsdkcontrol::onAgentThread() ? QStringLiteral("@agent") : QStringLiteral("@gui")));
    }
    // Adds no suffix: the receiving thread is checked here and kept in receivedOffGui, so the
    // received list can be compared with the emitted one after its suffixes are cut off.
    void receiveNote(const QString& what)
    {
        QMutexLocker lock(&mutex);
        received.append(what);
        if (QThread::currentThread() != qApp->thread())
            receivedOffGui = true;
    }
    QStringList emittedNow()
    {
        QMutexLocker lock(&mutex);
        return emitted;
    }
    QStringList receivedNow()
    {
        QMutexLocker lock(&mutex);
        return received;
    }
    void clear()
    {
        QMutexLocker lock(&mutex);
        emitted.clear();
        received.clear();
        receivedOffGui = false;
    }
};

// Gives "111222333:1,999:0" for two entries, in list order. An empty list gives an empty text,
// which is why an empty flush reads "notify_meetListFlush()" in the table.
QString listText(const QList<MeetSdkConfInfo>& list)
{
    QStringList parts;
    for (const MeetSdkConfInfo& e : list)
        parts.append(QStringLiteral("%1:%2").arg(e.confId).arg(e.confState));
    return parts.join(QLatin1Char(','));
}

// Agent calls of interest, as text: the microphone and camera switches and the share calls.
QStringList agentCalls()
{
    QStringList out;
    for (const meetsdkcontrol::RecordedCall& c : meetsdkcontrol::calls()) {
        // Feature 4 is the microphone switch and 5 the camera switch; other features are left out
        // so that they do not disturb the comparison. The function name is tested first because
        // values.at() needs a call that has those values.
        if (c.function == "EnableFeature" && (c.values.at(0) == 4 || c.values.at(0) == 5))
            out.append(QStringLiteral("EnableFeature(%1,%2)").arg(c.values.at(0)).arg(c.values.at(1)));
        else if (c.function == "StartShare" && !c.blocks.empty() && c.blocks.at(0).size() == 32)
            out.append(QStringLiteral("StartShare(%1)").arg(*reinterpret_cast<const int32_t*>(c.blocks.at(0).data())));
        else if (c.function == "StopShare")
            out.append(QStringLiteral("StopShare"));
    }
    return out;
}

// What the GUI thread's work did to the windows, in its order: the loading overlay hidden, a start panel
// or the invite window hidden (the home page's refresh hides the floating windows too).
class GuiEffects : public QObject
{
public:
    // Filled on the GUI thread in the order things happen, and emptied by init() before each row.
    // Repeated effects stay as separate entries: a create hides the overlay twice and both are
    // expected.
    QStringList seen;

    void watch(QWidget* widget, const QString& hidden)
    {
        // The widget must already exist, since the filter is installed on the object itself. The
        // map key is used only to look up the text for a watched object.
        widget->installEventFilter(this);
        m_names.insert(widget, hidden);
    }
    void listen()
    {
        // With this object as the context, the lambda runs on the GUI thread even when the signal
        // comes from the engine's thread. Only the change to hidden is noted; showing the overlay
        // leaves no entry.
        connect(DataCenter::instance(), &DataCenter::networkLoadingVisiable, this, [this](QVariant, bool visible) {
            if (!visible)
                seen.append(QStringLiteral("overlay hidden"));
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends Hide when a shown widget becomes hidden, not when hide() is called on one that
        // is already explicitly hidden. The windows therefore have to be shown again before each
        // row, or their hiding would go unnoticed.
        if (event->type() == QEvent::Hide && m_names.contains(watched))
            seen.append(m_names.value(watched));
        // False lets the event go on to the widget, so watching does not change how the window
        // behaves.
        return false;
    }

private:
    QHash<QObject*, QString> m_names;
};

// Calls one notification on the engine's thread with a copy of `record` (null when empty) and
// overwrites that copy as soon as the call returns, as the engine reuses its records.
void inject(const QString& method, const QByteArray& record, const QVariantList& ints)
{
    // The lambda runs later on another thread, after inject() may have returned, so it shares
    // ownership of the bytes instead of pointing into the caller's record.
    auto bytes = std::make_shared<std::vector<char>>(record.begin(), record.end());
    // value() gives an invalid QVariant past the end of the list, and that converts to 0, so a row
    // may leave out arguments its notification does not use.
    auto arg = [ints](int i) { return ints.value(i).toInt(); };
    meetsdkcontrol::notify([method, bytes, arg](MeetAgentNotify* n) {
        // Empty bytes become a null pointer. This is how the null record rows and the empty
        // meeting list are made.
        const void* p = bytes->empty() ? nullptr : bytes->data();
        if (method == "OnKickedOut")
            n->OnKickedOut();
        else if (method == "OnAuthenticateExpired")
            n->OnAuthenticateExpired(unsigned(arg(0)));
        else if (method == "OnMeetingEntryNotify")
            n->OnMeetingEntryNotify(static_cast<const MeetEntryInfo*>(p));
        else if (method == "OnConfState")
            n->OnConfState(static_cast<const MeetStateInfo*>(p));
        else if (method == "OnSelfStateNotify")
            n->OnSelfStateNotify(static_cast<const MeetSelfStateInfo*>(p));
        else if (method == "OnShareState")
            n->OnShareState(static_cast<const MeetStateInfo*>(p));
        else if (method == "OnClickInjectBtn")
            n->OnClickInjectBtn(arg(0), 0, "按钮");
        else if (method == "OnConfList")
            n->OnConfList(arg(0), static_cast<const MeetConfListElement*>(p), unsigned(arg(1)));
        else if (method == "OnShowExternalConfInfoWnd")
            n->OnShowExternalConfInfoWnd(arg(0), arg(1));
        else if (method == "OnConfEndedNotify")
            n->OnConfEndedNotify(static_cast<const MeetConfEndedInfo*>(p));
        else if (method == "OnMeetingInfoChanged")
            n->OnMeetingInfoChanged(static_cast<const MeetMeetingInfo*>(p));
        else if (method == "OnCreateConfFinishedNotify")
            n->OnCreateConfFinishedNotify(arg(0), 0, nullptr);
        else if (method == "OnLoginStateChangeNotify")
            n->OnLoginStateChangeNotify(static_cast<const MeetStateInfo*>(p));
        // Still on the engine's thread, straight after the handler returned. A handler that kept a
        // pointer into the record for work posted to the GUI thread would read 0x5A bytes there,
        // so such work has to carry its own copy of the fields.
        std::fill(bytes->begin(), bytes->end(), char(0x5A));
    });
}

// The number of the current meeting in each row: init() puts it into inviteInfo, and the share
// permission is set for the same number, so the share button finds that permission.
const QString kNumber = QStringLiteral("900100200");

} // namespace

// The windows, the Meet object and the listeners are made once in initTestCase() and shared by all
// tests; init() puts them back to a known state before each row. A test then injects a
// notification or starts a create, calls settle(), and only after that compares what was recorded.
class TstEngineNotify : public QObject
{
    Q_OBJECT
private:
    // The listeners hold a raw pointer to this member and stay connected to the hub and the data
    // center. It is declared before the windows, so it is destroyed after them and can still take
    // signals emitted while they go down.
    Heard m_heard;
    GuiEffects m_effects;
    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<Meet> m_meet;
    // QPointer turns null when the panel is deleted elsewhere, which makes the deletes in
    // cleanupTestCase() harmless in that case.
    QPointer<MeetFast> m_fast;
    QPointer<MeetJoin> m_join;
    // DataCenter::userInfo is set to the address of this record, so it is a member that outlives
    // the test using it. The pointer is set back to null when that test is done and again in
    // init().
    LoginInfoBean m_user;

    void listen()
    {
        EngineSignals* hub = EngineSignals::instance();
        DataCenter* dc = DataCenter::instance();
        Heard* h = &m_heard;
        // Connects each signal twice. The direct connection runs in the emitting thread and
        // records where the emit took place. The second has this object as its context: an emit on
        // the engine's thread is queued to the GUI thread, while one on the GUI thread is
        // delivered at once. A queued delivery also needs argument types that Qt's meta-type
        // system knows, so it checks that the list of meetings can cross threads.
        auto both = [this, h](auto* sender, auto signal, auto text) {
            connect(sender, signal, sender, [h, text](auto... a) { h->emitNote(text(a...)); }, Qt::DirectConnection);
            connect(sender, signal, this, [h, text](auto... a) { h->receiveNote(text(a...)); });
        };
        both(hub, &EngineSignals::notify_kickedOut, [] { return QStringLiteral("notify_kickedOut()"); });
        both(hub, &EngineSignals::notify_invite, [] { return QStringLiteral("notify_invite()"); });
        both(hub, &EngineSignals::shareStateChanged,
             [](bool s) { return QStringLiteral("shareStateChanged(%1)").arg(s ? "true" : "false"); });
        both(hub, &EngineSignals::notify_meetListFlush,
             [](QList<MeetSdkConfInfo> l) { return QStringLiteral("notify_meetListFlush(%1)").arg(listText(l)); });
        both(hub, &EngineSignals::show_external_confInfoWnd,
             [](int x, int y) { return QStringLiteral("show_external_confInfoWnd(%1,%2)").arg(x).arg(y); });
        both(hub, &EngineSignals::leaveMeeting, [](int r) { return QStringLiteral("leaveMeeting(%1)").arg(r); });
        both(hub, &EngineSignals::joinHistory,
             [](QString n, QString s) { return QStringLiteral("joinHistory(%1,%2)").arg(n, s); });
        both(hub, &EngineSignals::sdkLoginEnd, [](int s) { return QStringLiteral("sdkLoginEnd(%1)").arg(s); });
        both(dc, &DataCenter::enterMeetingBtnEnable,
             [](bool e) { return QStringLiteral("enterMeetingBtnEnable(%1)").arg(e ? "true" : "false"); });
        // Recording this signal does not depend on the handler that would send the request, which
        // initTestCase() disconnects.
        both(dc, &DataCenter::queryShare, [](QString id) { return QStringLiteral("queryShare(%1)").arg(id); });
    }

    // The GUI thread's effects, then whether the home page refreshed its meeting page.
    QStringList guiEffects()
    {
        // The refresh is read from a state and not from an event: init() turns the network error
        // on, and finding it off means the refresh ran. "home refreshed" is therefore always the
        // last entry, whenever the refresh took place among the other effects.
        QStringList out = m_effects.seen;
        if (!m_main->homePage()->meetPage()->isNetErrorVisible())
            out.append(QStringLiteral("home refreshed"));
        return out;
    }

    // Waits until the engine's thread is idle and every queued reaction has run.
    void settle()
    {
        // Two rounds are needed because reactions cross threads more than once. The first wait
        // lets the handler finish and the first qWait runs what it queued for the GUI thread. That
        // work may call the engine again, as the share button does with StartShare, so the second
        // round waits for those calls and for the signals they bring back.
        QVERIFY(meetsdkcontrol::waitIdle(TestWaits::kEventMs));
        QTest::qWait(30);
        QVERIFY(meetsdkcontrol::waitIdle(TestWaits::kEventMs));
        QTest::qWait(30);
    }

private slots:
    void initTestCase()
    {
        TestEnv::prepare();
        ConfigFile::instance()->load(TestEnv::root() + QStringLiteral("/Tessaly.ini"));
        AppLog::open();
        QVERIFY(MeetEngineStandIn::start());
        EngineInvoker::instance()->setWaitLimitMs(5000);
        m_main = std::make_unique<MainWindow>();
        // The notification interface alone: the main window's own reactions have their own test.
        EngineSignals::instance()->disconnect(m_main.get());
        DataCenter::instance()->disconnect(m_main.get());
        // The share query's request would show and hide the overlay on its own.
        QObject::disconnect(DataCenter::instance(), &DataCenter::queryShare, JoinMeetingDlgHandler::instance(), nullptr);
        m_meet = std::make_unique<Meet>();
        HomeMeetPage::set(m_meet.get());
        // Both panels are handed to the Meet object below, which is where the reaction to a
        // running conference finds the panels it hides.
        m_fast = new MeetFast(m_main.get());
        m_join = new MeetJoin(m_main.get());
        m_meet->fastPanel = m_fast;
        m_meet->joinPanel = m_join;
        m_effects.watch(m_fast, QStringLiteral("fast panel hidden"));
        m_effects.watch(m_join, QStringLiteral("join panel hidden"));
        m_main->on_notify_invite(); // no meeting window: made, not shown
        QVERIFY(m_main->inviteWindow());
        // Comes after on_notify_invite(), which creates the invite window; before that there is no
        // object to install the filter on.
        m_effects.watch(m_main->inviteWindow(), QStringLiteral("invite hidden"));
        m_effects.listen();
        // Connected once for the whole run. Doing this in init() would add another pair of
        // connections per row, and each signal would then be noted several times.
        listen();
    }

    void cleanupTestCase()
    {
        // Deleted while the main window they were built with still exists; the members themselves
        // are destroyed only after this function.
        delete m_fast;
        delete m_join;
    }

    void init()
    {
        // Lets late work of the previous row finish first. Without this, a signal still in the
        // queue would be noted after the lists are cleared and counted against the next row.
        QVERIFY(meetsdkcontrol::waitIdle(TestWaits::kEventMs));
        QTest::qWait(10);
        meetsdkcontrol::reset();
        m_heard.clear();
        DataCenter* dc = DataCenter::instance();
        // Every window the engine's work may hide is up, and the home page's meeting page shows a
        // network error that its refresh clears.
        m_fast->show();
        m_join->show();
        m_main->inviteWindow()->show();
        m_main->homePage()->meetPage()->setNetErrorVisible(true);
        // Cleared after the windows have been shown, so that nothing this preparation causes
        // counts as an effect of the notification.
        m_effects.seen.clear();
        // Rows with "noMainWindow" set this pointer to null, so it has to be restored for the rows
        // after them.
        dc->mainWindow = m_main.get();
        HomeMeetPage::set(m_meet.get());
        dc->userInfo = nullptr;
        dc->sharingActive = false;
        // A fresh value first, then the number: fields filled by an earlier meeting information
        // test must not remain.
        dc->currentMeeting.inviteInfo = MeetingInviteInfo();
        dc->currentMeeting.inviteInfo.conferenceId = kNumber;
        // With no entries left, a number counts as unknown unless the row sets its permission.
        dc->sharePermissions.clear();
        // Removing the keys, rather than writing empty values, makes "settings missing" the
        // starting point of each row; a missing key and an empty value are separate cases in the
        // table.
        for (const char* key : {"Meeting/enterMeet_openCamera", "Meeting/enterMeet_stopAudio"})
            ConfigFile::instance()->remove(QLatin1String(key));
    }

    void reactions_data()
    {
        // Each row is a full expectation: the signals, GUI effects and agent calls are compared as
        // whole lists, so `nothing` demands that none occurred. Only an empty logLine means that
        // no check is made.
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("record");     // engine_records.py record name; empty: null pointer
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<QVariantList>("ints");  // scalar arguments
        QTest::addColumn<QVariantMap>("setup");  // settings, "permission", "noMainWindow"
        QTest::addColumn<QStringList>("signalsEmitted");
        QTest::addColumn<QStringList>("guiWork");
        QTest::addColumn<QStringList>("agent");
        QTest::addColumn<QString>("logLine");

        const QVariantMap none;
        const QVariantList noInts;
        const QStringList nothing;
        // An invalid QVariant leaves the key out of the settings, while "" writes an empty value,
        // so one helper can make both cases.
        auto settings = [](const QVariant& camera, const QVariant& audio) {
            QVariantMap m;
            if (camera.isValid())
                m.insert("Meeting/enterMeet_openCamera", camera);
            if (audio.isValid())
                m.insert("Meeting/enterMeet_stopAudio", audio);
            return m;
        };
        const QVariantMap entry1{{"kind", 1}};

        // Being kicked out and an expired authentication end in the same signal. The reason of the
        // second does not travel with the signal and is found only in the log line, as "reason=7".
        QTest::newRow("kicked out") << "OnKickedOut" << "" << none << noInts << none
                                    << QStringList{"notify_kickedOut()@agent"} << nothing << nothing << "vusdk notify:OnKickedOut";
        QTest::newRow("authentication expired") << "OnAuthenticateExpired" << "" << none << QVariantList{7} << none
                                                << QStringList{"notify_kickedOut()@agent"} << nothing << nothing
                                                << "vu收到通知 OnAuthenticateExpired: reason=7";
        // Kind 1 sets both switches explicitly, the microphone first, even when the result is off.
        // Missing, empty, "0" and "false" must all give 0.
        QTest::newRow("entering, settings missing") << "OnMeetingEntryNotify" << "entry" << entry1 << noInts << none << nothing << nothing
                                                    << QStringList{"EnableFeature(4,0)", "EnableFeature(5,0)"}
                                                    << "meetsdkagent::EnableFeature MEET_ENABLE_FEATURE_TYPE_MIC_SWITCH 0";
        QTest::newRow("entering, settings empty") << "OnMeetingEntryNotify" << "entry" << entry1 << noInts << settings("", "") << nothing
                                                  << nothing << QStringList{"EnableFeature(4,0)", "EnableFeature(5,0)"}
                                                  << "MEET_ENABLE_FEATURE_TYPE_CAM_SWITCH 0";
        QTest::newRow("entering, settings 0") << "OnMeetingEntryNotify" << "entry" << entry1 << noInts << settings("0", "0") << nothing
                                              << nothing << QStringList{"EnableFeature(4,0)", "EnableFeature(5,0)"} << "";
        QTest::newRow("entering, settings false") << "OnMeetingEntryNotify" << "entry" << entry1 << noInts << settings("false", "false")
                                                  << nothing << nothing << QStringList{"EnableFeature(4,0)", "EnableFeature(5,0)"} << "";
        QTest::newRow("entering, settings true") << "OnMeetingEntryNotify" << "entry" << entry1 << noInts << settings("true", "true")
                                                 << nothing << nothing << QStringList{"EnableFeature(4,1)", "EnableFeature(5,1)"} << "";
        // The two settings differ here, so exchanged keys would show: stopAudio "true" gives
        // EnableFeature(4,1) and openCamera "false" gives EnableFeature(5,0). The stopAudio value
        // goes to the microphone switch as it is, not inverted.
        QTest::newRow("entering, microphone from stopAudio") << "OnMeetingEntryNotify" << "entry" << entry1 << noInts
                                                             << settings("false", "true") << nothing << nothing
                                                             << QStringList{"EnableFeature(4,1)", "EnableFeature(5,0)"} << "";
        QTest::newRow("entering, camera from openCamera") << "OnMeetingEntryNotify" << "entry" << entry1 << noInts
                                                          << settings("true", QVariant()) << nothing << nothing
                                                          << QStringList{"EnableFeature(4,0)", "EnableFeature(5,1)"} << "";
        // Kind 2 causes no switch calls. The record's number has to reach both the share query,
        // emitted on the engine's thread, and the log line written by the work on the GUI thread.
        QTest::newRow("entered") << "OnMeetingEntryNotify" << "entry" << QVariantMap{{"kind", 2}, {"confId", "123456789"}} << noInts << none
                                 << QStringList{"queryShare(123456789)@agent"}
                                 << QStringList{"overlay hidden"} << nothing
                                 << "use time hw:meetingGo=====》开始,err=0, confId=123456789 fromJoin=1";
        QTest::newRow("entry, other kind") << "OnMeetingEntryNotify" << "entry" << QVariantMap{{"kind", 3}, {"confId", "1"}} << noInts
                                           << none << nothing << nothing << nothing << "";
        QTest::newRow("conference running") << "OnConfState" << "state" << QVariantMap{{"state", 1}} << noInts << none << nothing
                                            << QStringList{"overlay hidden", "fast panel hidden", "join panel hidden"} << nothing
                                            << "vu收到通知 OnConfState: state=1";
        // Without a main window there is no overlay to hide, but the two panels must still go: the
        // steps do not depend on each other.
        QTest::newRow("conference running, no main window") << "OnConfState" << "state" << QVariantMap{{"state", 1}} << noInts
                                                            << QVariantMap{{"noMainWindow", true}} << nothing
                                                            << QStringList{"fast panel hidden", "join panel hidden"} << nothing << "";
        QTest::newRow("conference state 2") << "OnConfState" << "state" << QVariantMap{{"state", 2}} << noInts << none << nothing
                                            << nothing << nothing << "vu收到通知 OnConfState: state=2";
        // State 0 hides the invite window and nothing else; the network error stays on, so the
        // home page was not refreshed. States 1 and 3 must leave every window alone.
        QTest::newRow("self state 0") << "OnSelfStateNotify" << "selfState" << QVariantMap{{"state", 0}} << noInts << none << nothing
                                      << QStringList{"invite hidden"} << nothing << "";
        QTest::newRow("self state 1") << "OnSelfStateNotify" << "selfState" << QVariantMap{{"state", 1}} << noInts << none << nothing
                                      << nothing << nothing << "";
        QTest::newRow("self state 3") << "OnSelfStateNotify" << "selfState" << QVariantMap{{"state", 3}} << noInts << none << nothing
                                      << nothing << nothing << "";
        QTest::newRow("self state 2, no main window") << "OnSelfStateNotify" << "selfState" << QVariantMap{{"state", 2}} << noInts
                                                      << QVariantMap{{"noMainWindow", true}} << nothing << nothing << nothing << "";
        QTest::newRow("share started") << "OnShareState" << "state" << QVariantMap{{"state", 1}} << noInts << none
                                       << QStringList{"shareStateChanged(true)@agent"} << nothing << nothing
                                       << "vu收到通知 OnShareState: state=1";
        // The sharing flag is already false here, yet both signals are emitted and the windows are
        // cleaned up, so the end of a share is not skipped when none was running. No StopShare is
        // expected, as the engine itself reported the end.
        QTest::newRow("share ended without a share") << "OnShareState" << "state" << QVariantMap{{"state", 0}} << noInts << none
                                                     << QStringList{"shareStateChanged(false)@agent", "enterMeetingBtnEnable(true)@agent"}
                                                     << QStringList{"invite hidden", "home refreshed"} << nothing << "";
        QTest::newRow("share state 5") << "OnShareState" << "state" << QVariantMap{{"state", 5}} << noInts << none << nothing << nothing
                                       << nothing << "vu收到通知 OnShareState: state=5";
        QTest::newRow("invite button") << "OnClickInjectBtn" << "" << none << QVariantList{0} << none
                                       << QStringList{"notify_invite()@agent"} << nothing << nothing << "vuzrm->OnClickInjectBtn 按钮 0";
        // The three share button rows differ only in the stored permission: 1 starts the share at
        // once, 0 emits queryShare and still starts it, and 2 ends in StopShare. The query is
        // emitted on the GUI thread here, whereas entering a meeting emits it on the engine's
        // thread.
        QTest::newRow("share button, allowed") << "OnClickInjectBtn" << "" << none << QVariantList{4} << QVariantMap{{"permission", 1}}
                                               << QStringList{"shareStateChanged(true)@agent"} << nothing << QStringList{"StartShare(3)"} << "";
        QTest::newRow("share button, unknown") << "OnClickInjectBtn" << "" << none << QVariantList{4} << QVariantMap{{"permission", 0}}
                                               << QStringList{"queryShare(" + kNumber + ")@gui", "shareStateChanged(true)@agent"} << nothing
                                               << QStringList{"StartShare(3)"} << "";
        QTest::newRow("share button, refused") << "OnClickInjectBtn" << "" << none << QVariantList{4} << QVariantMap{{"permission", 2}}
                                               << QStringList{"shareStateChanged(false)@agent", "enterMeetingBtnEnable(true)@agent"}
                                               << QStringList{"invite hidden", "home refreshed"} << QStringList{"StopShare"} << "";
        QTest::newRow("other button") << "OnClickInjectBtn" << "" << none << QVariantList{7} << none << nothing << nothing << nothing
                                      << "vuzrm->OnClickInjectBtn 按钮 7";
        // The arguments are the type and then the count. A null pointer with count 0 is a valid
        // empty list and is still announced, so that receivers can drop the meetings they show. A
        // null pointer with count 2, the last row, is logged but not announced.
        QTest::newRow("meeting list of 0") << "OnConfList" << "" << none << QVariantList{2, 0} << none
                                           << QStringList{"notify_meetListFlush()@agent"} << nothing << nothing << "vuOnConfList:count=0, type=2";
        // The negative coordinate has to arrive unchanged, as it would for a screen to the left of
        // or above the primary one.
        QTest::newRow("info window") << "OnShowExternalConfInfoWnd" << "" << none << QVariantList{100, -20} << none
                                     << QStringList{"show_external_confInfoWnd(100,-20)@agent"} << nothing << nothing
                                     << "vuOnShowExternalConfInfoWnd";
        QTest::newRow("meeting ended") << "OnConfEndedNotify" << "ended" << QVariantMap{{"reason", 4}} << noInts << none
                                       << QStringList{"leaveMeeting(4)@agent"} << nothing << nothing << "vu收到通知 OnConfEndedNotify: reason=4";
        // State 2 is passed on as sdkLoginEnd; state 1 in the next row is only logged.
        QTest::newRow("login state 2") << "OnLoginStateChangeNotify" << "state" << QVariantMap{{"state", 2}} << noInts << none
                                       << QStringList{"sdkLoginEnd(2)@agent"} << nothing << nothing << "vu收到通知 OnLoginStateChangeNotify: st=2";
        QTest::newRow("login state 1") << "OnLoginStateChangeNotify" << "state" << QVariantMap{{"state", 1}} << noInts << none << nothing
                                       << nothing << nothing << "vu收到通知 OnLoginStateChangeNotify: st=1";
        // The record carries number "1". With no main window it must neither be announced nor
        // stored, and reactions() checks that the current number is still the one set by init().
        QTest::newRow("meeting info, no main window") << "OnMeetingInfoChanged" << "meetingInfo" << QVariantMap{{"confId", "1"}} << noInts
                                                      << QVariantMap{{"noMainWindow", true}} << nothing << nothing << nothing << "";
        for (const char* m : {"OnMeetingEntryNotify", "OnConfState", "OnSelfStateNotify", "OnShareState", "OnConfEndedNotify",
                              "OnMeetingInfoChanged", "OnLoginStateChangeNotify"})
            QTest::newRow(qPrintable(QStringLiteral("null record: %1").arg(m))) << m << "" << none << noInts << none << nothing << nothing
                                                                                << nothing << "";
        QTest::newRow("null list with a count") << "OnConfList" << "" << none << QVariantList{0, 2} << none << nothing << nothing
                                                << nothing << "vuOnConfList:count=2, type=0";
    }

    void reactions()
    {
        QFETCH(QString, method);
        QFETCH(QString, record);
        QFETCH(QVariantMap, fields);
        QFETCH(QVariantList, ints);
        QFETCH(QVariantMap, setup);
        QFETCH(QStringList, signalsEmitted);
        QFETCH(QStringList, guiWork);
        QFETCH(QStringList, agent);
        QFETCH(QString, logLine);

        DataCenter* dc = DataCenter::instance();
        // Keys with a slash are settings and are written to the configuration; "permission" and
        // "noMainWindow" have none and steer the test itself. All of it has to be in place before
        // the injection, because the handler reads it as soon as it runs.
        for (auto it = setup.begin(); it != setup.end(); ++it) {
            if (it.key().contains(QLatin1Char('/')))
                ConfigFile::instance()->setValue(it.key(), it.value().toString());
        }
        if (setup.contains("permission"))
            dc->setSharePermission(kNumber, setup.value("permission").toInt());
        if (setup.value("noMainWindow").toBool())
            dc->mainWindow = nullptr;
        // A copy and not a reference, since it has to keep the old values when the notification
        // changes the current meeting.
        const MeetingInviteInfo before = dc->currentMeeting.inviteInfo;

        // An empty record name skips the script and leads to a null pointer in the handler.
        inject(method, record.isEmpty() ? QByteArray() : buildRecord(recordOf(record, fields)), ints);
        settle();

        // Compared in order of emission, with the thread as part of the text, so a signal sent
        // from the wrong thread fails just like a missing one.
        QCOMPARE(m_heard.emittedNow(), signalsEmitted);
        QStringList received;
        // The expected receipts are derived by cutting at "@": "leaveMeeting(4)@agent" becomes
        // "leaveMeeting(4)". Each emit must thus be delivered once, in the same order.
        for (const QString& s : signalsEmitted)
            received.append(s.section(QLatin1Char('@'), 0, 0));
        QCOMPARE(m_heard.receivedNow(), received);
        QVERIFY(!m_heard.receivedOffGui);
        QCOMPARE(guiEffects(), guiWork);
        QCOMPARE(agentCalls(), agent);
        // No row of this table may store a new number: the meeting information rows here have
        // either a null record or no main window. Storing is covered by meetingInfo().
        if (method == "OnMeetingInfoChanged")
            QCOMPARE(dc->currentMeeting.inviteInfo.conferenceId, before.conferenceId);
        if (!logLine.isEmpty())
            QVERIFY2(AppLog::count(logLine) > 0, qPrintable(logLine));
    }

    // The sharing flag follows the engine's share state; other states leave it.
    void sharingFlag()
    {
        DataCenter* dc = DataCenter::instance();
        auto share = [](int state) {
            inject(QStringLiteral("OnShareState"), buildRecord(recordOf("state", {{"state", state}})), {});
        };
        // Each state is settled before the flag is read, because the engine's thread sets it.
        // State 7 comes while the flag is true, where treating any state other than 1 as an end
        // would show.
        share(1);
        settle();
        QVERIFY(dc->sharingActive.load());
        share(7);
        settle();
        QVERIFY(dc->sharingActive.load());
        share(0);
        settle();
        QVERIFY(!dc->sharingActive.load());
    }

    void meetingList()
    {
        // The second number has characters outside ASCII, so its byte length differs from its
        // character count, and the third has state 0, which must not be filtered out.
        QJsonArray elements{QJsonObject{{"confId", "111222333"}, {"state", 1}}, QJsonObject{{"confId", "会议-2"}, {"state", 3}},
                            QJsonObject{{"confId", "999"}, {"state", 0}}};
        const QByteArray list = buildRecord(QJsonObject{{"record", "confList"}, {"elements", elements}});
        // The elements lie one after another, 2472 bytes each, 7416 in all. With another size the
        // handler would read the second and third elements from wrong offsets, so the size is
        // checked before the list is injected.
        QCOMPARE(list.size(), 3 * 2472);
        inject(QStringLiteral("OnConfList"), list, {5, 3});
        settle();
        QCOMPARE(m_heard.emittedNow(), QStringList{"notify_meetListFlush(111222333:1,会议-2:3,999:0)@agent"});
        QCOMPARE(m_heard.receivedNow(), QStringList{"notify_meetListFlush(111222333:1,会议-2:3,999:0)"});
        QVERIFY(AppLog::count(QStringLiteral("vuOnConfList:count=3, type=5")) > 0);
    }

    void meetingInfo_data()
    {
        // The history shows the alternative number when there is one and the conference number
        // otherwise. The conference number stored in the meeting is the same in both rows.
        QTest::addColumn<QString>("alternative");
        QTest::addColumn<QString>("displayNumber");
        QTest::newRow("no alternative number") << "" << "123456789";
        QTest::newRow("alternative number") << "66600011" << "66600011";
    }

    // Every field lands in the current meeting although the engine overwrote its record at once.
    void meetingInfo()
    {
        QFETCH(QString, alternative);
        QFETCH(QString, displayNumber);
        // The passwords, links and times all differ from each other, so two fields read in each
        // other's place cannot pass unnoticed. The two times are 3600 seconds apart.
        const QVariantMap fields{{"confId", "123456789"}, {"alternativeId", alternative}, {"subject", "周会 Weekly"},
                                 {"startTime", qint64(1767225600)}, {"endTime", qint64(1767229200)}, {"timeZone", "56"},
                                 {"hostPassword", "h123"}, {"guestPassword", "g456"}, {"text1", "https://m.test/j/1?c"},
                                 {"text2", "https://m.test/j/123456789?random=R1"}, {"role", 1}, {"webinar", 1},
                                 {"text3", "https://m.test/j/555?random=A1"}, {"audiencePassword", "a789"},
                                 {"secondId", "alt-0001"}};
        inject(QStringLiteral("OnMeetingInfoChanged"), buildRecord(recordOf("meetingInfo", fields)), {});
        settle();
        DataCenter* dc = DataCenter::instance();
        const MeetingInviteInfo& i = dc->currentMeeting.inviteInfo;
        QCOMPARE(i.conferenceId, QStringLiteral("123456789"));
        QCOMPARE(i.confAltId, QStringLiteral("alt-0001"));
        // The flag follows from whether the alternative number is empty; the record has no field
        // of its own for it in this request.
        QCOMPARE(i.hasVmrNumber, !alternative.isEmpty());
        QCOMPARE(i.vmrConferenceId, alternative);
        // The record's text1, text2 and text3 are the links for the chair, the guests and the
        // audience, in that order.
        QCOMPARE(i.chairJoinUri, QStringLiteral("https://m.test/j/1?c"));
        QCOMPARE(i.guestJoinUri, QStringLiteral("https://m.test/j/123456789?random=R1"));
        QCOMPARE(i.audienceJoinUri, QStringLiteral("https://m.test/j/555?random=A1"));
        QCOMPARE(i.subject, QStringLiteral("周会 Weekly"));
        QVERIFY(i.webinar);
        QCOMPARE(i.startSecs, qint64(1767225600));
        QCOMPARE(i.endSecs, qint64(1767229200));
        QCOMPARE(i.chairPassword, QStringLiteral("h123"));
        QCOMPARE(i.generalPassword, QStringLiteral("g456"));
        QCOMPARE(i.audiencePassword, QStringLiteral("a789"));
        QCOMPARE(i.selfRole, 1);
        QCOMPARE(i.timeZoneID, QStringLiteral("56"));
        // The two numbers are kept a second time outside inviteInfo, and both places must agree
        // after the notification.
        QCOMPARE(dc->currentConfId, QStringLiteral("123456789"));
        QCOMPARE(dc->currentConfAltId, QStringLiteral("alt-0001"));
        // "@gui" shows that the history signal comes from work posted to the GUI thread, which
        // runs after the engine's record may have been overwritten. The subject arriving whole
        // therefore depends on the copy made beforehand.
        const QString history = QStringLiteral("joinHistory(%1,周会 Weekly)").arg(displayNumber);
        QCOMPARE(m_heard.emittedNow(), QStringList{history + "@gui"});
        QCOMPARE(m_heard.receivedNow(), QStringList{history});
        QVERIFY(AppLog::count(QStringLiteral("vu收到通知 OnMeetingInfoChanged: meetingId=123456789")) > 0);
    }

    // The create's end closes the start measurement: "1" on success, "2" with the code and the engine's
    // text on failure, as the probe SDK receives them.
    void createFinished_data()
    {
        QTest::addColumn<int>("err");
        QTest::addColumn<QStringList>("tail"); // status, code, text
        QTest::newRow("success") << 0 << QStringList{"1", "", ""};
        // The reported text is the engine's text followed by the code in full-width brackets with
        // "HY" before it, so the code appears both in its own argument and in the text.
        QTest::newRow("failure") << 111070005 << QStringList{"2", "111070005", "引擎说：会议不存在（HY111070005）"};
    }

    void createFinished()
    {
        QFETCH(int, err);
        QFETCH(QStringList, tail);
        // The error text has to be known before the notification arrives, because the handler gets
        // only the code and looks the text up.
        meetsdkcontrol::setErrorText(111070005, std::string("引擎说：会议不存在"));
        pellixResetControl();
        JoinMeetingDlgHandler::instance()->setCreateRequestUuid(QStringLiteral("trace-42"));
        // Opens the measurement that the notification has to close; the check of beginTime(1) at
        // the end relies on it having been open.
        SoftProbeReport::instance()->beginEvent(1);
        inject(QStringLiteral("OnCreateConfFinishedNotify"), QByteArray(), {err});
        settle();
        QStringList status;
        // Only messages whose third argument is "2" are looked at. Arguments 4 to 6 are the
        // status, code and text, decoded from GBK; an absent argument counts as empty. A second
        // matching message would make the list six entries long and fail the comparison.
        for (const PellixCall& c : pellixRecordedCalls()) {
            if (c.function != "PellixShortProcessClientMsg" || c.arguments.size() < 7 || c.arguments.at(2) != std::string("2"))
                continue;
            for (size_t k = 4; k < 7; ++k)
                status.append(QTextCodec::codecForName("GBK")->toUnicode(QByteArray::fromStdString(c.arguments.at(k).value_or(""))));
        }
        QCOMPARE(status, tail);
        QVERIFY(SoftProbeReport::instance()->beginTime(1).isNull());
        QVERIFY(AppLog::count(QStringLiteral("vu收到通知 OnCreateConfFinishedNotify: err=%1").arg(err)) > 0);
    }

    // Entering a meeting applies the customisation on the GUI thread, with the user record as it is
    // there when the entry arrives.
    void customisationOnEntry()
    {
        DataCenter* dc = DataCenter::instance();
        m_user.userId = QStringLiteral("u-778899");
        dc->userInfo = &m_user;
        // Hidden first, so that finding it visible later proves that the entry showed it.
        m_main->hide();
        meetsdkcontrol::setMeetingWindowEnabled(false);
        EngineConfParam param;
        param.subject = QStringLiteral("定制");
        QString created;
        // The callback writes to a local variable by reference, so the wait below has to see it
        // set before the function may end. The wait keeps the event loop running, which the queued
        // work on the GUI thread needs.
        EngineInvoker::instance()->createConf(param, [&created](int, QString id) { created = id; });
        QTRY_VERIFY_WITH_TIMEOUT(!created.isEmpty(), TestWaits::kEventMs);
        settle();
        // Only the GUI thread may show the main window; the entry brought it up.
        QVERIFY(m_main->isVisible());
        m_main->hide();
        // Taken back only after settle(), since the customisation reads the user record while the
        // entry is handled.
        dc->userInfo = nullptr;
        QStringList order;
        QString watermark;
        for (const meetsdkcontrol::RecordedCall& c : meetsdkcontrol::calls()) {
            if (c.function == "Config" || c.function == "SetAvatarStyle" || c.function == "SetWaterMark")
                order.append(QString::fromStdString(c.function));
            // data() is read up to its first null byte, so a block with unused space after the
            // text still gives the bare user id.
            if (c.function == "SetWaterMark")
                watermark = QString::fromUtf8(c.blocks.at(0).data());
        }
        // The exact list demands that each of the three calls is made once and in this order; a
        // customisation applied twice would fail.
        QCOMPARE(order, (QStringList{"Config", "SetAvatarStyle", "SetWaterMark"}));
        QCOMPARE(watermark, m_user.userId);
    }

    // The stand-in's own course of a create: entering, running, details, entered, create end, list.
    void standInCourse()
    {
        meetsdkcontrol::setMeetingWindowEnabled(false);
        EngineConfParam param;
        param.subject = QStringLiteral("顺序");
        QString created;
        EngineInvoker::instance()->createConf(param, [&created](int, QString id) { created = id; });
        QTRY_VERIFY_WITH_TIMEOUT(!created.isEmpty(), TestWaits::kEventMs);
        settle();
        // The last stop of the loading overlay is the entry's meetingGo.
        QCOMPARE(guiEffects(), (QStringList{"overlay hidden", "fast panel hidden", "join panel hidden", "overlay hidden"}));
        QVERIFY(AppLog::count(QStringLiteral("use time hw:meetingGo=====》开始,err=0, confId=%1 fromJoin=1").arg(created)) > 0);
        // The GUI thread's emission may come before or after the engine's later ones.
        QStringList emitted = m_heard.emittedNow();
        // Sorting by text removes the dependence on thread timing, so the expected list below is
        // in alphabetical order and not in order of events.
        emitted.sort();
        // meetingGo, on the GUI thread, turns the entry buttons off once the user is in the meeting.
        QCOMPARE(emitted, (QStringList{"enterMeetingBtnEnable(false)@gui", "joinHistory(" + created + ",顺序)@gui", "notify_meetListFlush(" + created + ":1)@agent",
                                       "queryShare(" + created + ")@agent"}));
        QCOMPARE(DataCenter::instance()->currentConfId, created);
    }

    // Each main window installs the pages' hooks again (a test makes many): the engine's share button
    // still starts one share.
    void reactionsOnceWhateverTheInstalls()
    {
        // These installs come on top of those made with the main window. If each one added its own
        // connection, a single press would give several StartShare(3) entries instead of one.
        PageHooks::install();
        PageHooks::install();
        DataCenter::instance()->setSharePermission(kNumber, 1);
        inject(QStringLiteral("OnClickInjectBtn"), QByteArray(), {4});
        settle();
        QCOMPARE(agentCalls(), QStringList{QStringLiteral("StartShare(3)")});
    }
};

// Runs the tests on the thread that creates the application object, so qApp->thread() is the GUI
// thread that the receivers are checked against.
QTEST_MAIN(TstEngineNotify)
#include "tst_enginenotify.moc"
