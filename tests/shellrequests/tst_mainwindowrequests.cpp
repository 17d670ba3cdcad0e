// The main window's requests to the local HTTPS service: the uninstall address kept in the user's
// settings file (read back with Python's configparser), the user's meeting settings, the order and mall
// pages (addresses, https only, token kept out of the log, fetched with curl), the passive login check
// and each way it can fail, and the update check when the network returns.
#include "AppLog.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "Find.h"
#include "Model/LoginInfoBean.h"
#include "Logon/LogOnBaseWidget.h"
#include "Main/MainWindow.h"
#include "MeetEngineStandIn.h"
#include "RequestTestService.h"
#include "SessionStart.h"
#include "Settings/CheckUpdates.h"
#include "Settings/DialogPay.h"
#include "ShownToUser.h"
#include "StandInCalls.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/TipsWidget.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QUrlQuery>

namespace {
const QString kUninstall = QStringLiteral("/middle/auth/config/uninstall-url");
const QString kSetting = QStringLiteral("/middle/auth/user/setting/info");
const QString kConfig = QStringLiteral("/middle/sys/config");
const QString kInfo = QStringLiteral("/middle/auth/login/info");
const QString kUpdate = QStringLiteral("/middle/sys/env/client/update");
// Whether this key exists, and with what text, tells if a stored login was kept, refreshed or
// removed.
const QString kLoginKey = QStringLiteral("General/login_info");
const QString kNetworkTitle = QStringLiteral("检测到当前网络连接不可用，登录状态校验中断。为保证账户安全，请确保网络通畅后重新登录。");

// Must name the file that forgetLaunchUrl() reaches through QSettings: on Unix the native user
// store lies at organization/application.conf below the configuration folder.
QString confFile() { return TestEnv::root() + QStringLiteral("/config/Norvane/Tessaly.conf"); }

// "LaunchURL" of group "Settings" as Python's configparser reads the file; "<none>" without it.
QString launchUrlByPython()
{
    QByteArray out;
    QByteArray err;
    // Interpolation is off because an address may hold percent signs, which configparser would
    // otherwise treat as references. The fallback also covers a missing file or group, since
    // read() skips files it cannot find.
    const int rc = TestEnv::runPython(
        {QStringLiteral("-c"),
         QStringLiteral("import configparser,sys\n"
                        "c=configparser.ConfigParser(interpolation=None)\n"
                        "c.read(sys.argv[1], encoding='utf-8')\n"
                        "sys.stdout.write(c.get('Settings','LaunchURL',fallback='<none>'))\n"),
         confFile()},
        &out, &err);
    // The error is returned as text, so the comparison in the calling test fails and prints the
    // reason.
    if (rc != 0)
        return QStringLiteral("python failed: ") + QString::fromUtf8(err);
    return QString::fromUtf8(out);
}

// A new window asks for the uninstall address only while none is stored, so the cases about it
// start here. sync() writes the removal out at once, before a window or Python reads the file.
void forgetLaunchUrl()
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Norvane"), QStringLiteral("Tessaly"));
    settings.remove(QStringLiteral("Settings/LaunchURL"));
    settings.sync();
}

// The pages have a main window as parent but are windows themselves, so they turn up among the
// top-level widgets. Hidden ones are left out: a closed page stays alive to be shown again, and
// the cases need to tell the two states apart.
QList<DialogPay*> visiblePages()
{
    QList<DialogPay*> pages;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* page = qobject_cast<DialogPay*>(w); page && page->isVisible())
            pages << page;
    }
    return pages;
}

// Status and body of a GET by curl, trusting the service's test CA.
QPair<int, QString> fetch(const QString& ca, const QString& url)
{
    QByteArray out;
    // The -w option puts a line break and the status code after the body.
    TestEnv::runProgram(QStringLiteral("curl"),
                        {QStringLiteral("-s"), QStringLiteral("--cacert"), ca, QStringLiteral("-w"), QStringLiteral("\n%{http_code}"), url},
                        &out);
    const QString text = QString::fromUtf8(out);
    // Cutting at the last line break keeps those inside the body: "a\nb\n200" gives status 200 and
    // body "a\nb". With no output at all the status is 0 and the body empty.
    const int cut = text.lastIndexOf(QLatin1Char('\n'));
    return {text.mid(cut + 1).toInt(), text.left(cut)};
}
}

