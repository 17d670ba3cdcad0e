// The registration page offscreen against the local HTTPS service, with a captcha double that hands out
// the service's own captcha tokens: the warning on each entry, the fields, the checks before a code is
// asked for, the countdown, failures, the help page, a new number logged in end to end, a known number
// through the existing-account prompt and its pending token, and logs without codes or tokens.
#include "ConfigFile.h"
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "Logon/LoginPageCatalog.h"
#include "Logon/LogonExistAccount.h"
#include "Logon/RegisterAccount.h"
#include "Logon/RegWarning.h"
#include "Main/MainWindow.h"
#include "MeetEngineStandIn.h"
#include "OneTimeTokens.h"
#include "ProgramCalls.h"
#include "RequestTestService.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/report/LogRedactor.h"
#include "Tools/util/DeviceInfo.h"
#include "Tools/widgets/CaptchaFactory.h"
#include "Tools/widgets/CaptchaImpl.h"
#include "Tools/widgets/HoleWidget.h"
#include "VerificationCodes.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {
// These paths serve both to script the service's answers and to count the requests it recorded. A
// path that no longer matches what the page posts would leave the checks for zero requests passing
// without proving anything.
const QString kValidate = QStringLiteral("/middle/auth/v2/app/register/validate");
const QString kAutoLogin = QStringLiteral("/middle/auth/v2/app/register/auto-login");
const QString kConfirm = QStringLiteral("/middle/auth/confirm-login");
const QString kNetCheck = QStringLiteral("/middle/auth/net/check");
// Has an account at the service before the cases start. freshNumber() cannot return it, since its
// numbers begin with 1860000.
const QString kKnownNumber = QStringLiteral("13900000002");
// Written into the installation as test/exempt_mobile, and still expected to be refused by the
// registration page.
const QString kExemptNumber = QStringLiteral("10000000001");

// Solves at once with a token the service issued, as the real captchas do after the user's slide.
class CaptchaDouble : public CaptchaImpl
{
public:
    // The token store is borrowed: it belongs to the test service, which has to outlive the
    // double.
    CaptchaDouble(QWidget* parent, OneTimeTokens* tokens) : CaptchaImpl(parent), m_tokens(tokens) {}
    // Static because the doubles are made through CaptchaFactory, so a case has no instance to
    // ask. init() sets both statics back before the next case.
    static int starts;
    static bool cancels; // the user closes it instead
    // Both outcomes are emitted from a zero timer, so the caller gets its answer after
    // startCaptcha() has returned and the event loop runs. With this as the timer's context, a
    // double destroyed in the meantime emits nothing.
    void startCaptcha() override
    {
        // Counted before the cancel branch, so a captcha that is closed again still counts as
        // started; captchaCancelled() waits for that.
        ++starts;
        if (cancels) {
            QTimer::singleShot(0, this, [this] { emit captcha_cancel(); });
            return;
        }
        // Issued now and captured by value, so the timer's lambda carries its own copy of the
        // token.
        const QString token = m_tokens->issue();
        QTimer::singleShot(0, this, [this, token] { emit captcha_match_success(token); });
    }

private:
    OneTimeTokens* m_tokens;
};
int CaptchaDouble::starts = 0;
bool CaptchaDouble::cancels = false;
}

// Qt Test runs the slots in the order they are declared, with init() before each data row. The
// cases share one service, one main window and one page, so whatever a case leaves behind must be
// undone by init(), by the case itself or by the next enterPage(). The last case depends on what
// the earlier ones put into m_secrets.
class TstRegisterAccount : public QObject
{
    Q_OBJECT
private:
    // Declared first and therefore destroyed last: m_main is not reset in cleanupTestCase() and
    // goes with the test object, while the service is still there.
    RequestTestService m_service;
    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<QWidget> m_window; // stands in for the login window
    // Null until initTestCase() has made the page. The helpers below use it unchecked, and it must
    // not be used once m_window has been reset.
    RegisterAccount* m_page = nullptr;
    QStringList m_secrets;             // codes and tokens that must not reach the log
    ProgramCalls m_programs;
    // Not reset between cases: a number registered by one case keeps its account at the service,
    // so a later case needs another one. The first numbers are 18600001000 and 18600001001.
    int m_nextNumber = 0;

    DataCenter* dc() { return DataCenter::instance(); }
    // The fields and buttons are looked up by object name on each call; findChild() gives null
    // when a name has changed in the page.
    QLineEdit* phone() { return m_page->findChild<QLineEdit*>(QStringLiteral("lineEdit_num")); }
    QLineEdit* code() { return m_page->findChild<QLineEdit*>(QStringLiteral("lineEdit_pwd")); }
    QPushButton* button(const char* name) { return m_page->findChild<QPushButton*>(QLatin1String(name)); }
    LogonExistAccount* prompt() { return m_page->findChild<LogonExistAccount*>(); }
    // Searched by type alone, without a name, so it relies on the page holding its requester as a
    // child object.
    HttpRequrest* pageRequester() { return m_page->findChild<HttpRequrest*>(); }

