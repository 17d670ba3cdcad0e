// The session object: one instance, account kinds and permission answers, share permissions and the
// signals they send, and the restart question after a DPI change.
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Main/MainWindow.h"
#include "Tools/widgets/TipsWidget.h"

#include "ProgramCalls.h"
#include "ShownToUser.h"
#include "TestEnv.h"
#include "TestWaits.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {
// Answers the restart question with `button` as soon as it is shown.
void answerPrompt(const char* button)
{
    // Call this before the DPI change: the box runs its own event loop inside that call, and the
    // timer fires there. `button` is captured as a bare pointer, so pass a string literal. A
    // failed QVERIFY here leaves only the lambda, and the box stays open.
    QTimer::singleShot(0, [button] {
        TipsWidget* box = ShownToUser::openBox();
        QVERIFY(box);
        QTest::mouseClick(box->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
    });
}
}

// All tests work on the one DataCenter instance, so whatever a test sets there reaches the next
// one unless cleanup() or the test itself undoes it. The DPI tests also build a MainWindow and
// read from m_programs whether a restart was started.
class TstDataCenter : public QObject
{
    Q_OBJECT
private:
    // The program a restart starts: a stand-in that records how it was called.
    ProgramCalls m_programs{{QStringLiteral("Tessaly")}};

    QList<QStringList> restartCall() const
    {
        // One call, given as the program name followed by its arguments. With process id 4711 this
        // is {{"Tessaly", "--restarted=4711"}}. The id is that of the test process, as it is the
        // one asking for the restart.
        return {{QStringLiteral("Tessaly"), QStringLiteral("--restarted=%1").arg(QCoreApplication::applicationPid())}};
    }

private slots:
    void initTestCase()
    {
        TestEnv::prepare();
        DataCenter::instance()->init();
        DataCenter::instance()->programFile = m_programs.path(QStringLiteral("Tessaly"));
    }

    void init()
    {
        // Both are needed before each row: calls recorded earlier would be counted again, and
        // dpiRestartFailsToStart() leaves the program unable to start.
        m_programs.clear();
        m_programs.setStartable(QStringLiteral("Tessaly"), true);
    }

    void cleanup()
    {
        DataCenter* dc = DataCenter::instance();
        // The tests point userInfo at a record on their own stack, which is gone by now. The
        // pointer is only overwritten here, never followed.
        dc->userInfo = nullptr;
        // Without this, a permission stored for "123456" by one confirmShare() row would still be
        // found by a later row that expects none.
        dc->sharePermissions.clear();
        dc->currentMeeting.inviteInfo.conferenceId.clear();
        dc->languageCode.clear();
    }

    void singleInstance()
    {
        DataCenter* first = DataCenter::instance();
        QCOMPARE(DataCenter::instance(), first);
        QVERIFY(first->initialized);
        QVERIFY(first->sdkCallback);
        QVERIFY(first->sdkNotify);
        QCOMPARE(first->loginStatus(), 0);
        first->setLoginStatus(1);
        QCOMPARE(first->loginStatus(), 1);
        // Put back by hand, since cleanup() does not touch the login status.
        first->setLoginStatus(0);
    }