// A case scripts the service's answer, makes a main window send the request, waits for it to
// arrive and then for the requesters to fall idle, and only then looks at boxes, log, settings and
// session. Arrival alone is too early, because the answer is handled later. Most cases share
// m_window, which init() brings back to a stored login; cases about a request that m_window may
// already have had answered build a window of their own.
class TstMainWindowRequests : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;
    // DataCenter is given a pointer to this record, so it is a member that outlives the single
    // cases.
    LoginInfoBean m_user;
    MainWindow* m_window = nullptr;

    DataCenter* dc() { return DataCenter::instance(); }

    // Covers the requesters of the given window, of DataCenter and of the update check, each if it
    // exists. A timeout marks the test as failed but returns from this helper only, so the caller
    // still runs on.
    void waitIdle(MainWindow* window)
    {
        HttpRequrest* request = window->findChild<HttpRequrest*>();
        if (request)
            QTRY_COMPARE_WITH_TIMEOUT(request->pendingCount(), 0, TestWaits::kEventMs);
        QTRY_COMPARE_WITH_TIMEOUT(dc()->requester->pendingCount(), 0, TestWaits::kEventMs);
        // The update check of a switch to the login page has a requester of its own.
        if (HttpRequrest* check = CheckUpdates::instance()->findChild<HttpRequrest*>())
            QTRY_COMPARE_WITH_TIMEOUT(check->pendingCount(), 0, TestWaits::kEventMs);
    }

    // A stored login restored as the start-up does it, before the passive check.
    void restoreStoredLogin()
    {
        // Clearing first keeps fields of an earlier case from surviving where the service's record
        // lacks them. The record is then made the current user before it is saved and the status
        // set, so both steps work on this user.
        m_user.clear();
        m_user.fromJson(m_service.service.data().section(QStringLiteral("user")));
        dc()->userInfo = &m_user;
        dc()->saveLoginInfo();
        dc()->setLoginStatus(1);
    }

    // The service and the client must agree on the token, so both are changed. Changing m_user
    // alone would not last, as restoreStoredLogin() reads the service's record again. The settings
    // file is not touched here; callers follow up with saveLoginInfo() or restoreStoredLogin().
    void setUserToken(const QString& token)
    {
        QJsonObject user = m_service.service.data().section(QStringLiteral("user"));
        user.insert(QStringLiteral("accessToken"), token);
        m_service.service.data().setSection(QStringLiteral("user"), user);
        m_user.accessToken = token;
    }

