// The engine front's waits: each ends on its own operation's result, a refused call answers at once,
// every wait is bounded (90001), nested waits of different operations keep their own codes; and the
// call and result log lines, read back with the independent log reader.
#include "AppLog.h"
#include "MeetEngineStandIn.h"
#include "TestEnv.h"
#include "platform/bridge/EngineSignals.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using meetsdkcontrol::Script;

namespace {

// delayMs is the time between the call and its result. With noResult the call is accepted but its
// result never comes, which is how the tests drive a wait into its limit.
Script scripted(int returnCode, int resultCode, int delayMs, bool noResult = false, const QString& text = QString())
{
    Script s;
    s.returnCode = returnCode;
    s.resultCode = resultCode;
    s.delayMs = delayMs;
    s.noResult = noResult;
    s.text = text.toStdString();
    return s;
}

struct Outcome
{
    // The start value -1 is not a code that any row expects, so a callback that did not run cannot
    // pass for success. The counter below also catches one that runs twice.
    int code = -1;
    QString text;
    int calls = 0;
};

} // namespace

class TstEngineWaits : public QObject
{
    Q_OBJECT
private:
    // Runs one operation; `text` gets the create's meeting id or the save folder.
    Outcome run(const QString& op)
    {
        // The callbacks write to the local o by reference. That works because each operation calls
        // back before it returns, having waited inside. A callback arriving after the return would
        // write to a dead object.
        EngineInvoker* invoker = EngineInvoker::instance();
        Outcome o;
        EngineConfParam param;
        param.conferenceId = QStringLiteral("900100200");
        // Both joins go through joinConf(). A filled random makes it use JoinConfByRandom,
        // otherwise the conference id is used.
        if (op == QLatin1String("JoinConfByRandom"))
            param.random = QStringLiteral("rnd");
        if (op.startsWith(QLatin1String("JoinConf"))) {
            invoker->joinConf(param, [&o](int code) {
                o.code = code;
                ++o.calls;
            });
        } else if (op == QLatin1String("CreateConf")) {
            invoker->createConf(param, [&o](int code, QString id) {
                o.code = code;
                o.text = id;
                ++o.calls;
            });
        } else if (op == QLatin1String("LeaveConf")) {
            invoker->leaveConf([&o](int code) {
                o.code = code;
                ++o.calls;
            });
        } else if (op == QLatin1String("GetUserSavePath")) {
            // This operation returns its text directly and has no callback, so code and count are
            // set by hand. Its rows therefore expect 0 even for a failed result.
            o.text = invoker->getUserSavePath();
            o.code = 0;
            o.calls = 1;
        }
        return o;
    }

private slots:
    void initTestCase()
    {
        TestEnv::prepare();
        AppLog::open();
        QVERIFY(MeetEngineStandIn::start());
        // Longer than the longest scripted delay, 900 ms, so a wait whose result does come is not
        // cut short.
        EngineInvoker::instance()->setWaitLimitMs(3000);
    }

    void init()
    {
        // A result still on its way from the last test has to arrive before the reset, or it could
        // fall into the next test's wait.
        QVERIFY(meetsdkcontrol::waitIdle(TestWaits::kEventMs));
        meetsdkcontrol::reset();
    }

    void waits_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("returnCode");
        QTest::addColumn<int>("resultCode");
        QTest::addColumn<int>("expectedCode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expectedText");

