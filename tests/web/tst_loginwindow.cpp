// The login window as a user meets it, under a window system: the main window with its login side, the
// landing page with its consent, the service's web slider in the real web view dragged with the mouse,
// the code the service "sent", and the home page at the end. Once by SMS code, once by registering a
// new number.
#include "ConfigFile.h"
#include "../logon/SmsLoginEnv.h"
#include "DataCenter.h"
#include "Logon/CaptchaWeb.h"
#include "Model/LoginInfoBean.h"
#include "Logon/LoginMain.h"
#include "Logon/LogOnBaseWidget.h"
#include "Logon/LogonVerification.h"
#include "Logon/RegisterAccount.h"
#include "Logon/RegWarning.h"
#include "Main/MainWindow.h"
#include "Main/Tessaly.h"
#include "MeetEngineStandIn.h"
#include "OneTimeTokens.h"
#include "platform/bridge/QWebWidget.h"
#include "platform/bridge/WebEngineSetup.h"
#include "ShownToUser.h"
#include "Tools/util/DeviceInfo.h"
#include "VerificationCodes.h"
#include "WebTestKit.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <QWebEngineView>

#include <memory>

namespace {
// The slider's page starts the web engine's processes: on a busy machine that outlasted the usual bound
// (as in tst_captchaweb).
const int kPageLoadMs = 2 * TestWaits::kEventMs;
const QString kSend = QStringLiteral("/middle/auth/login/verify/send");
const QString kLogin = QStringLiteral("/middle/auth/verify/login");
const QString kRegisterCode = QStringLiteral("/middle/auth/v2/app/register/validate");
const QString kRegister = QStringLiteral("/middle/auth/v2/app/register/auto-login");
const QString kAssist = QStringLiteral("/middle/auth/login/assist");
const QString kAlive = QStringLiteral("/middle/client/client/isAlive");
const QString kSliderCheck = QStringLiteral("/slider-view/check");
} // namespace

