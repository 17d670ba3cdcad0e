// A whole SMS-code login on the page, offscreen: real widgets with QTest input, the local HTTPS service,
// a captcha double that hands over a token the service issued. Then the session's state, the settings
// file, the order of what the service received, the stand-ins' logins, a second login with another
// account, and the log without the secrets of the exchange.
#include "CaptchaDouble.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Logon/LogonVerification.h"
#include "MeetEngineStandIn.h"
#include "OneTimeTokens.h"
#include "SmsLoginEnv.h"
#include "Tools/util/DeviceInfo.h"
#include "Tools/widgets/CaptchaFactory.h"
#include "V2TIMControl.h"
#include "VerificationCodes.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {
// Paths as the service records them. kSend and kLogin are also searched for in the log text, so
// they must match in full there too.
const QString kNetCheck = QStringLiteral("/middle/auth/net/check");
const QString kSend = QStringLiteral("/middle/auth/login/verify/send");
const QString kLogin = QStringLiteral("/middle/auth/verify/login");
const QString kAssist = QStringLiteral("/middle/auth/login/assist");
const QString kAlive = QStringLiteral("/middle/client/client/isAlive");
const QString kReportLogin = QStringLiteral("/middle/client/log/normal");
const QString kReportCollect = QStringLiteral("/middle/client/log/login");
}

