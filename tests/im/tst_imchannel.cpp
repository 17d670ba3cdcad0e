// The IM channel against the IM SDK stand-in and the local service over TLS: the SDK's configuration
// (proxy, database key), login with its identity rule and its single retry, refused double logins,
// meeting groups, the SDK's log lines, and that no credential reaches a log.
#include "ImTestSupport.h"

#include "IM/Callback.h"
#include "IM/NetworkStatusListener.h"
#include "LogFileReader.h"
#include "QsLog/Logger.h"
#include "MeetEngineStandIn.h"

#include <QFile>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// 32 lower-case letters and digits, a form that databaseKey() takes as it stands;
// databaseKeyFallsBack() shows that the same key in upper case is not accepted.
const QString kDbKey = QStringLiteral("abcdefghij0123456789abcdefghij01");
// The quotation mark is there on purpose: the password only survives the trip to the SDK if it is
// escaped in the JSON text.
const QString kProxyPassword = QStringLiteral("pr0xy\"secret");
// The signature in the seeded user's record, which the service accepts; tests that want a refusal
// put another one in m_user.
const QString kSignature = QStringLiteral("local-im-signature");

QString text(const std::string& s) { return QString::fromStdString(s); }
}

class TstImChannel : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_bench;
    // DataCenter::userInfo points at this object, so it has to live as long as the tests and is
    // changed in place, never replaced.
    LoginInfoBean m_user;
    // The user section as the service started with it; init() puts it back before each test.
    QJsonObject m_seeded;

    LocalService& service() { return m_bench.service; }
    QString sdkLogDir() const { return TestEnv::root() + QStringLiteral("/sdklogchannel"); }

    // The session's record of the seeded user, without touching the IM channel.
    void useRecord()
    {
        // Cleared and read again, so that a signature another test put in the record does not
        // carry over.
        m_user.clear();
        m_user.fromJson(service().data().section(QStringLiteral("user")));
        DataCenter::instance()->userInfo = &m_user;
        DataCenter::instance()->setLoginStatus(1);
        // A value of 1 would suppress the login retry, as noRetryWhileLoggingOut() shows.
        DataCenter::instance()->logoutInProgress = 0;
    }

    // Lets results still due (scripted delays) arrive, then logs out of the IM channel.
    void logoutIm()
    {
        // The wait comes first because a login answered after the logout would leave the SDK
        // logged in, which is what loginResultAfterLogout() demonstrates.
        QVERIFY(v2timWaitIdle(TestWaits::kEventMs, 3000));
        ImSDK::instance()->logout();
        QVERIFY(v2timWaitIdle(TestWaits::kEventMs));
        // The SDK's thread is idle by now; this lets the GUI thread handle what was passed to it.
        QTest::qWait(20);
        QCoreApplication::processEvents();
    }

    int logins() { return ImTest::calls("Login"); }

