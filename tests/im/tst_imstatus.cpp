// The IM connection status listener: its log lines and signals, the silent window after a stack switch,
// the rights and update queries after a (re)connection and their answers, and a real outage of the local
// service seen through the IM SDK stand-in's long poll.
#include "ImTestSupport.h"

#include "Find.h"
#include "IM/NetworkStatusListener.h"
#include "Main/MainWindow.h"
#include "MeetEngineStandIn.h"
#include "Settings/CheckUpdates.h"
#include "ShownToUser.h"
#include "StandInCalls.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/widgets/TipsWidget.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QThread>

namespace {
const QString kAssist = QStringLiteral("/middle/auth/login/assist");
const QString kUpdate = QStringLiteral("/middle/sys/env/client/update");

int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

LocalService::Options benchOptions()
{
    LocalService::Options o = RequestTestService::options();
    o.port = freePort(); // kept across a restart
    return o;
}

// Lines of the listener at `tag` that end with `message`.
int listenerLines(const QString& tag, const QString& message)
{
    int n = 0;
    for (const QString& line : AppLog::lines())
        n += line.startsWith(tag) && line.contains(QStringLiteral("platform\\win\\networkstatuslistener")) && line.endsWith(message);
    return n;
}

QStringList boxTitles()
{
    QStringList titles = ShownToUser::openBoxTitles();
    titles.sort();
    return titles;
}
}

class TstImStatus : public QObject
{
    Q_OBJECT
private:
    LocalService m_service{benchOptions()};
    LoginInfoBean m_user;
    NetworkStatusListener* m_listener = nullptr;

    void useRecord()
    {
        m_user.clear();
        m_user.fromJson(m_service.data().section(QStringLiteral("user")));
        DataCenter::instance()->userInfo = &m_user;
        DataCenter::instance()->setLoginStatus(1);
    }

    // Waits until the listener's queries are answered and the answers handled.
    bool answersHandled()
    {
        HttpRequrest* requester = m_listener->findChild<HttpRequrest*>();
        return requester && QTest::qWaitFor([requester] { return requester->pendingCount() == 0; }, TestWaits::kEventMs);
    }

    // Reports a connection success as the SDK would, from its own thread.
    void connected()
    {
        v2timInjectConnectionEvent(V2TIMConnectionEvent::Connected);
        QVERIFY(v2timWaitIdle(TestWaits::kEventMs));
    }

private slots:
    void initTestCase()
    {
        StandInCalls::setRecording(true);
        QString error;
        QVERIFY2(m_service.start(&error), qPrintable(error));
        ImTest::writeInstallation(m_service);
        DataCenter* center = DataCenter::instance();
        center->serverInfo.serverBaseUrl = m_service.baseUrl();
        center->serverInfo.clientVersion = QStringLiteral("2.4.2");
        center->languageCode = QStringLiteral("zh-CN");
        ConfigFile::instance()->load(TestEnv::root() + QStringLiteral("/Tessaly.ini"));
        AppLog::open();
        center->init();
        QVERIFY(MeetEngineStandIn::start());
        auto* window = new MainWindow; // the boxes' parent; kept for the whole run
        // Its own start-up requests are answered before the tests count requests.
        QTRY_VERIFY(window->findChildren<HttpRequrest*>().size() > 0);
        for (HttpRequrest* requester : window->findChildren<HttpRequrest*>())
            QTRY_COMPARE(requester->pendingCount(), 0);
        v2timSetPollTiming(400, 200);
        m_listener = NetworkStatusListener::instance();
        // Registered the way the channel registers it.
        ImSDK::instance()->addMessageListener();
        ImSDK::instance()->addMessageListener();
        QCOMPARE(ImTest::calls("AddSDKListener"), 1);
        QCOMPARE(ImTest::calls("AddAdvancedMsgListener"), 1);
    }

    void init()
    {
        ShownToUser::clear();
        StandInCalls::clear();
        meetsdkcontrol::reset();
        m_service.clearScripts();
        m_service.data().setSection(QStringLiteral("assist"), SeedData::defaults().value(QStringLiteral("assist")).toObject());
        useRecord();
        m_listener->setSilent(false);
        QVERIFY(answersHandled()); // queries of an earlier connection
        m_service.clearRequests();
    }

