// The SMS-code login page offscreen, against the local HTTPS service, with a captcha double that hands
// over a token the service issued: field rules, the buttons' checks, the network check, the code request
// and its countdown, the page's reset, failed answers, the latency report of a failed login and the
// help page's address.
#include "CaptchaDouble.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "Logon/LogonVerification.h"
#include "OneTimeTokens.h"
#include "ProgramCalls.h"
#include "SmsLoginEnv.h"
#include "Tools/widgets/CaptchaFactory.h"
#include "VerificationCodes.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {
// The first three paths are the ones pageRequests() adds up. The alarm path stays out of that sum
// and is counted separately for the latency report.
const QString kNetCheck = QStringLiteral("/middle/auth/net/check");
const QString kSend = QStringLiteral("/middle/auth/login/verify/send");
const QString kLogin = QStringLiteral("/middle/auth/verify/login");
const QString kAlarm = QStringLiteral("/middle/client/v2/soft-probe/collect/alarm-info");
const QString kNumber = QStringLiteral("13800000001");
const QString kWrongNumberToast = QStringLiteral("您输入的账号有误，请重新输入!");
}

// The service session and the captcha double's maker are set up once; each test then gets a new
// page from init() and loses it in cleanup(). A code request passes through the network check, the
// captcha and the send request before the countdown shows, and the tests break that chain at
// different points. Fields are found by object name on the current page at each use.
class TstLogonVerification : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;
    // Turns null by itself when the page is deleted. m_captcha does the same, which is how
    // cleanup() can tell that the captcha went with its page.
    QPointer<LogonVerification> m_page;
    QPointer<CaptchaDouble> m_captcha;
    ProgramCalls m_programs;

    LocalService& service() { return m_service.service; }
    QLineEdit* phone() { return m_page->findChild<QLineEdit*>(QStringLiteral("lineEdit_num")); }
    QLineEdit* code() { return m_page->findChild<QLineEdit*>(QStringLiteral("lineEdit_pwd")); }
    QPushButton* button(const char* name) { return m_page->findChild<QPushButton*>(QLatin1String(name)); }
    // This button and countdownButton() take turns: one asks for a code, the other shows the
    // seconds left, and just one of them is visible at a time.
    QPushButton* getCode() { return button("pushButton_verification"); }
    QPushButton* countdownButton() { return button("pushButton_send"); }
    QPushButton* logOn() { return button("pushButton_logOn"); }

    void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

    // Requests to the paths of the page and its network check.
    int pageRequests() { return service().requestCount(kNetCheck) + service().requestCount(kSend) + service().requestCount(kLogin); }

    // Asks for a code through the page and waits for the countdown.
    void requestCode()
    {
        phone()->setText(kNumber);
        click(getCode());
        QTRY_VERIFY_WITH_TIMEOUT(countdownButton()->isVisible(), TestWaits::kEventMs);
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.startSession(&error, true), qPrintable(error));
        // Follows startSession(), because it writes the installation's settings from the running
        // service.
        writeLoginInstallation(m_service);
        // Has to happen before the first page is built, as the page gets its captcha from the
        // factory. The maker is handed m_captcha, through which the tests then reach the current
        // double.
        useCaptchaDoubles(service().captchaTokens(), m_captcha);
    }

    // Removes the maker while the members it was given still exist.
    void cleanupTestCase() { CaptchaFactory::setMaker({}); }

    void init()
    {
        ShownToUser::clear();
        service().clearScripts();
        service().clearRequests();
        // With no gap required, the same number can ask for codes again at once, as
        // codeRequestAndCountdown() does within one test.
        service().codes().setResendGapMs(0);
        // Without a stored name the number field starts empty, which the tests of the button
        // states rely on. It must be gone before the page is built.
        ConfigFile::instance()->remove(QStringLiteral("General/login_name"));
        m_programs.clear();
        m_page = new LogonVerification;
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page));
    }

    void cleanup()
    {
        // Deleted here and not left to a parent, so that the captcha check on the next line has a
        // definite moment to look at.
        delete m_page;
        QVERIFY(!m_captcha); // the captcha goes with its page
        DataCenter::instance()->setLoginStatus(0);
    }

    // Names of up to eleven characters are shown as stored, even incomplete ones. A twelfth
    // character leaves the field empty; the name is not cut to fit.
    void storedLoginName_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("11 characters") << kNumber << kNumber;
        QTest::newRow("shorter") << QStringLiteral("1380") << QStringLiteral("1380");
        QTest::newRow("12 characters") << QStringLiteral("138000000012") << QString();
    }
    void storedLoginName()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        ConfigFile::instance()->setValue(QStringLiteral("General/login_name"), stored);
        // A page of its own, because m_page was built in init() before this name was stored.
        LogonVerification page;
        QCOMPARE(page.findChild<QLineEdit*>(QStringLiteral("lineEdit_num"))->text(), shown);
        // Emptied first, so that text found afterwards can only come from resetPage() reading the
        // stored name again.
        page.findChild<QLineEdit*>(QStringLiteral("lineEdit_num"))->clear();
        page.resetPage();
        QCOMPARE(page.findChild<QLineEdit*>(QStringLiteral("lineEdit_num"))->text(), shown);
    }

    void fieldsTakeDigitsOnly_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("phone digits") << "lineEdit_num" << "13800000001" << "13800000001";
        QTest::newRow("phone at most 11") << "lineEdit_num" << "1380000000123" << "13800000001";
        // Seven digits remain of "13a8b00-0 0": the letters, the dash and the blank are dropped
        // one by one and the typing goes on.
        QTest::newRow("phone letters dropped") << "lineEdit_num" << "13a8b00-0 0" << "1380000";
        QTest::newRow("code digits") << "lineEdit_pwd" << "123456" << "123456";
        QTest::newRow("code at most 6") << "lineEdit_pwd" << "12345678" << "123456";
        QTest::newRow("code letters dropped") << "lineEdit_pwd" << "1x2y3" << "123";
    }
    void fieldsTakeDigitsOnly()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        auto* edit = m_page->findChild<QLineEdit*>(field);
        edit->clear();
        edit->setFocus();
        // Typed key by key, since a line edit's validator judges typed text and is not asked by
        // setText().
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), kept);
    }

    void loginButtonNeedsBothFields_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("smsCode");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("both empty") << QString() << QString() << false;
        QTest::newRow("number only") << kNumber << QString() << false;
        QTest::newRow("code only") << QString() << "123456" << false;
        // One character in each field is enough: the button only asks whether there is text.
        // Whether the number and the code are valid is checked on the press.
        QTest::newRow("both") << "1" << "1" << true;
    }
    void loginButtonNeedsBothFields()
    {
        QFETCH(QString, number);
        QFETCH(QString, smsCode);
        QFETCH(bool, enabled);
        QVERIFY(!logOn()->isEnabled());
        QTest::keyClicks(phone(), number);
        QTest::keyClicks(code(), smsCode);
        QCOMPARE(logOn()->isEnabled(), enabled);
        // Emptying a field disables the button again.
        code()->clear();
        QVERIFY(!logOn()->isEnabled());
        // One of the two buttons is shown at a time.
        QVERIFY(getCode()->isVisible() != countdownButton()->isVisible());
    }

    // The code button asks for a number, the login button for both fields; the double-click pause after
    // a press must not bring back a button whose field was emptied meanwhile.
    void buttonsFollowTheirFields_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("smsCode");
        QTest::addColumn<QString>("emptied");
        QTest::newRow("get code, number emptied") << "pushButton_verification" << "1380000" << "" << "lineEdit_num";
        QTest::newRow("login, code emptied") << "pushButton_logOn" << kNumber << "12345" << "lineEdit_pwd";
        QTest::newRow("login, number emptied") << "pushButton_logOn" << kNumber << "12345" << "lineEdit_num";
    }
    void buttonsFollowTheirFields()
    {
        QFETCH(QString, buttonName);
        QFETCH(QString, number);
        QFETCH(QString, smsCode);
        QFETCH(QString, emptied);
        QPushButton* pressed = button(buttonName.toLatin1().constData());
        QVERIFY(!getCode()->isEnabled());
        QVERIFY(!logOn()->isEnabled());
        phone()->setFocus();
        QTest::keyClicks(phone(), number);
        QVERIFY(getCode()->isEnabled());
        code()->setFocus();
        QTest::keyClicks(code(), smsCode);
        QCOMPARE(logOn()->isEnabled(), !smsCode.isEmpty());
        click(pressed); // refused by the page's own check: a toast, no request
        QTRY_VERIFY(!ShownToUser::toasts().isEmpty());
        // The pause has begun: the button is disabled although its fields are still filled.
        QVERIFY(!pressed->isEnabled());
        auto* field = m_page->findChild<QLineEdit*>(emptied);
        field->setFocus();
        // Backspace removes what stands before the cursor, so the cursor has to be at the end for
        // the loop to empty the field.
        field->end(false);
        for (int i = field->text().size(); i > 0; --i)
            QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(field->text(), QString());
        QTest::qWait(700); // past the double-click pause
        // The end of the pause must look at the fields again instead of simply enabling the
        // button.
        QVERIFY(!pressed->isEnabled());
        QTest::keyClicks(field, QStringLiteral("1"));
        // A single character brings the button back, so it was held by the empty field and not
        // left disabled by the pause.
        QVERIFY(pressed->isEnabled());
        QCOMPARE(pageRequests(), 0);
    }

    // "12345678901" has the full eleven digits and fails on its prefix, "1380000000" on its length
    // of ten. The number is also refused when the code beside it is complete, and the focus goes
    // to the field at fault.
    void wrongInputSendsNothing_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("smsCode");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("focused");
        QTest::newRow("get code, operator prefix unknown") << "pushButton_verification" << "12345678901" << "" << kWrongNumberToast << "lineEdit_num";
        QTest::newRow("get code, too short") << "pushButton_verification" << "1380000000" << "" << kWrongNumberToast << "lineEdit_num";
        QTest::newRow("login, operator prefix unknown") << "pushButton_logOn" << "12345678901" << "123456" << kWrongNumberToast << "lineEdit_num";
        QTest::newRow("login, five-digit code") << "pushButton_logOn" << kNumber << "12345" << "请输入正确的验证码" << "lineEdit_pwd";
    }
    void wrongInputSendsNothing()
    {
        QFETCH(QString, buttonName);
        QFETCH(QString, number);
        QFETCH(QString, smsCode);
        QFETCH(QString, toast);
        QFETCH(QString, focused);
        phone()->setText(number);
        code()->setText(smsCode);
        click(button(buttonName.toLatin1().constData()));
        // Compared right after the click and as a whole list: the check runs within the press and
        // shows exactly one toast.
        QCOMPARE(ShownToUser::toasts(), QStringList{toast});
        QCOMPARE(QApplication::focusWidget(), m_page->findChild<QWidget*>(focused));
        // Gives a request time to reach the service, so that the zero counted next means
        // something.
        QTest::qWait(300);
        QCOMPARE(pageRequests(), 0);
        QCOMPARE(m_captcha->starts, 0);
        // A refused press leaves the typed code alone; the field is emptied only once the captcha
        // is due, as cancelledCaptchaSendsNothing() shows.
        QCOMPARE(code()->text(), smsCode);
    }

    void failedNetworkCheckShowsNoCaptcha()
    {
        // The connection is cut on the very first request of the chain, so neither the captcha nor
        // the send request may follow.
        service().script(kNetCheck, ScriptedAnswer::dropConnection());
        phone()->setText(kNumber);
        code()->setText(QStringLiteral("12"));
        click(getCode());
        const QString toast = QStringLiteral("当前网络连接中断，请检查网络或切换\nWi-Fi/移动数据后重试");
        QTRY_VERIFY_WITH_TIMEOUT(ShownToUser::toasts().contains(toast), TestWaits::kEventMs);
        QCOMPARE(m_captcha->starts, 0);
        QCOMPARE(service().requestCount(kSend), 0);
        // The old code stays in the field, because the page has not got as far as expecting a new
        // one.
        QCOMPARE(code()->text(), QStringLiteral("12"));
        QVERIFY(getCode()->isVisible());
    }

    void cancelledCaptchaSendsNothing()
    {
        // Without a token source the double starts but hands nothing over, which leaves it open
        // until the test cancels it.
        m_captcha->tokenSource = nullptr;
        phone()->setText(kNumber);
        code()->setText(QStringLiteral("12"));
        click(getCode());
        QTRY_COMPARE_WITH_TIMEOUT(m_captcha->starts, 1, TestWaits::kEventMs);
        QCOMPARE(code()->text(), QString()); // cleared for the code to come
        m_captcha->cancel();
        // After cancelling, the user is put back into the code field, which is empty by now.
        QCOMPARE(QApplication::focusWidget(), code());
        QTest::qWait(200);
        QCOMPARE(service().requestCount(kSend), 0);
    }

    // The code request carries the captcha's token and the number; the countdown runs tick by tick.
    void codeRequestAndCountdown()
    {
        requestCode();
        const RecordedRequest send = service().requests(kSend).at(0);
        QCOMPARE(m_captcha->tokensGiven.size(), 1);
        // The token must be the very one this captcha handed over, which ties the request to the
        // check the user has just passed.
        QCOMPARE(send.json().value(QStringLiteral("tokenX")).toString(), m_captcha->tokensGiven.at(0));
        QCOMPARE(send.json().value(QStringLiteral("account")).toString(), kNumber);
        QCOMPARE(send.account, kNumber); // X-Account
        // One network check for one code request: the captcha's token does not lead to another.
        QCOMPARE(service().requestCount(kNetCheck), 1);
        QVERIFY(ShownToUser::toasts().contains(QStringLiteral("验证码已发送，请您注意查收")));
        QVERIFY(!getCode()->isVisible());
        // The first text appears with the countdown itself, before any tick.
        QCOMPARE(countdownButton()->text(), QStringLiteral("重新发送(59s)"));
        QVERIFY(m_page->countdownTimer()->isActive());
        QCOMPARE(m_page->countdownTimer()->interval(), 1000);
        // The tick is called directly, so the test does not spend a minute waiting. These 58 calls
        // go from 58 to 1, and the call after the loop is the 59th and reaches 0.
        for (int shown = 58; shown >= 1; --shown) {
            m_page->countdownTick();
            QCOMPARE(countdownButton()->text(), QStringLiteral("重新发送(%1s)").arg(shown));
            QVERIFY(countdownButton()->isVisible());
        }
        m_page->countdownTick();
        // The text still changes to 0 on the last tick, but the button is hidden in the same step
        // and the code button takes its place.
        QCOMPARE(countdownButton()->text(), QStringLiteral("重新发送(0s)"));
        QVERIFY(!countdownButton()->isVisible());
        QVERIFY(getCode()->isVisible());
        QCOMPARE(getCode()->text(), QStringLiteral("重新发送"));
        QVERIFY(!m_page->countdownTimer()->isActive());

        // The next code starts at 59 again and the button reads "获取验证码" once more when it returns.
        QTRY_VERIFY(getCode()->isEnabled()); // the double-click guard is over
        // The number is still in its field, so the click alone starts a second full round with a
        // network check and a captcha.
        click(getCode());
        QTRY_VERIFY_WITH_TIMEOUT(countdownButton()->isVisible(), TestWaits::kEventMs);
        QCOMPARE(countdownButton()->text(), QStringLiteral("重新发送(59s)"));
        // The wording for a repeated request lasts only until the next code is asked for; the
        // hidden button already carries its first text again.
        QCOMPARE(getCode()->text(), QStringLiteral("获取验证码"));
        QCOMPARE(service().requestCount(kSend), 2);
    }

    void reEntryResetsThePage()
    {
        // Differs from the number requestCode() enters, so the last check shows that the reset
        // goes back to the stored name and not to what was typed. The page was built before this
        // was stored.
        ConfigFile::instance()->setValue(QStringLiteral("General/login_name"), QStringLiteral("13900000002"));
        requestCode();
        // Moves the countdown off its starting value, so the reset happens in the middle of it.
        m_page->countdownTick();
        code()->setText(QStringLiteral("123"));
        m_page->resetPage();
        QVERIFY(getCode()->isVisible());
        QCOMPARE(getCode()->text(), QStringLiteral("获取验证码"));
        QVERIFY(!countdownButton()->isVisible());
        QVERIFY(!m_page->countdownTimer()->isActive());
        QCOMPARE(code()->text(), QString());
        QCOMPARE(phone()->text(), QStringLiteral("13900000002"));
    }

    // Refusals of the service: a box with its message; only the code field is emptied.
    void failedAnswers_data()
    {
        QTest::addColumn<bool>("login");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QByteArray>("answer"); // scripted answer; empty: the service's own
        QTest::addColumn<QString>("title");
        QTest::newRow("code request refused") << false << kNumber << QByteArray(R"({"code":"SMS_SEND_TOO_OFTEN","msg":"发送过于频繁"})")
                                              << QStringLiteral("发送过于频繁");
        // The script stays out of this row: the service itself refuses, as it has no code for this
        // number. The expected text is taken from the service's own table of messages.
        QTest::newRow("code never sent") << true << QStringLiteral("13700000009") << QByteArray() << VerificationCodes::message(VerificationCodes::Check::Missing);
        QTest::newRow("login refused") << true << kNumber << QByteArray(R"({"code":"SMS_CODE_WRONG","msg":"验证码错误"})")
                                       << QStringLiteral("验证码错误");
    }
    void failedAnswers()
    {
        QFETCH(bool, login);
        QFETCH(QString, number);
        QFETCH(QByteArray, answer);
        QFETCH(QString, title);
        // The answer is scripted for the request that the row's button sends last; the steps
        // before it run normally.
        if (!answer.isEmpty())
            service().script(login ? kLogin : kSend, ScriptedAnswer::status(400, answer));
        phone()->setText(number);
        // Filled in for the code request rows too, so that the emptying of the field can be seen
        // in each row.
        code()->setText(QStringLiteral("123456"));
        click(login ? logOn() : getCode());
        QTRY_COMPARE_WITH_TIMEOUT(ShownToUser::openBoxTitle(), title, TestWaits::kEventMs);
        QCOMPARE(code()->text(), QString());
        QCOMPARE(phone()->text(), number);
        // Follows from the emptied code field: the number alone does not enable the login.
        QVERIFY(!logOn()->isEnabled());
        QVERIFY(getCode()->isVisible());
        QVERIFY(!countdownButton()->isVisible());
        // The box is answered before cleanup() deletes the page.
        ShownToUser::pressButton(ShownToUser::openBox());
    }

    // A failed login with a text "code" ends the latency event with it; a numeric one ends none.
    void failedLoginLatencyReport_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("reports");
        QTest::newRow("text code") << QByteArray(R"({"code":"SMS_CODE_WRONG","msg":"验证码错误"})") << 1;
        QTest::newRow("numeric code") << QByteArray(R"({"code":1001,"msg":"验证码错误"})") << 0;
    }
    void failedLoginLatencyReport()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, reports);
        service().script(kLogin, ScriptedAnswer::status(400, answer));
        phone()->setText(kNumber);
        code()->setText(QStringLiteral("123456"));
        click(logOn());
        QTRY_VERIFY_WITH_TIMEOUT(!ShownToUser::openBoxTitle().isEmpty(), TestWaits::kEventMs);
        // The report is a separate request that may come after the box. For the numeric row the
        // pause gives an unwanted report time to arrive before zero is compared.
        QTest::qWait(500);
        QCOMPARE(service().requestCount(kAlarm), reports);
        if (reports) {
            const QJsonObject alarm = QJsonDocument::fromJson(service().requests(kAlarm).at(0).body).object();
            // The service's text code is passed on unchanged as the report's exception code.
            QCOMPARE(alarm.value(QStringLiteral("exceptionCode")).toString(), QStringLiteral("SMS_CODE_WRONG"));
            QCOMPARE(alarm.value(QStringLiteral("eventStatus")).toString(), QStringLiteral("2"));
        }
        ShownToUser::pressButton(ShownToUser::openBox());
    }

    void navigation_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<int>("code");
        QTest::newRow("back") << "btn_back" << 0;
        QTest::newRow("more methods") << "btn_moreloginmethod" << 4;
        QTest::newRow("more methods arrow") << "btn_moreloginmethod2" << 4;
    }
    void navigation()
    {
        QFETCH(QString, buttonName);
        QFETCH(int, code);
        QSignalSpy spy(m_page.data(), &LoginBasePage::pushButtonClicked);
        click(button(buttonName.toLatin1().constData()));
        QCOMPARE(spy.size(), 1);
        // Both "more methods" controls send 4 and the back button sends 0; the receiver cannot
        // tell from the code which of the two was pressed.
        QCOMPARE(spy.at(0).at(0).toInt(), code);
        QVERIFY(!button(buttonName.toLatin1().constData())->isEnabled()); // guarded against a double click
    }

    // The help page in the language setting's word; the session's language code stays as it was.
    void helpAddress_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("lang");
        QTest::newRow("US") << QStringLiteral("US") << QStringLiteral("en");
        QTest::newRow("TC") << QStringLiteral("TC") << QStringLiteral("zh");
        QTest::newRow("CN") << QStringLiteral("CN") << QStringLiteral("zh");
    }
    void helpAddress()
    {
        QFETCH(QString, setting);
        QFETCH(QString, lang);
        // The language setting is stored under the key "CN", which is also one of its possible
        // values. Both Chinese settings, TC and CN, lead to "zh"; US leads to "en".
        ConfigFile::instance()->setValue(QStringLiteral("CN"), setting);
        // A value that none of the rows would produce for the address, so that a change made by
        // the click would be noticed.
        DataCenter::instance()->languageCode = QStringLiteral("zh-TW");
        click(button("pushButton_noAcc"));
        // Exactly one address is opened, on the host of the running service.
        QCOMPARE(m_programs.openedUrls(), QList<QUrl>{QUrl(m_service.url(QStringLiteral("/VerificationCodeHelp?lang=") + lang))});
        QCOMPARE(DataCenter::instance()->languageCode, QStringLiteral("zh-TW"));
        // DataCenter is shared by the tests, so the language code is put back for those that
        // follow.
        DataCenter::instance()->languageCode = QStringLiteral("zh-CN");
    }
};

QTEST_MAIN(TstLogonVerification)
#include "tst_logonverification.moc"