private slots:
    void initTestCase()
    {
        QString error;
        // The service has to run first: its address, CA file and key are written to the
        // installation below.
        QVERIFY2(service().start(&error), qPrintable(error));
        m_seeded = service().data().section(QStringLiteral("user"));
        // Written before ImSDK is first used, so that the database key is there when the SDK is
        // configured.
        ImTest::writeInstallation(service(), {{QStringLiteral("im/db_key"), kDbKey}});
        DataCenter* center = DataCenter::instance();
        center->serverInfo.serverBaseUrl = service().baseUrl();
        center->serverInfo.clientVersion = QStringLiteral("2.4.2");
        ConfigFile::instance()->load(TestEnv::root() + QStringLiteral("/Tessaly.ini"));
        AppLog::open();
        Logger::instance()->openChannel(1, sdkLogDir(), QStringLiteral("SDK"));
        center->init();
        QVERIFY(MeetEngineStandIn::start());
        // The proxy too has to be set before the first ImSDK::instance(). experimentalCalls() then
        // finds it in the configuration the SDK received.
        center->proxyEnabled = true;
        center->appProxy = QNetworkProxy(QNetworkProxy::Socks5Proxy, QStringLiteral("proxy.example"), 1080,
                                         QStringLiteral("pu"), kProxyPassword);
        v2timSetPollTiming(500, 200);
        NetworkStatusListener::instance()->setSilent(true);
        // Empties the record right before the configuration, so that the three configuration calls
        // are the only ones of their kind that experimentalCalls() finds.
        v2timClearRecordedCalls();
        ImSDK::instance(); // configures the SDK
    }

    void init()
    {
        // Runs before each row. Undoes the user sections that loginIdentity() and
        // wrongSignatureRetriesOnce() store, and drops scripted answers of the service that would
        // otherwise meet the next test.
        service().data().setSection(QStringLiteral("user"), m_seeded);
        service().clearScripts();
        meetsdkcontrol::reset();
    }

    // Read back as the SDK received them, and parsed by an independent JSON reader.
    void experimentalCalls()
    {
        const auto calls = ImTest::callsOf("CallExperimentalAPI");
        // One call each for the proxy, the database key and the IPv6 preference, in this order;
        // the indices below rely on it.
        QCOMPARE(int(calls.size()), 3);
        QCOMPARE(text(calls[0].arguments[0]), QStringLiteral("setProxyInfo"));
        QCOMPARE(text(calls[1].arguments[0]), QStringLiteral("setDatabaseEncryptInfo"));
        QCOMPARE(text(calls[2].arguments[0]), QStringLiteral("setIPv6Prior"));
        QCOMPARE(text(calls[2].arguments[1]), QStringLiteral("true"));
        // Compared character by character, blanks before the colons included, while the proxy text
        // is also parsed by Python below.
        QCOMPARE(text(calls[1].arguments[1]),
                 QStringLiteral("{\"encryptType\" : 4, \"encryptKey\" : \"%1\"}").arg(kDbKey));

        // Prints the types beside the values, so that a port sent as "1080" instead of 1080 would
        // show as str. The last item is True when the keys come in alphabetical order.
        const QString script = QStringLiteral(
            "import json,sys\n"
            "p=json.loads(sys.argv[1]); d=json.loads(sys.argv[2])\n"
            "print(p['proxyType'], type(p['proxyType']).__name__, p['proxyHost'], p['proxyPort'],\n"
            "      type(p['proxyPort']).__name__, p['proxyUsername'], p['proxyPassword'], list(p) == sorted(p))\n"
            "print(d['encryptType'], d['encryptKey'])\n");
        QByteArray out;
        QByteArray err;
        QCOMPARE(TestEnv::runPython({QStringLiteral("-c"), script, text(calls[0].arguments[1]), text(calls[1].arguments[1])},
                                    &out, &err),
                 0);
        // A SOCKS5 proxy is sent as type 2, and the password comes back with its quotation mark.
        QCOMPARE(QString::fromUtf8(out),
                 QStringLiteral("2 int proxy.example 1080 int pu %1 True\n4 %2\n").arg(kProxyPassword, kDbKey));
        // Default indented layout of the proxy text.
        QVERIFY(calls[0].arguments[1].find("\n    \"proxyHost\": \"proxy.example\"") != std::string::npos);

        QVERIFY(v2timWaitIdle(TestWaits::kEventMs));
        // The SDK answers on its own thread and the log line follows later, so the first count is
        // awaited; each of the three settings has to report success exactly once.
        QTRY_COMPARE(AppLog::count(QStringLiteral("IM SDK set proxy success!")), 1);
        QCOMPARE(AppLog::count(QStringLiteral("IM SDK set data encrypt success!")), 1);
        QCOMPARE(AppLog::count(QStringLiteral("IM SDK set ipv6 success!")), 1);
    }

    void databaseKeyFallsBack_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("used");
        QTest::newRow("installation value") << kDbKey << kDbKey;
        // A null text makes writeInstallation() remove the key instead of writing an empty one, so
        // this row is an installation without the setting.
        QTest::newRow("missing") << QString() << QStringLiteral("k7qm2xv9rt4pwn8ja3hc6fz1bd5se0yu");
        // Put into the JSON as it stands, this value would close the string early and add a second
        // field "x". It is replaced by the built-in key.
        QTest::newRow("breaks the JSON") << QStringLiteral("abc\", \"x\": \"1") << QStringLiteral("k7qm2xv9rt4pwn8ja3hc6fz1bd5se0yu");
        QTest::newRow("upper case") << kDbKey.toUpper() << QStringLiteral("k7qm2xv9rt4pwn8ja3hc6fz1bd5se0yu");
    }

    void databaseKeyFallsBack()
    {
        QFETCH(QString, configured);
        QFETCH(QString, used);
        ImTest::writeInstallation(service(), {{QStringLiteral("im/db_key"), configured}});
        QCOMPARE(ImSDK::databaseKey(), used);
        // Puts back the key of initTestCase(), since the installation file is shared by all tests.
        ImTest::writeInstallation(service(), {{QStringLiteral("im/db_key"), kDbKey}});
    }

    void loginIdentity_data()
    {
        QTest::addColumn<QString>("imUserId");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("sent");
        QTest::newRow("IM user id") << "10001" << "10001" << "10001";
        // An empty IM user id makes the login go out under the user id, here "u-77".
        QTest::newRow("falls back to the user id") << "" << "u-77" << "u-77";
    }

    // The seeded user logs in at the service; the identity as the SDK received it.
    void loginIdentity()
    {
        QFETCH(QString, imUserId);
        QFETCH(QString, userId);
        QFETCH(QString, sent);
        QJsonObject user = m_seeded;
        user.insert(QStringLiteral("imUserId"), imUserId);
        user.insert(QStringLiteral("userId"), userId);
        // The service and the session have to agree on the user: logIn() reads the session's
        // record from this same section.
        service().data().setSection(QStringLiteral("user"), user);
        // Cleared right before the login, so that index 0 below is the Login and the InitSDK of
        // this row and not of an earlier one.
        v2timClearRecordedCalls();
        QVERIFY(ImTest::logIn(service(), m_user));
        const auto login = ImTest::callsOf("Login");
        QCOMPARE(int(login.size()), 1);
        QCOMPARE(text(login[0].arguments[0]), sent);
        // The identity and the signature are both taken from the record; the service would refuse
        // any other signature.
        QCOMPARE(text(login[0].arguments[1]), kSignature);
        const auto initSdk = ImTest::callsOf("InitSDK");
        QCOMPARE(text(initSdk[0].arguments[0]), QStringLiteral("1400000001"));
        QVERIFY(text(initSdk[0].arguments[1]).endsWith(QStringLiteral("/com_tencent_imsdk_data")));
        QVERIFY(text(initSdk[0].arguments[2]).endsWith(QStringLiteral("/com_tencent_imsdk_log")));
        QCOMPARE(text(initSdk[0].arguments[3]), QStringLiteral("4"));
        QVERIFY(ImSDK::instance()->isLoggedIn());
        // Only "at least one" is asked, because each row and several other tests write the same
        // line.
        QTRY_COMPARE(AppLog::count(QStringLiteral("ImSDK logIn success")) > 0, true);
        logoutIm();
    }

    void appIdAsUnsignedDecimal_data()
    {
        QTest::addColumn<QString>("imAppId");
        QTest::addColumn<quint32>("sdkAppId");
        QTest::newRow("number") << "1400000001" << quint32(1400000001);
        // 4294967295 is the largest 32-bit unsigned number. It does not fit a signed int, so a
        // conversion through int would lose it.
        QTest::newRow("beyond 31 bits") << "4294967295" << quint32(4294967295u);
        // The whole text has to be a number: "14000x" gives 0, not 14000.
        QTest::newRow("not a number") << "14000x" << quint32(0);
        QTest::newRow("negative") << "-5" << quint32(0);
        QTest::newRow("empty") << "" << quint32(0);
    }

    void appIdAsUnsignedDecimal()
    {
        QFETCH(QString, imAppId);
        QFETCH(quint32, sdkAppId);
        LoginInfoBean record;
        record.imAppId = imAppId;
        record.userId = QStringLiteral("u");
        // identityOf() works on the record alone; neither a login nor the service is needed.
        QCOMPARE(ImSDK::identityOf(record).sdkAppId, sdkAppId);
    }

    // A wrong signature: its code is kept and exactly one retry goes out, with the same identity; a later
    // success allows one again.
    void wrongSignatureRetriesOnce()
    {
        QJsonObject user = m_seeded;
        user.insert(QStringLiteral("imUserId"), QString());
        user.insert(QStringLiteral("userId"), QStringLiteral("u-77"));
        service().data().setSection(QStringLiteral("user"), user);
        // Takes the changed user from the service's section; only the signature set next differs
        // from what the service holds, so the refusal is about the signature.
        useRecord();
        m_user.imUserSig = QStringLiteral("wrong-signature");
        // Reset, so that the 70003 awaited below can only come from this login.
        DataCenter::instance()->imLoginErrorCode = 0;
        v2timClearRecordedCalls();
        DataCenter::instance()->loginImChannel();
        // Two calls are the login itself and its single retry.
        QTRY_COMPARE(logins(), 2);
        QTRY_COMPARE(DataCenter::instance()->imLoginErrorCode, 70003);
        // Time for a third login to show up. Without the wait, the second check of the count would
        // only repeat the first.
        QTest::qWait(300);
        QVERIFY(v2timWaitIdle(TestWaits::kEventMs));
        QCoreApplication::processEvents();
        QCOMPARE(logins(), 2);
        for (const V2TIMRecordedCall& call : ImTest::callsOf("Login"))
            QCOMPARE(text(call.arguments[0]), QStringLiteral("u-77"));
        QVERIFY(!ImSDK::instance()->isLoggedIn());

        // A success re-arms the retry.
        m_user.imUserSig = kSignature;
        DataCenter::instance()->loginImChannel();
        QTRY_VERIFY(ImSDK::instance()->isLoggedIn());
        // Logged out again, because a login while logged in is refused locally and would never
        // reach the service.
        logoutIm();
        m_user.imUserSig = QStringLiteral("wrong-again");
        v2timClearRecordedCalls();
        DataCenter::instance()->loginImChannel();
        // Two calls again and not one: the success in between has allowed a new retry.
        QTRY_COMPARE(logins(), 2);
        QTest::qWait(300);
        QVERIFY(v2timWaitIdle(TestWaits::kEventMs));
        QCoreApplication::processEvents();
        QCOMPARE(logins(), 2);
    }

    void noRetryWhileLoggingOut()
    {
        useRecord();
        m_user.imUserSig = QStringLiteral("wrong-signature");
        // The flag under test: with a logout in progress, a failed login must not be sent again.
        DataCenter::instance()->logoutInProgress = 1;
        DataCenter::instance()->imLoginErrorCode = 0;
        v2timClearRecordedCalls();
        // The SDK's answer is scripted, so the code 70001 comes without the service judging the
        // signature.
        v2timScript("Login", {70001, "UserSig expired", 0});
        ImSDK::instance()->login(ImSDK::identityOf(m_user));
        QTRY_COMPARE(DataCenter::instance()->imLoginErrorCode, 70001);
        QTest::qWait(200);
        // The error has arrived and 200 ms have passed, yet the first login is still the only one.
        QCOMPARE(logins(), 1);
        DataCenter::instance()->logoutInProgress = 0;
    }

    // A login while the SDK is logged in or logging in is refused locally.
    void repeatedLoginRefused_data()
    {
        // The number that the refusal writes to its log line: 1 for logged in, 2 for logging in.
        QTest::addColumn<int>("status");
        QTest::newRow("logged in") << 1;
        QTest::newRow("logging in") << 2;
    }

    void repeatedLoginRefused()
    {
        QFETCH(int, status);
        useRecord();
        if (status == 1)
            QVERIFY(ImTest::logIn(service(), m_user));
        else
            v2timScript("Login", {0, "", 8000}); // still logging in at the second login, however busy the machine
        // The place of this line explains the counts below. For status 1 the successful login came
        // before it and is forgotten, leaving 0; for status 2 the pending login starts after it,
        // leaving 1. In both rows the second login adds none.
        v2timClearRecordedCalls();
        if (status == 2)
            ImSDK::instance()->login(ImSDK::identityOf(m_user));
        // The log keeps growing over the tests, so the refusal is recognised by one line more than
        // before.
        const int before = AppLog::count(QStringLiteral("请勿重复登录 loginstatus: %1").arg(status));
        ImSDK::instance()->login(ImSDK::identityOf(m_user));
        QCOMPARE(logins(), status == 2 ? 1 : 0);
        QTRY_COMPARE(AppLog::count(QStringLiteral("请勿重复登录 loginstatus: %1").arg(status)), before + 1);
        // The first login's result is due 8 s later: it ends here, not in the middle of a later test.
        QVERIFY(v2timWaitIdle(TestWaits::kEventMs, 10000));
        logoutIm();
    }

    // A logout issued while a login is pending does not take over the login's result.
    void loginResultAfterLogout()
    {
        useRecord();
        ImSDK* sdk = ImSDK::instance();
        // Starts from a logged-out SDK; otherwise the login below would be refused as a repeated
        // one.
        logoutIm();
        // The login's answer is held back for 300 ms, so the logout is issued and answered while
        // it is still pending.
        v2timScript("Login", {0, "", 300});
        const int successes = AppLog::count(QStringLiteral("ImSDK logIn success"));
        const int logouts = AppLog::count(QStringLiteral("sdk logger:IM SDK =====》登出 成功"));
        sdk->login(ImSDK::identityOf(m_user));
        sdk->logout();
        // The logout has reported its own success first, while the login is still due.
        QTRY_COMPARE(AppLog::count(QStringLiteral("sdk logger:IM SDK =====》登出 成功")), logouts + 1);
        QVERIFY(v2timWaitIdle(TestWaits::kEventMs, 1000));
        QTRY_COMPARE(AppLog::count(QStringLiteral("ImSDK logIn success")), successes + 1);
        // The login's late result counts as a login: the SDK ends up logged in although the logout
        // was issued after it.
        QVERIFY(sdk->isLoggedIn());
        // Still one line more than at the start: the login's success was not reported as a second
        // logout.
        QCOMPARE(AppLog::count(QStringLiteral("sdk logger:IM SDK =====》登出 成功")), logouts + 1);
        logoutIm();
    }

    void joinGroup_data()
    {
        // One code per expected JoinGroup call, in order, so the length of the list is also the
        // number of calls. Two codes mean that a retry goes out.
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("joined") << QList<int>{0} << QStringList{"joinGroup success. id=g-1."};
        // On the first attempt 10013 (already a member) counts as success and causes no retry.
        QTest::newRow("already a member") << QList<int>{10013} << QStringList{"joinGroup success. already in group. id=g-1."};
        QTest::newRow("retry joins") << QList<int>{10015, 0}
                                     << QStringList{"joinGroup failed. id=g-1. errorcode=10015. errormsg=e10015",
                                                    "joinGroup success again. id=g-1."};
        // On the retry the same 10013 is logged as a failure, and no third attempt follows.
        QTest::newRow("retry finds membership") << QList<int>{10015, 10013}
                                                << QStringList{"joinGroup failed. id=g-1. errorcode=10015. errormsg=e10015",
                                                               "joinGroup failed again. id=g-1. errorcode=10013. errormsg=e10013"};
        QTest::newRow("retry fails") << QList<int>{6014, 6014}
                                     << QStringList{"joinGroup failed. id=g-1. errorcode=6014. errormsg=e6014",
                                                    "joinGroup failed again. id=g-1. errorcode=6014. errormsg=e6014"};
    }

    void joinGroup()
    {
        QFETCH(QList<int>, codes);
        QFETCH(QStringList, lines);
        // Callbacks alive before the joins. The count has to return to this value, or a callback
        // was never released.
        const int live = Callback::liveCount();
        // Queues one answer for each expected call. The message is made from the code, 10015
        // giving "e10015", which is the errormsg in the expected lines.
        for (int code : codes)
            v2timScript("JoinGroup", {code, "e" + std::to_string(code), 0});
        v2timClearRecordedCalls();
        QMap<QString, int> before;
        // Rows share lines, such as the 10015 failure that appears in two of them, so each line is
        // counted beforehand.
        for (const QString& line : lines)
            before[line] = AppLog::count(line);
        ImSDK::instance()->joinGroup(QStringLiteral("g-1"));
        // The group is remembered as soon as the join is issued, before the SDK has answered.
        QCOMPARE(ImSDK::instance()->groupId, QStringLiteral("g-1"));
        QVERIFY(v2timWaitIdle(TestWaits::kEventMs));
        QCOMPARE(ImTest::calls("JoinGroup"), codes.size());
        for (const V2TIMRecordedCall& call : ImTest::callsOf("JoinGroup")) {
            QCOMPARE(text(call.arguments[0]), QStringLiteral("g-1"));
            QCOMPARE(text(call.arguments[1]), QString());
        }
        for (const QString& line : lines)
            QTRY_COMPARE(AppLog::count(line), before[line] + 1);
        // Every callback of the call was released.
        QCOMPARE(Callback::liveCount(), live);
    }

    void quitGroup()
    {
        ImSDK* sdk = ImSDK::instance();
        sdk->groupId.clear();
        v2timClearRecordedCalls();
        // No id given and none remembered: nothing is sent to the SDK.
        sdk->quitGroup(QString());
        QCOMPARE(ImTest::calls("QuitGroup"), 0);

        v2timScript("JoinGroup", {0, "", 0});
        v2timScript("JoinGroup", {0, "", 0});
        sdk->joinGroup(QStringLiteral("g-1"));
        // Only the latest group is remembered, so the quit without an id below leaves g-2 and not
        // g-1.
        sdk->joinGroup(QStringLiteral("g-2"));
        v2timScript("QuitGroup", {0, "", 0});
        sdk->quitGroup(QString());
        // The remembered id is gone as soon as the quit is issued, without waiting for its result.
        QCOMPARE(sdk->groupId, QString());
        auto quits = ImTest::callsOf("QuitGroup");
        QCOMPARE(int(quits.size()), 1);
        QCOMPARE(text(quits[0].arguments[0]), QStringLiteral("g-2"));
        sdk->quitGroup(QString());
        // Still one call: the second quit without an id found nothing to leave.
        QCOMPARE(ImTest::calls("QuitGroup"), 1);

        // An explicit id is quit and the remembered one forgotten; a failure is logged only.
        v2timScript("JoinGroup", {0, "", 0});
        sdk->joinGroup(QStringLiteral("g-3"));
        // The join's own callback is released once the SDK has answered it.
        QVERIFY(v2timWaitIdle(TestWaits::kEventMs));
        v2timScript("QuitGroup", {10007, "not a member", 0});
        const int live = Callback::liveCount();
        sdk->quitGroup(QStringLiteral("g-9"));
        QCOMPARE(sdk->groupId, QString());
        // g-9 is what was asked for. No quit goes out for g-3, even though its id is no longer
        // remembered.
        QCOMPARE(text(ImTest::callsOf("QuitGroup").back().arguments[0]), QStringLiteral("g-9"));
        QVERIFY(v2timWaitIdle(TestWaits::kEventMs));
        QTRY_COMPARE(AppLog::count(QStringLiteral("quitGroup failed. id=g-9. errorcode=10007. errormsg=not a member")), 1);
        // The failed quit's callback was released too.
        QTRY_COMPARE(Callback::liveCount(), live);
    }

    // The service answers a second join of the same group with 10013.
    void groupsAtTheService()
    {
        useRecord();
        QVERIFY(ImTest::logIn(service(), m_user));
        const int already = AppLog::count(QStringLiteral("joinGroup success. already in group. id=meeting-5."));
        ImSDK::instance()->joinGroup(QStringLiteral("meeting-5"));
        // The first join has to be answered before the second is sent, so that the service already
        // knows the member and replies 10013.
        QVERIFY(v2timWaitIdle(TestWaits::kEventMs));
        ImSDK::instance()->joinGroup(QStringLiteral("meeting-5"));
        QVERIFY(v2timWaitIdle(TestWaits::kEventMs));
        QTRY_COMPARE(AppLog::count(QStringLiteral("joinGroup success. already in group. id=meeting-5.")), already + 1);
        // A notice to the group reaches the member.
        const QJsonObject sent = ImTest::post(service(), QStringLiteral("/devservice/im/send"),
                                              {{QStringLiteral("groupID"), QStringLiteral("meeting-5")},
                                               {QStringLiteral("text"), QStringLiteral("{}")}});
        // The logged-in user is the group's only member, so one delivery is expected.
        QCOMPARE(sent.value(QStringLiteral("delivered")).toInt(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(AppLog::count(QStringLiteral("groupID:meeting-5")) >= 1, TestWaits::kEventMs);
        ImSDK::instance()->quitGroup(QString());
        QVERIFY(v2timWaitIdle(TestWaits::kEventMs));
        // The quit without an id used the group remembered from the joins.
        QTRY_COMPARE(AppLog::count(QStringLiteral("quitGroup success. id=meeting-5.")), 1);
        logoutIm();
    }

    // The stand-in trusts the system's CAs and the CA file it is given, with the peer always verified:
    // a service whose CA is in neither is refused before it hears a request, until its CA is added to
    // that file; a transfer given another file trusts that file's CAs only.
    void trustFollowsTheCaFile()
    {
        useRecord();
        // The logins below must start logged out, or they would be refused locally and never try
        // to connect.
        logoutIm();
        LocalService::Options options = RequestTestService::options();
        QTemporaryDir strangerCerts;
        // A certificate folder of its own gives this service a CA that the bench's CA file does
        // not contain. The folder is declared before the service and so outlives it.
        options.certDir = strangerCerts.path();
        LocalService stranger(options);
        QString error;
        QVERIFY2(stranger.start(&error), qPrintable(error));
        QTemporaryDir dir;
        const QString caFile = dir.filePath(QStringLiteral("ca.pem"));
        // A copy, so that adding the stranger's CA later leaves the bench's own CA file unchanged.
        QVERIFY(QFile::copy(service().caFile(), caFile));
        const auto logInAtStranger = [&](const QString& ca) {
            // Points the SDK at the stranger and names the CA file for this transfer; both are set
            // again for each attempt.
            v2timSetService(stranger.baseUrl().toStdString(), ca.toStdString());
            DataCenter::instance()->imLoginErrorCode = 0;
            v2timClearRecordedCalls();
            ImSDK::instance()->login(ImSDK::identityOf(m_user));
        };
        const auto refused = [&] {
            // The login and its one retry fail without a word reaching the stranger.
            const int heard = stranger.requestCount();
            QTRY_COMPARE(logins(), 2);
            QVERIFY(v2timWaitIdle(TestWaits::kEventMs));
            QTRY_COMPARE(DataCenter::instance()->imLoginErrorCode, int(V2TIM_ERR_NET_UNREACHABLE));
            QVERIFY(!ImSDK::instance()->isLoggedIn());
            // The count of requests has not moved, so the connection was given up before any
            // request was sent.
            QCOMPARE(stranger.requestCount(), heard);
        };

        logInAtStranger(caFile);
        refused();
        // A failed check inside a lambda only returns from the lambda, so the test has to look for
        // the failure and stop itself.
        if (QTest::currentTestFailed())
            return;
        QFile file(caFile);
        QVERIFY(file.open(QIODevice::Append));
        // The line break in front keeps the new certificate's first line separate, even if the
        // copied file does not end in one.
        QVERIFY(file.write("\n" + stranger.caPem()) > 0);
        // Closed before the login, so that the added certificate is on disk when the file is read.
        file.close();
        logInAtStranger(caFile);
        QTRY_VERIFY(ImSDK::instance()->isLoggedIn());
        // The login was really answered by the stranger and not by the bench's service.
        QVERIFY(stranger.waitForRequest(QStringLiteral("/devservice/im/login"), TestWaits::kEventMs));
        logoutIm();
        // Another file, without the stranger's CA: refused again.
        logInAtStranger(service().caFile());
        refused();
        v2timSetService(std::string(), std::string());
    }

    void sdkLogLevels()
    {
        // Levels 0 to 7 include values outside the four that have a tag, at both ends of the
        // range.
        for (int level = 0; level <= 7; ++level)
            v2timInjectLog(level, "sdk line of level " + std::to_string(level));
        QVERIFY(v2timWaitIdle(TestWaits::kEventMs));
        const QStringList lines = AppLog::lines();
        const QMap<int, QString> tags{{3, "[DEBUG]"}, {4, "[INFO]"}, {5, "[WARN]"}, {6, "[ERROR]"}};
        for (int level = 0; level <= 7; ++level) {
            const QString needle = QStringLiteral("sdk line of level %1").arg(level);
            QStringList found;
            for (const QString& line : lines) {
                if (line.endsWith(needle))
                    found << line;
            }
            // Levels 3 to 6 give exactly one line each, starting with their tag; 0, 1, 2 and 7 are
            // dropped.
            QCOMPARE(found.size(), tags.contains(level) ? 1 : 0);
            if (!found.isEmpty())
                QVERIFY(found.first().startsWith(tags.value(level)));
        }
    }

    // Nothing secret in either log, read by the independent reader.
    void noSecretsLogged()
    {
        QVERIFY(v2timWaitIdle(TestWaits::kEventMs));
        // Lines still held by the logger would be missing from the files, and a secret in them
        // would be overlooked.
        Logger::instance()->flush();
        QStringList files;
        for (const QString& dir : {AppLog::dir(), sdkLogDir()}) {
            for (const QFileInfo& f : QDir(dir).entryInfoList({QStringLiteral("*.log")}, QDir::Files))
                files << f.absoluteFilePath();
        }
        const QStringList lines = LogFileReader::texts(LogFileReader::read(files));
        // Guards the search below: with empty or unreadable logs no secret would be found either.
        // More than 50 lines and a known login entry show that real content was read.
        QVERIFY(lines.size() > 50);
        QVERIFY(lines.join(QLatin1Char('\n')).contains(QStringLiteral("[IM][ImSDK][Login][START]")));
        // Covers the accepted signature, a refused one, the configured and the built-in database
        // key, and the proxy password, each of which the tests above have used.
        for (const QString& secret : {kSignature, QStringLiteral("wrong-signature"), kDbKey, kProxyPassword,
                                      QStringLiteral("k7qm2xv9rt4pwn8ja3hc6fz1bd5se0yu")}) {
            for (const QString& line : lines)
                QVERIFY2(!line.contains(secret), qPrintable(line));
        }
    }
};

int main(int argc, char** argv)
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    TstImChannel test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_imchannel.moc"