    // An unused number that passes the strict check.
    QString freshNumber() { return QStringLiteral("1860000%1").arg(1000 + m_nextNumber++); }

    // The widget its window gives the keyboard to (true also while another window is the active one).
    static bool focused(QWidget* w) { return w->window()->focusWidget() == w; }

    // Runs the event loop while it waits, so timers that enable the widget again can fire. Returns
    // false when the time is up.
    static bool waitEnabled(QWidget* w) { return QTest::qWaitFor([w] { return w->isEnabled(); }, TestWaits::kEventMs); }

    // Waits first because the page's buttons pause after a press, and a disabled button ignores a
    // click. A failed QVERIFY here returns from this helper only: the test is marked as failed,
    // but the calling case goes on.
    void click(QPushButton* b)
    {
        QVERIFY(waitEnabled(b));
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // Entering the page: the warning shows and is answered (directly: its countdown has its own test).
    void enterPage()
    {
        m_page->resetPage();
        // The dialog appears a moment after resetPage(), so it has to be waited for; asking at
        // once would find null.
        QTRY_VERIFY(m_page->warning() && m_page->warning()->isVisible());
        m_page->warning()->accept();
        // The pointer turns null once the dialog is gone, so the case starts without a modal
        // window over the page.
        QTRY_VERIFY(!m_page->warning());
    }

    // Types through key events so that the field's own input rules apply. The field is emptied
    // first, as leftover digits would use up its limited length: with 123456 still in the code
    // field, nothing more would fit.
    void typeInto(QLineEdit* field, const QString& text)
    {
        field->clear();
        QTest::keyClicks(field, text);
    }

    // Number typed, code asked for through the captcha; returns the code the service sent.
    QString requestCode(const QString& number)
    {
        // An earlier request may have left the same toast behind, which would end the wait below
        // before this request was answered.
        ShownToUser::clear();
        typeInto(phone(), number);
        // Compared as a difference because a case may ask twice: in knownNumber() the count goes
        // from 0 to 1 and then from 1 to 2.
        const int before = m_service.service.requestCount(kValidate);
        click(button("pushButton_verification"));
        // A failure is reported as an empty string, since QVERIFY cannot be used in a function
        // that returns a value. Callers check for it.
        if (!QTest::qWaitFor([&] { return ShownToUser::toasts().contains(QStringLiteral("验证码已发送，请您注意查收")); }, TestWaits::kEventMs))
            return QString();
        // Exactly one more request: a press that sent two would be a failure, even though the
        // toast appeared.
        if (m_service.service.requestCount(kValidate) != before + 1)
            return QString();
        const QString sent = m_service.service.codes().lastCode(QStringLiteral("register"), number);
        // Remembered here for the log search of the last case, so the callers need not do it.
        m_secrets << sent;
        return sent;
    }

    // The page has its own requester and DataCenter has another one; both must have nothing
    // pending, or a late answer could still change the page, the toasts or the request counts.
    void waitIdle()
    {
        QTRY_COMPARE_WITH_TIMEOUT(pageRequester()->pendingCount(), 0, TestWaits::kEventMs);
        QTRY_COMPARE_WITH_TIMEOUT(dc()->requester->pendingCount(), 0, TestWaits::kEventMs);
    }

    // Points the installation at the local service with its CA file, public key and base address.
    // It reads these from the service, so startSession() must have succeeded before.
    void writeInstallation()
    {
        TestEnv::writeInstallation({{QStringLiteral("service/ca_bundle"), m_service.service.caFile()},
                                    {QStringLiteral("service/rsa_public_key"), QString::fromLatin1(m_service.service.publicKeyLine())},
                                    {QStringLiteral("service/web_origin"), m_service.service.baseUrl()},
                                    {QStringLiteral("test/exempt_mobile"), kExemptNumber}});
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.startSession(&error, true), qPrintable(error));
        // Written before the main window and the page are made, so both start with the local
        // service already configured.
        writeInstallation();
        QVERIFY(MeetEngineStandIn::start());
        // Several codes are asked for the same number in quick succession: failures() asks once
        // for the known number and knownNumber() twice more.
        m_service.service.codes().setResendGapMs(0);
        OneTimeTokens* tokens = &m_service.service.captchaTokens();
        // The lambda holds a bare pointer into m_service, which is why cleanupTestCase() takes the
        // maker away again.
        CaptchaFactory::setMaker([tokens](QWidget* parent) -> CaptchaImpl* { return new CaptchaDouble(parent, tokens); });
        m_main = std::make_unique<MainWindow>();
        m_window = std::make_unique<QWidget>();
        m_window->resize(380, 640);
        // The page as the login window makes it: from its catalogue row.
        for (const LoginPageCatalog::Entry& entry : LoginPageCatalog::entries()) {
            // The page is found by its id, and its place in the stack is checked along with it. If
            // the row is missing or creates another type, m_page stays null and the check after
            // the loop ends the set-up, so no case runs.
            if (entry.id == 5) {
                QCOMPARE(entry.stackPosition, 4);
                m_page = qobject_cast<RegisterAccount*>(entry.create(m_window.get()));
            }
        }
        QVERIFY(m_page);
        m_page->setGeometry(0, 0, 380, 640);
        m_window->show();
        // The cases check visibility and focus, which need a window that is really on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Background work is ended first, then the captcha maker with its pointer into the service,
    // and the window last.
    void cleanupTestCase()
    {
        dc()->stopHeartbeat();
        dc()->endCrashUpload(5000);
        CaptchaFactory::setMaker({});
        m_window.reset();
    }

    void init()
    {
        // Comes before the clearing: an answer from the previous case that arrived afterwards
        // would put its toast or request into the new case's records.
        waitIdle();
        ShownToUser::clear();
        m_service.service.clearScripts();
        m_service.service.clearRequests();
        dc()->stopHeartbeat();
        // Cases that log in leave the status at 1, while later ones check that a refused
        // registration keeps it at 0.
        dc()->setLoginStatus(0);
        dc()->justRegistered = false;
        CaptchaDouble::starts = 0;
        CaptchaDouble::cancels = false;
        // The previous case may have left another window active, such as a dialog or the main
        // window.
        m_window->activateWindow();
    }

    // The warning comes with every entry, and the phone field gets the focus once its button was pressed.
    void warningOnEveryEntry()
    {
        // The first round closes the dialog directly, the second with its real button after the
        // countdown, so both ways out are covered.
        for (int entry = 0; entry < 2; ++entry) {
            // Moves the focus off the phone field. Without this the second round would start with
            // the focus left there by the first, and the last check would prove nothing.
            button("btn_back")->setFocus();
            m_page->resetPage();
            QVERIFY(!m_page->warning()); // 10 ms later, once the page is current
            QTRY_VERIFY(m_page->warning() && m_page->warning()->isVisible());
            QVERIFY(m_page->warning()->isModal());
            QVERIFY(!focused(phone()));
            QTRY_VERIFY(m_page->warning()->isActiveWindow());
            // A guarded pointer, because the dialog is deleted behind the test's back; it turns
            // null at that moment.
            QPointer<RegWarning> shown = m_page->warning();
            if (entry == 0) {
                m_page->warning()->accept();
            } else {
                auto* ok = shown->findChild<QPushButton*>(QStringLiteral("pushButtonOk"));
                QTRY_VERIFY_WITH_TIMEOUT(ok->isEnabled(), TestWaits::kEventMs);
                QTest::mouseClick(ok, Qt::LeftButton);
            }
            QTRY_VERIFY(shown.isNull()); // deleted once it finished
            QTRY_VERIFY(focused(phone()));
        }
    }

    // The login window goes away while the warning shows: the dialog goes with its page, once.
    void windowDestroyedWhileWarningShows()
    {
        // Uses a window and page of its own, since destroying the shared ones would end the cases
        // that follow.
        auto window = std::make_unique<QWidget>();
        auto* page = new RegisterAccount(window.get());
        window->show();
        page->resetPage();
        QTRY_VERIFY(page->warning() && page->warning()->isVisible());
        QPointer<RegWarning> shown = page->warning();
        window.reset();
        // Checked before any event is processed, so the dialog must have been deleted together
        // with the window and not merely scheduled for deletion.
        QVERIFY(shown.isNull());
        // Gives timers and deferred deletions left by the page or the dialog a chance to run; one
        // that touched a deleted object would show up here.
        QTest::qWait(50);
    }

    void fieldsAndRegisterButton_data()
    {
        QTest::addColumn<QString>("typedPhone");
        QTest::addColumn<QString>("typedCode");
        QTest::addColumn<QString>("phoneText");
        QTest::addColumn<QString>("codeText");
        // The typed phone text holds the 14 digits 13800000000123, of which the first 11 stay. The
        // code text holds 1234567, of which the first 6 stay.
        QTest::newRow("digits only, at most 11 and 6") << "1a38-0000 0000123" << "12x34567" << "13800000000" << "123456";
        QTest::newRow("phone only") << "138" << "" << "138" << "";
        QTest::newRow("code only") << "" << "12" << "" << "12";
        QTest::newRow("letters only") << "abc" << "xyz" << "" << "";
        QTest::newRow("short ones") << "1" << "1" << "1" << "1";
    }

    void fieldsAndRegisterButton()
    {
        QFETCH(QString, typedPhone);
        QFETCH(QString, typedCode);
        QFETCH(QString, phoneText);
        QFETCH(QString, codeText);
        enterPage();
        QVERIFY(!button("pushButton_reg")->isEnabled());
        QCOMPARE(phone()->placeholderText(), QStringLiteral("请输入手机号码"));
        QCOMPARE(code()->placeholderText(), QStringLiteral("请输入验证码"));
        QTest::keyClicks(phone(), typedPhone);
        QTest::keyClicks(code(), typedCode);
        QCOMPARE(phone()->text(), phoneText);
        QCOMPARE(code()->text(), codeText);
        // The button asks only whether both fields hold something, not whether the content is
        // valid: the row with 1 and 1 enables it too. Validity is checked on the press, as
        // numberAndCodeChecks() shows.
        QCOMPARE(button("pushButton_reg")->isEnabled(), !phoneText.isEmpty() && !codeText.isEmpty());
        code()->clear();
        QVERIFY(!button("pushButton_reg")->isEnabled());
    }

    // The strict check: the installation's test number and numbers outside the operators' prefixes fail
    // on both buttons and nothing is sent; a short code fails the register button.
    void numberAndCodeChecks_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("codeText");
        QTest::addColumn<QString>("toast");
        QTest::newRow("installation test number") << kExemptNumber << "123456" << "您输入的账号有误，请重新输入!";
        QTest::newRow("no operator prefix") << "12000000000" << "123456" << "您输入的账号有误，请重新输入!";
        QTest::newRow("ten digits") << "1380000000" << "123456" << "您输入的账号有误，请重新输入!";
        // The number is valid here, so the check gets past it and reaches the code.
        QTest::newRow("five-digit code") << "13800000000" << "12345" << "请输入正确的验证码";
    }

