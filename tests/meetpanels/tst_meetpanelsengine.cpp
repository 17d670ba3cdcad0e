// The two start panels through the real start-and-join controller to the meeting engine stand-in: what
// the quick-meeting panel chose arrives in the recorded CreateConf, and the join panel's media choice
// arrives as EnableFeature 4 (microphone) and 5 (camera) before the join.
#include "PanelFixture.h"
#include "RequestTestService.h"
#include "Services/JoinMeetingDlgHandler.h"
#include "Video/MeetFast.h"
#include "Video/MeetJoin.h"

#include <cstring>

using meetsdkagent::MeetAttendeeEntry;
using meetsdkagent::MeetCreateConfParam;
using meetsdkagent::MeetJoinByIdParam;

namespace {
// The engine's text fields are fixed-size arrays. strnlen() stops at the array's end, so a field
// filled to its last byte without a terminator is not read beyond it.
QString fieldText(const char* field, size_t size) { return QString::fromUtf8(field, int(strnlen(field, size))); }

// The recorded calls of one function, waiting up to `ms` for the first.
std::vector<meetsdkcontrol::RecordedCall> waitForCalls(const char* function, int ms)
{
    // The event loop runs while waiting, which the start needs to make progress. A time-out is not
    // reported here: the list comes back empty, so callers check its size before they use front().
    QTest::qWaitFor([function] { return !meetsdkcontrol::calls(function).empty(); }, ms);
    return meetsdkcontrol::calls(function);
}
// The microphone (feature 4) and camera (feature 5) switches the engine got last before `function`:
// {microphone, camera}, -1 where none came. The engine's own settings calls come earlier and the meeting
// entry's later, so only these belong to the start.
std::vector<long long> mediaBefore(const char* function)
{
    // Walks the calls in recorded order and lets later switches overwrite earlier ones. For
    // EnableFeature(4, 1), EnableFeature(5, 0), CreateConf, EnableFeature(5, 1) the result is {1,
    // 0}, because the walk stops at CreateConf.
    std::vector<long long> media{-1, -1};
    for (const meetsdkcontrol::RecordedCall& call : meetsdkcontrol::calls()) {
        if (call.function == function)
            break;
        // The size is checked first, so calls with another number of values are skipped before
        // values[0] and values[1] are read.
        if (call.function == "EnableFeature" && call.values.size() == 2 && (call.values[0] == 4 || call.values[0] == 5))
            media[call.values[0] == 4 ? 0 : 1] = call.values[1];
    }
    return media;
}
} // namespace

