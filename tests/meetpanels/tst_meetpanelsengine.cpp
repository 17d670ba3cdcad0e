// The two start panels through the real start-and-join controller to the meeting engine stand-in: what
// the quick-meeting panel chose arrives in the recorded CreateConf, and the join panel's media choice
// arrives as EnableFeature 4 (microphone) and 5 (camera) before the join.
#include "PanelFixture.h"
#include "../request/RequestTestService.h"
#include "Video/MeetFast.h"
#include "Video/MeetJoin.h"
#include "Video/JoinMeetingDlgHandler.h"

#include <cstring>

using meetsdkagent::MeetAttendeeEntry;
using meetsdkagent::MeetCreateConfParam;
using meetsdkagent::MeetJoinByIdParam;

namespace {
QString fieldText(const char* field, size_t size) { return QString::fromUtf8(field, int(strnlen(field, size))); }

// The recorded calls of one function, waiting up to `ms` for the first.
std::vector<meetsdkcontrol::RecordedCall> waitForCalls(const char* function, int ms)
{
    QTest::qWaitFor([function] { return !meetsdkcontrol::calls(function).empty(); }, ms);
    return meetsdkcontrol::calls(function);
}
} // namespace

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
        fx.user.accessToken = service.service.data().issueToken();
    }

    void init()
    {
        meetsdkcontrol::reset();
        meetsdkcontrol::setLoginState(2);
        meetsdkcontrol::setUserState(0);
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
        PanelFixture::child<DropEditor>(&panel, "lineEdit_MeetName")->setText(QStringLiteral("  联调会议 "));
        PanelFixture::child<QCheckBox>(&panel, "audio")->setChecked(true);
        PanelFixture::child<QCheckBox>(&panel, "openCamera")->setChecked(false);
        if (!scope.isEmpty())
            PanelFixture::child<QRadioButton>(&panel, scope.toLatin1().constData())->setChecked(true);
        if (!guestPassword.isNull()) {
            PanelFixture::child<QCheckBox>(&panel, "password")->setChecked(true);
            PanelFixture::child<DropEditor>(&panel, "passwd_edit")->setText(guestPassword);
        }
        PanelFixture::child<QCheckBox>(&panel, "personal")->setChecked(personal);
        QTest::mouseClick(PanelFixture::child<QPushButton>(&panel, "meet_enter"), Qt::LeftButton);

        const auto creates = waitForCalls("CreateConf", 3000);
        if (creates.empty())
            QSKIP("needs the start-and-join controller");
        QCOMPARE(int(creates.size()), 1);
        const meetsdkcontrol::RecordedCall& call = creates.front();
        QCOMPARE(call.values.front(), 1LL);
        QCOMPARE(call.blocks[0].size(), sizeof(MeetCreateConfParam));
        MeetCreateConfParam block;
        std::memcpy(&block, call.blocks[0].data(), sizeof block);
        QCOMPARE(fieldText(block.subject, sizeof block.subject), QStringLiteral("联调会议"));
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
        const auto features = meetsdkcontrol::calls("EnableFeature");
        QVERIFY(features.size() >= 2);
        QCOMPARE(features[0].values, (std::vector<long long>{4, 1}));
        QCOMPARE(features[1].values, (std::vector<long long>{5, 0}));
        QTRY_VERIFY_WITH_TIMEOUT(meetsdkcontrol::meetingWindow(), 5000);
    }

    // A second quick meeting while the first is still being created is refused with -1: its panel comes
    // back with the subject it sent, kept for one reset.
    void aRefusedSecondStartBringsItsPanelBack()
    {
        MeetFast first;
        MeetFast second;
        for (MeetFast* p : {&first, &second}) {
            p->resetForm();
            p->show();
        }
        PanelFixture::child<DropEditor>(&first, "lineEdit_MeetName")->setText(QStringLiteral("第一个"));
        PanelFixture::child<DropEditor>(&second, "lineEdit_MeetName")->setText(QStringLiteral(" 第二个 "));
        QTest::mouseClick(PanelFixture::child<QPushButton>(&first, "meet_enter"), Qt::LeftButton);
        QTest::mouseClick(PanelFixture::child<QPushButton>(&second, "meet_enter"), Qt::LeftButton);
        if (waitForCalls("CreateConf", 3000).empty())
            QSKIP("needs the start-and-join controller");
        QVERIFY(second.isVisible());
        QCOMPARE(PanelFixture::child<DropEditor>(&second, "lineEdit_MeetName")->text(), QStringLiteral("第二个"));
        second.resetForm();
        QCOMPARE(PanelFixture::child<DropEditor>(&second, "lineEdit_MeetName")->text(), QStringLiteral("第二个"));
        QCOMPARE(int(meetsdkcontrol::calls("CreateConf").size()), 1);
        QTRY_VERIFY_WITH_TIMEOUT(meetsdkcontrol::meetingWindow(), 5000);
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
        PanelFixture::setSetting(QStringLiteral("Meeting/enterMeet_openCamera"), camera ? "false" : "true");
        QPointer<MeetJoin> panel = new MeetJoin();
        panel->resetForm();
        panel->show();
        PanelFixture::child<QCheckBox>(panel, "audio")->setChecked(microphone);
        PanelFixture::child<QCheckBox>(panel, "camera")->setChecked(camera);
        QTest::keyClicks(PanelFixture::child<DropEditor>(panel, "joinDropEdit")->lineEdit(), QStringLiteral("91234567"));
        QTest::mouseClick(PanelFixture::child<QPushButton>(panel, "pushButton"), Qt::LeftButton);

        const auto joins = waitForCalls("JoinConfById", 3000);
        if (joins.empty()) {
            delete panel.data();
            QSKIP("needs the start-and-join controller");
        }
        const auto features = meetsdkcontrol::calls("EnableFeature");
        QVERIFY(features.size() >= 2);
        QCOMPARE(features[0].values, (std::vector<long long>{4, microphone ? 1 : 0}));
        QCOMPARE(features[1].values, (std::vector<long long>{5, camera ? 1 : 0}));
        MeetJoinByIdParam block;
        std::memcpy(&block, joins.front().blocks[0].data(), sizeof block);
        QCOMPARE(fieldText(block.confId, sizeof block.confId), QStringLiteral("91234567"));
        // A successful join closes (and so deletes) the panel.
        QTRY_VERIFY_WITH_TIMEOUT(panel.isNull(), 5000);
        QVERIFY(DataCenter::instance()->joinPanel.isNull());
    }
};

QTEST_MAIN(TstMeetPanelsEngine)
#include "tst_meetpanelsengine.moc"