    void numberAndCodeChecks()
    {
        QFETCH(QString, number);
        QFETCH(QString, codeText);
        QFETCH(QString, toast);
        enterPage();
        typeInto(phone(), number);
        // The expected toast tells which check a row is about. The row with the short code skips
        // the captcha button, because its valid number would start the captcha and send a request,
        // and the counts below must stay at 0.
        const bool badNumber = toast != QStringLiteral("请输入正确的验证码");
        if (badNumber) {
            click(button("pushButton_verification"));
            QTRY_VERIFY(ShownToUser::toasts().contains(toast));
            QTRY_VERIFY(focused(phone()));
            QCOMPARE(CaptchaDouble::starts, 0);
            // The register button has to produce the same toast again, so the one from the first
            // button must not be left to match.
            ShownToUser::clear();
        }
        // Needed in the rows with a bad number as well: without a code the register button would
        // stay disabled and could not be pressed.
        typeInto(code(), codeText);
        click(button("pushButton_reg"));
        // The button pauses against a second click, refused or not, and comes back as its fields say.
        QVERIFY(!button("pushButton_reg")->isEnabled());
        QTRY_VERIFY(ShownToUser::toasts().contains(toast));
        QVERIFY(badNumber ? focused(phone()) : focused(code()));
        QTRY_VERIFY(button("pushButton_reg")->isEnabled());
        // Zero requests mean something only once nothing is under way any more.
        waitIdle();
        QCOMPARE(m_service.service.requestCount(kValidate), 0);
        QCOMPARE(m_service.service.requestCount(kAutoLogin), 0);
        QCOMPARE(phone()->text(), number);
    }