// Service and session last for the whole class, while the engine's records and the controller's
// start states are put back before each test row. The tests operate the panels' own widgets and
// then read the parameter blocks the engine received.
class TstMeetPanelsEngine : public QObject
{
    Q_OBJECT
private:
    RequestTestService service;
    PanelFixture fx;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(service.startSession(&error, true), qPrintable(error));
        QVERIFY(fx.start(false));
        // startSession wrote the installation; the fixture's user stands for the seeded one.
        fx.user.userId = QStringLiteral("13800000001");
        fx.user.account = QStringLiteral("13800000001");
        // The running service issues the token, so this has to come after startSession(). The user
        // is filled in before the login status says that somebody is logged in.
        fx.user.accessToken = service.service.data().issueToken();
        DataCenter::instance()->setLoginStatus(1);
    }

    void init()
    {
        // Drops the calls of the previous row, since the tests expect exactly one CreateConf or
        // JoinConfById. The engine's states are set after it.
        meetsdkcontrol::reset();
        meetsdkcontrol::setMeetingWindowEnabled(true);
        meetsdkcontrol::setLoginState(2);
        meetsdkcontrol::setUserState(0);
        // The controller is a singleton that outlives each test, so the state of an earlier create
        // or join is put back here. Otherwise it could carry over into the next start.
        JoinMeetingDlgHandler::instance()->resetCreateState();
        JoinMeetingDlgHandler::instance()->resetJoinState();
    }

    void cleanup() { ShownToUser::clear(); }

    void quickMeetingArrivesInCreateConf_data()
    {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("guestPassword");
        QTest::addColumn<bool>("personal");
        QTest::addColumn<int>("restriction");
        QTest::addColumn<bool>("hasPassword");
        QTest::addColumn<QString>("vmrId");
        // An empty scope leaves the radio buttons alone, and a null password leaves the password
        // box alone. The last three columns are what the engine's block must then contain.
        QTest::newRow("enterprise scope, password") << "radioButtonCom" << "246810" << false << 2 << true << "";
        QTest::newRow("invited only") << "radioButtonInvite" << QString() << false << 3 << false << "";
        QTest::newRow("personal number") << "" << QString() << true << 0 << false << "vmr-5501";
    }

    void quickMeetingArrivesInCreateConf()
    {
        QFETCH(QString, scope);
        QFETCH(QString, guestPassword);
        QFETCH(bool, personal);
        MeetFast panel;
        panel.resetForm();
        panel.show();
        // The spaces around the name are deliberate: the engine must receive the subject without
        // them.
        PanelFixture::child<DropEditor>(&panel, "lineEdit_MeetName")->setText(QStringLiteral("  联调会议 "));
        PanelFixture::child<QCheckBox>(&panel, "audio")->setChecked(true);
        PanelFixture::child<QCheckBox>(&panel, "openCamera")->setChecked(false);
        if (!scope.isEmpty())
            PanelFixture::child<QRadioButton>(&panel, scope.toLatin1().constData())->setChecked(true);
        // Tests for null and not for empty, matching the QString() in the rows without a password.
        if (!guestPassword.isNull()) {
            PanelFixture::child<QCheckBox>(&panel, "password")->setChecked(true);
            PanelFixture::child<DropEditor>(&panel, "passwd_edit")->setText(guestPassword);
        }
        PanelFixture::child<QCheckBox>(&panel, "personal")->setChecked(personal);
        QTest::mouseClick(PanelFixture::child<QPushButton>(&panel, "meet_enter"), Qt::LeftButton);

        const auto creates = waitForCalls("CreateConf", 10000);
        QCOMPARE(int(creates.size()), 1);
        const meetsdkcontrol::RecordedCall& call = creates.front();
        QCOMPARE(call.values.front(), 1LL);
        // The size is compared before the copy, so memcpy() below cannot read past the recorded
        // bytes. The block is copied into a typed variable instead of casting the byte buffer.
        QCOMPARE(call.blocks[0].size(), sizeof(MeetCreateConfParam));
        MeetCreateConfParam block;
        std::memcpy(&block, call.blocks[0].data(), sizeof block);
        QCOMPARE(fieldText(block.subject, sizeof block.subject), QStringLiteral("联调会议"));
        // QTEST needs the same type as the column, hence the casts to int and bool.
        QTEST(int(block.callInRestriction), "restriction");
        QTEST(bool(block.hasPassword), "hasPassword");
        QTEST(fieldText(block.vmrId, sizeof block.vmrId), "vmrId");
        if (!guestPassword.isNull())
            QCOMPARE(fieldText(block.password, sizeof block.password), guestPassword);
        MeetAttendeeEntry attendee;
        QCOMPARE(call.blocks[1].size(), sizeof attendee);
        std::memcpy(&attendee, call.blocks[1].data(), sizeof attendee);
        QCOMPARE(fieldText(attendee.accountId, sizeof attendee.accountId), fx.user.userId);
        QCOMPARE(fieldText(attendee.name, sizeof attendee.name), fx.user.username);
        // The microphone box was ticked and the camera box was not, and both switches must come
        // before the meeting is created.
        QCOMPARE(mediaBefore("CreateConf"), (std::vector<long long>{1, 0}));
        // Waiting for the meeting window lets the start run through before the panel on the stack
        // goes and the next row resets the engine.
        QTRY_VERIFY_WITH_TIMEOUT(meetsdkcontrol::meetingWindow(), TestWaits::kEventMs);
    }

    // While a start runs every entry button is off, so a second panel cannot start another.
    void secondPanelWaitsWhileTheFirstStarts()
    {
        MeetFast first;
        MeetFast second;
        for (MeetFast* p : {&first, &second}) {
            p->resetForm();
            p->show();
        }
        QTest::mouseClick(PanelFixture::child<QPushButton>(&first, "meet_enter"), Qt::LeftButton);
        // Pressing the button on the first panel must switch off the one on the second, before the
        // engine has been seen to create anything.
        QVERIFY(!PanelFixture::child<QPushButton>(&second, "meet_enter")->isEnabled());
        QVERIFY(!waitForCalls("CreateConf", 5000).empty());
        QTest::mouseClick(PanelFixture::child<QPushButton>(&second, "meet_enter"), Qt::LeftButton);
        // Gives a second start, if one were wrongly set off by the click, time to be recorded
        // before the calls are counted.
        QTest::qWait(300);
        QCOMPARE(int(meetsdkcontrol::calls("CreateConf").size()), 1);
    }

    void joinPanelMediaReachesEnableFeature_data()
    {
        QTest::addColumn<bool>("microphone");
        QTest::addColumn<bool>("camera");
        QTest::newRow("microphone on, camera off") << true << false;
        QTest::newRow("microphone off, camera on") << false << true;
    }

    void joinPanelMediaReachesEnableFeature()
    {
        QFETCH(bool, microphone);
        QFETCH(bool, camera);
        // The settings say the opposite: the panel's choice must win.
        PanelFixture::setSetting(QStringLiteral("Meeting/enterMeet_stopAudio"), microphone ? "false" : "true");
        // Written before resetForm(), which takes the boxes' first state from the settings. The
        // boxes are set afterwards, so a start that read the settings again would send the
        // opposite values.
        PanelFixture::setSetting(QStringLiteral("Meeting/enterMeet_openCamera"), camera ? "false" : "true");
        // Unlike the quick-meeting panel above, this one must live on the heap, because it deletes
        // itself when the join succeeds.
        QPointer<MeetJoin> panel = new MeetJoin();
        panel->resetForm();
        panel->show();
        PanelFixture::child<QCheckBox>(panel, "audio")->setChecked(microphone);
        PanelFixture::child<QCheckBox>(panel, "camera")->setChecked(camera);
        QTest::keyClicks(PanelFixture::child<DropEditor>(panel, "joinDropEdit")->lineEdit(), QStringLiteral("91234567"));
        QTest::mouseClick(PanelFixture::child<QPushButton>(panel, "pushButton"), Qt::LeftButton);

        const auto joins = waitForCalls("JoinConfById", 10000);
        QCOMPARE(int(joins.size()), 1);
        // With microphone on and camera off this expects {1, 0}. A -1 would mean that no switch
        // came before the join.
        QCOMPARE(mediaBefore("JoinConfById"), (std::vector<long long>{microphone ? 1 : 0, camera ? 1 : 0}));
        MeetJoinByIdParam block;
        std::memcpy(&block, joins.front().blocks[0].data(), sizeof block);
        // The field shows the number in groups, but the engine must get the eight digits without
        // spaces.
        QCOMPARE(fieldText(block.confId, sizeof block.confId), QStringLiteral("91234567"));
        // A successful join closes (and so deletes) the panel.
        QTRY_VERIFY_WITH_TIMEOUT(panel.isNull(), TestWaits::kEventMs);
        QVERIFY(DataCenter::instance()->joinPanel.isNull());
    }
};

QTEST_MAIN(TstMeetPanelsEngine)
#include "tst_meetpanelsengine.moc"
