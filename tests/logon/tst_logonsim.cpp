// The SIM login page against the in-process local service (TLS, enciphered bodies): the number field's
// validator and the login button, the countdown tick by tick with its polls (one in flight, tied to their
// token), the phone's confirmation ending in the login completion, failures, leaving the page, the
// English sizes, the help page address and the navigation codes.
#include "AppLog.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "IM/ImSDK.h"
#include "InstallationSettings.h"
#include "Model/LoginInfoBean.h"
#include "Main/MainWindow.h"
#include "MeetEngineStandIn.h"
#include "MeetSdkAgent.h"
#include "ProgramCalls.h"
#include "RequestTestService.h"
#include "SessionStart.h"
#include "ShownToUser.h"
#include "SimPageDriver.h"
#include "Tools/util/DeviceInfo.h"
#include "V2TIMControl.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {
// Both paths come from the driver, so the tests count the same requests that it waits for.
const QString kTokenPath = QLatin1String(SimPageDriver::kTokenPath);
const QString kPollPath = QLatin1String(SimPageDriver::kPollPath);
// Serves as the mark of a session start: confirmationLogsIn() counts the requests to it.
const QString kAssist = QStringLiteral("/middle/auth/login/assist");
const QString kNumber = QStringLiteral("13900000002");
const QString kWaitTip = QStringLiteral("登录请求已发送，请在手机上确认");
// Compared as a whole string with the label's style sheet, so even a change of spacing in the
// page's style has to be repeated here.
const QString kGreyTip = QStringLiteral("color: #8E98B4;font-size:14px;font-weight: 400;line-height: 22px;");

// Takes the first argument of each recorded signal, in order. Comparing the whole list checks the
// code and the number of signals at once.
QList<int> codes(const QSignalSpy& spy)
{
    QList<int> out;
    for (const QList<QVariant>& args : spy)
        out << args.at(0).toInt();
    return out;
}
}

