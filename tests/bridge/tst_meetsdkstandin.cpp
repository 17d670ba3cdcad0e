// The meeting SDK stand-in on its own: results come on its thread after the call has returned, the
// queries answer inside the call, callbacks may call it again; its running default (login, create, join)
// and its meeting window, whose buttons raise the engine's notifications.
#include "MeetSdkAgentControl.h"

#include <QLabel>
#include <QMutex>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTranslator>

#include <atomic>
#include <thread>

using namespace meetsdkagent;

// The program's catalogues live in a static library; outside any namespace, as the macro requires.
static void initTranslations()
{
    // Registers the catalogues under ":/"; without it translator.load() would not find them.
    // Calling it again for each data row does no harm.
    Q_INIT_RESOURCE(translations);
}

namespace {

// What the stand-in reported, as text lines, and on which thread.
struct Heard
{
    QMutex mutex;
    QStringList lines;
    // Stays true once a single report came on another thread, until clear(), so one check at the
    // end of a test covers all its reports.
    bool offAgentThread = false;
    void add(const QString& line)
    {
        QMutexLocker lock(&mutex);
        lines.append(line);
        if (!meetsdkcontrol::onAgentThread())
            offAgentThread = true;
    }
    // Hands out a copy, so callers can search it without the lock while new lines arrive.
    QStringList all()
    {
        QMutexLocker lock(&mutex);
        return lines;
    }
    void clear()
    {
        QMutexLocker lock(&mutex);
        lines.clear();
        offAgentThread = false;
    }
};

Heard g_heard;
// loginDefault() sets this to false just before Login() and to true just after. A result that
// arrives while it is false came from inside the call, and g_resultBeforeReturn keeps that for the
// test thread to check.
std::atomic<bool> g_callReturned{false};
std::atomic<bool> g_resultBeforeReturn{false};

// Turns results into text lines that the tests compare word for word, so a change of format here
// must be made in the expected strings as well.
class Results : public MeetAgentCallback
{
public:
    void OnLoginResult(int result, const char*, const void*) override
    {
        if (!g_callReturned)
            g_resultBeforeReturn = true;
        // Re-entrant: a query from inside a result answers inline on this thread.
        const int before = state;
        // The answer comes through OnGetLoginStateResult() before this call returns, so state is
        // already fresh in the line below. An answer that came later would leave the old value in
        // it.
        GetLoginState();
        g_heard.add(QStringLiteral("login %1 state %2 (was %3)").arg(result).arg(state).arg(before));
    }
    void OnCreateConfResult(int result, const char*, const MeetCreateConfResult* info) override
    {
        g_heard.add(QStringLiteral("create %1 %2").arg(result).arg(QString::fromUtf8(info->confId)));
    }
    void OnJoinConfByIdResult(int result, const char*) override { g_heard.add(QStringLiteral("join %1").arg(result)); }
    void OnLeaveConfResult(int result, const char*) override { g_heard.add(QStringLiteral("leave %1").arg(result)); }
    void OnGetUserSavePathResult(int result, const char*, const MeetSavePathInfo* info) override
    {
        g_heard.add(QStringLiteral("save %1 %2").arg(result).arg(QString::fromUtf8(info->path)));
    }
    // A missing state is kept as -1, the same value as before the first answer.
    void OnGetLoginStateResult(int, const char*, const int* s) override { state = s ? *s : -1; }
    void OnGetUserStateResult(int, const char*, int s) override { userState = s; }
    int state = -1;
    int userState = -1;
};

class Notes : public MeetAgentNotify
{
public:
    void OnMeetingEntryNotify(const MeetEntryInfo* info) override
    {
        // With an empty conference number the line ends in a space, and createAndJoinDefaults()
        // waits for exactly "entry 1 " with that space.
        g_heard.add(QStringLiteral("entry %1 %2").arg(info->kind).arg(QString::fromUtf8(info->confId)));
    }
    void OnClickInjectBtn(int kind, int, const char* text) override
    {
        g_heard.add(QStringLiteral("click %1 %2").arg(kind).arg(QString::fromUtf8(text)));
    }
    void OnShowExternalConfInfoWnd(int, int) override { g_heard.add(QStringLiteral("info window")); }
    void OnConfEndedNotify(const MeetConfEndedInfo* info) override { g_heard.add(QStringLiteral("ended %1").arg(info->reason)); }
    void OnMeetingInfoChanged(const MeetMeetingInfo* info) override
    {
        g_heard.add(QStringLiteral("info %1 %2").arg(QString::fromUtf8(info->confId), QString::fromUtf8(info->subject)));
    }
    void OnLoginStateChangeNotify(const MeetStateInfo* info) override { g_heard.add(QStringLiteral("login state %1").arg(info->state)); }
};

Results g_results;
Notes g_notes;

// Waits until the exact line is in the list or the time is up. A line that arrived before the call
// counts too, since the list is kept until init() clears it, so this does not prove any order.
bool heard(const QString& line)
{
    return QTest::qWaitFor([&line] { return g_heard.all().contains(line); }, TestWaits::kEventMs);
}

} // namespace