    void events_data()
    {
        QTest::addColumn<int>("event");
        QTest::addColumn<QString>("line");
        QTest::newRow("connecting") << int(V2TIMConnectionEvent::Connecting) << "[INFO]" "[NetworkStatus] IM SDK is connecting...";
        QTest::newRow("failed") << int(V2TIMConnectionEvent::Failed) << "[ERROR]" "[NetworkStatus] IM SDK connect failed! code:9520, msg:gone";
        QTest::newRow("kicked") << int(V2TIMConnectionEvent::KickedOffline) << "[WARN]" "[NetworkStatus] User kicked offline by other device!";
        QTest::newRow("signature expired") << int(V2TIMConnectionEvent::UserSigExpired) << "[WARN]" "[NetworkStatus] UserSig expired! Need to re-login.";
    }

    // One line and one signal each, and nothing else.
    void events()
    {
        QFETCH(int, event);
        QFETCH(QString, line);
        QSignalSpy connecting(m_listener, &NetworkStatusListener::sigConnecting);
        QSignalSpy failed(m_listener, &NetworkStatusListener::sigConnectFailed);
        QSignalSpy kicked(m_listener, &NetworkStatusListener::sigKickedOffline);
        QSignalSpy expired(m_listener, &NetworkStatusListener::sigUserSigExpired);
        const QString tag = line.section(QLatin1Char(']'), 0, 0) + QLatin1Char(']');
        const QString message = line.mid(tag.size());
        const int before = AppLog::count(message);
        v2timInjectConnectionEvent(V2TIMConnectionEvent(event), 9520, "gone");
        QVERIFY(v2timWaitIdle(TestWaits::kEventMs));
        QTRY_COMPARE(connecting.count() + failed.count() + kicked.count() + expired.count(), 1);
        QCOMPARE(AppLog::count(message), before + 1);
        bool tagged = false;
        for (const QString& l : AppLog::lines())
            tagged |= l.startsWith(tag) && l.contains(QStringLiteral("platform\\win\\networkstatuslistener")) && l.endsWith(message);
        QVERIFY(tagged);
        if (event == int(V2TIMConnectionEvent::Failed))
            QCOMPARE(failed.at(0), (QVariantList{9520, QStringLiteral("gone")}));
        QTest::qWait(700);
        QCOMPARE(m_service.requestCount(), 0);
        QCOMPARE(DataCenter::instance()->loginStatus(), 1);
    }

    void silentWindow_data()
    {
        QTest::addColumn<bool>("queries");
        QTest::newRow("within the window") << false;
        QTest::newRow("after the window") << true;
    }

    // A connection success inside the window after a stack switch sends nothing; after it, the two
    // queries follow 500 ms later, the rights first.
    void silentWindow()
    {
        QFETCH(bool, queries);
        QSignalSpy success(m_listener, &NetworkStatusListener::sigConnectSuccess);
        m_listener->scheduleSilentCheck(3000);
        if (queries) {
            QTRY_VERIFY(!m_listener->isSilent());
        } else {
            // A second into the window. No event is handled meanwhile, so however long the machine
            // takes, the window's timer cannot close it before the success is read.
            QThread::msleep(1000);
        }
        const qint64 at = QDateTime::currentMSecsSinceEpoch();
        connected();
        QTRY_COMPARE(success.count(), 1);
        QCOMPARE(AppLog::count(QStringLiteral("(silent=%1)").arg(queries ? 0 : 1)) > 0, true);
        if (!queries) {
            QTest::qWait(1000);
            QCOMPARE(m_service.requestCount(), 0);
            QTRY_VERIFY(!m_listener->isSilent()); // closed before the next test
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_service.requestCount(kUpdate), 1, TestWaits::kEventMs);
        // Each query has a thread of its own: the rights query may reach the service after the update one.
        QTRY_COMPARE(m_service.requestCount(kAssist), 1);
        QVERIFY(answersHandled());
        const RecordedRequest assist = m_service.requests(kAssist).value(0);
        const RecordedRequest update = m_service.requests(kUpdate).value(0);
        QVERIFY(assist.sequence > 0 && update.sequence > 0);
        // Sent in this order (each travels on its own worker, so the arrival order may differ).
        const QStringList lines = AppLog::lines();
        int assistAt = -1;
        int updateAt = -1;
        for (int i = 0; i < lines.size(); ++i) {
            if (lines.at(i).contains(QStringLiteral("method:POST. url: ") + m_service.baseUrl() + kAssist))
                assistAt = i;
            if (lines.at(i).contains(QStringLiteral("method:POST. url: ") + m_service.baseUrl() + kUpdate))
                updateAt = i;
        }
        QVERIFY(assistAt >= 0 && assistAt < updateAt);
        QVERIFY2(assist.receivedAtMs - at >= 450, qPrintable(QString::number(assist.receivedAtMs - at)));
        QCOMPARE(update.json(), (QJsonObject{{QStringLiteral("platform"), QStringLiteral("PC_WIN")},
                                              {QStringLiteral("version"), QStringLiteral("2.4.2")}}));
        QCOMPARE(AppLog::count(QStringLiteral("[NetworkStatus]update from IM go")) > 0, true);
    }

