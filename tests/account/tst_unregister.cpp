// The account cancellation window against the local HTTPS service, offscreen, opened from the account
// management page: the SMS code steps of the account windows, the code check (five digits refused without
// a request, a paid account that renews itself refused), the notice page (back resets, the agreement link,
// the paid account's confirmation), every failure per step with the window's own resets and box, a close
// before the end, and an accepted cancellation (the login name forgotten, nothing else touched but the
// stored login, the success box over the log-out, the login window, the service's side).
#include "AccountEnv.h"
#include "ConfigFile.h"
#include "Model/LoginInfoBean.h"
#include "Logon/LogOnBaseWidget.h"
#include "Main/MainWindow.h"
#include "ProgramCalls.h"
#include "Settings/SettingAccountManager.h"
#include "Settings/Settings.h"
#include "Settings/SettingsUnRegister.h"
#include "Tools/widgets/DialogHost.h"
#include "translation/translateText.h"

#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTextLayout>
#include <QUrl>

namespace {
const QString kFree = QStringLiteral("13900000002");
const QString kPaid = QStringLiteral("15800000004");
const QString kPaidRenewing = QStringLiteral("15800000003");
const QString kSend = QStringLiteral("/middle/auth/unsubscribe/verify/send");
const QString kCheck = QStringLiteral("/middle/auth/unsubscribe/validate");
const QString kCancel = QStringLiteral("/middle/auth/unsubscribe");
const QString kPaidQuestion = QStringLiteral("检测到您的账号是付费版账号，注销将视为放弃付费权益，所有付费版功能将无法继续使用，且重新注册也无法找回，是否要继续申请注销？");

template <class T>
T* child(QWidget* w, const char* name) { return w->findChild<T*>(QLatin1String(name)); }
QPushButton* button(QWidget* w, const char* name) { return child<QPushButton>(w, name); }
QLineEdit* codeField(QWidget* w) { return child<QLineEdit>(w, "lineEdit_verifycode"); }
int page(QWidget* w) { return child<QStackedWidget>(w, "stackedWidget")->currentIndex(); }

// The settings file as an independent reader sees it: section -> key -> value.
QJsonObject iniAsRead()
{
    const QString code = QStringLiteral(
        "import configparser, json, sys\n"
        "p = configparser.ConfigParser(interpolation=None, strict=False)\n"
        "p.optionxform = str\n"
        "p.read(sys.argv[1], encoding='utf-8')\n"
        "print(json.dumps({s: dict(p.items(s)) for s in p.sections()}))\n");
    QByteArray out;
    TestEnv::runPython({QStringLiteral("-c"), code, TestEnv::root() + QStringLiteral("/Tessaly.ini")}, &out);
    return QJsonDocument::fromJson(out).object();
}
} // namespace

class TstUnregister : public QObject
{
    Q_OBJECT
private:
    AccountEnv m_env;
    ProgramCalls m_programs;

    LocalService& service() { return m_env.service(); }
    static DataCenter* dc() { return DataCenter::instance(); }

    // Logged in as `mobile`, the account tab's link clicked: the window shows on page 0.
    SettingsUnRegister* open(const QString& mobile)
    {
        m_env.fixture.logIn(mobile);
        Settings::instance()->showPage(Settings::AccountManagement);
        SettingAccountManager* accountPage = Settings::instance()->accountPage();
        QTest::mouseClick(button(accountPage, "pushButton"), Qt::LeftButton);
        SettingsUnRegister* window = accountPage->unregisterWindow();
        if (window && !QTest::qWaitForWindowExposed(window))
            return nullptr;
        return window;
    }

    void askForCode(SettingsUnRegister* window)
    {
        AccountEnv::askForCode(button(window, "btn_verification"), window->codeFlow());
    }

    // A code asked for and typed, "确认" pressed; waits for the check's answer.
    void checkCode(SettingsUnRegister* window, const QString& mobile)
    {
        askForCode(window);
        const QString code = m_env.sentCode(mobile);
        QCOMPARE(code.size(), 6);
        QTest::keyClicks(codeField(window), code);
        const int checks = service().requestCount(kCheck);
        QTest::mouseClick(button(window, "btn_ok"), Qt::LeftButton);
        QTRY_COMPARE(service().requestCount(kCheck), checks + 1);
        QTRY_COMPARE(AccountEnv::pending(window), 0);
    }