class TstMeetSdkStandIn : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        meetsdkcontrol::reset();
        MeetInitParam init{};
        init.notify = static_cast<MeetAgentNotify*>(&g_notes);
        init.callback = static_cast<MeetAgentCallback*>(&g_results);
        QCOMPARE(Init(&init), 0);
        QVERIFY(meetsdkcontrol::waitIdle(TestWaits::kEventMs));
    }

    void init()
    {
        QVERIFY(meetsdkcontrol::waitIdle(TestWaits::kEventMs));
        meetsdkcontrol::reset();
        g_heard.clear();
    }

    void loginDefault_data()
    {
        QTest::addColumn<QString>("signature");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("state");
        QTest::newRow("signed") << "sig" << 0 << 2;
        QTest::newRow("without a signature") << "" << 10 << 0;
    }
    void loginDefault()
    {
        QFETCH(QString, signature);
        QFETCH(int, code);
        QFETCH(int, state);
        MeetLoginParam p{};
        // Copies at most one byte less than the field holds; the structure was zeroed, so the text
        // stays terminated.
        strncpy(p.userSig, signature.toUtf8().constData(), sizeof(p.userSig) - 1);
        g_resultBeforeReturn = false;
        // Called from a callback on the agent's own thread: the result must still wait for the call's end.
        std::atomic<int> returned{-1};
        // The parameter is copied into the lambda because it runs on another thread. The return
        // code is captured by reference, and its start value of -1 shows that Login() has not
        // returned yet.
        meetsdkcontrol::deliver([p, &returned](MeetAgentCallback*) {
            g_callReturned = false;
            returned = Login(&p);
            g_callReturned = true;
        });
        QTRY_COMPARE(returned.load(), 0);
        // The state the result's own query read back: the login has settled when the result is reported.
        const QString prefix = QStringLiteral("login %1 state %2 ").arg(code).arg(state);
        QVERIFY(QTest::qWaitFor([&prefix] {
            for (const QString& l : g_heard.all())
                if (l.startsWith(prefix))
                    return true;
            return false;
        }, TestWaits::kEventMs));
        QVERIFY(!g_resultBeforeReturn);
        QVERIFY(!g_heard.offAgentThread);
        if (code == 0)
            QVERIFY(heard(QStringLiteral("login state 2")));
    }

    // The queries answer before they return, also from a thread that is neither the GUI's nor the agent's.
    void queriesAnswerInline()
    {
        meetsdkcontrol::setUserState(1);
        // Set to a value that is not a valid answer here, so the 1 below can only come from this
        // query. There is no waiting in between: an answer given later would fail.
        g_results.userState = -1;
        QCOMPARE(GetUserState(), 0);
        QCOMPARE(g_results.userState, 1);
        std::thread other([] { meetsdkcontrol::setUserState(0), GetUserState(); });
        // Joining first makes the value written during the other thread's query visible here,
        // though userState is a plain int.
        other.join();
        QCOMPARE(g_results.userState, 0);
    }

    void createAndJoinDefaults()
    {
        MeetCreateConfParam create{};
        strcpy(create.subject, "周会");
        QCOMPARE(CreateConf(&create, nullptr, 0), 0);
        // Four lines are due: the result, two entry notifications and the meeting's info. The
        // result has to be the first of them, as the next line takes it from the front.
        QVERIFY(QTest::qWaitFor([] { return g_heard.all().size() >= 4; }, TestWaits::kEventMs));
        const QString created = g_heard.all().first();
        QVERIFY2(QRegularExpression(QStringLiteral("^create 0 [1-9][0-9]{8}$")).match(created).hasMatch(), qPrintable(created));
        // The third field of the line: "create 0 123456789" gives "123456789", which the
        // notifications must repeat.
        const QString number = created.section(QLatin1Char(' '), 2);
        QVERIFY(heard(QStringLiteral("entry 1 ")));
        QVERIFY(heard(QStringLiteral("entry 2 ") + number));
        QVERIFY(heard(QStringLiteral("info ") + number + QStringLiteral(" 周会")));

        MeetJoinByIdParam join{};
        strcpy(join.confId, "12ab");
        // The call itself still returns 0 for a number with letters in it; the refusal comes
        // later, as the code in the result.
        QCOMPARE(JoinConfById(&join), 0);
        QVERIFY(heard(QStringLiteral("join 111070005")));
        strcpy(join.confId, "123456789");
        QCOMPARE(JoinConfById(&join), 0);
        QVERIFY(heard(QStringLiteral("join 0")));
        QVERIFY(heard(QStringLiteral("entry 2 123456789")));
    }

    // The save folder: the data folder's until one is set, then the one set.
    void saveFolder()
    {
        QCOMPARE(GetUserSavePath(0), 0);
        QVERIFY(heard(QStringLiteral("save 0 ") + QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                      + QStringLiteral("/localRecordFiles")));
        // The folder name is not plain ASCII, so the path also has to survive the trip through
        // UTF-8.
        QCOMPARE(SetUserSavePath(0, "/tmp/录制"), 0);
        QCOMPARE(GetUserSavePath(0), 0);
        QVERIFY(heard(QStringLiteral("save 0 /tmp/录制")));
    }

    void scriptedReasonAndDelay()
    {
        meetsdkcontrol::Script s;
        s.resultCode = 111070012;
        // The clock starts before the call, so the measured time includes the whole delay. The
        // check asks for 290 of the 300 ms to leave room for timer rounding.
        s.delayMs = 300;
        meetsdkcontrol::script("JoinConfById", s);
        MeetJoinByIdParam join{};
        strcpy(join.confId, "1");
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(JoinConfById(&join), 0);
        QVERIFY(heard(QStringLiteral("join 111070012")));
        QVERIFY(clock.elapsed() >= 290);
        QCOMPARE(meetsdkcontrol::calls("JoinConfById").size(), size_t(1));
        // The recorded block must hold the complete parameter structure, since tests read it back
        // by casting the bytes.
        QCOMPARE(meetsdkcontrol::calls("JoinConfById").at(0).blocks.at(0).size(), sizeof(MeetJoinByIdParam));
    }

    // The stand-in's own meeting window: its texts, the engine's toasts and watermark, and its buttons.
    void meetingWindow()
    {
        meetsdkcontrol::setMeetingWindowEnabled(true);
        meetsdkcontrol::Script s;
        // The scripted text becomes the number of the created conference, which the window's
        // number label must then contain.
        s.text = "987654321";
        meetsdkcontrol::script("CreateConf", s);
        MeetWaterMarkParam mark{};
        strcpy(mark.text, "u-10001");
        QCOMPARE(SetWaterMark(&mark), 0);
        MeetCreateConfParam create{};
        strcpy(create.subject, "季度评审");
        QCOMPARE(CreateConf(&create, nullptr, 0), 0);
        QTRY_VERIFY(meetsdkcontrol::meetingWindow());
        QWidget* window = meetsdkcontrol::meetingWindow();
        QCOMPARE(window->property("windowClass").toString(), QStringLiteral("FrameWorkWnd"));
        QCOMPARE(window->thread(), qApp->thread());
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("subject"))->text(), QStringLiteral("季度评审"));
        QVERIFY(window->findChild<QLabel*>(QStringLiteral("number"))->text().contains(QStringLiteral("987654321")));
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("watermark"))->text(), QStringLiteral("u-10001"));

        MeetToastParam toast{};
        strcpy(toast.text, "已复制");
        toast.seconds = 1;
        QCOMPARE(ShowToast(&toast), 0);
        QLabel* toastLabel = window->findChild<QLabel*>(QStringLiteral("toast"));
        QTRY_COMPARE(toastLabel->text(), QStringLiteral("已复制"));
        QTRY_VERIFY(toastLabel->isVisible());
        // The toast lasts one second and must then go away by itself, with no further call.
        QTRY_VERIFY_WITH_TIMEOUT(!toastLabel->isVisible(), TestWaits::kEventMs);

        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("invite")), Qt::LeftButton);
        QVERIFY(heard(QStringLiteral("click 0 invite")));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("share")), Qt::LeftButton);
        QVERIFY(heard(QStringLiteral("click 4 share")));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("info")), Qt::LeftButton);
        QVERIFY(heard(QStringLiteral("info window")));
        // Becomes null when the window is destroyed, which is how the test sees that leaving
        // closes it. The plain pointer must not be used after that.
        QPointer<QWidget> guard(window);
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("leave")), Qt::LeftButton);
        QVERIFY(heard(QStringLiteral("ended 0")));
        QTRY_VERIFY(!guard);
        QVERIFY(!g_heard.offAgentThread);
    }

    // The window's texts come from the program's catalogues.
    void meetingWindowTranslated_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("English") << ":/Tessaly_en_US.qm" << QStringList{"Invite", "Share", "Meeting info", "Leave meeting"};
        QTest::newRow("traditional Chinese") << ":/Tessaly_zh_TC.qm" << QStringList{"邀請", "共享", "會議資訊", "離開會議"};
    }
    void meetingWindowTranslated()
    {
        QFETCH(QString, catalogue);
        QFETCH(QStringList, buttons);
        initTranslations();
        QTranslator translator;
        QVERIFY(translator.load(catalogue));
        // Installed before the meeting is joined, so the window is created with this catalogue
        // already in force.
        QCoreApplication::installTranslator(&translator);
        meetsdkcontrol::setMeetingWindowEnabled(true);
        MeetJoinByIdParam join{};
        strcpy(join.confId, "123456789");
        QCOMPARE(JoinConfById(&join), 0);
        QTRY_VERIFY(meetsdkcontrol::meetingWindow());
        QWidget* window = meetsdkcontrol::meetingWindow();
        QStringList texts;
        // The names are in the same order as the expected texts in the data rows.
        for (const char* name : {"invite", "share", "info", "leave"})
            texts.append(window->findChild<QPushButton*>(QLatin1String(name))->text());
        QCOMPARE(texts, buttons);
        QPointer<QWidget> guard(window);
        QCOMPARE(LeaveConf(), 0);
        // Waits for the window to be gone before the translator is removed, and so that the next
        // row cannot pick up this row's window.
        QTRY_VERIFY(!guard);
        QCoreApplication::removeTranslator(&translator);
    }
};

QTEST_MAIN(TstMeetSdkStandIn)
#include "tst_meetsdkstandin.moc"