    void accountKinds_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<int>("trialFlag");
        QTest::addColumn<QString>("kind"); // which of the four answers is true, or "none"
        // Without a user the account counts as personal free, although flag 0 in a record means
        // enterprise.
        QTest::newRow("nobody logged in") << false << 0 << "personalFree";
        QTest::newRow("enterprise") << true << 0 << "enterprise";
        QTest::newRow("personal free") << true << 1 << "personalFree";
        QTest::newRow("province paid") << true << 2 << "provincePaid";
        QTest::newRow("personal paid") << true << 3 << "personalPaid";
        // Flags outside 0 to 3 make all four answers false, so callers cannot take one kind as the
        // remainder of the others.
        QTest::newRow("unknown flag") << true << 7 << "none";
        QTest::newRow("negative flag") << true << -1 << "none";
    }
    void accountKinds()
    {
        QFETCH(bool, loggedIn);
        QFETCH(int, trialFlag);
        QFETCH(QString, kind);
        LoginInfoBean user;
        user.trialFlag = trialFlag;
        DataCenter* dc = DataCenter::instance();
        dc->userInfo = loggedIn ? &user : nullptr;
        // All four answers are compared in each row, which also proves that no two kinds are true
        // at once.
        QCOMPARE(dc->isEnterpriseAccount(), kind == QLatin1String("enterprise"));
        QCOMPARE(dc->isPersonalFreeAccount(), kind == QLatin1String("personalFree"));
        QCOMPARE(dc->isProvincePaidAccount(), kind == QLatin1String("provincePaid"));
        QCOMPARE(dc->isPersonalPaidAccount(), kind == QLatin1String("personalPaid"));
    }

    void permissions_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("flags"); // every permission flag of the record
        QTest::addColumn<bool>("ai");
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<bool>("subtitle");
        QTest::addColumn<QString>("token");
        // Without a user the subtitle answer is true while the other two are false. A record whose
        // flag is off turns it to false, so no user and no permission are different cases.
        QTest::newRow("nobody logged in") << false << false << false << false << true << "";
        QTest::newRow("record without permissions") << true << false << false << false << false << "tok-1";
        QTest::newRow("record with permissions") << true << true << true << true << true << "tok-1";
    }
    void permissions()
    {
        QFETCH(bool, loggedIn);
        QFETCH(bool, flags);
        QFETCH(bool, ai);
        QFETCH(bool, cloud);
        QFETCH(bool, subtitle);
        QFETCH(QString, token);
        LoginInfoBean user;
        // Set in every row, so the empty token of the first row shows that it comes from userInfo
        // and not from elsewhere.
        user.accessToken = QStringLiteral("tok-1");
        user.userFunction.showAiAssistant = flags;
        user.userFunction.canCloudRecording = flags;
        user.userFunction.canSubtitleRecord = flags;
        DataCenter* dc = DataCenter::instance();
        dc->userInfo = loggedIn ? &user : nullptr;
        QCOMPARE(dc->canShowAiAssistant(), ai);
        QCOMPARE(dc->canCloudRecord(), cloud);
        QCOMPARE(dc->canSubtitleRecord(), subtitle);
        QCOMPARE(dc->accessToken(), token);
        // True in every row, so neither answer depends on a user or on the three flags.
        QVERIFY(dc->canSmartRecord());
        QVERIFY(dc->canScreenShare());
        QVERIFY(!dc->isInMeeting()); // no engine attached: the state query fails
    }

    void english_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("english");
        QTest::newRow("en-US") << "en-US" << true;
        QTest::newRow("zh-CN") << "zh-CN" << false;
        QTest::newRow("zh-TW") << "zh-TW" << false;
        // A bare "en" is not taken as English, so a test for the prefix alone would be wrong.
        QTest::newRow("en") << "en" << false;
    }
    void english()
    {
        QFETCH(QString, code);
        QFETCH(bool, english);
        DataCenter::instance()->languageCode = code;
        QCOMPARE(DataCenter::instance()->isEnglish(), english);
    }

    void sharePermissionStore()
    {
        DataCenter* dc = DataCenter::instance();
        // 0 stands for nothing stored, next to 1 for allowed and 2 for refused.
        QCOMPARE(dc->sharePermission(QStringLiteral("987")), 0);
        dc->setSharePermission(QStringLiteral("987"), 2);
        QCOMPARE(dc->sharePermission(QStringLiteral("987")), 2);
        // A second store under the same id replaces the first: 2 becomes 1.
        dc->setSharePermission(QStringLiteral("987"), DataCenter::sharePermissionOf(true));
        QCOMPARE(dc->sharePermission(QStringLiteral("987")), 1);
        QCOMPARE(DataCenter::sharePermissionOf(true), 1);
        QCOMPARE(DataCenter::sharePermissionOf(false), 2);
    }

    void confirmShare_data()
    {
        QTest::addColumn<QString>("meetingId");
        QTest::addColumn<int>("stored"); // -1: nothing stored
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<int>("queries");
        // With nothing stored the share is allowed at once and queryShare is sent once. The answer
        // does not wait for a reply.
        QTest::newRow("unknown permission asks the service") << "123456" << -1 << true << 1;
        QTest::newRow("allowed") << "123456" << 1 << true << 0;
        QTest::newRow("refused") << "123456" << 2 << false << 0;
        QTest::newRow("no meeting, nothing stored") << "" << -1 << true << 0;
        // A stored refusal counts even under the empty id. Only when nothing is stored does the
        // empty id matter: it then suppresses the query.
        QTest::newRow("no meeting, refusal stored under the empty id") << "" << 2 << false << 0;
    }
    void confirmShare()
    {
        QFETCH(QString, meetingId);
        QFETCH(int, stored);
        QFETCH(bool, allowed);
        QFETCH(int, queries);
        DataCenter* dc = DataCenter::instance();
        dc->currentMeeting.inviteInfo.conferenceId = meetingId;
        if (stored >= 0)
            dc->setSharePermission(meetingId, stored);
        // The spy has to exist before the call, as it records only signals sent after its
        // creation.
        QSignalSpy spy(dc, &DataCenter::queryShare);
        QCOMPARE(dc->confirmShareAllowed(), allowed);
        QCOMPARE(spy.count(), queries);
        // Rows that expect no query have no recorded signal, and at(0) on the empty list would
        // abort.
        if (queries)
            QCOMPARE(spy.at(0).at(0).toString(), meetingId);
    }

    // Cancelling the restart question keeps the program running.
    void dpiChangeCancelled()
    {
        MainWindow main;
        main.show();
        answerPrompt("pushButton_left");
        // Returns only once the question is answered, so the checks below see the final state.
        DataCenter::instance()->logicalDotsPerInchChanged(144);
        QCOMPARE(m_programs.calls(), QList<QStringList>());
        QVERIFY(main.isVisible());
        QVERIFY(!main.quitFlag());
        QVERIFY(!ShownToUser::openBox());
    }

    // A second change while the question is open replaces it; both end without a restart.
    void secondChangeReplacesOpenPrompt()
    {
        MainWindow main;
        main.show();
        QPointer<TipsWidget> first;
        QPointer<TipsWidget> second;
        QTimer::singleShot(0, [&] {
            first = ShownToUser::openBox();
            QVERIFY(first);
            // Must be queued before the second change, which blocks in turn. The order is: 144
            // opens the first box, the outer timer fires in its loop, 96 opens the second box, the
            // inner timer fires and presses Escape, then both calls return, the inner one first.
            QTimer::singleShot(0, [&] {
                second = ShownToUser::openBox();
                QVERIFY(second);
                QVERIFY(second != first);
                // The first question was rejected when the second came.
                QVERIFY(!first || !first->isVisible());
                QCOMPARE(second->findChild<QLabel*>(QStringLiteral("title"))->text(),
                         QStringLiteral("检测到你的屏幕发生变化，请重启应用"));
                QTest::keyClick(second, Qt::Key_Escape);
            });
            DataCenter::instance()->logicalDotsPerInchChanged(96);
        });
        DataCenter::instance()->logicalDotsPerInchChanged(144);
        // QPointer turns null when its object is deleted, so both boxes are destroyed, not just
        // hidden, by the time the outer call returns.
        QVERIFY(first.isNull());
        QVERIFY(second.isNull());
        QCOMPARE(m_programs.calls(), QList<QStringList>());
        QVERIFY(main.isVisible());
    }

    // Accepting closes the main window for good and starts the program again with "--restarted=<pid>",
    // so that the new process waits for this one instead of leaving as a second instance.
    void dpiChangeAccepted()
    {
        // Declared before the window, whose callback writes to it.
        QStringList order;
        // The third argument is called when the program would end, so the test process lives on.
        // If no start is recorded within the wait, `order` holds only "end" and the comparison
        // below fails.
        MainWindow main(nullptr, nullptr, [this, &order] {
            // A program started before this one ends has recorded its call by now, or soon.
            if (QTest::qWaitFor([this] { return !m_programs.calls().isEmpty(); }, TestWaits::kEventMs))
                order << QStringLiteral("start");
            order << QStringLiteral("end");
        });
        main.show();
        answerPrompt("pushButton_right");
        DataCenter::instance()->logicalDotsPerInchChanged(120);
        // The call is recorded by another process, hence the retrying comparison.
        QTRY_COMPARE(m_programs.calls(), restartCall());
        // The new process runs before this one ends; the close handling has used up the quit flag.
        QCOMPARE(order, (QStringList{QStringLiteral("start"), QStringLiteral("end")}));
        QVERIFY(!main.quitFlag());
        QVERIFY(!main.isVisible());
    }

    // A new process that does not start, or no program to start, leaves this one running.
    void dpiRestartFailsToStart_data()
    {
        QTest::addColumn<bool>("given"); // a program is given, one that cannot start
        QTest::newRow("cannot start") << true;
        QTest::newRow("no program") << false;
    }

    void dpiRestartFailsToStart()
    {
        QFETCH(bool, given);
        // Counts how often the window asks to end the program. It must stay 0 even though the
        // question is accepted.
        int ends = 0;
        MainWindow main(nullptr, nullptr, [&ends] { ++ends; });
        main.show();
        m_programs.setStartable(QStringLiteral("Tessaly"), false);
        DataCenter* dc = DataCenter::instance();
        const QString program = dc->programFile;
        if (!given)
            dc->programFile.clear();
        answerPrompt("pushButton_right");
        dc->logicalDotsPerInchChanged(120);
        // Put back before the checks, because a failing one returns at once and would leave later
        // tests without a program.
        dc->programFile = program;
        QCOMPARE(ends, 0);
        QVERIFY(main.isVisible());
        QVERIFY(!main.quitFlag());
    }
};

QTEST_MAIN(TstDataCenter)
#include "tst_datacenter.moc"