    // The flag is read when the success arrives: a window opened in the next 500 ms cancels nothing.
    void switchAfterSuccessStillSends()
    {
        connected();
        QTest::qWait(100);
        m_listener->scheduleSilentCheck(3000);
        QTRY_COMPARE_WITH_TIMEOUT(m_service.requestCount(kUpdate), 1, TestWaits::kEventMs);
        // Each query has a thread of its own: the rights query may reach the service after the update one.
        QTRY_COMPARE(m_service.requestCount(kAssist), 1);
        QVERIFY(answersHandled());
        QTRY_VERIFY(!m_listener->isSilent()); // the window closes before the next test
    }

    // Both plan flags: two boxes; the record is stored with the new rights.
    void assistBoxes()
    {
        QJsonObject assist = m_service.data().section(QStringLiteral("assist"));
        assist.insert(QStringLiteral("iotInfo"), QJsonObject{{QStringLiteral("endTime"), QStringLiteral("2030-01-01 00:00:00")},
                                                             {QStringLiteral("expirePop"), true},
                                                             {QStringLiteral("expiringPop"), true}});
        m_service.data().setSection(QStringLiteral("assist"), assist);
        const QJsonObject seededUpdate = m_service.data().section(QStringLiteral("update"));
        QJsonObject optional = seededUpdate;
        optional.insert(QStringLiteral("version"), QStringLiteral("2.5.0"));
        optional.insert(QStringLiteral("appCode"), 1);
        m_service.data().setSection(QStringLiteral("update"), optional);
        m_listener->requestAssistAndUpdate();
        QTRY_COMPARE(boxTitles(), (QStringList{QStringLiteral("友好提醒"), QStringLiteral("权益到期提醒")}));
        const QJsonObject stored = QJsonDocument::fromJson(DataCenter::instance()->getLoginInfoFromFile().toUtf8()).object();
        QCOMPARE(stored.value(QStringLiteral("iotInfo")).toObject().value(QStringLiteral("endTime")).toString(),
                 QStringLiteral("2030-01-01 00:00:00"));
        // The listener's check is not quiet: an optional version is offered.
        QTRY_VERIFY(CheckUpdates::instance()->isVisible());
        QCOMPARE(Find::text(CheckUpdates::instance(), QStringLiteral("label_version")), QStringLiteral("发现新版本 V2.5.0"));
        QVERIFY(Find::child<QWidget>(CheckUpdates::instance(), QStringLiteral("pushButton_overlook"))->isVisible());
        CheckUpdates::instance()->close();
        m_service.data().setSection(QStringLiteral("update"), seededUpdate);
    }

    // No user record any more: the rights answer changes nothing and shows nothing.
    void assistAfterLogout()
    {
        QJsonObject assist = m_service.data().section(QStringLiteral("assist"));
        assist.insert(QStringLiteral("iotInfo"), QJsonObject{{QStringLiteral("expirePop"), true}});
        m_service.data().setSection(QStringLiteral("assist"), assist);
        ConfigFile::instance()->remove(QStringLiteral("General/login_info"));
        const QString token = m_user.accessToken;
        m_user.clear();
        m_user.iotInfo = LoginIotInfo();
        // The request still carries the token it was sent with.
        DataCenter::instance()->userInfo = &m_user;
        m_user.accessToken = token;
        m_listener->requestAssistAndUpdate();
        m_user.accessToken.clear();
        QTRY_COMPARE_WITH_TIMEOUT(m_service.requestCount(kAssist), 1, TestWaits::kEventMs);
        QVERIFY(answersHandled());
        QVERIFY(boxTitles().isEmpty());
        QVERIFY(DataCenter::instance()->getLoginInfoFromFile().isEmpty());
        QVERIFY(!m_user.iotInfo.expirePop);
    }