    // On the notice page with the box ticked.
    SettingsUnRegister* openNotice(const QString& mobile)
    {
        SettingsUnRegister* window = open(mobile);
        if (!window)
            return nullptr;
        checkCode(window, mobile);
        if (page(window) != 1)
            return nullptr;
        child<QCheckBox>(window, "checkbox")->click();
        return window;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_env.start(&error), qPrintable(error));
        DialogHost::setWindow(m_env.fixture.window.get());
    }

    void cleanupTestCase()
    {
        m_env.stop();
    }

    void init()
    {
        service().clearScripts();
        service().clearRequests();
        service().data().setSection(QStringLiteral("autoRenew"), QJsonObject{{kPaidRenewing, true}});
        m_programs.clear();
    }

    void cleanup()
    {
        AccountEnv::clearScreen();
        if (SettingAccountManager* accountPage = Settings::instance()->accountPage(); accountPage && accountPage->unregisterWindow()) {
            QPointer<SettingsUnRegister> gone(accountPage->unregisterWindow());
            gone->close();
            QTRY_VERIFY(!gone);
        }
        Settings::instance()->hide();
        QVERIFY(!m_env.captcha);
    }

    // The code steps of the account windows: the network check first, the request with the captcha's
    // token and the account, the countdown; letters and a seventh digit cannot be typed, five digits are
    // refused without a request.
    // The heading keeps to two lines in each language: its own line break where both its lines fit the
    // window, one paragraph that the label wraps where a line does not (never three ragged lines).
    void headingInTwoLines_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("simplified Chinese") << "cn";
        QTest::newRow("English") << "en";
        QTest::newRow("traditional Chinese") << "tw";
    }
    void headingInTwoLines()
    {
        QFETCH(QString, language);
        const QString before = translateLanguage;
        translateLanguage = language;
        SettingsUnRegister* window = open(kFree);
        translateLanguage = before;
        QVERIFY(window);
        auto* heading = child<QLabel>(window, "label");
        int lines = 0;
        for (const QString& paragraph : heading->text().split(QLatin1Char('\n'))) {
            QTextLayout layout(paragraph, heading->font());
            QTextOption wrap;
            wrap.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(wrap);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
                line.setLineWidth(heading->width());
            layout.endLayout();
            lines += layout.lineCount();
        }
        QVERIFY2(lines <= 2, qPrintable(QStringLiteral("\"%1\" in %2 lines of %3 px").arg(heading->text()).arg(lines).arg(heading->width())));
    }

    void codeSteps()
    {
        SettingsUnRegister* window = open(kFree);
        QVERIFY(window);
        QCOMPARE(window->size(), QSize(400, 530));
        QCOMPARE(child<QLabel>(window, "label_account_val")->text(), QStringLiteral("139****0002"));
        QVERIFY(!button(window, "btn_ok")->isEnabled());
        m_env.networkDown();
        QTest::mouseClick(button(window, "btn_verification"), Qt::LeftButton);
        QTRY_VERIFY(ShownToUser::toasts().contains(AccountEnv::networkToast()));
        QTRY_COMPARE(AccountEnv::pending(window), 0);
        QCOMPARE(service().requestCount(kSend), 0);

        askForCode(window);
        const RecordedRequest request = service().requests(kSend).value(0);
        QCOMPARE(request.json(), (QJsonObject{{QStringLiteral("tokenX"), m_env.captcha->tokensGiven.last()},
                                               {QStringLiteral("account"), kFree}}));
        QVERIFY(ShownToUser::toasts().contains(QStringLiteral("验证码已发送，请您注意查收")));
        AccountEnv::runCountdown(button(window, "btn_verification"), button(window, "btn_send"), window->codeFlow());

        QTest::keyClicks(codeField(window), QStringLiteral("12a34"));
        QCOMPARE(codeField(window)->text(), QStringLiteral("1234"));
        QVERIFY(button(window, "btn_ok")->isEnabled());
        QTest::keyClicks(codeField(window), QStringLiteral("5"));
        QTest::mouseClick(button(window, "btn_ok"), Qt::LeftButton);
        QTRY_VERIFY(ShownToUser::toasts().contains(QStringLiteral("请输入正确的验证码")));
        QCOMPARE(service().requestCount(kCheck), 0);
        QTest::keyClicks(codeField(window), QStringLiteral("67"));
        QCOMPARE(codeField(window)->text(), QStringLiteral("123456"));
        codeField(window)->clear();
        QVERIFY(!button(window, "btn_ok")->isEnabled());
    }

    // The accepted code leads to the notice, except for a paid account whose subscription renews itself,
    // which is told to end it first and stays on page 0.
    void codeCheck_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<bool>("renewing");
        QTest::addColumn<bool>("refused");
        QTest::newRow("personal free") << kFree << false << false;
        QTest::newRow("personal free, renewing") << kFree << true << false;
        QTest::newRow("personal paid") << kPaid << false << false;
        QTest::newRow("personal paid, renewing") << kPaidRenewing << true << true;
    }
    void codeCheck()
    {
        QFETCH(QString, mobile);
        QFETCH(bool, renewing);
        QFETCH(bool, refused);
        service().data().setSection(QStringLiteral("autoRenew"), QJsonObject{{mobile, renewing}});
        SettingsUnRegister* window = open(mobile);
        QVERIFY(window);
        checkCode(window, mobile);
        const RecordedRequest request = service().requests(kCheck).value(0);
        QCOMPARE(request.json(), (QJsonObject{{QStringLiteral("account"), mobile},
                                               {QStringLiteral("validateCode"), m_env.sentCode(mobile)}}));
        if (refused) {
            QTRY_COMPARE(ShownToUser::openBoxTitle(), QStringLiteral("提示"));
            QCOMPARE(ShownToUser::openBox()->parentWidget(), static_cast<QWidget*>(window));
            QCOMPARE(page(window), 0);
            QCOMPARE(window->size(), QSize(400, 530));
        } else {
            QVERIFY(ShownToUser::openBoxes().isEmpty());
            QCOMPARE(page(window), 1);
            QTRY_COMPARE(window->size(), QSize(400, 640));
            QVERIFY(!button(window, "btn_unregister")->isEnabled());
        }
    }

    // The back button starts again: page 0, an empty code field, "获取验证码", the countdown stopped,
    // the box unticked.
    void backResets()
    {
        SettingsUnRegister* window = openNotice(kFree);
        QVERIFY(window);
        QVERIFY(button(window, "btn_unregister")->isEnabled());
        QVERIFY(window->codeFlow()->counting());
        QTest::mouseClick(button(window, "btn_back"), Qt::LeftButton);
        QCOMPARE(page(window), 0);
        QTRY_COMPARE(window->size(), QSize(400, 530));
        QCOMPARE(codeField(window)->text(), QString());
        QVERIFY(!button(window, "btn_ok")->isEnabled());
        QVERIFY(button(window, "btn_verification")->isVisible());
        QCOMPARE(button(window, "btn_verification")->text(), QStringLiteral("获取验证码"));
        QVERIFY(!button(window, "btn_send")->isVisible());
        QVERIFY(!window->codeFlow()->counting());
        QVERIFY(!window->codeFlow()->countdownTimer()->isActive());
        QVERIFY(!child<QCheckBox>(window, "checkbox")->isChecked());
        QVERIFY(!button(window, "btn_unregister")->isEnabled());
    }

    // The notice's agreement link opens the service's page in the browser; the service has that page.
    void agreementLink()
    {
        SettingsUnRegister* window = openNotice(kFree);
        QVERIFY(window);
        QLabel* notice = child<QLabel>(window, "label_content");
        QVERIFY(!notice->openExternalLinks());
        const QRegularExpressionMatch href = QRegularExpression(QStringLiteral("href=\"([^\"]+)\"")).match(notice->text());
        QVERIFY(href.hasMatch());
        const QString expected = service().baseUrl() + QStringLiteral("/auto-renew-agreement");
        QCOMPARE(href.captured(1), expected);
        emit notice->linkActivated(href.captured(1));
        QCOMPARE(m_programs.openedUrls().size(), 1);
        QCOMPARE(m_programs.openedUrls().first(), QUrl(expected));
        QCOMPARE(m_env.fixture.service.curlStatus(expected), QStringLiteral("200"));
    }

    // A personal free account confirms with one click; a paid one is asked first, and only "注销" sends.
    void confirmation_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<bool>("asked");
        QTest::newRow("personal free") << kFree << false;
        QTest::newRow("personal paid") << kPaid << true;
    }
    void confirmation()
    {
        QFETCH(QString, mobile);
        QFETCH(bool, asked);
        SettingsUnRegister* window = openNotice(mobile);
        QVERIFY(window);
        service().script(kCancel, ScriptedAnswer::error(400, 400, QStringLiteral("暂不能注销")));
        QTest::mouseClick(button(window, "btn_unregister"), Qt::LeftButton);
        if (asked) {
            QTRY_VERIFY(ShownToUser::openBox());
            TipsWidget* box = ShownToUser::openBox();
            QCOMPARE(ShownToUser::titleOf(box), QStringLiteral("提示"));
            QCOMPARE(box->findChild<QPushButton*>(QStringLiteral("pushButton_left"))->text(), QStringLiteral("取消"));
            QCOMPARE(box->findChild<QPushButton*>(QStringLiteral("pushButton_right"))->text(), QStringLiteral("注销"));
            box->findChild<QPushButton*>(QStringLiteral("pushButton_left"))->click();
            QTRY_VERIFY(ShownToUser::openBoxes().isEmpty());
            QCOMPARE(service().requestCount(kCancel), 0);
            QTest::mouseClick(button(window, "btn_unregister"), Qt::LeftButton);
            QTRY_VERIFY(ShownToUser::openBox());
            ShownToUser::openBox()->findChild<QPushButton*>(QStringLiteral("pushButton_right"))->click();
        }
        QTRY_COMPARE(service().requestCount(kCancel), 1);
        QTRY_COMPARE(ShownToUser::openBoxTitle(), QStringLiteral("暂不能注销"));
        QCOMPARE(service().requests(kCancel).value(0).json(), QJsonObject());
    }

    // A failed answer at each step: the step's own resets, then the box titled with the service's "msg"
    // over the window; the page and the countdown stay.
    void failures_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("dropped");
        for (const char* step : {"code", "check", "cancel"}) {
            QTest::addRow("%s, refused", step) << QString::fromLatin1(step) << false;
            QTest::addRow("%s, dropped connection", step) << QString::fromLatin1(step) << true;
        }
    }
    void failures()
    {
        QFETCH(QString, step);
        QFETCH(bool, dropped);
        const QString msg = dropped ? AccountEnv::networkToast() : QStringLiteral("服务拒绝了请求");
        const ScriptedAnswer failure = dropped ? ScriptedAnswer::dropConnection() : ScriptedAnswer::error(400, 400, msg);
        SettingsUnRegister* window = nullptr;
        if (step == QLatin1String("code")) {
            window = open(kFree);
            QVERIFY(window);
            codeField(window)->setText(QStringLiteral("123"));
            service().script(kSend, failure);
            askForCode(window);
            QCOMPARE(codeField(window)->text(), QString());
            QVERIFY(!button(window, "btn_ok")->isEnabled());
            QVERIFY(button(window, "btn_verification")->isVisible());
            QVERIFY(!window->codeFlow()->counting());
        } else if (step == QLatin1String("check")) {
            window = open(kFree);
            QVERIFY(window);
            service().script(kCheck, failure);
            checkCode(window, kFree);
            QCOMPARE(codeField(window)->text(), QString());
            QVERIFY(!button(window, "btn_ok")->isEnabled());
            QCOMPARE(page(window), 0);
            QVERIFY(window->codeFlow()->counting());
            QVERIFY(button(window, "btn_send")->isVisible());
        } else {
            window = openNotice(kFree);
            QVERIFY(window);
            service().script(kCancel, failure);
            QTest::mouseClick(button(window, "btn_unregister"), Qt::LeftButton);
            QTRY_COMPARE(service().requestCount(kCancel), 1);
            QTRY_VERIFY(!child<QCheckBox>(window, "checkbox")->isChecked());
            QVERIFY(!button(window, "btn_unregister")->isEnabled());
            QCOMPARE(page(window), 1);
            QVERIFY(!window->cancelled());
        }
        QTRY_COMPARE(ShownToUser::openBoxTitles(), QStringList{msg});
        QCOMPARE(ShownToUser::openBox()->parentWidget(), static_cast<QWidget*>(window));
        QVERIFY(window->isVisible());
        QCOMPARE(dc()->loginStatus(), 1);
    }

    // Closed before a cancellation, the window gives the settings window back; closed by a log-out
    // elsewhere, it does not.
    void closedBeforeSuccess_data()
    {
        QTest::addColumn<bool>("onNotice");
        QTest::addColumn<bool>("byLogout");
        QTest::newRow("page 0") << false << false;
        QTest::newRow("notice page") << true << false;
        QTest::newRow("log-out elsewhere") << false << true;
    }
    void closedBeforeSuccess()
    {
        QFETCH(bool, onNotice);
        QFETCH(bool, byLogout);
        SettingsUnRegister* window = onNotice ? openNotice(kFree) : open(kFree);
        QVERIFY(window);
        QPointer<SettingsUnRegister> gone(window);
        QVERIFY(!Settings::instance()->isVisible());
        if (byLogout)
            dc()->appLogoutCommon({});
        else
            window->close();
        QTRY_VERIFY(!gone);
        QCOMPARE(Settings::instance()->isVisible(), !byLogout);
        QCOMPARE(service().requestCount(kCancel), 0);
    }

    // An accepted cancellation: the success box stays over the log-out sequence, the login name is
    // forgotten and nothing else of the settings file but the stored login changes, the settings window
    // stays hidden and the login window shows. The service ends the token and marks the account; a new
    // login withdraws the mark.
    void accepted()
    {
        ConfigFile::instance()->setValue(QStringLiteral("General/login_name"), kFree);
        ConfigFile::instance()->setValue(QStringLiteral("General/systemtray"), QStringLiteral("true"));
        SettingsUnRegister* window = openNotice(kFree);
        QVERIFY(window);
        QPointer<SettingsUnRegister> gone(window);
        const QString token = m_env.fixture.user.accessToken;
        QJsonObject before = iniAsRead();
        QVERIFY(before.value(QStringLiteral("General")).toObject().contains(QStringLiteral("login_name")));
        QVERIFY(before.value(QStringLiteral("General")).toObject().contains(QStringLiteral("login_info")));

        QTest::mouseClick(button(window, "btn_unregister"), Qt::LeftButton);
        QTRY_VERIFY(!gone);
        QTRY_VERIFY(m_env.fixture.window->loginWindow() && m_env.fixture.window->loginWindow()->isVisible());
        QCOMPARE(dc()->loginStatus(), 2);
        QCOMPARE(ShownToUser::openBoxTitles(), QStringList{QStringLiteral("申请注销成功！")});
        QCOMPARE(ShownToUser::openBox()->parentWidget(), static_cast<QWidget*>(m_env.fixture.window.get()));
        QVERIFY(!Settings::instance()->isVisible());

        QJsonObject general = before.value(QStringLiteral("General")).toObject();
        general.remove(QStringLiteral("login_name"));
        general.remove(QStringLiteral("login_info"));
        before.insert(QStringLiteral("General"), general);
        QCOMPARE(iniAsRead(), before);

        QVERIFY(!service().data().isValidToken(token));
        QVERIFY(service().data().section(QStringLiteral("unsubscribe")).contains(kFree));
        service().data().loginAnswer(kFree);
        QVERIFY(!service().data().section(QStringLiteral("unsubscribe")).contains(kFree));
    }
};

QTEST_MAIN(TstUnregister)
#include "tst_unregister.moc"
