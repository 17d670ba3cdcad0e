// Server notices end to end: pushed through the local service's notice path, long-polled by the IM SDK
// stand-in over TLS, dispatched by the client; each notice type with its observable effect, the notices
// that must be dropped, and how a message's elements become notices.
#include "ImTestSupport.h"

#include "Find.h"
#include "IM/MeettingMessageBean.h"
#include "IM/NetworkStatusListener.h"
#include "Main/MainWindow.h"
#include "MeetEngineStandIn.h"
#include "QsLog/qvmSDKLog.h"
#include "Settings/CheckUpdates.h"
#include "Settings/DialogPay.h"
#include "ShownToUser.h"
#include "StandInCalls.h"
#include "Tools/widgets/TipsWidget.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

namespace {
// The built-in account's id, both the address push() sends to and the userId that the email, name
// and setting rows of notices_data() repeat as "10001". The two must stay equal, because a notice
// about another userId is dropped.
const QString kUser = QStringLiteral("10001");
// Goes into the service's user data as xlocation and into the notices as curEnv. The client
// compares the two with case, so a notice with "gd" is dropped in dropped().
const QString kEnv = QStringLiteral("GD");

// What a row of notices_data() expects. notices() uses it for the signal counts, the login status
// and the checks in its switch, so a new value needs a case there, and a place in loggedOut if the
// notice ends the login.
enum class Effect {
    RollNotice,
    UpdateCheck,
    LogUpload,
    KickOut,
    Nothing,
    StopMeeting,
    Fraud,
    Email,
    Name,
    UserSetting,
    RecordList,
    Transcription,
    UserInfo,
    Password,
    Renewal,
    PlanStarted,
    PlanExpiring,
    PlanEnded,
};

// Finds the visible box whose title label equals the text exactly, and gives nullptr when there is
// none. Callers compare openBoxTitles() first and only then use the pointer, as a failed
// comparison returns before it.
TipsWidget* boxTitled(const QString& title)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<TipsWidget*>(w); box && box->isVisible()
            && box->findChild<QLabel*>(QStringLiteral("title"))->text() == title)
            return box;
    }
    return nullptr;
}
}

// Lets the enum travel through addColumn and QFETCH, which keep values by meta type. The macro
// specialises a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Effect)

class TstImNotices : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_bench;
    // The bean handed to ImTest::logIn(). The client works on this same object, so tests read a
    // changed email or an emptied token here, and dropped() clears the token to play a user who is
    // not logged in.
    LoginInfoBean m_user;
    MainWindow* m_window = nullptr;
    std::function<void()> m_processEnd; // what the window's end of the process does now; nothing when empty
    QString m_sdkLogDir;

    LocalService& service() { return m_bench.service; }

    // Sends `texts` to the user and waits until the client has seen their elements.
    void push(const QStringList& texts)
    {
        // The application log runs on through all tests, so the wait is for growth and not for a
        // total: with 5 such lines before and two texts sent, it ends at 7.
        const int before = AppLog::count(QStringLiteral("[IMSDK] textElem: "));
        QCOMPARE(ImTest::sendToUser(service(), kUser, texts), 1);
        QTRY_VERIFY_WITH_TIMEOUT(AppLog::count(QStringLiteral("[IMSDK] textElem: ")) >= before + texts.size(), TestWaits::kEventMs);
        // The log line shows only that an element has arrived. The pause gives its effect, or an
        // unwanted one, time to appear before the caller counts signals.
        ImTest::settle();
    }

    // Parses the login as it is stored on file. After a logout that text is empty and the result
    // is an empty object, so comparisons need no special case.
    QJsonObject storedRecord()
    {
        return QJsonDocument::fromJson(DataCenter::instance()->getLoginInfoFromFile().toUtf8()).object();
    }

    // The common end state of the notices that end the login: status 2 instead of 1, no stored
    // login, no token, one SDK logout and a single box with the given title. A failing check
    // returns only from this helper, so callers do nothing after it.
    void verifyLoggedOut(const QString& boxTitle)
    {
        QCOMPARE(DataCenter::instance()->loginStatus(), 2);
        QVERIFY(DataCenter::instance()->getLoginInfoFromFile().isEmpty());
        QVERIFY(m_user.accessToken.isEmpty());
        // Waited for, unlike the checks above, because the SDK call may come later than the local
        // logout. Exactly one is expected since init() empties the recorded calls after its login.
        QTRY_COMPARE(ImTest::calls("Logout"), 1);
        QVERIFY(TipsWidgetSingle::instance()->isShowing(QStringLiteral("expire")));
        QCOMPARE(ShownToUser::openBoxTitles(), QStringList{boxTitle});
        // A title can come from the notice itself. As plain text, the tags of the fraud row's
        // "<b>…</b>" are shown as characters and are not rendered as bold.
        QCOMPARE(boxTitled(boxTitle)->findChild<QLabel*>(QStringLiteral("title"))->textFormat(), Qt::PlainText);
    }