    // An answer with an error code is logged with its message and not used.
    void errorAnswersNotUsed()
    {
        m_service.scriptPersistent(kUpdate, ScriptedAnswer::error(200, 500, QStringLiteral("update service down")));
        m_service.scriptPersistent(kAssist, ScriptedAnswer::json(QJsonObject{
            {QStringLiteral("code"), QStringLiteral("9001")}, {QStringLiteral("msg"), QStringLiteral("assist refused")},
            {QStringLiteral("iotInfo"), QJsonObject{{QStringLiteral("expirePop"), true}}}}));
        ConfigFile::instance()->remove(QStringLiteral("General/login_info"));
        m_listener->requestAssistAndUpdate();
        QTRY_COMPARE(listenerLines(QStringLiteral("[ERROR]"), QStringLiteral("update service down")), 1);
        QTRY_COMPARE(listenerLines(QStringLiteral("[ERROR]"), QStringLiteral("assist refused")), 1);
        QTest::qWait(200);
        QCOMPARE(StandInCalls::calls(), QStringList());
        QVERIFY(boxTitles().isEmpty());
        QVERIFY(DataCenter::instance()->getLoginInfoFromFile().isEmpty());
    }

    // The IM channel loses the service and finds it again: failed, then connected, then the queries.
    void serviceOutage()
    {
        m_listener->setSilent(true);
        QVERIFY(ImTest::logIn(m_service, m_user));
        QTest::qWait(600);
        m_listener->setSilent(false);
        QSignalSpy failed(m_listener, &NetworkStatusListener::sigConnectFailed);
        QSignalSpy success(m_listener, &NetworkStatusListener::sigConnectSuccess);
        const int failedLines = AppLog::count(QStringLiteral("[NetworkStatus] IM SDK connect failed! code:9520"));
        m_service.stop();
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, TestWaits::kEventMs);
        QCOMPARE(AppLog::count(QStringLiteral("[NetworkStatus] IM SDK connect failed! code:9520")), failedLines + 1);
        QString error;
        QVERIFY2(m_service.start(&error), qPrintable(error));
        m_service.clearRequests();
        QTRY_COMPARE_WITH_TIMEOUT(success.count(), 1, TestWaits::kEventMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_service.requestCount(kUpdate), 1, TestWaits::kEventMs);
        // Each query has a thread of its own: the rights query may reach the service after the update one.
        QTRY_COMPARE(m_service.requestCount(kAssist), 1);
        QCOMPARE(failed.count(), 1);
        ImSDK::instance()->logout();
        QVERIFY(v2timWaitIdle(TestWaits::kEventMs));
    }

    // A second login of the same user elsewhere puts this one offline.
    void kickedByAnotherLogin()
    {
        m_listener->setSilent(true);
        QVERIFY(ImTest::logIn(m_service, m_user));
        QSignalSpy kicked(m_listener, &NetworkStatusListener::sigKickedOffline);
        const QJsonObject user = m_service.data().section(QStringLiteral("user"));
        const QJsonObject other = ImTest::post(m_service, QStringLiteral("/devservice/im/login"),
                                               {{QStringLiteral("sdkAppId"), user.value(QStringLiteral("imAppId")).toString().toDouble()},
                                                {QStringLiteral("userID"), user.value(QStringLiteral("imUserId"))},
                                                {QStringLiteral("userSig"), user.value(QStringLiteral("imUserSig"))}});
        QCOMPARE(other.value(QStringLiteral("code")).toInt(-1), 0);
        QTRY_COMPARE_WITH_TIMEOUT(kicked.count(), 1, TestWaits::kEventMs);
        QTRY_VERIFY(!v2timPolling());
        ImSDK::instance()->logout();
        QVERIFY(v2timWaitIdle(TestWaits::kEventMs));
    }

    // Only this machine may send notices.
    void sendRefusesOtherMachines()
    {
        const QJsonObject answer = ImTest::post(m_service, QStringLiteral("/devservice/im/send"),
                                                {{QStringLiteral("to"), QStringLiteral("10001")}, {QStringLiteral("text"), QStringLiteral("{}")}});
        QCOMPARE(answer.value(QStringLiteral("code")).toInt(-1), 0); // from 127.0.0.1
        const QJsonObject both = ImTest::post(m_service, QStringLiteral("/devservice/im/send"),
                                              {{QStringLiteral("to"), QStringLiteral("10001")}, {QStringLiteral("groupID"), QStringLiteral("g")}});
        QCOMPARE(both.value(QStringLiteral("code")).toInt(), 6017);
    }
};

int main(int argc, char** argv)
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    TstImStatus test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_imstatus.moc"