// Both test slots share one page, one service and one session, and Qt Test runs them in the order
// they are declared. firstLogin leaves its user logged in, and secondAccountDropsStoredPassword
// starts from there by logging that user out.
class TstSmsLoginFlow : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_env;
    QPointer<LogonVerification> m_page;
    // Handed to useCaptchaDoubles and never assigned in this class; logIn reads the double's
    // tokens through it once the code has been sent.
    QPointer<CaptchaDouble> m_captcha;

    LocalService& service() { return m_env.service; }
    // Finds a widget by object name and type. findChild gives null when either does not match, and
    // the callers use the pointer directly, so the names passed must be the page's own.
    template<class T> T* child(const char* name) { return m_page->findChild<T*>(QLatin1String(name)); }

    // What one login used, kept for comparing with the requests and searching the log. An empty
    // code means the login did not get through; tokenX may be filled even then.
    struct Login {
        QString code;
        QString tokenX;
    };

    // Number typed, code asked for, the code the service sent typed, 登 录: until the page signals code 6.
    Login logIn(const QString& number)
    {
        Login seen;
        // The spy records only what is emitted after its construction, so it has to exist before
        // the login button is clicked.
        QSignalSpy navigation(m_page.data(), &LoginBasePage::pushButtonClicked);
        auto* phone = child<QLineEdit>("lineEdit_num");
        // keyClicks adds to the text already in the field, and the second login runs on the same
        // page.
        phone->clear();
        QTest::keyClicks(phone, number);
        QTest::mouseClick(child<QPushButton>("pushButton_verification"), Qt::LeftButton);
        // Token and code are read only after pushButton_send shows, because last() needs a token
        // to have been given. On a timeout the struct goes back empty, which the callers catch
        // through the code.
        if (!QTest::qWaitFor([this] { return child<QPushButton>("pushButton_send")->isVisible(); }, TestWaits::kEventMs))
            return seen;
        seen.tokenX = m_captcha->tokensGiven.last();
        // Taken from the service's own record for this purpose and number, as the user would read
        // it from the message.
        seen.code = service().codes().lastCode(QStringLiteral("login"), number);
        QTest::keyClicks(child<QLineEdit>("lineEdit_pwd"), seen.code);
        QTest::mouseClick(child<QPushButton>("pushButton_logOn"), Qt::LeftButton);
        // Only the first signal counts. No signal in time and a first signal other than 6 both
        // empty the code, so a caller needs just one check.
        if (!QTest::qWaitFor([&navigation] { return !navigation.isEmpty(); }, TestWaits::kEventMs))
            seen.code.clear();
        else if (navigation.at(0).at(0).toInt() != 6)
            seen.code.clear();
        return seen;
    }

    // Collects the first argument of every recorded "Login" call. It returns a list so that a
    // repeated login shows up as a second entry instead of being hidden.
    static QStringList imLoginUsers()
    {
        QStringList users;
        for (const V2TIMRecordedCall& call : v2timRecordedCalls())
            if (call.function == "Login" && !call.arguments.empty())
                users << QString::fromStdString(call.arguments.front());
        return users;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_env.startSession(&error, true), qPrintable(error));
        writeLoginInstallation(m_env);
        QVERIFY(MeetEngineStandIn::start());
        // The doubles are set up before the page is built, so they are in place for its first
        // captcha.
        useCaptchaDoubles(service().captchaTokens(), m_captcha);
        m_page = new LogonVerification;
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page));
    }

    void cleanupTestCase()
    {
        // The page has no parent, so it is deleted by hand. The maker is emptied afterwards, while
        // m_env, whose captcha tokens the doubles were given, still exists.
        delete m_page;
        CaptchaFactory::setMaker({});
    }

    void firstLogin()
    {
        const QString number = QStringLiteral("13800000001");
        // With the stored name equal to the number about to be typed, this counts as the same
        // account returning; "kept" marks the password so that a change would show.
        ConfigFile::instance()->setValue(QStringLiteral("General/login_name"), number);
        ConfigFile::instance()->setValue(QStringLiteral("General/lodin_password"), QStringLiteral("kept"));
        // Both records start empty, so that at(0) and the single expected IM user below speak of
        // this login only.
        v2timClearRecordedCalls();
        service().clearRequests();
        const Login login = logIn(number);
        QVERIFY(!login.code.isEmpty());

        DataCenter* dc = DataCenter::instance();
        QCOMPARE(dc->loginStatus(), 1);
        QVERIFY(dc->userInfo);
        const QJsonObject account = service().data().accountRecord(number);
        QCOMPARE(dc->userInfo->account, number);
        QCOMPARE(dc->userInfo->userId, account.value(QStringLiteral("userId")).toString());
        const QString token = dc->userInfo->accessToken;
        QVERIFY(!token.isEmpty());
        QVERIFY(token != account.value(QStringLiteral("accessToken")).toString()); // issued for this login
        QCOMPARE(service().data().accountOfToken(token), number);

        // Stored: the name, and the record read back from the enciphered setting.
        QCOMPARE(ConfigFile::instance()->value(QStringLiteral("General/login_name")), number);
        const QJsonObject stored = QJsonDocument::fromJson(dc->getLoginInfoFromFile().toUtf8()).object();
        QCOMPARE(stored.value(QStringLiteral("accessToken")).toString(), token);
        QCOMPARE(stored.value(QStringLiteral("account")).toString(), number);
        // The raw setting must not show the token, although getLoginInfoFromFile has just given it
        // back from the same record.
        QVERIFY(!ConfigFile::instance()->value(QStringLiteral("General/login_info")).contains(token));
        // The same number logged in again: the stored password stays.
        QCOMPARE(ConfigFile::instance()->value(QStringLiteral("General/lodin_password")), QStringLiteral("kept"));

        // What the service got, in order.
        QTRY_VERIFY_WITH_TIMEOUT(service().requestCount(kReportLogin) >= 1 && service().requestCount(kReportCollect) >= 1
                                     && service().requestCount(kAlive) >= 1 && service().requestCount(kAssist) >= 1, TestWaits::kEventMs);
        // requests() lists one path at a time; the sequence number is what allows comparing the
        // order across different paths.
        const RecordedRequest check = service().requests(kNetCheck).at(0);
        const RecordedRequest send = service().requests(kSend).at(0);
        const RecordedRequest answer = service().requests(kLogin).at(0);
        QVERIFY(check.sequence < send.sequence && send.sequence < answer.sequence);
        // Ties the request to the captcha: the token sent is the very one the double handed over.
        QCOMPARE(send.json().value(QStringLiteral("tokenX")).toString(), login.tokenX);
        QCOMPARE(send.account, number);
        QCOMPARE(answer.account, number);
        QCOMPARE(answer.json().value(QStringLiteral("mobile")).toString(), number);
        QCOMPARE(answer.json().value(QStringLiteral("smsCode")).toString(), login.code);
        QCOMPARE(answer.json().value(QStringLiteral("deviceId")).toString(), DeviceInfo::deviceId());
        // These two calls must carry the token issued by this login, so they can only follow its
        // answer. The two reports below are checked for order alone.
        for (const QString& path : {kAssist, kAlive}) {
            const RecordedRequest r = service().requests(path).at(0);
            QVERIFY2(r.sequence > answer.sequence, qPrintable(path));
            QCOMPARE(r.bearerToken(), token);
        }
        for (const QString& path : {kReportLogin, kReportCollect})
            QVERIFY2(service().requests(path).at(0).sequence > answer.sequence, qPrintable(path));
        const QJsonObject collect = service().requests(kReportCollect).at(0).json();
        // The report is turned back into text so that SMS_CODE is found wherever it sits in the
        // object.
        QVERIFY2(QJsonDocument(collect).toJson().contains("SMS_CODE"), QJsonDocument(collect).toJson().constData());

        // The IM channel and the meeting engine were logged in for the user.
        QCOMPARE(imLoginUsers(), QStringList{dc->userInfo->userId});
        QTRY_VERIFY_WITH_TIMEOUT(MeetEngineStandIn::calls().contains(QStringLiteral("Login")), TestWaits::kEventMs);

        // The page's login spent the code, so presenting it again is answered with Used.
        QCOMPARE(service().codes().check(QStringLiteral("login"), number, login.code), VerificationCodes::Check::Used);

        // Nothing of the exchange's secrets reached the log.
        const QStringList lines = AppLog::lines();
        const QString log = lines.join(QLatin1Char('\n'));
        // These two checks come before the leak checks, which an empty log would pass as well.
        QVERIFY(log.contains(QStringLiteral("use time:验证码登录：登录接口请求=====》完成")));
        QVERIFY(log.contains(kSend) && log.contains(kLogin)); // the exchanges were logged
        QVERIFY2(AppLog::leaks(lines, login.code).isEmpty(), "SMS code in the log");
        QVERIFY2(AppLog::leaks(lines, login.tokenX).isEmpty(), "tokenX in the log");
        QVERIFY2(AppLog::leaks(lines, token).isEmpty(), "access token in the log");
    }

    // Logged out, the second account logs in on the same page: the stored password of the first goes.
    void secondAccountDropsStoredPassword()
    {
        DataCenter* dc = DataCenter::instance();
        bool loggedOut = false;
        // The flag is captured by reference, so the slot waits for the callback before going on.
        dc->appLogoutCommon([&loggedOut] { loggedOut = true; });
        QTRY_VERIFY_WITH_TIMEOUT(loggedOut, TestWaits::kEventMs);
        QVERIFY(dc->loginStatus() != 1);
        // Set after the logout has finished, so its disappearance cannot be put down to the
        // logout.
        ConfigFile::instance()->setValue(QStringLiteral("General/lodin_password"), QStringLiteral("of the first"));
        m_page->resetPage();
        const QString number = QStringLiteral("13900000002");
        // The code button's double-click guard is over (the login button follows the typed fields).
        QTRY_VERIFY(child<QPushButton>("pushButton_verification")->isEnabled());
        const Login login = logIn(number);
        QVERIFY(!login.code.isEmpty());
        QCOMPARE(dc->loginStatus(), 1);
        QCOMPARE(dc->userInfo->account, number);
        QCOMPARE(service().data().accountOfToken(dc->userInfo->accessToken), number);
        QCOMPARE(ConfigFile::instance()->value(QStringLiteral("General/login_name")), number);
        // Asks for the key itself, since an empty value left behind would not count as removed.
        QVERIFY(!ConfigFile::instance()->exists(QStringLiteral("General/lodin_password")));
        const QStringList lines = AppLog::lines();
        QVERIFY(AppLog::leaks(lines, login.code).isEmpty());
        QVERIFY(AppLog::leaks(lines, login.tokenX).isEmpty());
        QVERIFY(AppLog::leaks(lines, dc->userInfo->accessToken).isEmpty());
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstSmsLoginFlow)
#include "tst_smsloginflow.moc"