private slots:
    void initTestCase()
    {
        StandInCalls::setRecording(true);
        QString error;
        QVERIFY2(service().start(&error), qPrintable(error));
        ImTest::writeInstallation(service());
        // The section is read, changed and put back whole, so the other seeded members of the user
        // stay as they were.
        QJsonObject seeded = service().data().section(QStringLiteral("user"));
        seeded.insert(QStringLiteral("xlocation"), kEnv);
        service().data().setSection(QStringLiteral("user"), seeded);
        DataCenter* center = DataCenter::instance();
        center->serverInfo.serverBaseUrl = service().baseUrl();
        // Lower than the 2.5.0 that the update row of notices() offers, so the offer is a newer
        // version.
        center->serverInfo.clientVersion = QStringLiteral("2.4.2");
        // The box titles compared in this test are the Chinese ones, and of the fraud notice's two
        // texts "cn" is expected, not "en".
        center->languageCode = QStringLiteral("zh-CN");
        ConfigFile::instance()->load(TestEnv::root() + QStringLiteral("/Tessaly.ini"));
        AppLog::open();
        center->init();
        QVERIFY(MeetEngineStandIn::start());
        // The callback looks at m_processEnd when it is called, not when the window is made. A
        // test can therefore set its own end and take it away again while the one window lives on.
        m_window = new MainWindow(nullptr, nullptr, [this] {
            if (m_processEnd)
                m_processEnd();
        });
        // The program makes the home page once its first page is on the screen, which this window never shows.
        QVERIFY(m_window->homePage());
        // Log folders of the server-requested upload: today's application log and one engine log.
        m_sdkLogDir = TestEnv::root() + QStringLiteral("/sdklog");
        QDir().mkpath(m_sdkLogDir);
        // The name carries today's date, for example engine_20310131.log on 31 January 2031, so
        // the file falls within the log upload row, whose start and end are both today.
        QFile sdkLog(m_sdkLogDir + QStringLiteral("/engine_%1.log").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
        QVERIFY(sdkLog.open(QIODevice::WriteOnly));
        sdkLog.write("engine line\n");
        sdkLog.close();
        qvmSDKLog::instance()->setLogDirs(m_sdkLogDir, AppLog::dir());
        v2timSetPollTiming(500, 200);
        // The proxy is off: the SDK is never given one.
        v2timClearRecordedCalls();
        // The recorded calls are cleared just before, so the two experimental calls counted next
        // belong to this first use of the SDK object.
        ImSDK::instance();
        QCOMPARE(ImTest::calls("CallExperimentalAPI"), 2);
        for (const V2TIMRecordedCall& call : ImTest::callsOf("CallExperimentalAPI"))
            QVERIFY(call.arguments.at(0) != "setProxyInfo");
    }

    void cleanupTestCase()
    {
        ImSDK::instance()->logout();
        v2timWaitIdle(5000);
        delete m_window;
    }

    // Runs before each test function and each data row, so a row that ended logged out does not
    // affect the next one. The application log is not cleared here, which is why tests compare its
    // counts with an earlier value.
    void init()
    {
        ShownToUser::clear();
        StandInCalls::clear();
        meetsdkcontrol::reset();
        service().clearScripts();
        service().clearRequests();
        // As after the main window's switch to its home page: no rights and update queries at connection.
        NetworkStatusListener::instance()->setSilent(true);
        QVERIFY(ImTest::logIn(service(), m_user));
        // Were the bean's environment a different one, every notice would be dropped, and the rows
        // that expect nothing would pass for the wrong reason.
        QCOMPARE(m_user.xlocation, kEnv);
        // Cleared a second time after the login, so that tests count only the SDK calls they cause
        // themselves.
        v2timClearRecordedCalls();
    }

    // Each row is a notice type, its data and the expected effect. The values in the data, such as
    // "L-7", "m-1" or the renewal date, are repeated in the switch of notices() and have to be
    // changed in both places.
    void notices_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QJsonObject>("data");
        QTest::addColumn<Effect>("effect");
        const QJsonObject none;
        QTest::newRow("roll notice") << "UPDATE_ROLL_NOTICE" << none << Effect::RollNotice;
        QTest::newRow("update") << "UPDATE_APP" << none << Effect::UpdateCheck;
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        QTest::newRow("log upload") << "PUSH_CLIENT_LOG"
                                    << QJsonObject{{"startDate", today}, {"endDate", today}, {"logId", "L-7"}, {"account", "acc"}}
                                    << Effect::LogUpload;
        QTest::newRow("kick-out") << "LOGIN_KICK_OUT" << none << Effect::KickOut;
        // A known type that is expected to do as little as the unknown one in the last row: no
        // signal, no box and an unchanged stored login.
        QTest::newRow("blocked login") << "BLOCK_LOGIN" << none << Effect::Nothing;
        QTest::newRow("meeting stopped") << "STOP_MEETING" << none << Effect::StopMeeting;
        QTest::newRow("fraud") << "EXIST_FRAUD" << QJsonObject{{"cn", "<b>账号存在风险</b>"}, {"en", "At risk"}} << Effect::Fraud;
        QTest::newRow("email") << "UPDATE_EMAIL" << QJsonObject{{"userId", "10001"}, {"value", "new@example.com"}} << Effect::Email;
        QTest::newRow("name") << "UPDATE_NAME" << QJsonObject{{"userId", "10001"}, {"value", "新名字"}} << Effect::Name;
        // The values are mixed on purpose, so that a setting written from the wrong member can
        // show up as a wrong word in the file.
        QTest::newRow("user setting") << "UPDATE_USER_SETTING"
                                      << QJsonObject{{"userId", "10001"}, {"isJoinMeetingStartMicrophone", true},
                                                     {"isJoinMeetingStartCamera", false}, {"isAcceptSmsInvite", true}}
                                      << Effect::UserSetting;
        QTest::newRow("recording") << "MEETING_RECORDING_END" << QJsonObject{{"meetingId", "m-1"}} << Effect::RecordList;
        QTest::newRow("transcription") << "MEETING_TRANSCRIPTION_END" << QJsonObject{{"meetingId", "m-2"}} << Effect::Transcription;
        QTest::newRow("user info") << "FLUSH_USER_INFO" << none << Effect::UserInfo;
        QTest::newRow("password") << "UPDATE_PASSWORD" << none << Effect::Password;
        QTest::newRow("renewal") << "RIGHTS_INTERESTS_RENEWAL" << QJsonObject{{"expirationDate", "2031-01-31 23:59:59"}} << Effect::Renewal;
        QTest::newRow("plan started") << "RIGHTS_INTERESTS_START" << none << Effect::PlanStarted;
        QTest::newRow("plan expiring") << "RIGHTS_INTERESTS_EXPIRING" << none << Effect::PlanExpiring;
        QTest::newRow("plan ended") << "RIGHTS_INTERESTS_END" << none << Effect::PlanEnded;
        QTest::newRow("unknown type") << "NO_SUCH_NOTICE" << none << Effect::Nothing;
    }

    // Pushes one notice and checks it twice over: first the signals and the login status, which
    // are compared for every row, then the effect of its own in the switch.
    void notices()
    {
        QFETCH(QString, type);
        QFETCH(QJsonObject, data);
        QFETCH(Effect, effect);
        DataCenter* center = DataCenter::instance();
        // The spies must exist before push(), which runs the event loop and returns only after the
        // notice has been handled.
        QSignalSpy roll(center, &DataCenter::updateRollNotice);
        QSignalSpy email(center, &DataCenter::updateEmail);
        QSignalSpy name(center, &DataCenter::updateUserName);
        QSignalSpy setting(center, &DataCenter::updateSettingConfigure);
        QSignalSpy records(center, &DataCenter::flushRecordList);
        QSignalSpy transcription(center, &DataCenter::flushTransscription);
        const QJsonObject storedBefore = storedRecord();
        // The service's data outlives the row, so the seeded section is kept here and put back
        // once the update dialog has been checked.
        const QJsonObject seededUpdate = service().data().section(QStringLiteral("update"));
        // The new answer has to be in place before the push, because the client asks the service
        // for updates as soon as it handles the notice.
        if (effect == Effect::UpdateCheck) {
            QJsonObject forced = seededUpdate;
            forced.insert(QStringLiteral("version"), QStringLiteral("2.5.0"));
            forced.insert(QStringLiteral("appCode"), 0);
            service().data().setSection(QStringLiteral("update"), forced);
        }

        push({ImTest::notice(type, data, kEnv)});

        // All six signals are counted in each row, so an effect too many fails as well: the email
        // row wants 1 for email and 0 for the other five.
        QCOMPARE(roll.count(), effect == Effect::RollNotice ? 1 : 0);
        QCOMPARE(email.count(), effect == Effect::Email ? 1 : 0);
        QCOMPARE(name.count(), effect == Effect::Name ? 1 : 0);
        QCOMPARE(setting.count(), effect == Effect::UserSetting ? 1 : 0);
        QCOMPARE(records.count(), effect == Effect::RecordList ? 1 : 0);
        QCOMPARE(transcription.count(), effect == Effect::Transcription ? 1 : 0);
        // The effects whose cases call verifyLoggedOut(), which expects status 2. After the others
        // the user must still be logged in, with status 1.
        const bool loggedOut = effect == Effect::KickOut || effect == Effect::Fraud || effect == Effect::Password
                               || effect == Effect::PlanStarted || effect == Effect::PlanEnded;
        if (!loggedOut)
            QCOMPARE(center->loginStatus(), 1);

        switch (effect) {
        case Effect::RollNotice:
            // The meeting page fetches the notice again.
            QVERIFY(service().waitForRequest(QStringLiteral("/middle/sys/env/roll-notice")));
            // A roll notice must also leave the stored login unchanged and open no box, the same
            // as a notice without effect.
            [[fallthrough]];
        case Effect::Nothing:
            QCOMPARE(storedRecord(), storedBefore);
            QVERIFY(ShownToUser::openBoxTitles().isEmpty());
            break;
        case Effect::UpdateCheck:
            QVERIFY(service().waitForRequest(QStringLiteral("/middle/sys/env/client/update")));
            // The seeded answer is a forced version: shown even on this quiet route.
            QTRY_VERIFY(CheckUpdates::instance()->isVisible());
            QCOMPARE(Find::text(CheckUpdates::instance(), QStringLiteral("label_version")), QStringLiteral("发现新版本 V2.5.0"));
            // The dialog is a single shared object, so it is closed here and does not stay open
            // over the following rows.
            CheckUpdates::instance()->close();
            service().data().setSection(QStringLiteral("update"), seededUpdate);
            break;
        case Effect::LogUpload: {
            const QString path = QStringLiteral("/middle/client/log/escalationClientLogFiles");
            // One notice leads to two uploads, one for each kind of log, and both must have
            // arrived before they are read by index.
            QTRY_COMPARE_WITH_TIMEOUT(service().requestCount(path), 2, TestWaits::kEventMs);
            const QList<RecordedRequest> uploads = service().requests(path);
            // Both kinds (started "MONTH" first; each travels on its own worker, so they may arrive either way).
            QStringList kinds{uploads.at(0).field(QStringLiteral("mothInfo")), uploads.at(1).field(QStringLiteral("mothInfo"))};
            kinds.sort();
            QCOMPARE(kinds, (QStringList{QStringLiteral("MONTH"), QStringLiteral("OTHER")}));
            // The application logs ("MONTH") were handed over first.
            QStringList sent;
            for (const QString& line : AppLog::lines()) {
                if (line.contains(QStringLiteral("method:SenfFile")))
                    sent << line;
            }
            // The log may hold such lines from earlier in the run, so only the last two are looked
            // at: the one before last names an APP_ file, the last one does not.
            QVERIFY(sent.size() >= 2);
            QVERIFY2(sent.at(sent.size() - 2).contains(QStringLiteral("APP_")), qPrintable(sent.join('\n')));
            QVERIFY2(!sent.last().contains(QStringLiteral("APP_")), qPrintable(sent.join('\n')));
            QCOMPARE(uploads.at(0).field(QStringLiteral("logId")), QStringLiteral("L-7"));
            break;
        }
        case Effect::KickOut:
            verifyLoggedOut(QStringLiteral("您的账号在其他端登录或登录状态过期，请您重新登录"));
            break;
        case Effect::StopMeeting:
            QCOMPARE(ShownToUser::openBoxTitles(), QStringList{QStringLiteral("您的会议存在风险，已经被强制关停")});
            break;
        case Effect::Fraud:
            verifyLoggedOut(QStringLiteral("<b>账号存在风险</b>"));
            break;
        case Effect::Email:
            // The new address must reach both the bean in memory and the stored login, otherwise
            // the old one would come back from the file.
            QCOMPARE(m_user.email, QStringLiteral("new@example.com"));
            QCOMPARE(storedRecord().value(QStringLiteral("email")).toString(), QStringLiteral("new@example.com"));
            break;
        case Effect::Name:
            QCOMPARE(storedRecord().value(QStringLiteral("username")).toString(), QStringLiteral("新名字"));
            break;
        case Effect::UserSetting: {
            // Read back from the file, not from the settings object.
            QSettings file(TestEnv::root() + QStringLiteral("/Tessaly.ini"), QSettings::IniFormat);
            // The row's SMS value true and camera value false must be found here as words. The
            // notice does not mention smart_record, which must read false.
            QCOMPARE(file.value(QStringLiteral("Meeting/msgCodeInvite")).toString(), QStringLiteral("true"));
            QCOMPARE(file.value(QStringLiteral("Meeting/enterMeet_openCamera")).toString(), QStringLiteral("false"));
            QCOMPARE(file.value(QStringLiteral("Meeting/enterMeet_stopAudio")).toString(), QStringLiteral("true"));
            QCOMPARE(file.value(QStringLiteral("Meeting/smart_record")).toString(), QStringLiteral("false"));
            break;
        }
        case Effect::RecordList:
            QCOMPARE(records.at(0).at(0).toString(), QStringLiteral("m-1"));
            break;
        case Effect::Transcription:
            QCOMPARE(transcription.at(0).at(0).toString(), QStringLiteral("m-2"));
            break;
        case Effect::UserInfo:
            // The refreshed record asks for the rights next.
            QTRY_COMPARE_WITH_TIMEOUT(service().requestCount(QStringLiteral("/middle/auth/login/assist")), 1, TestWaits::kEventMs);
            // Compared without waiting, because the rights request awaited above is made only
            // after the answer to this one.
            QCOMPARE(service().requestCount(QStringLiteral("/middle/auth/login/info")), 1);
            break;
        case Effect::Password:
            verifyLoggedOut(QStringLiteral("您的账户密码已修改，已自动退出登录。请重新登录。"));
            break;
        case Effect::Renewal:
            // The notice's expirationDate ends up as endTime within iotInfo. Unlike the start and
            // the end of a plan, a renewal keeps the user logged in and opens no box.
            QCOMPARE(storedRecord().value(QStringLiteral("iotInfo")).toObject().value(QStringLiteral("endTime")).toString(),
                     QStringLiteral("2031-01-31 23:59:59"));
            QVERIFY(ShownToUser::openBoxTitles().isEmpty());
            break;
        case Effect::PlanStarted:
            verifyLoggedOut(QStringLiteral("升级成功"));
            break;
        case Effect::PlanExpiring: {
            QCOMPARE(ShownToUser::openBoxTitles(), QStringList{QStringLiteral("友好提醒")});
            TipsWidget* box = boxTitled(QStringLiteral("友好提醒"));
            QPushButton* renew = nullptr;
            // The button is found by its text among all buttons of the box. If none matches, renew
            // stays null and the check below stops the test before the click.
            for (QPushButton* b : box->findChildren<QPushButton*>()) {
                if (b->text() == QStringLiteral("立即续费"))
                    renew = b;
            }
            QVERIFY(renew);
            renew->click();
            // The plan mall opens, with the user's token.
            const auto mallPage = [this]() -> DialogPay* {
                // Searches again at each call, because the page may appear only some time after
                // the click. The address is compared up to "token=", since the token differs
                // between logins. The lambda names its return type because one branch returns a
                // page and the other nullptr.
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    auto* page = qobject_cast<DialogPay*>(w);
                    if (page && page->isVisible()
                        && page->url().startsWith(service().baseUrl() + QStringLiteral("/pc/iot/index?token=")))
                        return page;
                }
                return nullptr;
            };
            QTRY_VERIFY(mallPage());
            // Closed so that a later search for visible pages does not find this one.
            mallPage()->close();
            break;
        }
        case Effect::PlanEnded:
            verifyLoggedOut(QStringLiteral("套餐到期提醒"));
            break;
        }
    }

    void everyAccount_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::newRow("seeded second account") << "13900000002";
        QTest::newRow("account made at a first login") << "13700000003";
    }

    // Any account the service knows logs in to the IM channel as itself, and the notices sent to its IM
    // identity reach its client.
    void everyAccount()
    {
        QFETCH(QString, mobile);
        // init() has logged in the built-in account. It must be gone, with the SDK idle, before
        // the records are cleared, or its calls could mix with the single login expected below.
        ImSDK::instance()->logout();
        QVERIFY(v2timWaitIdle(TestWaits::kEventMs));
        // The account a first SMS login makes, or the seeded one, as the login answers it.
        service().data().createAccount(mobile);
        const QJsonObject record = service().data().loginAnswer(mobile);
        const QString imUserId = record.value(QStringLiteral("imUserId")).toString();
        // With equal ids the two sends below would go to the same session, and their expected
        // results, 0 and 1, could not both hold.
        QVERIFY(imUserId != kUser);
        v2timClearRecordedCalls();
        QVERIFY(ImTest::logIn(service(), m_user, record));
        const auto logins = ImTest::callsOf("Login");
        QCOMPARE(int(logins.size()), 1);
        QCOMPARE(QString::fromStdString(logins[0].arguments[0]), imUserId);
        QCOMPARE(QString::fromStdString(logins[0].arguments[1]), record.value(QStringLiteral("imUserSig")).toString());

        QSignalSpy email(DataCenter::instance(), &DataCenter::updateEmail);
        const QString address = QStringLiteral("%1@example.com").arg(mobile);
        // The notice names the account by its userId, while the message is addressed by imUserId.
        // The two are separate members of the login record.
        const QJsonObject data{{QStringLiteral("userId"), record.value(QStringLiteral("userId"))},
                               {QStringLiteral("value"), address}};
        // The built-in account has no session now.
        QCOMPARE(ImTest::sendToUser(service(), kUser, {ImTest::notice("UPDATE_EMAIL", data, m_user.xlocation)}), 0);
        QCOMPARE(ImTest::sendToUser(service(), imUserId, {ImTest::notice("UPDATE_EMAIL", data, m_user.xlocation)}), 1);
        // The notice was sent twice but counts once, which shows that the message to the absent
        // account was neither delivered nor kept for this client.
        QTRY_COMPARE_WITH_TIMEOUT(email.count(), 1, TestWaits::kEventMs);
        QCOMPARE(m_user.email, address);
        // Leaves no session of this account behind, as the next init() logs in the built-in one.
        ImSDK::instance()->logout();
        QVERIFY(v2timWaitIdle(TestWaits::kEventMs));
    }

    // Notices that must change nothing: the effect would be a signal, so a later notice in the same
    // message shows that they were handled.
    void dropped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("nobody logged in") << ImTest::notice("UPDATE_ROLL_NOTICE", {}, kEnv) << false;
        QTest::newRow("environment differs in case") << ImTest::notice("UPDATE_ROLL_NOTICE", {}, kEnv.toLower()) << true;
        QTest::newRow("email of another user")
            << ImTest::notice("UPDATE_EMAIL", {{"userId", "10002"}, {"value", "x@example.com"}}, kEnv) << true;
    }

    // Each text is sent to a live session and must arrive, since push() waits for its log line.
    // What is checked is therefore that the client ignores it, not that it got lost.
    void dropped()
    {
        QFETCH(QString, text);
        QFETCH(bool, loggedIn);
        DataCenter* center = DataCenter::instance();
        QSignalSpy roll(center, &DataCenter::updateRollNotice);
        QSignalSpy email(center, &DataCenter::updateEmail);
        const QString token = m_user.accessToken;
        // Only the token is removed and the IM session stays, so the notice is still delivered to
        // a client that has no user.
        if (!loggedIn)
            m_user.accessToken.clear();
        push({text});
        // Put back before the comparisons, because a failing one returns at once.
        m_user.accessToken = token;
        QCOMPARE(roll.count(), 0);
        QCOMPARE(email.count(), 0);
        QVERIFY(m_user.email != QStringLiteral("x@example.com"));
    }

    // A kick-out after the first one has removed the stored login does nothing more.
    void secondKickOutFindsNothing()
    {
        push({ImTest::notice("LOGIN_KICK_OUT", {}, kEnv), ImTest::notice("LOGIN_KICK_OUT", {}, kEnv)});
        QTRY_COMPARE(ImTest::calls("Logout"), 1);
        // The wait above ends at the first logout. The extra pause gives a second one time to show
        // before the count is taken again.
        ImTest::settle(200);
        QCOMPARE(ImTest::calls("Logout"), 1);
        QCOMPARE(AppLog::count(QStringLiteral("appLogoutCommon->ImSDK::logout okay!")) > 0, true);
        QCOMPARE(ShownToUser::openBoxTitles().size(), 1);
    }

    // In a meeting the first logout waits for the engine to leave it; a second kick-out that comes
    // meanwhile must not log out (and leave) a second time.
    void doubleKickOutInMeeting()
    {
        // Puts the user in a meeting, so that the logout has to go through the engine's leave. The
        // last line of the test sets the state back to 0.
        meetsdkcontrol::setUserState(1);
        meetsdkcontrol::Script slowLeave;
        slowLeave.delayMs = 1500;
        // With a leave of 1.5 seconds the first logout is still unfinished when the second notice
        // of the same message is handled. With a quick leave the two might just follow each other.
        meetsdkcontrol::script("LeaveConf", slowLeave);
        // Earlier tests have written the same lines, so both counts are compared with their values
        // from here: one more each, although there were two notices.
        const int logouts = AppLog::count(QStringLiteral("appLogoutCommon->ImSDK::logout okay!"));
        const int leaves = AppLog::count(QStringLiteral("appLogoutCommon->in meeting end!"));
        // Two notices in one message: the second is handled while the first logout waits for the leave.
        push({ImTest::notice("LOGIN_KICK_OUT", {}, kEnv), ImTest::notice("LOGIN_KICK_OUT", {}, kEnv)});
        QTRY_COMPARE_WITH_TIMEOUT(AppLog::count(QStringLiteral("appLogoutCommon->in meeting end!")), leaves + 1, 10000);
        ImTest::settle(300);
        QCOMPARE(AppLog::count(QStringLiteral("appLogoutCommon->ImSDK::logout okay!")), logouts + 1);
        QCOMPARE(MeetEngineStandIn::calls({QStringLiteral("LeaveConf")}).size(), 1);
        QTRY_COMPARE(MeetEngineStandIn::calls({QStringLiteral("Logout")}).size(), 1);
        QCOMPARE(ImTest::calls("Logout"), 1);
        QCOMPARE(ShownToUser::openBoxTitles(), QStringList{QStringLiteral("您的账号在其他端登录或登录状态过期，请您重新登录")});
        meetsdkcontrol::setUserState(0);
    }

    // Only the service's own accounts give notices; without the setting nobody does.
    void senderChecked_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<bool>("configured");
        QTest::addColumn<bool>("acted");
        QTest::newRow("system account") << "administrator" << true << true;
        QTest::newRow("a group member") << "10002" << true << false;
        QTest::newRow("no senders configured") << "administrator" << false << false;
    }

    void senderChecked()
    {
        QFETCH(QString, sender);
        QFETCH(bool, configured);
        QFETCH(bool, acted);
        // Writes the installation again with an empty sender list. For the other rows the one from
        // initTestCase() stays in force.
        if (!configured)
            ImTest::writeInstallation(service(), {{QStringLiteral("im/notice_senders"), QString()}});
        QSignalSpy roll(DataCenter::instance(), &DataCenter::updateRollNotice);
        V2TIMInjectedMessage message;
        message.msgID = "m-1";
        message.sender = sender.toStdString();
        message.groupID = "group-1";
        message.elements.push_back({V2TIM_ELEM_TYPE_TEXT, ImTest::notice("UPDATE_ROLL_NOTICE", {}, kEnv).toStdString()});
        // The same message goes in twice. An accepted sender gives two signals, so messages are
        // not filtered by their id, while without configured senders the two refusals leave just
        // one line in the log.
        v2timInjectMessage(message);
        v2timInjectMessage(message);
        ImTest::settle();
        // The normal settings come back before the comparisons, so a failing one does not leave
        // the later tests without a sender.
        ImTest::writeInstallation(service());
        QCOMPARE(roll.count(), acted ? 2 : 0);
        if (!configured)
            QCOMPARE(AppLog::count(QStringLiteral("no notice senders configured")), 1);
    }

    // Each text element is a notice of its own, in element order; other elements and empty texts are
    // skipped.
    void elements()
    {
        // Both slots write to this one list, which makes the order visible: the recording notice
        // adds its meeting id "first" and the roll notice adds "roll".
        QStringList order;
        DataCenter* center = DataCenter::instance();
        auto c1 = connect(center, &DataCenter::updateRollNotice, this, [&order] { order << QStringLiteral("roll"); });
        auto c2 = connect(center, &DataCenter::flushRecordList, this, [&order](QString id) { order << id; });
        const int elemLines = AppLog::count(QStringLiteral("[IMSDK] textElem: "));
        // Posted directly because the message mixes element types. The second element carries a
        // valid roll notice under type 2, so acting on it would add another "roll".
        ImTest::post(service(), QStringLiteral("/devservice/im/send"),
                     {{QStringLiteral("to"), kUser},
                      {QStringLiteral("elements"),
                       QJsonArray{QJsonObject{{"type", 1}, {"text", ImTest::notice("MEETING_RECORDING_END", {{"meetingId", "first"}}, kEnv)}},
                                  QJsonObject{{"type", 2}, {"text", ImTest::notice("UPDATE_ROLL_NOTICE", {}, kEnv)}},
                                  QJsonObject{{"type", 1}, {"text", ""}},
                                  QJsonObject{{"type", 1}, {"text", ImTest::notice("UPDATE_ROLL_NOTICE", {}, kEnv)}}}}});
        QTRY_COMPARE_WITH_TIMEOUT(order, (QStringList{QStringLiteral("first"), QStringLiteral("roll")}), TestWaits::kEventMs);
        ImTest::settle();
        // Checked again after the pause, as a surplus notice could still come in after the list
        // first matched.
        QCOMPARE(order.size(), 2);
        // Three text elements, the empty one included, each with its line.
        QCOMPARE(AppLog::count(QStringLiteral("[IMSDK] textElem: ")), elemLines + 3);
        // The slots refer to the local list, and no later signal may reach them once it is gone.
        disconnect(c1);
        disconnect(c2);
    }

    void bean_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("env");
        QTest::addColumn<bool>("dataEmpty");
        QTest::newRow("type and environment only") << QByteArray(R"({"notifyType":"UPDATE_ROLL_NOTICE","curEnv":"GD"})")
                                                   << "UPDATE_ROLL_NOTICE" << "GD" << true;
        // Data that is not an object, here a string and in the next row an array, must count as no
        // data, while type and environment are still read.
        QTest::newRow("data as a string") << QByteArray(R"({"notifyType":"UPDATE_EMAIL","data":"x","curEnv":"GD"})")
                                          << "UPDATE_EMAIL" << "GD" << true;
        QTest::newRow("data as an array") << QByteArray(R"({"notifyType":"UPDATE_EMAIL","data":[1],"curEnv":"GD"})")
                                          << "UPDATE_EMAIL" << "GD" << true;
        QTest::newRow("plain words") << QByteArray("hello there") << "" << "" << true;
        // A number or a boolean where text belongs must give an empty string and not "7" or
        // "false". The object in data is still taken, hence the only row where data is not empty.
        QTest::newRow("mistyped members") << QByteArray(R"({"notifyType":7,"data":{"a":1},"curEnv":false})") << "" << ""
                                          << false;
    }

    void bean()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, type);
        QFETCH(QString, env);
        QFETCH(bool, dataEmpty);
        // Text that is not JSON gives a null document, whose object() is empty, so the bean is
        // built from an object without members.
        const MeettingMessageBean bean(QJsonDocument::fromJson(text).object());
        QCOMPARE(bean.notifyType, type);
        QCOMPARE(bean.curEnv, env);
        QCOMPARE(bean.data.isEmpty(), dataEmpty);
    }

    // Quitting the program logs out of the IM channel at the service before the process ends, so that
    // the service is not left holding the session's long poll; the user sees that it is quitting.
    void quitLogsOutAtTheService()
    {
        QVERIFY(ImSDK::instance()->isLoggedIn());
        // Starts at -1 so that an end that never came can be told from one that came with no
        // logout request, which would give 0.
        int logoutsAtEnd = -1;
        QStringList toastsAtEnd;
        // Takes the counts at the moment the process would end, because a logout that arrives
        // afterwards would be too late. The values are read right after quitApp(), so the end must
        // come before that call returns.
        m_processEnd = [&] {
            logoutsAtEnd = service().requestCount(QStringLiteral("/devservice/im/logout"));
            toastsAtEnd = ShownToUser::toasts();
        };
        m_window->quitApp();
        // The function refers to local variables, so it is removed before the comparisons, which
        // return when they fail.
        m_processEnd = nullptr;
        QCOMPARE(logoutsAtEnd, 1);
        QVERIFY2(toastsAtEnd.contains(QStringLiteral("正在退出…")), qPrintable(toastsAtEnd.join(QLatin1Char('|'))));
    }

    // Words that are not JSON reach the dispatcher as an empty notice, which does nothing.
    void plainWordsDoNothing()
    {
        QSignalSpy roll(DataCenter::instance(), &DataCenter::updateRollNotice);
        // The valid notice comes second: its one signal shows that the words before it were passed
        // over without stopping the rest of the message.
        push({QStringLiteral("just words"), ImTest::notice("UPDATE_ROLL_NOTICE", {}, kEnv)});
        QCOMPARE(roll.count(), 1);
        QCOMPARE(DataCenter::instance()->loginStatus(), 1);
    }
};

// The test environment is prepared before the application object exists. The test object is
// declared after the application and so is destroyed before it, which its Qt members need.
int main(int argc, char** argv)
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    TstImNotices test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_imnotices.moc"