    // With the service unreachable the network toast comes first, whatever the number.
    void networkDown_data()
    {
        QTest::addColumn<QString>("number");
        QTest::newRow("valid number") << QStringLiteral("13800000000");
        QTest::newRow("invalid number") << QStringLiteral("12000000000");
    }

    void networkDown()
    {
        QFETCH(QString, number);
        enterPage();
        // Set after the page was entered, and it stays in force for the whole row; init() removes
        // it before the next one.
        m_service.service.scriptPersistent(kNetCheck, ScriptedAnswer::dropConnection());
        typeInto(phone(), number);
        click(button("pushButton_verification"));
        QTRY_VERIFY_WITH_TIMEOUT(ShownToUser::toasts().contains(QStringLiteral("当前网络连接中断，请检查网络或切换\nWi-Fi/移动数据后重试")), TestWaits::kEventMs);
        // Matters for the invalid number: the connection is checked first, so the complaint about
        // the number must not appear at all.
        QVERIFY(!ShownToUser::toasts().contains(QStringLiteral("您输入的账号有误，请重新输入!")));
        QCOMPARE(CaptchaDouble::starts, 0);
        QCOMPARE(m_service.service.requestCount(kValidate), 0);
        QCOMPARE(phone()->text(), number);
    }

    // A code sent: the request carries the captcha token and X-Account; the countdown, tick by tick.
    void codeSentAndCountdown()
    {
        enterPage();
        const QString number = freshNumber();
        QVERIFY(!requestCode(number).isEmpty());
        // init() cleared the records, so the first entry belongs to this case. value(0) gives an
        // empty record instead of crashing if there is none.
        const RecordedRequest sent = m_service.service.requests(kValidate).value(0);
        QCOMPARE(sent.account, number);
        QVERIFY(sent.headerProblems.isEmpty());
        QCOMPARE(sent.json().value(QStringLiteral("mobile")).toString(), number);
        QVERIFY(!sent.json().value(QStringLiteral("tokenX")).toString().isEmpty());
        QCOMPARE(CaptchaDouble::starts, 1);
        QVERIFY(focused(code()));
        QVERIFY(m_service.service.notices().last().contains(QStringLiteral("registration code for ") + number));

        QPushButton* countdown = button("pushButton_send");
        QPushButton* getCode = button("pushButton_verification");
        auto* timer = m_page->findChild<QTimer*>(QStringLiteral("resendTimer"));
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 1000);
        // The two buttons take turns: the countdown replaces the one that asks for a code and
        // gives way to it at the end.
        QVERIFY(countdown->isVisible() && !getCode->isVisible());
        QCOMPARE(countdown->text(), QStringLiteral("重新发送(59s)"));
        timer->stop(); // the ticks are driven from here
        // The text starts at 59. These 58 ticks take it from 58 down to 1, and the 59th tick below
        // ends the countdown without ever showing 0.
        for (int shown = 58; shown >= 1; --shown) {
            // Called by name through the meta-object, so it returns false if the slot is renamed
            // or no longer invokable.
            QVERIFY(QMetaObject::invokeMethod(m_page, "countdownTick"));
            QCOMPARE(countdown->text(), QStringLiteral("重新发送(%1s)").arg(shown));
            QVERIFY(countdown->isVisible());
        }
        QVERIFY(QMetaObject::invokeMethod(m_page, "countdownTick"));
        QVERIFY(!countdown->isVisible());
        QVERIFY(getCode->isVisible());
        QCOMPARE(getCode->text(), QStringLiteral("重新发送"));
    }

    // A closed captcha asks for nothing; the code field gets the focus back.
    void captchaCancelled()
    {
        enterPage();
        CaptchaDouble::cancels = true;
        typeInto(phone(), freshNumber());
        typeInto(code(), QStringLiteral("12"));
        // Takes the focus away from the code field, so that finding it there later shows the page
        // put it back.
        button("btn_back")->setFocus();
        click(button("pushButton_verification"));
        QTRY_COMPARE(CaptchaDouble::starts, 1);
        // The half-typed code is dropped although no new one gets sent.
        QVERIFY(code()->text().isEmpty());
        QTRY_VERIFY(focused(code()));
        // Nothing signals that a request was not sent, so the case leaves some time for one to
        // turn up.
        QTest::qWait(100);
        QCOMPARE(m_service.service.requestCount(kValidate), 0);
        QVERIFY(button("pushButton_verification")->isVisible());
    }

    // Leaving during the countdown and coming back starts afresh.
    void leavingDuringCountdownResets()
    {
        enterPage();
        QVERIFY(!requestCode(freshNumber()).isEmpty());
        typeInto(code(), QStringLiteral("12"));
        QSignalSpy navigation(m_page, &LoginBasePage::pushButtonClicked);
        QTest::mouseClick(button("btn_back"), Qt::LeftButton);
        QCOMPARE(navigation.size(), 1);
        QCOMPARE(navigation.at(0).at(0).toInt(), 0);
        enterPage();
        QVERIFY(phone()->text().isEmpty());
        QVERIFY(code()->text().isEmpty());
        QVERIFY(button("pushButton_verification")->isVisible());
        // The first-time wording, not the one for sending again that a finished countdown leaves.
        QCOMPARE(button("pushButton_verification")->text(), QStringLiteral("获取验证码"));
        QVERIFY(!button("pushButton_send")->isVisible());
        QVERIFY(!m_page->findChild<QTimer*>(QStringLiteral("resendTimer"))->isActive());
    }

    // A failed answer of each tag clears the code field only and shows the service's text.
    void failures_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::newRow("REG_CODE") << QStringLiteral("REG_CODE");
        QTest::newRow("REG") << QStringLiteral("REG");
        QTest::newRow("REG_EXISTUSER") << QStringLiteral("REG_EXISTUSER");
    }

    void failures()
    {
        QFETCH(QString, tag);
        enterPage();
        // REG_EXISTUSER is reached only through the prompt, which needs a number that already has
        // an account.
        const QString number = tag == QLatin1String("REG_EXISTUSER") ? kKnownNumber : freshNumber();
        QString expectedMsg;
        if (tag == QLatin1String("REG_CODE")) {
            expectedMsg = QStringLiteral("短信通道繁忙");
            m_service.service.script(kValidate, ScriptedAnswer::json(QJsonObject{{QStringLiteral("code"), QStringLiteral("SMS_BUSY")},
                                                                                 {QStringLiteral("msg"), expectedMsg}}, 400));
            // Done by hand rather than with requestCode(), which waits for the toast of a
            // successful sending.
            typeInto(phone(), number);
            typeInto(code(), QStringLiteral("111"));
            click(button("pushButton_verification"));
        } else {
            const QString sent = requestCode(number);
            QVERIFY(!sent.isEmpty());
            ShownToUser::clear();
            if (tag == QLatin1String("REG")) {
                expectedMsg = VerificationCodes::message(VerificationCodes::Check::Wrong);
                // Always a wrong code: 000000, unless that happens to be the one sent, in which
                // case 000001.
                typeInto(code(), sent == QLatin1String("000000") ? QStringLiteral("000001") : QStringLiteral("000000"));
                click(button("pushButton_reg"));
            } else {
                // The pending token refused: the service's text reaches the page (nobody is logged out).
                expectedMsg = QStringLiteral("登录确认已失效，请重新注册");
                m_service.service.script(kConfirm, ScriptedAnswer::json(QJsonObject{{QStringLiteral("code"), QStringLiteral("LOGIN_CONFIRM_INVALID")},
                                                                                    {QStringLiteral("msg"), expectedMsg}}, 401));
                typeInto(code(), sent);
                click(button("pushButton_reg"));
                QTRY_VERIFY(prompt()->isVisible());
                QTest::mouseClick(prompt()->findChild<QPushButton*>(QStringLiteral("btn_ok")), Qt::LeftButton);
                // Puts text back into the field before the refusal is waited for, so that finding
                // it empty afterwards shows the failed confirmation cleared it.
                code()->setText(QStringLiteral("123"));
            }
        }
        QTRY_COMPARE_WITH_TIMEOUT(ShownToUser::openBoxTitle(), expectedMsg, TestWaits::kEventMs);
        QVERIFY(code()->text().isEmpty());
        QCOMPARE(phone()->text(), number);
        QCOMPARE(dc()->loginStatus(), 0);
        if (tag == QLatin1String("REG_CODE")) { // no countdown
            QVERIFY(button("pushButton_verification")->isVisible());
            QVERIFY(!m_page->findChild<QTimer*>(QStringLiteral("resendTimer"))->isActive());
        }
        ShownToUser::clear();
    }

    // The help page in the language of the setting; the session's language code stays as it was.
    void helpPage_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("word");
        QTest::newRow("US") << QStringLiteral("US") << QStringLiteral("en");
        QTest::newRow("TC") << QStringLiteral("TC") << QStringLiteral("zh");
    }

    void helpPage()
    {
        QFETCH(QString, setting);
        QFETCH(QString, word);
        // The setting decides the language of the help address: US leads to lang=en and TC to
        // lang=zh.
        ConfigFile::instance()->setValue(QStringLiteral("CN"), setting);
        // A value that neither row's address uses, so a page that wrote its choice back into the
        // session would be noticed.
        dc()->languageCode = QStringLiteral("zh-TW");
        m_programs.clear();
        QPushButton* help = button("pushButton_noAcc");
        QCOMPARE(help->text(), QStringLiteral("收不到验证码？"));
        QTest::mouseClick(help, Qt::LeftButton);
        // Compares the whole list, so one press must open exactly one address.
        QCOMPARE(m_programs.openedUrls(), QList<QUrl>{QUrl(m_service.url(QStringLiteral("/VerificationCodeHelp?lang=")) + word)});
        QCOMPARE(dc()->languageCode, QStringLiteral("zh-TW"));
        // init() does not restore the language or the setting, so the case does it for those that
        // follow.
        dc()->languageCode = QStringLiteral("zh-CN");
        ConfigFile::instance()->remove(QStringLiteral("CN"));
    }

    // A new number, as the user does it: the success toast, the new account's record and token, the
    // quick-meeting hint once, the number stored as the login name, navigation code 6.
    void newNumberEndToEnd()
    {
        enterPage();
        const QString number = freshNumber();
        // The precondition for the whole case: with an account already there, the page would show
        // the prompt instead of logging in.
        QVERIFY(!m_service.service.data().hasAccount(number));
        const QString sent = requestCode(number);
        QVERIFY(!sent.isEmpty());
        QTest::keyClicks(code(), sent);
        // Must be connected before the press, or a signal sent in between would be missed.
        QSignalSpy navigation(m_page, &LoginBasePage::pushButtonClicked);
        click(button("pushButton_reg"));
        QTRY_COMPARE_WITH_TIMEOUT(navigation.size(), 1, TestWaits::kEventMs);
        QCOMPARE(navigation.at(0).at(0).toInt(), 6);

        const RecordedRequest reg = m_service.service.requests(kAutoLogin).value(0);
        QCOMPARE(reg.account, number);
        QVERIFY(reg.headerProblems.isEmpty());
        // The exact set of keys, so an additional field in the request fails as well as a missing
        // one.
        QCOMPARE(QSet<QString>::fromList(reg.json().keys()),
                 (QSet<QString>{QStringLiteral("mobile"), QStringLiteral("smsCode"), QStringLiteral("deviceId")}));
        QCOMPARE(reg.json().value(QStringLiteral("mobile")).toString(), number);
        QCOMPARE(reg.json().value(QStringLiteral("smsCode")).toString(), sent);
        QCOMPARE(reg.json().value(QStringLiteral("deviceId")).toString(), DeviceInfo::deviceId());
        QVERIFY(ShownToUser::toasts().contains(QStringLiteral("注册成功！正在为您跳转首页")));
        QCOMPARE(dc()->loginStatus(), 1);
        QVERIFY(m_service.service.data().hasAccount(number));
        QCOMPARE(dc()->userInfo->account, number);
        QCOMPARE(dc()->userInfo->userId, m_service.service.data().accountRecord(number).value(QStringLiteral("userId")).toString());
        const QString token = dc()->userInfo->accessToken;
        m_secrets << token;
        QVERIFY(m_service.service.data().isValidToken(token));
        QCOMPARE(m_service.service.data().accountOfToken(token), number);
        QCOMPARE(ConfigFile::instance()->value(QStringLiteral("General/login_name")), number);
        // Consumed by the switch to home, which shows the quick-meeting hint.
        QVERIFY(!dc()->justRegistered);
        QTRY_VERIFY(m_main->guideOverlay() && m_main->guideOverlay()->isVisible());
        QCOMPARE(m_main->guideOverlay()->step(), 2);
        m_main->closeGuideOverlay();
        // A second switch to home shows no hint.
        m_main->switchToHome(false);
        QTest::qWait(100);
        QVERIFY(!(m_main->guideOverlay() && m_main->guideOverlay()->isVisible()));
        // The page starts afresh next time; the fields are cleared by the next entry.
        waitIdle();
    }

    // A known number: the prompt; "取消" sends nothing and keeps both fields; "立即登录" confirms with the
    // pending token, which nothing else accepts and which works once.
    void knownNumber()
    {
        enterPage();
        QString sent = requestCode(kKnownNumber);
        QVERIFY(!sent.isEmpty());
        QTest::keyClicks(code(), sent);
        QList<QJsonObject> regAnswers;
        // Declared after regAnswers and so destroyed before it: the connection is cut before the
        // list that the lambda writes to goes away.
        QObject listening; // the connection ends with this case, also when it fails early
        // The page does not show the pending token, so it is read from the raw registration
        // answers. Other tags on the same requester are ignored.
        connect(pageRequester(), &HttpRequrest::response, &listening, [&](int, QByteArray body, QString tag, QVariantMap) {
            if (tag == QLatin1String("REG"))
                regAnswers << QJsonDocument::fromJson(body).object();
        });
        click(button("pushButton_reg"));
        QTRY_VERIFY_WITH_TIMEOUT(prompt()->isVisible(), TestWaits::kEventMs);
        // The prompt covers the whole page.
        QCOMPARE(prompt()->geometry(), m_page->rect());
        QCOMPARE(dc()->loginStatus(), 0);
        QTest::mouseClick(prompt()->findChild<QPushButton*>(QStringLiteral("btn_cancel")), Qt::LeftButton);
        QVERIFY(!prompt()->isVisible());
        QTest::qWait(200);
        QCOMPARE(m_service.service.requestCount(kConfirm), 0);
        QCOMPARE(phone()->text(), kKnownNumber);
        QCOMPARE(code()->text(), sent);

        // Again, with a new code; this time "立即登录".
        sent = requestCode(kKnownNumber);
        QVERIFY(!sent.isEmpty());
        typeInto(code(), sent);
        ShownToUser::clear();
        click(button("pushButton_reg"));
        QTRY_VERIFY_WITH_TIMEOUT(prompt()->isVisible(), TestWaits::kEventMs);
        // One answer for each press of the register button: the first belongs to the cancelled
        // prompt, the last to the one now open.
        QCOMPARE(regAnswers.size(), 2);
        const QString pending = regAnswers.last().value(QStringLiteral("accessToken")).toString();
        const QString userId = regAnswers.last().value(QStringLiteral("userId")).toString();
        QVERIFY(!pending.isEmpty());
        // The token of the cancelled prompt was never used, but it must stay out of the log as
        // well.
        m_secrets << pending << regAnswers.first().value(QStringLiteral("accessToken")).toString();
        // Not yet an access token: the service accepts it for the confirmation alone, which the
        // loop at the end of this case tests.
        QVERIFY(!m_service.service.data().isValidToken(pending));
        QCOMPARE(userId, m_service.service.data().accountRecord(kKnownNumber).value(QStringLiteral("userId")).toString());

        QSignalSpy navigation(m_page, &LoginBasePage::pushButtonClicked);
        QTest::mouseClick(prompt()->findChild<QPushButton*>(QStringLiteral("btn_ok")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(navigation.size(), 1, TestWaits::kEventMs);
        QCOMPARE(navigation.at(0).at(0).toInt(), 6);
        const RecordedRequest confirm = m_service.service.requests(kConfirm).value(0);
        QCOMPARE(confirm.header("Authorization"), QByteArray("Bearer ") + pending.toLatin1());
        QCOMPARE(confirm.account, kKnownNumber);
        QVERIFY2(confirm.headerProblems.isEmpty(), qPrintable(confirm.headerProblems.join(QLatin1Char(';'))));
        const QJsonObject body = confirm.json();
        QCOMPARE(QSet<QString>::fromList(body.keys()),
                 (QSet<QString>{QStringLiteral("userId"), QStringLiteral("deviceId"), QStringLiteral("account")}));
        QCOMPARE(body.value(QStringLiteral("userId")).toString(), userId);
        QCOMPARE(body.value(QStringLiteral("account")).toString(), kKnownNumber);
        QVERIFY(!body.value(QStringLiteral("deviceId")).toString().isEmpty());

        QCOMPARE(dc()->loginStatus(), 1);
        QCOMPARE(dc()->userInfo->account, kKnownNumber);
        const QString token = dc()->userInfo->accessToken;
        m_secrets << token;
        // The confirmation hands out a new token; the pending one does not become the session's.
        QVERIFY(token != pending);
        QVERIFY(m_service.service.data().isValidToken(token));
        QVERIFY(!ShownToUser::toasts().contains(QStringLiteral("注册成功！正在为您跳转首页")));
        QVERIFY(!dc()->justRegistered);
        QCOMPARE(ConfigFile::instance()->value(QStringLiteral("General/login_name")), kKnownNumber);
        waitIdle();

        // The pending token is good for nothing else, and not for a second confirmation.
        HttpRequrest other;
        QList<int> statuses;
        // Both outcomes are collected, so a path that accepted the token would show up as a
        // different status and not merely as a timeout.
        connect(&other, &HttpRequrest::requestFail, this, [&](int status, QByteArray, QString, QVariantMap) { statuses << status; });
        connect(&other, &HttpRequrest::response, this, [&](int status, QByteArray, QString, QVariantMap) { statuses << status; });
        dc()->setLoginStatus(0);
        // kConfirm is among them because the token was already used for it above; the second
        // attempt has to be refused too.
        const QStringList paths{QStringLiteral("/middle/auth/login/info"), QStringLiteral("/middle/auth/login/assist"),
                                QStringLiteral("/middle/client/client/isAlive"), kConfirm};
        for (const QString& path : paths) {
            auto* options = new QVariantMap{{QStringLiteral("_HTTP_401_NOPOP_"), true}, {QStringLiteral("account"), kKnownNumber}};
            auto* headers = new HttpRequrest::Headers{{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + pending}};
            other.post(m_service.url(path), QJsonObject{{QStringLiteral("userId"), userId},
                                                        {QStringLiteral("deviceId"), QStringLiteral("D")},
                                                        {QStringLiteral("account"), kKnownNumber}},
                       path, false, options, headers);
        }
        QTRY_COMPARE_WITH_TIMEOUT(statuses.size(), paths.size(), TestWaits::kEventMs);
        // One 401 for each path, so the four paths must give the list 401, 401, 401, 401. The
        // order of the answers does not matter, as all values are equal.
        QCOMPARE(statuses, QVector<int>(paths.size(), 401).toList());
    }

    // A known-number answer without a pending token: no prompt, the common failure box, nothing sent.
    void existingAccountAnswerWithoutToken_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        // The prompt needs both a token and a user id; the rows leave out one, the other, and
        // both.
        QTest::newRow("no token") << QJsonObject{{QStringLiteral("isNewRegisteredUser"), false}, {QStringLiteral("userId"), QStringLiteral("20002")}};
        QTest::newRow("no user id") << QJsonObject{{QStringLiteral("accessToken"), QStringLiteral("pending-x")}};
        QTest::newRow("neither") << QJsonObject{{QStringLiteral("code"), 0}};
    }

    void existingAccountAnswerWithoutToken()
    {
        QFETCH(QJsonObject, answer);
        enterPage();
        m_service.service.script(kAutoLogin, ScriptedAnswer::json(answer));
        typeInto(phone(), kKnownNumber);
        // Any six digits will do, since the answer to the registration is scripted.
        typeInto(code(), QStringLiteral("123456"));
        click(button("pushButton_reg"));
        QTRY_COMPARE_WITH_TIMEOUT(ShownToUser::openBoxTitle(), QStringLiteral("很抱歉，服务暂时无法响应，请您稍后重试，若问题持续敬请联系客服"), TestWaits::kEventMs);
        QVERIFY(!prompt()->isVisible());
        QVERIFY(code()->text().isEmpty());
        QCOMPARE(phone()->text(), kKnownNumber);
        QTest::qWait(200);
        QCOMPARE(m_service.service.requestCount(kConfirm), 0);
        QCOMPARE(dc()->loginStatus(), 0);
        ShownToUser::clear();
    }

    // Last: the decrypted log of everything above holds no code and no token.
    void logsHoldNoCodeOrToken()
    {
        // Lets the last answers arrive, so that what is logged about them is part of the search.
        waitIdle();
        const QStringList lines = AppLog::lines();
        // An empty or nearly empty log would pass the search for secrets without proving anything,
        // so its size and some expected lines are checked first.
        QVERIFY(lines.size() > 50);
        QVERIFY(lines.filter(QStringLiteral("验证码注册：注册接口请求=====》开始")).size() >= 3);
        // The confirmation's bearer header was logged, masked.
        QVERIFY(!lines.filter(QStringLiteral("Authorization: ") + LogRedactor::mask()).isEmpty());
        // requestCode() may have stored an empty code, and an empty string is contained in any
        // line.
        m_secrets.removeAll(QString());
        // A full run collects eleven: seven codes, two pending tokens and two access tokens. Run
        // on its own, this case fails here because no earlier case has filled the list.
        QVERIFY(m_secrets.size() >= 8);
        for (const QString& secret : qAsConst(m_secrets)) {
            const QStringList leaks = AppLog::leaks(lines, secret);
            QVERIFY2(leaks.isEmpty(), qPrintable(secret + QStringLiteral(" in: ") + leaks.value(0)));
        }
    }
};

// Creates the application before the test object, so the main window that the test object still
// holds is destroyed while the application exists.
QTEST_MAIN(TstRegisterAccount)
#include "tst_registeraccount.moc"
