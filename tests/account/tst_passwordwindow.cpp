// The password window against the local HTTPS service, offscreen: the code request (network check,
// the request as sent with the account, the countdown), the passwords the service refuses with their
// texts, an accepted change (remembered password forgotten, the log-out sequence, the login window 3 s
// later), what the fields refuse, a log-out while the change is under way, and the log kept clean.
#include "AccountEnv.h"
#include "ConfigFile.h"
#include "Model/LoginInfoBean.h"
#include "Logon/LogOnBaseWidget.h"
#include "Main/MainWindow.h"
#include "Settings/AccountWindows.h"
#include "Settings/ModifyPwd.h"
#include "SettingsWindowView.h"
#include "StandInCalls.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/PasswordTips.h"

#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>

namespace {
const QString kAccount = QStringLiteral("13800000001");
const QString kSend = QStringLiteral("/middle/auth/password/verify/send");
const QString kChange = QStringLiteral("/middle/auth/reset/password");
const QString kRemembered = QStringLiteral("General/lodin_password");
const QString kAccepted = QStringLiteral("Xy7!mQ2#pL");

QLineEdit* edit(QWidget* w, const char* name) { return w->findChild<QLineEdit*>(QLatin1String(name)); }
QPushButton* button(QWidget* w, const char* name) { return w->findChild<QPushButton*>(QLatin1String(name)); }
} // namespace

class TstPasswordWindow : public QObject
{
    Q_OBJECT
private:
    AccountEnv m_env;
    std::unique_ptr<AccountWindows> m_windows;

    LocalService& service() { return m_env.service(); }
    static DataCenter* dc() { return DataCenter::instance(); }

    ModifyPwd* open()
    {
        m_env.logIn(kAccount, QStringLiteral("tester@example.invalid"));
        m_windows->openPassword();
        ModifyPwd* window = m_windows->password();
        if (window)
            QTest::qWaitForWindowExposed(window);
        return window;
    }

    // A code asked for and typed in, then `password` typed and the change asked for.
    void change(ModifyPwd* window, const QString& password)
    {
        AccountEnv::askForCode(button(window, "pushButton_verification"), window->codeFlow());
        const QString code = m_env.sentCode(kAccount);
        QCOMPARE(code.size(), 6);
        QTest::keyClicks(edit(window, "lineEdit_varification"), code);
        edit(window, "lineEdit_pwdNew")->clear();
        QTest::keyClicks(edit(window, "lineEdit_pwdNew"), password);
        QVERIFY(button(window, "pushButton_ModifiPwd")->isEnabled());
        QTest::mouseClick(button(window, "pushButton_ModifiPwd"), Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        StandInCalls::setRecording(true);
        QString error;
        QVERIFY2(m_env.start(&error), qPrintable(error));
        DialogHost::setWindow(m_env.fixture.window.get());
    }

    void cleanupTestCase() { m_env.stop(); }

    void init()
    {
        service().clearScripts();
        service().clearRequests();
        m_windows = std::make_unique<AccountWindows>();
    }

    void cleanup()
    {
        AccountEnv::clearScreen();
        m_windows.reset();
        QVERIFY(!m_env.captcha);
    }

    // The code request carries the token and the account; the countdown runs its 59 seconds; the
    // network check comes first.
    void codeRequest()
    {
        ModifyPwd* window = open();
        QVERIFY(window);
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("mobile"))->text(), QStringLiteral("138****0001"));
        m_env.networkDown();
        QTest::mouseClick(button(window, "pushButton_verification"), Qt::LeftButton);
        QTRY_VERIFY(ShownToUser::toasts().contains(AccountEnv::networkToast()));
        QCOMPARE(m_env.captcha->starts, 0);
        QTRY_COMPARE(AccountEnv::pending(window), 0);
        QCOMPARE(service().requestCount(kSend), 0);