// The service session and the main window last for the whole run, while init() builds a page for
// each test with kNumber stored as the login name. Tests move the countdown by calling tick() on
// the driver, so the seconds shown depend on the ticks and not on how long the test waits.
// waitIdle() lets requests finish between steps.
class TstLogOnSIM : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;
    // Not owned by a smart pointer: cleanupTestCase() deletes it after the page is gone and the
    // background work has been ended.
    MainWindow* m_window = nullptr;
    std::unique_ptr<LogOnSIM> m_page;
    // Holds a plain pointer to the current page, so it has to be set again whenever the page is
    // replaced; makePage() does both.
    SimPageDriver m_sim;

    DataCenter* dc() { return DataCenter::instance(); }
    LocalService& service() { return m_service.service; }
    ConfigFile* config() { return ConfigFile::instance(); }

    // Also called inside tests that change the stored name or the language, because init() has
    // already built a page from the earlier values. The new page is constructed before the
    // assignment destroys the old one.
    void makePage()
    {
        m_page = std::make_unique<LogOnSIM>();
        m_sim.page = m_page.get();
        // Comes before any token is asked for, so that a countdown is under the driver's control
        // from its first second.
        m_sim.holdTimer();
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.startSession(&error, true), qPrintable(error));
        QVERIFY(MeetEngineStandIn::start());
        m_window = new MainWindow;
    }

    void cleanupTestCase()
    {
        // The page goes first and the main window last, with the heartbeat and the crash upload
        // ended in between.
        m_page.reset();
        dc()->stopHeartbeat();
        dc()->endCrashUpload(5000);
        delete m_window;
    }

    void init()
    {
        // The order matters: the heartbeat is stopped so that it adds no requests, then the
        // pending ones run out, and only then are the records cleared. Otherwise a late request of
        // the previous test could be counted in this one.
        dc()->stopHeartbeat();
        QTRY_COMPARE_WITH_TIMEOUT(dc()->requester->pendingCount(), 0, TestWaits::kEventMs);
        dc()->setLoginStatus(0);
        dc()->languageCode = QStringLiteral("zh-CN");
        ShownToUser::clear();
        service().clearScripts();
        service().clearRequests();
        // Puts the lifetime back, because the "request expired" row of failedPoll() lowers it to
        // 1.
        service().runConsoleLine(QStringLiteral("sim-lifetime 120"));
        // Must be stored before makePage(), as the number field is filled from it.
        config()->setValue(QStringLiteral("General/login_name"), kNumber);
        makePage();
    }

    void cleanup()
    {
        // Requests still under way are waited for while the page exists, so that their answers do
        // not fall into the next test.
        if (m_page)
            QVERIFY(m_sim.waitIdle());
        m_page.reset();
        // Takes back the host that a helpAddress() row has set; the settings object is shared by
        // the tests.
        InstallationSettings::instance()->setValue(QStringLiteral("login/sim_help_host"), QString());
    }

    void validatorAndButton_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // A second digit below 3 is refused and the field stays at "1". The zeros typed after it
        // are then tried as second digits too and refused as well, so "1" is what remains.
        for (int digit = 0; digit <= 9; ++digit) {
            const QString typed = QStringLiteral("1%1000000000").arg(digit);
            QTest::newRow(qPrintable(QStringLiteral("second digit %1").arg(digit)))
                << typed << (digit >= 3 ? typed : QStringLiteral("1"));
        }
        // The text contains no 1, so no character of it can become the first digit and the field
        // stays empty.
        QTest::newRow("first digit 2") << "23900000002" << "";
        QTest::newRow("twelve digits") << "139000000021" << "13900000002";
        // Refused letters do not stop the typing: 139, 0000 and 0002 join to the eleven digits of
        // the number.
        QTest::newRow("letters dropped") << "139a0000b0002" << "13900000002";
        QTest::newRow("ten digits") << "1390000000" << "1390000000";
    }

    void validatorAndButton()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        m_sim.type(typed);
        QCOMPARE(m_sim.number()->text(), kept);
        // Only a full eleven digits enable the button; the row with ten keeps its text but leaves
        // the button disabled.
        QCOMPARE(m_sim.login()->isEnabled(), kept.size() == 11);
        QCOMPARE(m_sim.login()->text(), QStringLiteral("登 录"));
    }

    void storedName_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a number") << "13800000001" << "13800000001";
        QTest::newRow("eleven characters, not a number") << "user@abc.cn" << "user@abc.cn";
        QTest::newRow("twelve characters") << "user@abcd.cn" << "";
        QTest::newRow("an account name") << "someone@example.com" << "";
        QTest::newRow("nothing") << "" << "";
    }

    void storedName()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        config()->setValue(QStringLiteral("General/login_name"), stored);
        makePage();
        QCOMPARE(m_sim.number()->text(), shown);
        QCOMPARE(m_sim.login()->isEnabled(), shown.size() == 11);
        // Leaves other text in the field, so that the next check can tell that resetPage() reads
        // the stored name again.
        m_sim.type(QStringLiteral("139"));
        m_page->resetPage();
        QCOMPARE(m_sim.number()->text(), shown);
    }

    void countdownTickByTick()
    {
        QVERIFY(!m_sim.tip()->isVisible());
        QVERIFY(m_sim.askToken(service()));
        // value(0) gives an empty record when no request was made, so the comparisons below fail
        // in the ordinary way instead of reading past the list.
        const auto tokenRequest = service().requests(kTokenPath).value(0);
        QCOMPARE(tokenRequest.account, kNumber);
        QCOMPARE(tokenRequest.json(), (QJsonObject{{QStringLiteral("deviceId"), DeviceInfo::deviceId()},
                                                   {QStringLiteral("mobile"), kNumber}}));
        QCOMPARE(AppLog::count(QStringLiteral("已添加了X-Account字段")), 1);
        // The first second: "登 录", disabled, the tip set but not shown yet.
        QCOMPARE(m_sim.login()->text(), QStringLiteral("登 录"));
        QVERIFY(!m_sim.login()->isEnabled());
        QCOMPARE(m_sim.tip()->text(), kWaitTip);
        QVERIFY(!m_sim.tip()->isVisible());
        // The click's double-click guard ends within the countdown: the button stays disabled.
        QTest::qWait(700);
        QVERIFY(!m_sim.login()->isEnabled());

        // Sixty ticks take the count from 59 to 0. Polls go out on the even counts, first at 58
        // and last at 0, which makes the 30 polls checked after the loop.
        for (int count = 59; count >= 0; --count) {
            const int pollsBefore = service().requestCount(kPollPath);
            m_sim.tick();
            // Each poll has to be finished before the next tick. One still in flight would
            // suppress the following poll and break the pattern of one on even counts and none on
            // odd ones.
            QVERIFY(m_sim.waitIdle());
            const int polls = service().requestCount(kPollPath) - pollsBefore;
            QCOMPARE(polls, count % 2 == 0 ? 1 : 0);
            QVERIFY(m_sim.tip()->isVisible());
            QCOMPARE(m_sim.tip()->styleSheet(), kGreyTip);
            // At 0 the button already shows its normal text again, so that state is checked after
            // the loop.
            if (count > 0) {
                QCOMPARE(m_sim.login()->text(), QStringLiteral("%1s").arg(count));
                QVERIFY2(!m_sim.login()->isEnabled(), qPrintable(QString::number(count)));
                QVERIFY(m_sim.timer()->isActive());
            }
            // The number typed here is complete and would enable the button at any other time. It
            // also differs from kNumber, which lets the later check show that polls keep the
            // account of their token.
            if (count == 30) {
                // Typing never frees the button while the phone is asked.
                m_sim.type(QStringLiteral("13800000001"));
                QVERIFY(!m_sim.login()->isEnabled());
            }
        }
        // At 0 the button returns at once; the tip stays.
        QCOMPARE(m_sim.login()->text(), QStringLiteral("登 录"));
        QVERIFY(m_sim.login()->isEnabled());
        QVERIFY(!m_sim.timer()->isActive());
        QCOMPARE(m_sim.tip()->text(), kWaitTip);
        QVERIFY(m_sim.tip()->isVisible());

        const QList<RecordedRequest> polls = service().requests(kPollPath);
        QCOMPARE(polls.size(), 30);
        // The first poll's token is the measure for all thirty: they must carry the same one.
        const QString token = polls.first().json().value(QStringLiteral("tempToken")).toString();
        QVERIFY(!token.isEmpty());
        for (const RecordedRequest& poll : polls) {
            QCOMPARE(poll.json(), (QJsonObject{{QStringLiteral("tempToken"), token},
                                               {QStringLiteral("deviceId"), DeviceInfo::deviceId()}}));
            // Asked for the number the token was issued for, though the field changed meanwhile.
            QCOMPARE(poll.account, kNumber);
        }
        // Nothing answered with a record: nobody is logged in, nothing was shown.
        QCOMPARE(dc()->loginStatus(), 0);
        QVERIFY(ShownToUser::openBoxes().isEmpty());
    }

    void onePollInFlight()
    {
        // The delay keeps the first poll open across the ticks to 57 and 56.
        service().script(kPollPath, ScriptedAnswer::json(QJsonObject()).delayed(1500));
        QVERIFY(m_sim.askToken(service()));
        m_sim.tick(); // 59
        m_sim.tick(); // 58: the first poll, answered late
        QVERIFY(service().waitForRequest(kPollPath));
        m_sim.tick(); // 57
        m_sim.tick(); // 56: the first poll is still out, nothing is sent
        // Long enough for a second poll to reach the service if one had been sent, yet well within
        // the 1500 ms for which the first is held back.
        QTest::qWait(200);
        QCOMPARE(service().requestCount(kPollPath), 1);
        QVERIFY(m_sim.waitIdle());
        m_sim.tick(); // 55
        // The skipped poll is not made up for at 55; the next even count sends the second one.
        m_sim.tick(); // 54
        QVERIFY(m_sim.waitIdle());
        QCOMPARE(service().requestCount(kPollPath), 2);
        // The countdown has gone on by one second with each tick, whether or not a poll was out.
        QCOMPARE(m_sim.login()->text(), QStringLiteral("54s"));
    }

    void answerOfEarlierTokenDropped()
    {
        // The poll of the first token fails, late.
        service().script(kPollPath, ScriptedAnswer::json(QJsonObject{{QStringLiteral("code"), QStringLiteral("SIM_LOGIN_EXPIRED")},
                                                                     {QStringLiteral("msg"), QStringLiteral("登录请求已过期")}},
                                                         400)
                                        .delayed(2000));
        QVERIFY(m_sim.askToken(service()));
        m_sim.tick();
        m_sim.tick();
        QVERIFY(service().waitForRequest(kPollPath));
        // The user leaves and comes back and asks again while that poll is out.
        m_page->hide();
        m_page->resetPage();
        m_page->show();
        // The reset frees the button at once, although the first token's poll has not been
        // answered.
        QVERIFY(m_sim.login()->isEnabled());
        QVERIFY(m_sim.askToken(service()));
        QCOMPARE(service().requestCount(kTokenPath), 2);
        // The late failure belonged to the first token: no box, the new countdown goes on.
        QTest::qWait(100);
        QVERIFY(ShownToUser::openBoxes().isEmpty());
        QVERIFY(m_sim.timer()->isActive());
        // Without this log line the missing box would prove little, since the late answer might
        // simply not have arrived yet.
        QVERIFY(AppLog::count(QStringLiteral("answer for an earlier SIM request dropped")) >= 1);

        // The phone confirms the second request: its poll logs in.
        QVERIFY(service().runConsoleLine(QStringLiteral("sim-confirm last")).contains(kNumber));
        // Two ticks are needed to reach a poll: 59 sends nothing, 58 does.
        m_sim.tick();
        m_sim.tick();
        QTRY_COMPARE(dc()->loginStatus(), 1);
        const QList<RecordedRequest> polls = service().requests(kPollPath);
        // One poll for each of the two tokens; the next check makes sure that they really differ.
        QCOMPARE(polls.size(), 2);
        QVERIFY(polls.at(0).json().value(QStringLiteral("tempToken")) != polls.at(1).json().value(QStringLiteral("tempToken")));
    }

    void confirmationLogsIn()
    {
        // The stored name differs from the number that logs in, and a password is stored too, so
        // the checks at the end can see that the login replaced the one and emptied the other.
        config()->setValue(QStringLiteral("General/login_name"), QStringLiteral("13800000001"));
        config()->setValue(QStringLiteral("General/lodin_password"), QStringLiteral("stored"));
        makePage();
        m_sim.type(kNumber);
        // Created after the second makePage(), because a spy on the page from init() would have
        // lost its sender.
        QSignalSpy spy(m_page.get(), &LoginBasePage::pushButtonClicked);
        QVERIFY(m_sim.askToken(service()));
        m_sim.tick();
        m_sim.tick(); // 58: not confirmed yet, {} comes back and nothing happens
        QVERIFY(m_sim.waitIdle());
        QCOMPARE(dc()->loginStatus(), 0);
        QVERIFY(m_sim.timer()->isActive());

        // The user edits the field while the phone confirms: the login name is the confirmed number.
        m_sim.type(QStringLiteral("13700000003"));
        QCOMPARE(service().runConsoleLine(QStringLiteral("sim-confirm ") + kNumber), QStringLiteral("SIM login of %1 confirmed").arg(kNumber));
        m_sim.tick();
        m_sim.tick(); // 56: the record
        QTRY_COMPARE(dc()->loginStatus(), 1);
        QVERIFY(SessionStart::waitRun());
        // The page reports the finished login once, with code 6, and sends no other navigation
        // code.
        QCOMPARE(codes(spy), QList<int>{6});
        QVERIFY(!m_sim.timer()->isActive());
        QVERIFY(ShownToUser::toasts().contains(QStringLiteral("登录成功")));
        QVERIFY(dc()->userInfo);
        // Three numbers are in play: 13800000001 was stored, 13700000003 stands in the field and
        // kNumber was confirmed. Only the confirmed one may end up in the user record, the token
        // and the settings.
        QCOMPARE(dc()->userInfo->account, kNumber);
        QCOMPARE(service().data().accountOfToken(dc()->userInfo->accessToken), kNumber);
        QCOMPARE(config()->value(QStringLiteral("General/login_name")), kNumber);
        QVERIFY(config()->value(QStringLiteral("General/lodin_password")).isEmpty());
        QVERIFY(!dc()->getLoginInfoFromFile().isEmpty());
        // One session start.
        QVERIFY(service().waitForRequest(kAssist, TestWaits::kEventMs));
        // The first request has arrived by now; the pause leaves room for an unwanted second one
        // before the count is taken.
        QTest::qWait(300);
        QCOMPARE(service().requestCount(kAssist), 1);
    }

    void failedPoll_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");
        QTest::newRow("service failure") << "script" << "登录请求无效，请稍后重试";
        QTest::newRow("refused on the phone") << "refuse" << "您已在手机上拒绝本次登录";
        QTest::newRow("request expired") << "expire" << "登录请求已过期，请重新登录";
    }

    // The three rows fail in different ways but must end alike: a box with the message, the
    // countdown stopped and the button usable again.
    void failedPoll()
    {
        QFETCH(QString, how);
        QFETCH(QString, message);
        if (how == QLatin1String("script"))
            service().script(kPollPath, ScriptedAnswer::json(QJsonObject{{QStringLiteral("code"), QStringLiteral("SIM_FAILED")},
                                                                         {QStringLiteral("msg"), message}},
                                                             400));
        // The short lifetime is set before the token is asked for; the 1100 ms wait further down
        // then outlasts it before the first poll.
        if (how == QLatin1String("expire"))
            service().runConsoleLine(QStringLiteral("sim-lifetime 1"));
        QVERIFY(m_sim.askToken(service()));
        // A refusal needs a request to refuse, so it comes after the token has been issued and
        // before the poll at 58.
        if (how == QLatin1String("refuse"))
            QVERIFY(service().runConsoleLine(QStringLiteral("sim-refuse last")).contains(QStringLiteral("refused")));
        if (how == QLatin1String("expire"))
            QTest::qWait(1100);
        m_sim.tick();
        m_sim.tick();
        QVERIFY(m_sim.waitIdle());
        QTRY_COMPARE(ShownToUser::openBoxTitle(), message);
        QVERIFY(!m_sim.timer()->isActive());
        QCOMPARE(m_sim.login()->text(), QStringLiteral("登 录"));
        QVERIFY(m_sim.login()->isEnabled());
        // The tip had appeared with the first tick and the failure does not take it away. In
        // failedToken() no countdown starts, so it is never shown.
        QVERIFY(m_sim.tip()->isVisible());
        QCOMPARE(m_sim.tip()->text(), kWaitTip);
        QCOMPARE(dc()->loginStatus(), 0);
        QVERIFY(AppLog::count(message) >= 1);
    }

    void failedToken()
    {
        service().script(kTokenPath, ScriptedAnswer::json(QJsonObject{{QStringLiteral("code"), QStringLiteral("SIM_MOBILE_INVALID")},
                                                                      {QStringLiteral("msg"), QStringLiteral("不支持该号码")}},
                                                          400));
        QTest::mouseClick(m_sim.login(), Qt::LeftButton);
        QTRY_COMPARE(ShownToUser::openBoxTitle(), QStringLiteral("不支持该号码"));
        QVERIFY(!m_sim.timer()->isActive());
        QVERIFY(!m_sim.tip()->isVisible());
        QCOMPARE(m_sim.number()->text(), kNumber);
        // Waits instead of checking at once, because the double-click guard of the press may still
        // hold the button when the box appears.
        QTRY_VERIFY(m_sim.login()->isEnabled());
    }

    void hidingDuringCountdownResets()
    {
        QVERIFY(m_sim.askToken(service()));
        m_sim.tick();
        m_sim.tick();
        m_sim.tick();
        QVERIFY(m_sim.waitIdle());
        // An incomplete number makes the reset visible: afterwards the stored number must be back
        // and the button enabled.
        m_sim.type(QStringLiteral("1380000"));
        QVERIFY(m_sim.tip()->isVisible());
        // Hiding alone has to do the whole reset. It is checked before resetPage() is called,
        // which must then leave the same state.
        m_page->hide();
        QVERIFY(!m_sim.timer()->isActive());
        QVERIFY(!m_sim.tip()->isVisible());
        QCOMPARE(m_sim.login()->text(), QStringLiteral("登 录"));
        QCOMPARE(m_sim.number()->text(), kNumber);
        QVERIFY(m_sim.login()->isEnabled());
        // Coming back through the login window's reset.
        m_page->resetPage();
        m_page->show();
        QVERIFY(!m_sim.tip()->isVisible());
        QCOMPARE(m_sim.login()->text(), QStringLiteral("登 录"));
        QVERIFY(m_sim.login()->isEnabled());
    }

    void englishSizes_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en-US") << "en-US";
        QTest::newRow("zh-CN") << "zh-CN";
    }

    void englishSizes()
    {
        QFETCH(QString, language);
        const bool english = language == QLatin1String("en-US");
        dc()->languageCode = language;
        makePage();
        QCOMPARE(m_sim.tip()->wordWrap(), english);
        // Compares two truth values, so the row for Chinese also fails if its tip area gets a
        // minimum height of 40 or more.
        QCOMPARE(m_sim.child("widget_tip")->minimumHeight() >= 40, english);
        QVERIFY(m_sim.askToken(service()));
        // No waiting between the ticks here: ticks that find a poll still out just send none, and
        // only the layout at the end matters. cleanup() waits for whatever is left.
        for (int i = 0; i < 60; ++i)
            m_sim.tick();
        QVERIFY(!m_sim.timer()->isActive());
        if (english)
            QCOMPARE(m_sim.tip()->size(), QSize(300, 40));
        else
            QCOMPARE(m_sim.tip()->size(), QSize(332, 22));
    }

    // The setting is a host with an optional port, and the scheme, path and query are added to it.
    // A value that brings its own path, user info or scheme yields no address, just like an unset
    // one.
    void helpAddress_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("opened");
        QTest::newRow("host") << "sim.operator.example" << "https://sim.operator.example/simpub/simquick/?isHideReturnBtn=true";
        QTest::newRow("host and port") << "127.0.0.1:8443" << "https://127.0.0.1:8443/simpub/simquick/?isHideReturnBtn=true";
        QTest::newRow("not set") << "" << "";
        QTest::newRow("with a path") << "evil.example/x?y=1" << "";
        QTest::newRow("with user info") << "me@evil.example" << "";
        QTest::newRow("with a scheme") << "javascript:alert(1)" << "";
    }

    void helpAddress()
    {
        QFETCH(QString, host);
        QFETCH(QString, opened);
        InstallationSettings::instance()->setValue(QStringLiteral("login/sim_help_host"), host);
        // Collects the addresses the page asks to have opened, so the test can compare them.
        ProgramCalls programs;
        QTest::mouseClick(m_sim.child("btn_forgetpasswd"), Qt::LeftButton);
        QStringList urls;
        for (const QUrl& url : programs.openedUrls())
            urls << url.toString();
        QCOMPARE(urls, opened.isEmpty() ? QStringList() : QStringList{opened});
        // The static function must agree with the click: the same address, or an empty string when
        // nothing is opened.
        QCOMPARE(LogOnSIM::helpUrl(), opened);
        if (opened.isEmpty())
            QVERIFY(AppLog::count(QStringLiteral("no SIM help page")) >= 1);
    }

    void navigation_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("code");
        QTest::newRow("back") << "btn_back" << 0;
        QTest::newRow("more methods") << "btn_methodmore" << 4;
        QTest::newRow("more methods arrow") << "btn_methodmore1" << 4;
    }

    void navigation()
    {
        QFETCH(QString, button);
        QFETCH(int, code);
        QSignalSpy spy(m_page.get(), &LoginBasePage::pushButtonClicked);
        // Looked up as a plain QWidget, so the test does not depend on the class of each target.
        QWidget* target = m_page->findChild<QWidget*>(button);
        QTest::mouseClick(target, Qt::LeftButton);
        QTest::mouseClick(target, Qt::LeftButton); // within the guard's 500 ms
        // Two presses but a single code in the list: the guard swallowed the second press.
        QCOMPARE(codes(spy), QList<int>{code});
        QVERIFY(AppLog::count(QStringLiteral("[window switch]SIM界面展示")) >= 1);
    }
};

QTEST_MAIN(TstLogOnSIM)
#include "tst_logonsim.moc"