class TstLoginWindow : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_env;
    std::unique_ptr<MainWindow> m_main;

    LocalService& service() { return m_env.service; }
    static DataCenter* dc() { return DataCenter::instance(); }
    LogOnBaseWidget* loginWindow() const { return m_main->loginWindow(); }
    QWidget* currentLoginPage() const
    {
        auto* stack = loginWindow()->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
        return stack ? stack->currentWidget() : nullptr;
    }
    bool homeShown() const
    {
        auto* stack = qobject_cast<QStackedWidget*>(m_main->homePage()->parentWidget());
        return stack && stack->currentWidget() == m_main->homePage() && !loginWindow()->isVisible();
    }
    template <class T> static T* childOf(QWidget* w, const char* name) { return w->findChild<T*>(QLatin1String(name)); }

    // What a page's code request left on screen, for a failing wait's message.
    QString codeState(QWidget* page, const QString& codePath)
    {
        auto* send = childOf<QPushButton>(page, "pushButton_send");
        auto* getCode = childOf<QPushButton>(page, "pushButton_verification");
        return QStringLiteral("slider checks %1, code requests %2, box \"%3\", window shown %4, page shown %5, "
                              "countdown hidden %6 \"%7\", get-code shown %8 \"%9\"")
            .arg(service().requestCount(kSliderCheck))
            .arg(service().requestCount(codePath))
            .arg(ShownToUser::openBoxTitle())
            .arg(loginWindow()->isVisible())
            .arg(page->isVisible())
            .arg(send->isHidden())
            .arg(send->text())
            .arg(getCode->isVisible())
            .arg(getCode->text());
    }

    // The captcha window that is up now, if any.
    static CaptchaWeb* shownCaptcha()
    {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* captcha = qobject_cast<CaptchaWeb*>(w); captcha && captcha->isVisible())
                return captcha;
        return nullptr;
    }

    // Solves the slider with the mouse: the page is asked where the handle is, the service where the piece fits.
    bool solveSlider()
    {
        CaptchaWeb* captcha = nullptr;
        if (!QTest::qWaitFor([&captcha] { return (captcha = shownCaptcha()) != nullptr; }, kPageLoadMs))
            return false;
        auto* view = static_cast<QWebEngineView*>(captcha->findChild<QWebWidget*>(QStringLiteral("widget"))->cefView());
        QWebEnginePage* page = view->page();
        const auto eval = [page](const QString& code) { return WebTestKit::eval(page, code).toString(); };
        if (!QTest::qWaitFor([&] { return eval(QStringLiteral("document.body ? document.body.getAttribute('data-state') : ''")) == QLatin1String("ready"); },
                             kPageLoadMs))
            return false;
        const QString id = eval(QStringLiteral("document.getElementById('board').getAttribute('data-id')"));
        bool ok = false;
        const int answer = service().runConsoleLine(QStringLiteral("slider-answer ") + id).toInt(&ok);
        if (!ok)
            return false;
        WebTestKit::drag(view, QStringLiteral("handle"), answer);
        return QTest::qWaitFor([captcha] { return !captcha->isVisible(); }, TestWaits::kEventMs);
    }

    // A method of the landing page without consent: the overlay asks, and the user agrees.
    void startWithConsent(const std::function<void()>& press)
    {
        auto* landing = qobject_cast<LoginMain*>(currentLoginPage());
        QVERIFY(landing);
        press();
        auto* ok = landing->findChild<QPushButton*>(QStringLiteral("btn_ok"));
        QVERIFY(ok && ok->isVisible());
        QTest::mouseClick(ok, Qt::LeftButton);
    }

    void logOut()
    {
        bool done = false;
        dc()->appLogoutCommon([&done] { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(done, TestWaits::kEventMs);
        dc()->showLoginWindow();
        QTRY_VERIFY(loginWindow()->isVisible());
        QVERIFY(qobject_cast<LoginMain*>(currentLoginPage()));
    }

    // What every login leaves behind: the number's account logged in with a token issued for it, the
    // name stored, the home page up, the session's requests under the new token, the stand-ins logged in.
    void checkSession(const QString& number, int answerSequence)
    {
        QTRY_COMPARE_WITH_TIMEOUT(dc()->loginStatus(), 1, TestWaits::kEventMs);
        QVERIFY(dc()->userInfo);
        QCOMPARE(dc()->userInfo->account, number);
        const QString token = dc()->userInfo->accessToken;
        QCOMPARE(service().data().accountOfToken(token), number);
        QCOMPARE(ConfigFile::instance()->value(QStringLiteral("General/login_name")), number);
        const QJsonObject stored = QJsonDocument::fromJson(dc()->getLoginInfoFromFile().toUtf8()).object();
        QCOMPARE(stored.value(QStringLiteral("accessToken")).toString(), token);
        QTRY_VERIFY(homeShown());
        QTRY_VERIFY_WITH_TIMEOUT(service().requestCount(kAssist) >= 1 && service().requestCount(kAlive) >= 1, TestWaits::kEventMs);
        for (const QString& path : {kAssist, kAlive}) {
            const RecordedRequest r = service().requests(path).at(0);
            QVERIFY2(r.sequence > answerSequence, qPrintable(path));
            QCOMPARE(r.bearerToken(), token);
        }
        QTRY_VERIFY_WITH_TIMEOUT(MeetEngineStandIn::calls().contains(QStringLiteral("Login")), TestWaits::kEventMs);
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_env.startSession(&error, true), qPrintable(error));
        writeLoginInstallation(m_env);
        WebEngineSetup::configure();
        QVERIFY(MeetEngineStandIn::start());
        ConfigFile::instance()->remove(QStringLiteral("General/login_info"));
        m_main = std::make_unique<MainWindow>();
        dc()->mainWindow = m_main.get();
        m_main->showFirstPage();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get(), TestWaits::kEventMs));
        QTRY_VERIFY(qobject_cast<LoginMain*>(currentLoginPage()));
    }

    void cleanupTestCase()
    {
        dc()->stopHeartbeat();
        dc()->endCrashUpload(5000);
        m_main.reset();
    }

    // 验证码登录 from the landing page: number, 获取验证码, the slider, the code from the service, 登 录.
    void smsCodeLogin()
    {
        const QString number = QStringLiteral("13900000002");
        service().clearRequests();
        startWithConsent([this] { QTest::mouseClick(childOf<QPushButton>(currentLoginPage(), "btn_smscode"), Qt::LeftButton); });
        auto* page = qobject_cast<LogonVerification*>(currentLoginPage());
        QVERIFY(page);
        auto* phone = childOf<QLineEdit>(page, "lineEdit_num");
        phone->clear();
        QTest::keyClicks(phone, number);
        QTest::mouseClick(childOf<QPushButton>(page, "pushButton_verification"), Qt::LeftButton);
        QVERIFY(solveSlider());
        QTRY_VERIFY2_WITH_TIMEOUT(childOf<QPushButton>(page, "pushButton_send")->isVisible(), qPrintable(codeState(page, kSend)),
                                  TestWaits::kEventMs);

        const RecordedRequest send = service().requests(kSend).at(0);
        QCOMPARE(send.account, number);
        // The captcha token is the one the slider's check issued, and it was spent by the send.
        QVERIFY(service().requestCount(kSliderCheck) >= 1);
        QVERIFY(!service().captchaTokens().consume(send.json().value(QStringLiteral("tokenX")).toString()));

        const QString code = service().codes().lastCode(QStringLiteral("login"), number);
        QCOMPARE(code.size(), 6);
        QTest::keyClicks(childOf<QLineEdit>(page, "lineEdit_pwd"), code);
        QTest::mouseClick(childOf<QPushButton>(page, "pushButton_logOn"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(service().requestCount(kLogin), 1, TestWaits::kEventMs);
        const RecordedRequest login = service().requests(kLogin).at(0);
        QCOMPARE(login.json().value(QStringLiteral("deviceId")).toString(), DeviceInfo::deviceId());
        checkSession(number, login.sequence);
        QCOMPARE(service().codes().check(QStringLiteral("login"), number, code), VerificationCodes::Check::Used);

        // The exchange's secrets stay out of the log.
        const QStringList lines = AppLog::lines();
        const QString log = lines.join(QLatin1Char('\n'));
        QVERIFY(log.contains(kLogin));
        for (const QString& secret : {code, send.json().value(QStringLiteral("tokenX")).toString(), dc()->userInfo->accessToken})
            QVERIFY2(AppLog::leaks(lines, secret).isEmpty(), qPrintable(secret));
    }

    // After a logout, 注册 with a number that has no account: the warning, the slider, the code, 注册.
    void registerNewNumber()
    {
        logOut();
        service().clearRequests();
        ShownToUser::clear();
        const QString number = QStringLiteral("13700000003");
        QVERIFY(!service().data().hasAccount(number));
        startWithConsent([this] { QTest::mousePress(childOf<QWidget>(currentLoginPage(), "label_register"), Qt::LeftButton); });
        auto* page = qobject_cast<RegisterAccount*>(currentLoginPage());
        QVERIFY(page);
        QTRY_VERIFY(page->warning() && page->warning()->isVisible());
        auto* understood = page->warning()->findChild<QPushButton*>(QStringLiteral("pushButtonOk"));
        QTRY_VERIFY_WITH_TIMEOUT(understood->isEnabled(), TestWaits::kEventMs);
        QTest::mouseClick(understood, Qt::LeftButton);
        QTRY_VERIFY(!page->warning());

        QTest::keyClicks(childOf<QLineEdit>(page, "lineEdit_num"), number);
        QTest::mouseClick(childOf<QPushButton>(page, "pushButton_verification"), Qt::LeftButton);
        QVERIFY(solveSlider());
        QTRY_VERIFY2_WITH_TIMEOUT(childOf<QPushButton>(page, "pushButton_send")->isVisible(),
                                  qPrintable(codeState(page, kRegisterCode)), TestWaits::kEventMs);
        QCOMPARE(service().requests(kRegisterCode).at(0).account, number);

        const QString code = service().codes().lastCode(QStringLiteral("register"), number);
        QCOMPARE(code.size(), 6);
        QTest::keyClicks(childOf<QLineEdit>(page, "lineEdit_pwd"), code);
        QTest::mouseClick(childOf<QPushButton>(page, "pushButton_reg"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(service().requestCount(kRegister), 1, TestWaits::kEventMs);
        checkSession(number, service().requests(kRegister).at(0).sequence);
        QVERIFY(service().data().hasAccount(number));
        QVERIFY(ShownToUser::toasts().contains(QStringLiteral("注册成功！正在为您跳转首页")));
        // The new-user flag was consumed by the switch to the home page.
        QVERIFY(!dc()->justRegistered);
    }
};

QTEST_MAIN(TstLoginWindow)
#include "tst_loginwindow.moc"