        AccountEnv::askForCode(button(window, "pushButton_verification"), window->codeFlow());
        const RecordedRequest request = service().requests(kSend).value(0);
        QCOMPARE(request.json(), (QJsonObject{{QStringLiteral("tokenX"), m_env.captcha->tokensGiven.last()},
                                               {QStringLiteral("account"), kAccount}}));
        QVERIFY(request.account.isEmpty()); // a logged-in user speaks through the bearer token
        QVERIFY(ShownToUser::toasts().contains(QStringLiteral("验证码已发送，请您注意查收")));
        AccountEnv::runCountdown(button(window, "pushButton_verification"), button(window, "pushButton_send"), window->codeFlow());
        AccountEnv::askForCode(button(window, "pushButton_verification"), window->codeFlow());
        QCOMPARE(button(window, "pushButton_send")->text(), QStringLiteral("重新发送(59s)"));
    }

    // Passwords the service refuses, each with its own text: the code is emptied, the password stays,
    // and the session goes on.
    void refusedPasswords_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("msg");
        QTest::newRow("seven characters") << "Ab1!xyz" << "密码长度需为8-20位";
        QTest::newRow("two classes") << "abcxyz123" << "密码需包含大写字母、小写字母、数字、特殊符号中至少三类";
        QTest::newRow("four equal") << "Ab!x7777q" << "密码不能包含4位以上的重号或连号";
        QTest::newRow("four rising") << "Zq!3456y" << "密码不能包含4位以上的重号或连号";
        QTest::newRow("four falling letters") << "Q!9dcbaz" << "密码不能包含4位以上的重号或连号";
        QTest::newRow("fragment of the account") << "Qx!3800zz" << "密码不能包含账号中的连续4位";
    }
    void refusedPasswords()
    {
        QFETCH(QString, password);
        QFETCH(QString, msg);
        ModifyPwd* window = open();
        change(window, password);
        QTRY_COMPARE(ShownToUser::openBoxTitle(), msg);
        QCOMPARE(service().requests(kChange).value(0).json().value(QStringLiteral("targetPwd")).toString(), password);
        QCOMPARE(edit(window, "lineEdit_varification")->text(), QString());
        QCOMPARE(edit(window, "lineEdit_pwdNew")->text(), password);
        QVERIFY(window->isVisible());
        QCOMPARE(dc()->loginStatus(), 1);
    }

    // An accepted password: the remembered one is forgotten, the session ends through the common
    // sequence, and the login window follows 3 s later.
    void acceptedPassword()
    {
        ConfigFile::instance()->setValue(kRemembered, QStringLiteral("remembered"));
        StandInCalls::clear();
        ModifyPwd* window = open();
        QPointer<ModifyPwd> gone(window);
        const int switches = AppLog::count(QStringLiteral("[window switch]从主界面切换到登录界面"));
        QCOMPARE(SettingsWindowView::offeredTabs().size(), 4); // logged in: the account tab too
        change(window, kAccepted);
        const QStringList tokens = m_env.captcha->tokensGiven;
        QElapsedTimer clock;
        clock.start();
        QTRY_COMPARE(dc()->loginStatus(), 2);
        QCOMPARE(service().requests(kChange).value(0).json(),
                 (QJsonObject{{QStringLiteral("account"), kAccount},
                              {QStringLiteral("code"), service().requests(kChange).value(0).json().value(QStringLiteral("code"))},
                              {QStringLiteral("targetPwd"), kAccepted}}));
        QVERIFY(!ConfigFile::instance()->exists(kRemembered));
        QVERIFY(!ConfigFile::instance()->exists(QStringLiteral("General/login_info")));
        QVERIFY(ShownToUser::toasts().contains(QStringLiteral("您的密码修改成功！3s后自动跳转至登录页。")));
        QTRY_VERIFY(!gone); // closed by the log-out, deleted on close
        // The settings window follows the log-out: only the proxy tab is left.
        QCOMPARE(SettingsWindowView::offeredTabs(), QStringList{QStringLiteral("网络代理")});
        QStringList sequence;
        for (const QString& line : AppLog::lines()) {
            const int at = line.indexOf(QStringLiteral("appLogoutCommon->"));
            if (at >= 0)
                sequence << line.mid(at);
        }
        const QStringList expected{QStringLiteral("appLogoutCommon->ImSDK::logout okay!"), QStringLiteral("appLogoutCommon->out meeting!"),
                                   QStringLiteral("appLogoutCommon->continue"), QStringLiteral("appLogoutCommon->before fn"),
                                   QStringLiteral("appLogoutCommon->end fn"), QStringLiteral("appLogoutCommon->out meeting end!")};
        QCOMPARE(sequence.mid(sequence.size() - expected.size()), expected);
        QTRY_COMPARE(AppLog::count(QStringLiteral("[window switch]从主界面切换到登录界面")), switches + 1);
        QVERIFY2(clock.elapsed() >= 3000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(AppLog::count(QStringLiteral("修改密码3秒后界面切换至登录页面")) >= 1);
        QVERIFY(m_env.fixture.window->loginWindow());
        QVERIFY(m_env.fixture.window->loginWindow()->isVisible());
        // The secrets of the change never reached the log.
        const QString log = AppLog::lines().join(QLatin1Char('\n'));
        QVERIFY(log.contains(QStringLiteral("reset/password")));
        QStringList secrets = tokens;
        secrets << kAccepted << m_env.sentCode(kAccount);
        for (const QString& secret : qAsConst(secrets))
            QVERIFY2(!log.contains(secret), qPrintable(secret));
    }

    // What the fields refuse: blanks only pass the button but not the check; input-method text does not
    // reach either field.
    void refusedInput()
    {
        ModifyPwd* window = open();
        QTest::keyClicks(edit(window, "lineEdit_varification"), QStringLiteral("12a3456"));
        QCOMPARE(edit(window, "lineEdit_varification")->text(), QStringLiteral("123456"));
        QTest::keyClicks(edit(window, "lineEdit_pwdNew"), QStringLiteral("   "));
        QVERIFY(button(window, "pushButton_ModifiPwd")->isEnabled());
        QTest::mouseClick(button(window, "pushButton_ModifiPwd"), Qt::LeftButton);
        QTRY_VERIFY(ShownToUser::toasts().contains(QStringLiteral("新密码不能为空")));
        QCOMPARE(service().requestCount(kChange), 0);

        for (const char* name : {"lineEdit_pwdNew", "lineEdit_varification"}) {
            QLineEdit* field = edit(window, name);
            const QString before = field->text();
            QInputMethodEvent composed(QString(), {});
            composed.setCommitString(QStringLiteral("密码"));
            QApplication::sendEvent(field, &composed);
            QCOMPARE(field->text(), before);
        }
        QTest::keyClicks(edit(window, "lineEdit_pwdNew"), QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
        QCOMPARE(edit(window, "lineEdit_pwdNew")->text().size(), 20);

        // The eye shows the password in the application font, and hides it again.
        QCOMPARE(edit(window, "lineEdit_pwdNew")->echoMode(), QLineEdit::Password);
        QTest::mouseClick(button(window, "pushButton_eye"), Qt::LeftButton);
        QCOMPARE(edit(window, "lineEdit_pwdNew")->echoMode(), QLineEdit::Normal);
        QTest::mouseClick(button(window, "pushButton_eye"), Qt::LeftButton);
        QCOMPARE(edit(window, "lineEdit_pwdNew")->echoMode(), QLineEdit::Password);
    }

    // Hovering the rules button shows the rules above it; leaving hides them.
    void rulesPopup()
    {
        ModifyPwd* window = open();
        QPushButton* tips = button(window, "pushButton_pwdtips");
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(tips, &enter);
        QVERIFY(window->rulesPopup()->isVisible());
        QCOMPARE(window->rulesPopup()->pos().y(), tips->mapToGlobal(QPoint(0, 0)).y() - window->rulesPopup()->height());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(tips, &leave);
        QVERIFY(!window->rulesPopup()->isVisible());
    }

    // A log-out while the change is under way closes the window; its answer is dropped and the
    // remembered password stays.
    void logoutWhileChanging()
    {
        ConfigFile::instance()->setValue(kRemembered, QStringLiteral("remembered"));
        ModifyPwd* window = open();
        QPointer<ModifyPwd> gone(window);
        service().script(kChange, ScriptedAnswer::ok().delayed(500));
        const int changed = AppLog::count(QStringLiteral("修改密码成功 提示重新登录弹窗"));
        change(window, kAccepted);
        QVERIFY(service().waitForRequest(kChange));
        dc()->appLogoutCommon({});
        QTRY_VERIFY(!gone);
        QTRY_VERIFY(service().requestCount(kChange) == 1);
        QVERIFY(ConfigFile::instance()->exists(kRemembered));
        QCOMPARE(AppLog::count(QStringLiteral("修改密码成功 提示重新登录弹窗")), changed);
    }
};

QTEST_MAIN(TstPasswordWindow)
#include "tst_passwordwindow.moc"
