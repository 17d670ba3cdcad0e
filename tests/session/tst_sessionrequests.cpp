// The session's own requests against the local service's session paths: the network check and its
// callbacks, the portal nonce, the permission and user-record refreshes, the update check and its
// deferral during a meeting, a failed heartbeat, and the privacy page address.
#include "AppLog.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "Main/PageHooks.h"
#include "Find.h"
#include "Model/LoginInfoBean.h"
#include "MeetEngineStandIn.h"
#include "platform/bridge/EngineSignals.h"
#include "RequestTestService.h"
#include "Settings/CheckUpdates.h"
#include "StandInCalls.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/widgets/TipsWidgetSingle.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {
// Scripts, request lists and counts are all looked up by path, so these must equal the paths the
// session really requests. With a differing path a script would go unused and a count would stay
// at 0.
const QString kNetCheck = QStringLiteral("/middle/auth/net/check");
const QString kNonce = QStringLiteral("/middle/meeting/getPortalRefNonce");
const QString kAssist = QStringLiteral("/middle/auth/login/assist");
const QString kInfo = QStringLiteral("/middle/auth/login/info");
const QString kUpdate = QStringLiteral("/middle/sys/env/client/update");
const QString kAlive = QStringLiteral("/middle/client/client/isAlive");
}

// Each test starts from the logged-in user that init() sets up, triggers one of the session's
// requests, and lets waitIdle() run the event loop until the answers are handled. A scripted
// answer serves one request; after that the service gives its ordinary answer again.
class TstSessionRequests : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;
    // The session holds a pointer to this bean, and refreshes write into it. Tests can therefore
    // read the result here without asking DataCenter.
    LoginInfoBean m_user;

    DataCenter* dc() { return DataCenter::instance(); }

    // Waits on the session's own requester, so requests sent through another one are not covered.
    // It returns at once when nothing is pending, so it can't show that a request was never sent.
    void waitIdle() { QTRY_COMPARE_WITH_TIMEOUT(dc()->requester->pendingCount(), 0, TestWaits::kEventMs); }