private slots:
    void initTestCase()
    {
        // Recording is switched on before the session starts, so calls made during start-up are
        // recorded too.
        StandInCalls::setRecording(true);
        QString error;
        QVERIFY2(m_service.startSession(&error, true), qPrintable(error));
        QVERIFY(MeetEngineStandIn::start());
        // The service and the engine must be up by now, because a new window sends requests by
        // itself. Waiting for them here keeps their answers out of the first case.
        m_window = new MainWindow;
        waitIdle(m_window);
    }

    void cleanupTestCase()
    {
        // The background work is ended while the window still exists, and only then is the window
        // deleted.
        dc()->stopHeartbeat();
        dc()->endCrashUpload(5000);
        delete m_window;
    }

    void init()
    {
        // The heartbeat stops first, so that it starts no new request while the wait runs. The
        // wait comes before the clearing below, or a late answer could leave a box or a recorded
        // request in the new case.
        dc()->stopHeartbeat();
        waitIdle(m_window);
        ShownToUser::clear();
        for (TipsWidget* box : ShownToUser::openBoxes())
            box->close();
        QTRY_VERIFY(ShownToUser::openBoxes().isEmpty());
        m_service.service.clearScripts();
        m_service.service.clearRequests();
        StandInCalls::clear();
        meetsdkcontrol::reset();
        // orderPage() and refusedStoredLogin() change the token, so the seeded one is put back.
        // This has to come before restoreStoredLogin(), which copies the service's record.
        setUserToken(SeedData::defaults().value(QStringLiteral("user")).toObject().value(QStringLiteral("accessToken")).toString());
        restoreStoredLogin();
        dc()->serverInfo.optionalUpdateIgnored = false;
        dc()->mainWindow = m_window; // windows of single cases took its place
        DialogHost::setWindow(m_window);
        // Several cases check that the window comes up by itself, which would prove nothing if it
        // were still visible.
        m_window->hide();
    }

    void uninstallAddress_data()
    {
        QTest::addColumn<QString>("answer"); // "<own>": the service's own page
        QTest::addColumn<bool>("written");
        QTest::newRow("https") << "<own>" << true;
        QTest::newRow("plain http") << "http://127.0.0.1/pc/uninstall" << false;
        // The scheme has to be in small letters: this address is refused just like plain http, and
        // nothing is stored.
        QTest::newRow("scheme in capitals") << "HTTPS://127.0.0.1/pc/uninstall" << false;
        QTest::newRow("empty") << "" << false;
    }

    // Asked by a new window while the address is missing, stored only when it is an https address.
    void uninstallAddress()
    {
        QFETCH(QString, answer);
        QFETCH(bool, written);
        forgetLaunchUrl();
        // For "<own>" the service is left unscripted and answers with the address of its own page;
        // the other rows script their text as the whole answer.
        const QString expected = answer == QLatin1String("<own>") ? m_service.url(QStringLiteral("/pc/uninstall")) : answer;
        // The log keeps growing from row to row, so only the difference from this count belongs to
        // the row.
        const int writesBefore = AppLog::count(QStringLiteral("URL写入注册表:"));
        if (answer != QLatin1String("<own>"))
            m_service.service.script(kUninstall, ScriptedAnswer::status(200, answer.toUtf8(), "text/plain"));
        {
            // The window lives in this block alone and is gone before the file and the log are
            // checked.
            MainWindow window;
            QVERIFY(m_service.service.waitForRequest(kUninstall, TestWaits::kEventMs));
            waitIdle(&window);
            const RecordedRequest sent = m_service.service.requests(kUninstall).at(0);
            QCOMPARE(sent.json(), (QJsonObject{{QStringLiteral("platform"), QStringLiteral("PC_WIN")},
                                               {QStringLiteral("version"), QStringLiteral("2.4.2")}}));
        }
        QCOMPARE(AppLog::count(QStringLiteral("GETURL:") + expected) >= 1, true);
        QCOMPARE(launchUrlByPython(), written ? expected : QStringLiteral("<none>"));
        QCOMPARE(AppLog::count(QStringLiteral("URL写入注册表:")) - writesBefore, written ? 1 : 0);

        // Once stored, a new window does not ask again.
        if (written) {
            m_service.service.clearRequests();
            MainWindow again;
            // That no request comes can't be waited for as an event, so the window gets a fixed
            // time in which it could have asked.
            QTest::qWait(300);
            QCOMPARE(m_service.service.requestCount(kUninstall), 0);
        }
    }

    // A store that cannot be written is logged and not retried.
    void uninstallAddressStoreFails()
    {
        forgetLaunchUrl();
        // The file has to go first, since a folder can't be made under a name that a file holds.
        // The folder then makes writing fail without relying on permissions, which would not stop
        // root.
        QFile::remove(confFile());
        QVERIFY(QDir().mkpath(confFile())); // a folder where the file should be
        {
            MainWindow window;
            QVERIFY(m_service.service.waitForRequest(kUninstall, TestWaits::kEventMs));
            waitIdle(&window);
        }
        QVERIFY(AppLog::count(QStringLiteral("URL写入注册表失败")) >= 1);
        // Left in place, the folder would make storing fail for the windows of later cases too.
        QVERIFY(QDir(confFile()).removeRecursively());
    }

    void userSettings_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QStringList>("stored"); // audio, camera, sms invite, smart record
        QTest::newRow("seeded") << QJsonObject{{QStringLiteral("isJoinMeetingStartMicrophone"), true},
                                               {QStringLiteral("isJoinMeetingStartCamera"), false},
                                               {QStringLiteral("isAcceptSmsInvite"), true},
                                               {QStringLiteral("isAutoRecord"), false}}
                                << QStringList{"true", "false", "true", "false"};
        // Two of the four keys are absent, and each is stored as the text "false" rather than
        // skipped, so an older value can't remain.
        QTest::newRow("missing keys read as false") << QJsonObject{{QStringLiteral("isJoinMeetingStartCamera"), true},
                                                                   {QStringLiteral("isAutoRecord"), true}}
                                                    << QStringList{"false", "true", "false", "true"};
    }

    void userSettings()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QStringList, stored);
        m_service.service.script(kSetting, ScriptedAnswer::ok(answer));
        // The spy is set up before the request, so the signal can't be missed.
        QSignalSpy ready(m_window, &MainWindow::settingsReady);
        m_window->requestUserSetting();
        QTRY_COMPARE(ready.size(), 1);
        // The order matches the columns of the rows. Values are stored as they come, without being
        // turned round: isJoinMeetingStartMicrophone true becomes "true" under
        // Meeting/enterMeet_stopAudio.
        const QStringList keys{QStringLiteral("Meeting/enterMeet_stopAudio"), QStringLiteral("Meeting/enterMeet_openCamera"),
                               QStringLiteral("Meeting/msgCodeInvite"), QStringLiteral("Meeting/smart_record")};
        QStringList values;
        for (const QString& key : keys)
            values << ConfigFile::instance()->value(key);
        QCOMPARE(values, stored);
        QCOMPARE(m_service.service.requests(kSetting).at(0).bearerToken(), m_user.accessToken);
        QCOMPARE(ready.size(), 1);
    }

    // The order page: the configured address with the source and the token, fetched once per process.
    void orderPage()
    {
        // Made of characters that have a meaning in an address: a bare & would end the value and a
        // bare # would start the fragment. Encoded it reads tok%2Ben%2F%3D%26%23x.
        const QString token = QStringLiteral("tok+en/=&#x");
        setUserToken(token);
        dc()->saveLoginInfo();
        m_window->requestSysConfig(true);
        QTRY_COMPARE(visiblePages().size(), 1);
        DialogPay* page = visiblePages().at(0);
        const QString base = m_service.url(QStringLiteral("/pc/iot/order"));
        // Checks the raw text up to the token, so the order of the parameters is fixed as well;
        // the query is taken apart further down.
        QVERIFY2(page->url().startsWith(base + QStringLiteral("?sourceid=100001&token=")), qPrintable(page->url()));
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("label"))->text(), QStringLiteral("订单管理"));
        QTRY_COMPARE(page->findChild<QWidget*>(QStringLiteral("widgetWeb"))->size(), QSize(1280, 800));
        QCOMPARE(page->parentWidget(), m_window);
        const QUrlQuery query{QUrl(page->url())};
        QCOMPARE(query.queryItemValue(QStringLiteral("sourceid")), QStringLiteral("100001"));
        // Decoding must give back the exact token, which shows that it was encoded once and not
        // twice.
        QCOMPARE(query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded), token);

        // The page itself, as the service serves it to that address and refuses it otherwise.
        const auto loaded = fetch(m_service.service.caFile(), page->url());
        // Status 200 means that the service recognised the token after decoding it. The 401 for a
        // wrong token below shows that it does look at the token.
        QCOMPARE(loaded.first, 200);
        QVERIFY(loaded.second.contains(QStringLiteral("订单管理")));
        QCOMPARE(fetch(m_service.service.caFile(), base + QStringLiteral("?sourceid=100001&token=wrong")).first, 401);

        // The token never reaches the log.
        QVERIFY(AppLog::count(QStringLiteral("订单管理页面:")) >= 1);
        // Searches for the beginning of the raw token, so a line that holds just this part is
        // found too; the next check looks for the encoded form.
        QCOMPARE(AppLog::count(QStringLiteral("tok+en")), 0);
        QCOMPARE(AppLog::count(QString::fromLatin1(QUrl::toPercentEncoding(token))), 0);

        // Again: no request, the same window.
        m_window->requestSysConfig(false);
        QTRY_VERIFY(visiblePages().isEmpty());
        // Cleared between the two openings, so the count of zero speaks of the second one only.
        m_service.service.clearRequests();
        m_window->requestSysConfig(true);
        QTRY_COMPARE(visiblePages().size(), 1);
        // The same pointer shows that the page was hidden and brought back, not made again.
        QCOMPARE(visiblePages().at(0), page);
        QTest::qWait(200);
        QCOMPARE(m_service.service.requestCount(kConfig), 0);
        m_window->requestSysConfig(false);
        QTRY_VERIFY(visiblePages().isEmpty());
    }

    void orderAddressRefused_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("plain http") << "http://127.0.0.1/pc/iot/order";
        QTest::newRow("empty") << "";
        QTest::newRow("script") << "javascript:alert(1)";
        // The scheme is right but the host is empty, so a look at the beginning of the address
        // would not be enough to refuse it.
        QTest::newRow("no host") << "https:///pc/iot/order";
    }

    // An order address that is not https opens nothing and carries no token anywhere.
    void orderAddressRefused()
    {
        QFETCH(QString, address);
        // A window of its own, because m_window keeps the address it fetched in orderPage() and
        // would not ask again.
        MainWindow window;
        waitIdle(&window);
        m_service.service.script(kConfig, ScriptedAnswer::ok({{QStringLiteral("iotMallUrl"),
                                                               QJsonObject{{QStringLiteral("orderManageUrl"), address}}}}));
        window.requestSysConfig(true);
        QVERIFY(m_service.service.waitForRequest(kConfig, TestWaits::kEventMs));
        waitIdle(&window);
        QTest::qWait(100);
        // Looks at the children of this window, so a page that was made but kept hidden would be
        // found as well; the next check covers visible pages of any window.
        QVERIFY(window.findChildren<DialogPay*>().isEmpty()); // no page was made
        QVERIFY(visiblePages().isEmpty());
        QCOMPARE(AppLog::count(m_user.accessToken + QStringLiteral("\"")), 0);
    }

    // The mall page: the installation's web origin, the token, one window reused.
    void mallPage()
    {
        m_window->openIotMall(true);
        QTRY_COMPARE(visiblePages().size(), 1);
        DialogPay* page = visiblePages().at(0);
        QCOMPARE(page->url(), m_service.url(QStringLiteral("/pc/iot/index?token=")) + m_user.accessToken);
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("label"))->text(), QStringLiteral("套餐选择"));
        QTRY_COMPARE(page->findChild<QWidget*>(QStringLiteral("widgetWeb"))->size(), QSize(1280, 800));
        const auto loaded = fetch(m_service.service.caFile(), page->url());
        QCOMPARE(loaded.first, 200);
        QVERIFY(loaded.second.contains(QStringLiteral("套餐选择")));
        // Without a token the service refuses the page, so the 200 above was earned by the token
        // in the address.
        QCOMPARE(fetch(m_service.service.caFile(), m_service.url(QStringLiteral("/pc/iot/index"))).first, 401);

        m_window->openIotMall(false);
        QTRY_VERIFY(visiblePages().isEmpty());
        m_window->openIotMall(true);
        QTRY_COMPARE(visiblePages().size(), 1);
        QCOMPARE(visiblePages().at(0), page);
        m_window->openIotMall(false);
        QTRY_VERIFY(visiblePages().isEmpty());
    }

    // The passive check after a start with a stored login, by the service's answer.
    void passiveCheck_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("boxes");     // titles of the boxes shown
        QTest::addColumn<int>("status");            // login status after the answer
        QTest::addColumn<QString>("stored");        // "kept", "removed" or "refreshed"
        QTest::addColumn<int>("statusAfterClose");  // after the box's button, -1: no box to close
        QTest::newRow("ok") << "ok" << QStringList{} << 1 << "refreshed" << -1;
        QTest::newRow("lock warning") << "lockWarn" << QStringList{QStringLiteral("账号将在3次错误后锁定")} << 1 << "refreshed" << 1;
        // The only row in which the box comes while the user still counts as logged in: the status
        // stays 1 until the button is pressed and then turns to 2.
        QTest::newRow("no accessToken") << "noToken" << QStringList{QStringLiteral("登录失败")} << 1 << "kept" << 2;
        QTest::newRow("dropped") << "dropped" << QStringList{kNetworkTitle} << 2 << "removed" << 2;
        // The scripted message "down" is not what the user reads here; for 401 the box shows the
        // service's own words.
        QTest::newRow("500") << "500" << QStringList{QStringLiteral("您的账号在其他端登录或登录状态过期，请您重新登录")} << 2 << "removed" << 2;
        QTest::newRow("401") << "401" << QStringList{QStringLiteral("登录状态已失效，请重新登录")} << 2 << "removed" << 2;
    }

    void passiveCheck()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, boxes);
        QFETCH(int, status);
        QFETCH(QString, stored);
        QFETCH(int, statusAfterClose);
        QJsonObject user = m_service.service.data().section(QStringLiteral("user"));
        // Set in the answer on purpose: the refreshed record is checked further down to hold
        // false, so this flag must not be taken over from the service.
        user.insert(QStringLiteral("changePassword"), true);
        if (answer == QLatin1String("ok") || answer == QLatin1String("lockWarn")) {
            if (answer == QLatin1String("lockWarn"))
                user.insert(QStringLiteral("lockWarn"), QStringLiteral("账号将在3次错误后锁定"));
            // A changed name tells a refreshed record from the one stored before, which came from
            // the same seed.
            user.insert(QStringLiteral("username"), QStringLiteral("刷新后的名字"));
            m_service.service.script(kInfo, ScriptedAnswer::ok(user));
        } else if (answer == QLatin1String("noToken")) {
            m_service.service.script(kInfo, ScriptedAnswer::ok({{QStringLiteral("accessToken"), QString()}}));
        } else if (answer == QLatin1String("dropped")) {
            m_service.service.script(kInfo, ScriptedAnswer::dropConnection());
        } else {
            // The rest of the rows are named by their number, so "500" becomes the code 500 of the
            // scripted error.
            const int code = answer.toInt();
            m_service.service.script(kInfo, ScriptedAnswer::error(code, code, code == 401 ? QStringLiteral("登录状态已失效，请重新登录")
                                                                                        : QStringLiteral("down")));
        }
        // Taken before the request, since the answer may rewrite or remove the entry.
        const QString before = ConfigFile::instance()->value(kLoginKey);
        m_window->requestLoginInfo();
        QVERIFY(m_service.service.waitForRequest(kInfo, TestWaits::kEventMs));
        QTRY_COMPARE(ShownToUser::openBoxTitles(), boxes);
        waitIdle(m_window);
        // A successful check starts the session's own work, so the status and the stored login are
        // read only after that run has ended.
        QVERIFY(SessionStart::waitRun());
        QCOMPARE(dc()->loginStatus(), status);
        const QString now = ConfigFile::instance()->value(kLoginKey);
        if (stored == QLatin1String("kept")) {
            QCOMPARE(now, before);
        } else if (stored == QLatin1String("removed")) {
            QVERIFY(!ConfigFile::instance()->exists(kLoginKey));
        } else {
            const QJsonObject record = QJsonDocument::fromJson(dc()->getLoginInfoFromFile().toUtf8()).object();
            QCOMPARE(record.value(QStringLiteral("username")).toString(), QStringLiteral("刷新后的名字"));
            QCOMPARE(record.value(QStringLiteral("changePassword")).toBool(), false);
            // init() stopped the heartbeat, so a running timer can only come from this answer.
            QVERIFY(dc()->heartbeatTimerId != 0); // the session is up
        }
        QVERIFY(ShownToUser::toasts().isEmpty());

        if (answer == QLatin1String("dropped")) {
            // A second such prompt while the first is open is not shown twice.
            m_service.service.script(kInfo, ScriptedAnswer::dropConnection());
            m_window->requestLoginInfo();
            QVERIFY(m_service.service.waitForRequest(kInfo, TestWaits::kEventMs, 1));
            waitIdle(m_window);
            // Gives a second box time to open; the list of titles must still hold the first one
            // alone.
            QTest::qWait(100);
            QCOMPARE(ShownToUser::openBoxTitles(), boxes);
            QCOMPARE(ShownToUser::openBoxes().at(0)->findChild<QPushButton*>(QStringLiteral("pushButton_right"))->text(), QStringLiteral("重新登录"));
        }

        if (statusAfterClose != -1) {
            ShownToUser::pressButton(ShownToUser::openBoxes().at(0));
            QTRY_VERIFY(ShownToUser::openBoxes().isEmpty());
            QCOMPARE(dc()->loginStatus(), statusAfterClose);
            if (statusAfterClose == 2) {
                // Signed out for the window: no user record is left behind it.
                QVERIFY(!dc()->hasUserRecord());
                // After an answer without a token, signing out drops the user from memory but
                // leaves the stored login as it was, character for character.
                if (stored == QLatin1String("kept"))
                    QCOMPARE(ConfigFile::instance()->value(kLoginKey), before);
                // ...and the login page is what the user sees.
                auto* stack = m_window->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
                QTRY_VERIFY(m_window->isVisible());
                QCOMPARE(stack->currentWidget(), static_cast<QWidget*>(m_window->loginWindow()));
            }
        }
    }

    void refusedStoredLogin_data()
    {
        QTest::addColumn<QString>("token");  // how the service knows the stored token
        QTest::addColumn<QString>("shown");  // the box's words
        // The service knows three reasons for refusing a token, and each has its own words. Only
        // the last row may mention a sign-in elsewhere.
        QTest::newRow("expired token") << "expired" << "登录状态已过期，请重新登录";
        QTest::newRow("unknown token") << "unknown" << "登录状态已失效，请重新登录";
        QTest::newRow("taken elsewhere") << "elsewhere" << "您的账号在其他端登录或登录状态过期，请您重新登录";
    }

    // A stored login the service refuses at start-up (e.g. after it restarted): one logout, and the box
    // speaks of a sign-in elsewhere only when the service says so.
    void refusedStoredLogin()
    {
        QFETCH(QString, token);
        QFETCH(QString, shown);
        const QString stored = QStringLiteral("stored-token-") + token;
        // The token is first made the valid one on both sides and stored; ending it comes
        // afterwards, so the client still believes in a login that the service no longer accepts.
        setUserToken(stored);
        restoreStoredLogin();
        // A reference, so that ending the token changes the running service's data and not a copy.
        SeedData& data = m_service.service.data();
        if (token == QLatin1String("expired"))
            data.endToken(stored, SeedData::TokenEnd::Expired);
        else if (token == QLatin1String("elsewhere"))
            data.endToken(stored, SeedData::TokenEnd::TakenElsewhere);
        else
            data.revokeToken(stored); // forgotten, as by a service that started afresh
        // Both log counts are taken before the request. Earlier cases log out and check for
        // updates too, so only the growth counts, and a growth of exactly one rules out a second
        // logout.
        const int logouts = AppLog::count(QStringLiteral("appLogoutCommon->ImSDK::logout okay!"));
        const int updateChecks = AppLog::count(QStringLiteral("checkApp call"));
        m_window->requestLoginInfo();
        QVERIFY(m_service.service.waitForRequest(kInfo, TestWaits::kEventMs));
        QTRY_COMPARE(ShownToUser::openBoxTitles(), QStringList{shown});
        waitIdle(m_window);
        QCOMPARE(AppLog::count(QStringLiteral("appLogoutCommon->ImSDK::logout okay!")), logouts + 1);
        QCOMPARE(dc()->loginStatus(), 2);
        QVERIFY(!ConfigFile::instance()->exists(kLoginKey));
        ShownToUser::pressButton(ShownToUser::openBoxes().at(0));
        QTRY_VERIFY(ShownToUser::openBoxes().isEmpty());
        QTRY_VERIFY(m_window->isVisible());
        // The login page checks for updates a moment after it comes up; that check is this test's, not the
        // next one's.
        QTRY_VERIFY(AppLog::count(QStringLiteral("checkApp call")) > updateChecks);
        waitIdle(m_window);
    }

    // The window is new and was not shown, so its becoming visible is the effect of the failed
    // request alone. It also has no configuration yet, which makes it send the request in the
    // first place.
    void failedRequestShowsTheWindow()
    {
        MainWindow window;
        waitIdle(&window);
        m_service.service.script(kConfig, ScriptedAnswer::error(500, 500, QStringLiteral("down")));
        QVERIFY(!window.isVisible());
        window.requestSysConfig(true);
        QTRY_VERIFY(window.isVisible());
        QVERIFY(visiblePages().isEmpty());
        ShownToUser::clear();
    }

    void updateCheckWhenOnline_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("ignored");
        QTest::addColumn<int>("requests");
        // Status 0 stands for connected and 1 for disconnected.
        QTest::newRow("connected") << 0 << false << 1;
        QTest::newRow("disconnected") << 1 << false << 0;
        // The network is back here as in the first row; the ignored flag alone keeps the request
        // from being sent.
        QTest::newRow("optional update ignored") << 0 << true << 0;
    }

    void updateCheckWhenOnline()
    {
        QFETCH(int, status);
        QFETCH(bool, ignored);
        QFETCH(int, requests);
        dc()->serverInfo.optionalUpdateIgnored = ignored;
        // Kept to be put back at the end, because init() does not restore this section and later
        // rows would start from the changed one.
        const QJsonObject seededUpdate = m_service.service.data().section(QStringLiteral("update"));
        QJsonObject forced = seededUpdate;
        // Higher than the 2.4.2 that the client reports in its request, so there is a newer
        // version to announce.
        forced.insert(QStringLiteral("version"), QStringLiteral("2.5.0"));
        forced.insert(QStringLiteral("appCode"), 0);
        m_service.service.data().setSection(QStringLiteral("update"), forced);
        m_window->onNetStausChanged(NetStatus(status));
        waitIdle(m_window);
        if (requests) {
            QTRY_COMPARE_WITH_TIMEOUT(m_service.service.requestCount(kUpdate), requests, TestWaits::kEventMs);
            QCOMPARE(m_service.service.requests(kUpdate).at(0).json(),
                     (QJsonObject{{QStringLiteral("platform"), QStringLiteral("PC_WIN")}, {QStringLiteral("version"), QStringLiteral("2.4.2")}}));
            // The forced version is shown on this quiet route.
            QTRY_VERIFY(CheckUpdates::instance()->isVisible());
            QCOMPARE(Find::text(CheckUpdates::instance(), QStringLiteral("label_version")), QStringLiteral("发现新版本 V2.5.0"));
            // CheckUpdates is one shared window, so left open it would still be visible in the
            // rows that follow.
            CheckUpdates::instance()->close();
        } else {
            QTest::qWait(300);
            QCOMPARE(m_service.service.requestCount(kUpdate), 0);
        }
        m_service.service.data().setSection(QStringLiteral("update"), seededUpdate);
    }
};

QTEST_MAIN(TstMainWindowRequests)
#include "tst_mainwindowrequests.moc"