        // The same three cases for each operation: the result's code is passed on, a refusal
        // passes on the call's own code, and a failed result replaces the call's 0.
        for (const char* op : {"JoinConfById", "JoinConfByRandom", "LeaveConf"}) {
            QTest::addRow("%s success", op) << op << 0 << 0 << 0 << "" << "";
            QTest::addRow("%s refused", op) << op << 111070005 << 0 << 111070005 << "" << "";
            QTest::addRow("%s failed result", op) << op << 0 << 111070011 << 111070011 << "" << "";
        }
        QTest::newRow("create success") << "CreateConf" << 0 << 0 << 0 << "123456789" << "123456789";
        // A refused create hands over what the store holds then: nothing.
        QTest::newRow("create refused") << "CreateConf" << 7 << 0 << 7 << "123456789" << "";
        QTest::newRow("create failed result") << "CreateConf" << 0 << 111070013 << 111070013 << "" << "";
        const QString folder = TestEnv::root() + QStringLiteral("/saved/records");
        QTest::newRow("save folder success") << "GetUserSavePath" << 0 << 0 << 0 << folder << folder;
        // The folder is taken from the answer even though its result code is 5.
        QTest::newRow("save folder failed result") << "GetUserSavePath" << 0 << 5 << 0 << folder << folder;
    }
    void waits()
    {
        QFETCH(QString, op);
        QFETCH(int, returnCode);
        QFETCH(int, resultCode);
        QFETCH(int, expectedCode);
        QFETCH(QString, text);
        QFETCH(QString, expectedText);
        meetsdkcontrol::script(op.toStdString(), scripted(returnCode, resultCode, 400, false, text));
        QElapsedTimer clock;
        clock.start();
        const Outcome o = run(op);
        QCOMPARE(o.calls, 1);
        QCOMPARE(o.code, expectedCode);
        QCOMPARE(o.text, expectedText);
        // The scripted result is due after 400 ms. An answer before that shows that no wait took
        // place.
        if (returnCode != 0)
            QVERIFY(clock.elapsed() < 400); // answered at once, no wait
        else
            QVERIFY(clock.elapsed() >= 390); // waited for the result
        // The folder is not made by the test, so its presence shows that the query creates it.
        if (op == QLatin1String("GetUserSavePath"))
            QVERIFY(QFileInfo(expectedText).isDir());
    }

    // A refused save-folder query returns the folder kept from the last answer.
    void saveFolderRefusedKeepsLast()
    {
        const QString folder = TestEnv::root() + QStringLiteral("/kept");
        meetsdkcontrol::script("GetUserSavePath", scripted(0, 0, 0, false, folder));
        QCOMPARE(EngineInvoker::instance()->getUserSavePath(), folder);
        // The refused call is scripted with a different folder, so the return value shows which of
        // the two was used.
        meetsdkcontrol::script("GetUserSavePath", scripted(9, 0, 0, false, QStringLiteral("/elsewhere")));
        QCOMPARE(EngineInvoker::instance()->getUserSavePath(), folder);
    }

    // A result that never comes ends the wait with 90001 after the limit.
    void unansweredWaitsAreBounded_data()
    {
        QTest::addColumn<QString>("op");
        for (const char* op : {"JoinConfById", "CreateConf", "LeaveConf"})
            QTest::newRow(op) << op;
    }
    void unansweredWaitsAreBounded()
    {
        QFETCH(QString, op);
        // Lowered so that the test does not take the full three seconds for each operation.
        EngineInvoker::instance()->setWaitLimitMs(400);
        meetsdkcontrol::script(op.toStdString(), scripted(0, 0, 0, true));
        const Outcome o = run(op);
        // Put back before the checks: a failing QCOMPARE leaves the function at once, and the
        // short limit would then stay on for the tests after it.
        EngineInvoker::instance()->setWaitLimitMs(3000);
        QCOMPARE(o.calls, 1);
        QCOMPARE(o.code, 90001);
    }

    // The engine reports the create while CreateConf runs: no wait, the result and id at once.
    void createResultDuringCall()
    {
        Script s = scripted(0, 0, 0, false, QStringLiteral("555666777"));
        // The result is already stored when the call returns, so there is nothing left to wait
        // for. The end signal of that result is still in the queue, though.
        s.resultDuringCall = true;
        meetsdkcontrol::script("CreateConf", s);
        QElapsedTimer clock;
        clock.start();
        const Outcome o = run(QStringLiteral("CreateConf"));
        QCOMPARE(o.code, 0);
        QCOMPARE(o.text, QStringLiteral("555666777"));
        // The queued end of that result reaches no later wait.
        meetsdkcontrol::script("CreateConf", scripted(0, 111070013, 300, false, QStringLiteral("1")));
        // The second result is due after 300 ms. Had the queued end of the first create stopped
        // this wait, the code 111070013 would not have been there yet.
        QCOMPARE(run(QStringLiteral("CreateConf")).code, 111070013);
    }

    void loginWithoutTimeout()
    {
        meetsdkcontrol::script("Login", scripted(0, 0, 200));
        int code = -1;
        SdkLoginParam p;
        p.userSig = QStringLiteral("sig");
        // A timeout of 0 does not mean giving up at once: the result that comes after 200 ms is
        // still received.
        EngineInvoker::instance()->login(p, [&code](int c) { code = c; }, 0);
        QCOMPARE(code, 0);
    }

    // 1500 ms without an answer: 90001 after about 1.5 s; the late login result then ends no other wait.
    void loginTimesOutAndLateResultEndsNothing()
    {
        meetsdkcontrol::script("Login", scripted(0, 0, 0, true));
        // The spy records from its creation on, so it has to exist before the login starts.
        QSignalSpy announced(EngineSignals::instance(), &EngineSignals::async_call_end);
        int code = -1;
        QElapsedTimer clock;
        clock.start();
        SdkLoginParam p;
        p.userSig = QStringLiteral("sig");
        // 1500 ms is below the general limit of 3000 ms, so it is the login's own timeout that
        // ends this wait first.
        EngineInvoker::instance()->login(p, [&code](int c) { code = c; }, 1500);
        const qint64 elapsed = clock.elapsed();
        QCOMPARE(code, 90001);
        // Timers may fire slightly early, hence 1450. The upper bound leaves room for a slow
        // machine.
        QVERIFY2(elapsed >= 1450 && elapsed < 4000, qPrintable(QString::number(elapsed)));
        // The timeout is also announced through the common end signal, with the same code that the
        // callback gets.
        QVERIFY(announced.contains(QVariantList{90001}));

        // A join waits; the late login result arrives first and must not end it.
        meetsdkcontrol::deliver([](meetsdkagent::MeetAgentCallback* cb) { cb->OnLoginResult(0, "late", nullptr); }, 100);
        // The join's result is due after 500 ms, the late login's after 100 ms. A wait that took
        // the first result to arrive would end with 0 and not with 111070012.
        meetsdkcontrol::script("JoinConfById", scripted(0, 111070012, 500));
        const Outcome o = run(QStringLiteral("JoinConfById"));
        QCOMPARE(o.code, 111070012);
    }

    // Two nested waits of different operations: each gets its own code, whichever result comes first.
    void nestedWaitsKeepTheirCodes()
    {
        const QString folder = TestEnv::root() + QStringLiteral("/nested");
        // The join is answered after 900 ms. The query starts at about 100 ms and is answered 100
        // ms later, so its whole wait lies within the join's.
        meetsdkcontrol::script("JoinConfById", scripted(0, 111070010, 900));
        meetsdkcontrol::script("GetUserSavePath", scripted(0, 0, 100, false, folder));
        QString inner;
        // While the join waits, a click starts the save-folder query, which nests its own wait.
        QTimer::singleShot(100, this, [&inner] { inner = EngineInvoker::instance()->getUserSavePath(); });
        // The single-shot timer can fire because the waiting join keeps processing events. The
        // inner call has returned before the outer one does, so its result can be read here.
        const Outcome outer = run(QStringLiteral("JoinConfById"));
        QCOMPARE(inner, folder);
        QCOMPARE(outer.code, 111070010);

        // The outer operation's result first: the inner wait still waits for its own.
        meetsdkcontrol::script("LeaveConf", scripted(0, 3, 300));
        meetsdkcontrol::script("JoinConfById", scripted(0, 0, 50));
        // -1 means the click did not run, -2 that it ran but the join did not call back. The real
        // codes, 3 outside and 0 inside, differ, so mixing them up would be seen.
        int innerCode = -1;
        QTimer::singleShot(20, this, [&innerCode] {
            innerCode = -2;
            EngineConfParam p;
            p.conferenceId = QStringLiteral("1");
            EngineInvoker::instance()->joinConf(p, [&innerCode](int c) { innerCode = c; });
        });
        QCOMPARE(run(QStringLiteral("LeaveConf")).code, 3);
        QCOMPARE(innerCode, 0);
    }

    void logoutPassesRefusalOn()
    {
        meetsdkcontrol::script("Logout", scripted(430200002, 0, 0));
        int code = -1;
        EngineInvoker::instance()->logout([&code](int c) { code = c; });
        // The code is one of those that isSilentResult() accepts. The callback receives it all the
        // same: being silent does not turn a refusal into success.
        QCOMPARE(code, 430200002);
        code = -1;
        // The single script was used up by the first logout, so this call gets the engine's
        // default success. The code was set back to -1 so that an old value cannot pass.
        EngineInvoker::instance()->logout([&code](int c) { code = c; });
        QCOMPARE(code, 0);
    }

    // Call and result lines at "[DEBUG]" for 0 and "[ERROR]" otherwise; the unlogged calls leave no line.
    void logLines()
    {
        EngineInvoker* invoker = EngineInvoker::instance();
        // The log also holds the lines of earlier tests. The time in milliseconds makes the marker
        // unique, so counting can start from it.
        const QString marker = QStringLiteral("log lines from here ") + QString::number(QDateTime::currentMSecsSinceEpoch());
        APP_LOG(LOG_INFO, marker);
        meetsdkcontrol::script("JoinConfById", scripted(0, 0, 0));
        run(QStringLiteral("JoinConfById"));
        meetsdkcontrol::script("JoinConfById", scripted(0, 111070012, 0, false, QString()));
        run(QStringLiteral("JoinConfById"));
        meetsdkcontrol::script("LeaveConf", scripted(111070005, 0, 0));
        run(QStringLiteral("LeaveConf"));
        invoker->showToast(QStringLiteral("toast"), 2);
        invoker->setLogPath(QStringLiteral("/tmp/x"));
        invoker->setGuaranteedIpAddresses(QStringLiteral("10.0.0.1"));
        invoker->getLoginState();
        invoker->getUserState();
        // Result lines are written when the callbacks run, so the log is read after they have
        // finished.
        QVERIFY(meetsdkcontrol::waitIdle(TestWaits::kEventMs));

        QStringList lines = AppLog::lines();
        // Drops what stands before the marker and keeps the marker's own line. If the marker is
        // missing the list runs empty, and the next check fails instead of counting in old lines.
        while (!lines.isEmpty() && !lines.first().contains(marker))
            lines.removeFirst();
        QVERIFY(!lines.isEmpty());
        auto find = [&lines](const QString& needle) {
            QStringList found;
            for (const QString& l : lines)
                if (l.contains(needle))
                    found.append(l);
            return found;
        };
        const QString path = QStringLiteral("[platform\\win\\engineinvoker:");
        const QStringList accepted = find(QStringLiteral("vuSDK调用接口meetsdkagent::JoinConfById返回:操作成功(0)"));
        // Both joins count as accepted, since the call returned 0 each time. The second one's
        // failure comes with its result and is found in other lines.
        QCOMPARE(accepted.size(), 2);
        for (const QString& l : accepted) {
            QVERIFY2(l.startsWith(QLatin1String("[DEBUG]")), qPrintable(l));
            QVERIFY2(l.contains(path), qPrintable(l));
        }
        // The error text already carries its HY suffix, and the bare code follows in brackets.
        // This is the text from errorMessage() for a code in the client's table.
        const QStringList refused = find(QStringLiteral("vuSDK调用接口meetsdkagent::LeaveConf返回:会议不存在（HY111070005）(111070005)"));
        QCOMPARE(refused.size(), 1);
        QVERIFY2(refused.first().startsWith(QLatin1String("[ERROR]")), qPrintable(refused.first()));
        QCOMPARE(find(QStringLiteral("vuSDK调用接口meetsdkagent::JoinConfById开始-->")).size(), 2);
        // The end line of a wait carries the result's code, so the failed join can be told from
        // the successful one.
        QCOMPARE(find(QStringLiteral("vuSDK调用接口meetsdkagent::JoinConfById结束(111070012)<--")).size(), 1);
        QCOMPARE(find(QStringLiteral("vuSDK调用接口meetsdkagent::leaveConf开始-->")).size(), 0);

        const QStringList okResult = find(QStringLiteral("vuSDK回调接口OnJoinConfByIdResult返回:操作成功(0)()"));
        QCOMPARE(okResult.size(), 1);
        QVERIFY(okResult.first().startsWith(QLatin1String("[DEBUG]")));
        // For the failed join the call line is at DEBUG and this result line at ERROR: the level
        // follows the code of the line itself, not the outcome of the operation.
        const QStringList badResult = find(QStringLiteral("vuSDK回调接口OnJoinConfByIdResult返回:会议已锁定（HY111070012）(111070012)()"));
        QCOMPARE(badResult.size(), 1);
        QVERIFY(badResult.first().startsWith(QLatin1String("[ERROR]")));

        // All five were called above, so finding no line means they are kept out of the log, not
        // that they did not run.
        for (const char* unlogged : {"ShowToast", "SetLogPath", "SetGuaranteedIpAddresses", "GetLoginState", "GetUserState"})
            QCOMPARE(find(QStringLiteral("vuSDK调用接口meetsdkagent::") + QLatin1String(unlogged)).size(), 0);
    }
};

// The macro creates the application object before the tests run. The timers and the waits' event
// processing depend on it.
QTEST_MAIN(TstEngineWaits)
#include "tst_enginewaits.moc"