private slots:
    void initTestCase()
    {
        StandInCalls::setRecording(true);
        QString error;
        QVERIFY2(m_service.startSession(&error, true), qPrintable(error));
        QVERIFY(MeetEngineStandIn::start());
        // The pages' handlers of the session's turning points, as the main window installs them.
        PageHooks::install();
    }

    // Puts back all that a test may have changed in the session, such as the null user left by
    // privacyPage() or a set deferral flag.
    void init()
    {
        ShownToUser::clear();
        StandInCalls::clear();
        meetsdkcontrol::reset();
        m_service.service.clearScripts();
        m_service.service.clearRequests();
        // Emptied before loading, so that a field missing from the seed data can't keep its value
        // from the previous test.
        m_user.clear();
        m_user.fromJson(SeedData::defaults().value(QStringLiteral("user")).toObject());
        dc()->userInfo = &m_user;
        dc()->setLoginStatus(1);
        // Gives the stored record a known starting point, which the refresh tests compare with
        // getLoginInfoFromFile().
        dc()->saveLoginInfo();
        dc()->updateCheckDeferred = false;
    }

    // The check asks only whether the service can be reached. Any HTTP status in the table, even
    // 500, counts as reachable, and only the dropped connection reports a failure.
    void networkCheck_data()
    {
        QTest::addColumn<int>("answer"); // HTTP status, or -1 for a dropped connection
        QTest::addColumn<bool>("failed");
        QTest::newRow("200") << 200 << false;
        QTest::newRow("401") << 401 << false;
        QTest::newRow("403") << 403 << false;
        QTest::newRow("404") << 404 << false;
        QTest::newRow("500") << 500 << false;
        QTest::newRow("no answer") << -1 << true;
    }

    void networkCheck()
    {
        QFETCH(int, answer);
        QFETCH(bool, failed);
        // Status 200 needs no script because that is the service's ordinary answer.
        if (answer == -1)
            m_service.service.script(kNetCheck, ScriptedAnswer::dropConnection());
        else if (answer != 200)
            m_service.service.script(kNetCheck, ScriptedAnswer::error(answer, answer, QStringLiteral("no")));
        // A list instead of a single bool makes a callback that runs twice, or not at all, fail
        // the comparison.
        QList<bool> results;
        dc()->checkNetwork([&results](bool f) { results.append(f); });
        waitIdle();
        QCOMPARE(results, QList<bool>{failed});
        QCOMPARE(dc()->loginStatus(), 1); // a 401 of the check does not end the session
    }

    // Two checks in flight: each answer goes to the callback of its own check, once.
    void networkChecksKeepTheirCallbacks()
    {
        // Scripts are handed out in order: the first request is dropped after 600 ms and the
        // second is answered normally. The second check can therefore finish while the first is
        // still open.
        m_service.service.script(kNetCheck, ScriptedAnswer::dropConnection().delayed(600));
        m_service.service.script(kNetCheck, ScriptedAnswer::ok());
        QStringList heard;
        dc()->checkNetwork([&heard](bool f) { heard << QStringLiteral("first:%1").arg(f); });
        // Makes sure the first check has reached the service before the second is sent. Otherwise
        // the two could arrive in the other order and swap their scripts.
        QVERIFY(m_service.service.waitForRequest(kNetCheck));
        dc()->checkNetwork([&heard](bool f) { heard << QStringLiteral("second:%1").arg(f); });
        waitIdle();
        // Which answer arrives first depends on the machine's speed; what matters is who hears what.
        heard.sort();
        // The bool is written as 1 or 0, so "first:1" means the first check failed and "second:0"
        // that the second got its answer.
        QCOMPARE(heard, (QStringList{QStringLiteral("first:1"), QStringLiteral("second:0")}));
    }

    void portalNonce()
    {
        QSignalSpy nonce(dc(), &DataCenter::newNonceOk);
        dc()->requestPortalNonce();
        waitIdle();
        QCOMPARE(nonce.size(), 1);
        // The pattern takes 14 characters of the Base64 alphabet, two equals signs and a literal
        // "+/", which makes 18 characters in all.
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9+/]{14}==\\+/$")).match(nonce.at(0).at(0).toString()).hasMatch());
        // The service saw the user's token.
        QCOMPARE(m_service.service.requests(kNonce).at(0).bearerToken(), m_user.accessToken);

        m_service.service.script(kNonce, ScriptedAnswer::error(500, 500, QStringLiteral("down")));
        // A 500 still emits the signal, but with an empty string, so listeners must treat an empty
        // nonce as a failure.
        dc()->requestPortalNonce();
        waitIdle();
        QCOMPARE(nonce.size(), 2);
        QCOMPARE(nonce.at(1).at(0).toString(), QString());

        // 404 shows the service-failure toast and tells the pages nothing.
        m_service.service.script(kNonce, ScriptedAnswer::error(404, 404, QStringLiteral("gone")));
        // The size stays at 2 after this request, the entries being those of the first two, while
        // the toast is the only one shown in the whole test.
        dc()->requestPortalNonce();
        waitIdle();
        QCOMPARE(nonce.size(), 2);
        QCOMPARE(ShownToUser::toasts().size(), 1);
    }

    // Each page's nonce request is answered to that page alone, failures included; a page gone since
    // hears nothing. The broadcast stays as it was.
    void portalNonceToItsRequester_data()
    {
        // The requester's answer and the broadcast are separate outcomes. On 404 and on a dropped
        // connection nothing is broadcast, yet the requester still gets its callback with an empty
        // nonce; on 500 both are told.
        QTest::addColumn<int>("answer"); // HTTP status, or -1 for a dropped connection
        QTest::addColumn<bool>("withNonce");
        QTest::addColumn<int>("broadcasts");
        QTest::newRow("200") << 200 << true << 1;
        QTest::newRow("500") << 500 << false << 1;
        QTest::newRow("404") << 404 << false << 0;
        QTest::newRow("no answer") << -1 << false << 0;
    }

    void portalNonceToItsRequester()
    {
        QFETCH(int, answer);
        QFETCH(bool, withNonce);
        QFETCH(int, broadcasts);
        if (answer == -1)
            m_service.service.script(kNonce, ScriptedAnswer::dropConnection());
        else if (answer != 200)
            m_service.service.script(kNonce, ScriptedAnswer::error(answer, answer, QStringLiteral("no")));
        QSignalSpy heard(dc(), &DataCenter::newNonceOk);
        QObject asking;
        // Held by pointer so that it can be destroyed while its request is under way; the other
        // requester lives to the end of the test.
        auto gone = std::make_unique<QObject>();
        QStringList answers;
        bool goneHeard = false;
        dc()->requestPortalNonce(&asking, [&answers](const QString& nonce) { answers << nonce; });
        waitIdle();
        QCOMPARE(answers.size(), 1);
        QCOMPARE(!answers.first().isEmpty(), withNonce);
        QCOMPARE(heard.size(), broadcasts);
        // The script was used up by the first request, so this one succeeds and adds one broadcast
        // in each row: 0 + 1 for 404, 1 + 1 for 500.
        dc()->requestPortalNonce(gone.get(), [&goneHeard](const QString&) { goneHeard = true; });
        // Destroyed before waitIdle() runs the event loop, so the answer can only arrive once the
        // requester is gone.
        gone.reset();
        waitIdle();
        QVERIFY(!goneHeard);
        QCOMPARE(answers.size(), 1);
        QCOMPARE(heard.size(), broadcasts + 1);
    }

    void assistRefreshesPermissionsAndStoresThem()
    {
        // A precondition: the seeded user starts without this permission, so finding it later
        // proves that the request set it.
        QVERIFY(!m_user.userFunction.showAiAssistant);
        QSignalSpy result(dc(), &DataCenter::onLoginResult);
        QSignalSpy ai(dc(), &DataCenter::flushAIWidget);
        dc()->requestAssist();
        waitIdle();
        QVERIFY(m_user.userFunction.showAiAssistant);
        QVERIFY(m_user.userFunction.canCloudRecording);
        QCOMPARE(result.size(), 1);
        QCOMPARE(result.at(0).at(0).toInt(), 0);
        QCOMPARE(ai.size(), 1);
        // Reads the stored record back, as the new permissions must reach the file and not just
        // the user in memory.
        const QJsonObject stored = QJsonDocument::fromJson(dc()->getLoginInfoFromFile().toUtf8()).object();
        QVERIFY(stored.value(QStringLiteral("userFunction")).toObject().value(QStringLiteral("showAiAssistant")).toBool());
    }

    void userRecordRefresh()
    {
        // Changes the name on the service only. init() filled m_user from the seed defaults, so
        // the new name can reach it only through the refresh.
        QJsonObject user = m_service.service.data().section(QStringLiteral("user"));
        user.insert(QStringLiteral("username"), QStringLiteral("改过的名字"));
        m_service.service.data().setSection(QStringLiteral("user"), user);
        dc()->requestUserInfoUpdate();
        // Covers the permission refresh too, provided that it is sent before the first request
        // stops counting as pending. If it started later, this could return early and the count
        // below would be 0.
        waitIdle();
        QCOMPARE(m_user.username, QStringLiteral("改过的名字"));
        QCOMPARE(QJsonDocument::fromJson(dc()->getLoginInfoFromFile().toUtf8()).object().value(QStringLiteral("username")).toString(),
                 QStringLiteral("改过的名字"));
        // The permission refresh follows.
        QCOMPARE(m_service.service.requestCount(kAssist), 1);
        QCOMPARE(dc()->requester->pendingCount(), 0);
    }

    // An answer without a token is dropped: the session keeps its record and sends no permission refresh.
    void userRecordRefreshWithoutToken()
    {
        // Taken before the refresh, so that comparing the whole text shows that no field of the
        // stored record was touched.
        const QString before = dc()->getLoginInfoFromFile();
        m_service.service.script(kInfo, ScriptedAnswer::ok({{QStringLiteral("accessToken"), QString()},
                                                            {QStringLiteral("username"), QStringLiteral("someone else")}}));
        dc()->requestUserInfoUpdate();
        waitIdle();
        QCOMPARE(m_user.username, QStringLiteral("本地测试用户"));
        QCOMPARE(dc()->getLoginInfoFromFile(), before);
        QCOMPARE(m_service.service.requestCount(kAssist), 0);

        // A failed refresh stays silent.
        m_service.service.script(kInfo, ScriptedAnswer::error(500, 500, QStringLiteral("down")));
        dc()->requestUserInfoUpdate();
        waitIdle();
        QVERIFY(ShownToUser::toasts().isEmpty());
        QCOMPARE(dc()->getLoginInfoFromFile(), before);
    }

    // The notice's check is quiet: an optional version is not offered, a forced one is.
    void updateCheck()
    {
        // Kept so that the last line can put the section back, as init() clears scripts and
        // requests but makes no call that restores the service's data.
        const QJsonObject seeded = m_service.service.data().section(QStringLiteral("update"));
        QJsonObject offer = seeded;
        offer.insert(QStringLiteral("version"), QStringLiteral("2.5.0"));
        // With appCode 1 the newer version is optional and the window stays hidden; with 0 further
        // down it is forced, the window opens and forcedUpdate is set. The version is 2.5.0 both
        // times, so only this value decides.
        offer.insert(QStringLiteral("appCode"), 1);
        m_service.service.data().setSection(QStringLiteral("update"), offer);
        dc()->requestUpdateCheck();
        waitIdle();
        const RecordedRequest sent = m_service.service.requests(kUpdate).at(0);
        // Compares the entire body, so a field added to the request fails the test as much as a
        // missing one.
        QCOMPARE(sent.json(), (QJsonObject{{QStringLiteral("platform"), QStringLiteral("PC_WIN")}, {QStringLiteral("version"), QStringLiteral("2.4.2")}}));
        QVERIFY(!CheckUpdates::instance()->isVisible());

        offer.insert(QStringLiteral("appCode"), 0);
        m_service.service.data().setSection(QStringLiteral("update"), offer);
        dc()->requestUpdateCheck();
        waitIdle();
        QCOMPARE(m_service.service.requestCount(kUpdate), 2);
        QVERIFY(CheckUpdates::instance()->isVisible());
        QCOMPARE(Find::text(CheckUpdates::instance(), QStringLiteral("label_version")), QStringLiteral("发现新版本 V2.5.0"));
        QVERIFY(dc()->forcedUpdate);
        // The window is a single shared instance, and a later test asking isVisible() would
        // otherwise find it open.
        CheckUpdates::instance()->close();
        m_service.service.data().setSection(QStringLiteral("update"), seeded);
    }

    void updateCheckWaitsForTheMeetingToEnd()
    {
        // State 1 means in a meeting, where the check is not sent but remembered in
        // updateCheckDeferred.
        meetsdkcontrol::setUserState(1);
        dc()->requestUpdateCheck();
        QVERIFY(dc()->updateCheckDeferred);
        // A request sent by mistake needs time to reach the service, so without this pause the
        // count of 0 would prove little.
        QTest::qWait(100);
        QCOMPARE(m_service.service.requestCount(kUpdate), 0);

        // The state has to change before the signal is emitted, because a check started while it
        // is still 1 would be deferred again.
        meetsdkcontrol::setUserState(0);
        emit EngineSignals::instance()->leaveMeeting(0);
        QVERIFY(!dc()->updateCheckDeferred);
        waitIdle();
        QCOMPARE(m_service.service.requestCount(kUpdate), 1);
        emit EngineSignals::instance()->leaveMeeting(0); // nothing deferred any more
        waitIdle();
        QCOMPARE(m_service.service.requestCount(kUpdate), 1);
    }

    void updateCheckNotWhileTheReloginBoxShows()
    {
        // The key "expire" is what matters here; the texts are only fillers. While such a box is
        // open the check is dropped and not deferred, so the flag stays false and the meeting's
        // end would not bring it back.
        TipsWidgetSingle::instance()->showKeyedTips(QStringLiteral("expire"), QString(), QStringLiteral("t"), QStringLiteral("OK"),
                                                    QString(), nullptr, nullptr, false, false);
        dc()->requestUpdateCheck();
        QVERIFY(!dc()->updateCheckDeferred);
        QTest::qWait(100);
        QCOMPARE(m_service.service.requestCount(kUpdate), 0);
    }

    void failedHeartbeatStopsTheTimer()
    {
        dc()->heartbeatTimerId = dc()->startTimer(10000, Qt::CoarseTimer);
        m_service.service.script(kAlive, ScriptedAnswer::error(500, 500, QStringLiteral("down")));
        // Sends the heartbeat by hand instead of waiting ten seconds for a tick. It has to go
        // through the session's own requester for the failure to reach the session and stop the
        // timer.
        dc()->requester->post(m_service.url(kAlive), QJsonObject{{QStringLiteral("isAlive"), true}}, QStringLiteral("HEAERT"), true);
        waitIdle();
        QCOMPARE(dc()->heartbeatTimerId, 0);
    }

    // The record flag counts only for a logged-in user: without one, both rows give plain
    // "/privacy". With a user the location is added in either case, and record=true comes before
    // it.
    void privacyPage_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("record");
        QTest::addColumn<QString>("tail");
        QTest::newRow("nobody, record") << false << true << "/privacy";
        QTest::newRow("nobody") << false << false << "/privacy";
        QTest::newRow("user, record") << true << true << "/privacy?record=true&xlocation=local";
        QTest::newRow("user") << true << false << "/privacy?xlocation=local";
    }

    void privacyPage()
    {
        QFETCH(bool, loggedIn);
        QFETCH(bool, record);
        QFETCH(QString, tail);
        // init() has set the login status to 1 for all rows, so the address depends on whether a
        // user is present and not on the status.
        dc()->userInfo = loggedIn ? &m_user : nullptr;
        QCOMPARE(dc()->privacyPageUrl(record), m_service.service.baseUrl() + tail);
    }
};

// The generated main() creates a QApplication, which the update window and the re-login box need.
QTEST_MAIN(TstSessionRequests)
#include "tst_sessionrequests.moc"
