// The mailbox windows against the local HTTPS service, offscreen, with captchas solved by tokens the
// service issued: the code request of each (network check first, the address rule, the request as sent,
// the countdown), binding and changing an address with the code the service "mailed", what the user record
// and the stored login hold afterwards (read back by a new process), refusals, and late answers.
#include "AccountEnv.h"
#include "Model/LoginInfoBean.h"
#include "Main/MainWindow.h"
#include "Settings/AccountWindows.h"
#include "Settings/BindMailbox.h"
#include "Settings/BindMailboxChange.h"
#include "Settings/MyInfo.h"
#include "StandInCalls.h"
#include "StoredLogin.h"
#include "Tools/widgets/DialogHost.h"

#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

namespace {
const QString kBound = QStringLiteral("tester@example.invalid"); // the built-in account's address
const QString kUnbound = QStringLiteral("13900000002");          // seeded without an address
const QString kBoundAccount = QStringLiteral("13800000001");
const QString kMailCode = QStringLiteral("/middle/auth/auth-email-code");
const QString kMailVerify = QStringLiteral("/middle/auth/verify-email-code");
const QString kOldCode = QStringLiteral("/middle/auth/getOldEmailCode");
const QString kOldVerify = QStringLiteral("/middle/auth/verifyOldEmailCode");
const QString kSentToast = QStringLiteral("验证码已发送至您的邮箱，请查收");
const QString kBadAddress = QStringLiteral("请输入正确的邮箱");
const QString kSameAddress = QStringLiteral("您输入的新邮箱与原有邮箱一致，若需更换，请填写不同的邮箱地址");

template <class T>
T* child(QWidget* window, const char* name)
{
    T* w = window->findChild<T*>(QLatin1String(name));
    if (!w)
        qFatal("no %s", name);
    return w;
}
QLineEdit* edit(QWidget* w, const char* name) { return child<QLineEdit>(w, name); }
QPushButton* button(QWidget* w, const char* name) { return child<QPushButton>(w, name); }

void type(QLineEdit* field, const QString& text)
{
    field->clear();
    AccountEnv::typeText(field, text);
}
} // namespace

class TstMailWindows : public QObject
{
    Q_OBJECT
private:
    AccountEnv m_env;
    std::unique_ptr<AccountWindows> m_windows;

    LocalService& service() { return m_env.service(); }
    static DataCenter* dc() { return DataCenter::instance(); }

    BindMailbox* openBind(const QString& account, const QString& email)
    {
        m_env.logIn(account, email);
        // The bind window also serves a user with an address (its change mode); the card opens it only
        // for one without.
        auto* window = new BindMailbox(DialogHost::window());
        window->setAttribute(Qt::WA_DeleteOnClose);
        m_bind = window;
        window->show();
        window->updateUI();
        return window;
    }
    QPointer<BindMailbox> m_bind;

    BindMailboxChange* openChange()
    {
        m_env.logIn(kBoundAccount, kBound);
        m_windows->openMailbox();
        BindMailboxChange* window = m_windows->mailboxChange();
        if (window)
            QTest::qWaitForWindowExposed(window);
        return window;
    }

    // Step 1 of the change passed with the code the service mailed to the bound address.
    bool passStepOne(BindMailboxChange* window)
    {
        AccountEnv::askForCode(button(window, "pushButton_smscode"), window->codeFlow());
        const QString code = m_env.sentCode(kBound);
        if (code.isEmpty())
            return false;
        type(edit(window, "lineEdit_smscode"), code);
        QTest::mouseClick(button(window, "pushButton"), Qt::LeftButton);
        return QTest::qWaitFor([&] { return window->step() == 1; }, TestWaits::kEventMs);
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
        // The seeded addresses, whatever the case before bound.
        service().data().updateAccount(kBoundAccount, {{QStringLiteral("email"), kBound}});
        service().data().updateAccount(kUnbound, {{QStringLiteral("email"), QString()}});
        m_windows = std::make_unique<AccountWindows>();
    }

    void cleanup()
    {
        AccountEnv::clearScreen();
        delete m_windows->mailboxChange();
        delete m_windows->bindMailbox();
        m_windows.reset();
        delete m_bind.data();
        QTRY_VERIFY(!m_env.captcha); // the captcha goes with its window
    }

    // The card's mailbox entry opens the window that fits the user: binding without an address, the
    // change with one; closed, the next opening builds a new one.
    void cardOpensTheFittingWindow_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("change");
        QTest::newRow("no address") << QString() << QStringLiteral("未绑定") << false;
        QTest::newRow("an address") << kBound << QStringLiteral("更换绑定") << true;
    }
    void cardOpensTheFittingWindow()
    {
        QFETCH(QString, email);
        QFETCH(QString, entry);
        QFETCH(bool, change);
        m_env.logIn(kBoundAccount, email);
        MyInfo card;
        card.updateUI();
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QCOMPARE(button(&card, "pushButton_Mailbox")->findChild<QLabel*>(QStringLiteral("Text2_Label"))->text(), entry);
        QTest::mouseClick(button(&card, "pushButton_Mailbox"), Qt::LeftButton);
        QVERIFY(!card.isVisible());
        AccountWindows* windows = card.accountWindows();
        QWidget* opened = change ? static_cast<QWidget*>(windows->mailboxChange()) : windows->bindMailbox();
        QVERIFY(opened && opened->isVisible());
        QVERIFY(!(change ? static_cast<QWidget*>(windows->bindMailbox()) : windows->mailboxChange()));
        QCOMPARE(opened->size(), QSize(380, 560));
        QPointer<QWidget> first(opened);
        opened->close();
        QTRY_VERIFY(!first);
        windows->openMailbox();
        QVERIFY(change ? static_cast<QWidget*>(windows->mailboxChange()) : windows->bindMailbox());
        (change ? static_cast<QWidget*>(windows->mailboxChange()) : windows->bindMailbox())->close();
    }

    // The code request of each mail window: the network check before the address rule, the rule, and
    // what a request carries when it goes (as typed, blanks included).
    void codeRequest_data()
    {
        QTest::addColumn<QString>("window");   // "bind", "change 1", "change 2"
        QTest::addColumn<QString>("address");  // typed into the address field
        QTest::addColumn<bool>("networkDown");
        QTest::addColumn<QString>("toast");    // empty: the request goes
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("keys"); // of the body besides "tokenX"
        QTest::addColumn<QString>("refusal");  // the service's, else the code is sent
        QTest::newRow("bind, network down, bad address") << "bind" << "no-address" << true << AccountEnv::networkToast() << QString() << QStringList() << QString();
        QTest::newRow("bind, no dot") << "bind" << "a@b" << false << kBadAddress << QString() << QStringList() << QString();
        QTest::newRow("bind, no at") << "bind" << "a.b" << false << kBadAddress << QString() << QStringList() << QString();
        QTest::newRow("bind, sent untrimmed") << "bind" << " new.one@example.invalid " << false << QString() << kMailCode
                                               << QStringList{QStringLiteral("email")} << QStringLiteral("邮箱格式不正确");
        QTest::newRow("bind, sent") << "bind" << "new.one@example.invalid" << false << QString() << kMailCode
                                    << QStringList{QStringLiteral("email")} << QString();
        QTest::newRow("change 1, network down") << "change 1" << QString() << true << AccountEnv::networkToast() << QString() << QStringList() << QString();
        QTest::newRow("change 1, sent") << "change 1" << QString() << false << QString() << kOldCode << QStringList() << QString();
        QTest::newRow("change 2, network down") << "change 2" << "x" << true << AccountEnv::networkToast() << QString() << QStringList() << QString();
        QTest::newRow("change 2, bad address") << "change 2" << "x@y" << false << kBadAddress << QString() << QStringList() << QString();
        QTest::newRow("change 2, the bound one") << "change 2" << kBound << false << kSameAddress << QString() << QStringList() << QString();
        QTest::newRow("change 2, other case") << "change 2" << QStringLiteral("Tester@example.invalid") << false << QString() << kMailCode
                                              << QStringList{QStringLiteral("email")} << QString();
    }
    void codeRequest()
    {
        QFETCH(QString, window);
        QFETCH(QString, address);
        QFETCH(bool, networkDown);
        QFETCH(QString, toast);
        QFETCH(QString, path);
        QFETCH(QStringList, keys);
        QFETCH(QString, refusal);
        QWidget* page = nullptr;
        QPushButton* getCode = nullptr;
        QPushButton* countdown = nullptr;
        CodeRequestFlow* flow = nullptr;
        if (window == QLatin1String("bind")) {
            BindMailbox* bind = openBind(kUnbound, QString());
            page = bind;
            flow = bind->codeFlow();
            getCode = button(bind, "pushButton_verification");
            countdown = button(bind, "pushButton_send");
            type(edit(bind, "lineEdit_accont"), address);
        } else {
            BindMailboxChange* change = openChange();
            QVERIFY(change);
            page = change;
            flow = change->codeFlow();
            getCode = button(change, "pushButton_smscode");
            countdown = button(change, "pushButton_smscode_retry");
            if (window == QLatin1String("change 2")) {
                QVERIFY(passStepOne(change));
                service().clearRequests();
                ShownToUser::clear();
                type(edit(change, "lineEdit_newmail"), address);
            }
        }
        const int captchas = m_env.captcha->starts;
        if (networkDown)
            m_env.networkDown();
        QTRY_VERIFY(getCode->isEnabled());
        QSignalSpy sent(flow, &CodeRequestFlow::codeSent);
        QSignalSpy refused(flow, &CodeRequestFlow::codeRefused);
        QTest::mouseClick(getCode, Qt::LeftButton);
        if (!toast.isEmpty()) {
            QTRY_VERIFY(ShownToUser::toasts().contains(toast));
            // The network toast alone (the request layer may tell it too), also with a bad address.
            for (const QString& shown : ShownToUser::toasts())
                QCOMPARE(shown, toast);
            QTRY_COMPARE(AccountEnv::pending(page), 0);
            QCOMPARE(m_env.captcha->starts, captchas);
            QCOMPARE(service().requestCount(kMailCode) + service().requestCount(kOldCode), 0);
            return;
        }
        QTRY_COMPARE(sent.size() + refused.size(), 1);
        const QJsonObject body = service().requests(path).value(0).json();
        QJsonObject expected{{QStringLiteral("tokenX"), m_env.captcha->tokensGiven.last()}};
        if (keys.contains(QStringLiteral("email")))
            expected.insert(QStringLiteral("email"), address);
        QCOMPARE(body, expected);
        if (!refusal.isEmpty()) {
            QCOMPARE(ShownToUser::openBoxTitle(), refusal);
            QVERIFY(getCode->isVisible());
            return;
        }
        QVERIFY(ShownToUser::toasts().contains(kSentToast));
        AccountEnv::runCountdown(getCode, countdown, flow);
        // Asking again counts from 59 again.
        AccountEnv::askForCode(getCode, flow);
        QCOMPARE(countdown->text(), QStringLiteral("重新发送(59s)"));
        QCOMPARE(getCode->text(), QStringLiteral("获取验证码"));
        QCOMPARE(service().requestCount(path), 2);
    }

    // Binding (and the bind window's change mode) with the code the service mailed: the user record and
    // the stored login a new process reads hold the address that was submitted, also when the field was
    // edited before the answer came.
    void bindStoresTheSubmittedAddress_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("title");
        QTest::newRow("bind") << kUnbound << QString() << QStringLiteral("绑定邮箱");
        // The record still names an address the service no longer has (unbound elsewhere): the change
        // mode, which binds without a proof of the old address.
        QTest::newRow("change mode") << kBoundAccount << kBound << QStringLiteral("更换绑定邮箱");
    }
    void bindStoresTheSubmittedAddress()
    {
        QFETCH(QString, account);
        QFETCH(QString, email);
        QFETCH(QString, title);
        const QString address = QStringLiteral("bound.%1@example.invalid").arg(account);
        BindMailbox* window = openBind(account, email);
        service().data().updateAccount(account, {{QStringLiteral("email"), QString()}});
        QCOMPARE(child<QLabel>(window, "label_title")->text(), title);
        QCOMPARE(child<QLabel>(window, "label_exit")->isVisible(), !email.isEmpty());
        type(edit(window, "lineEdit_accont"), address);
        AccountEnv::askForCode(button(window, "pushButton_verification"), window->codeFlow());
        const QString code = m_env.sentCode(address);
        QCOMPARE(code.size(), 6);
        type(edit(window, "lineEdit_varification"), code);
        QVERIFY(button(window, "pushButton_submit")->isEnabled());
        QTest::mouseClick(button(window, "pushButton_submit"), Qt::LeftButton);
        type(edit(window, "lineEdit_accont"), QStringLiteral("edited@example.invalid"));
        QTRY_VERIFY(!window->isVisible());
        QVERIFY(ShownToUser::toasts().contains(QStringLiteral("邮箱绑定成功")));
        QCOMPARE(service().requests(kMailVerify).value(0).json(),
                 (QJsonObject{{QStringLiteral("email"), address}, {QStringLiteral("code"), code}}));
        QCOMPARE(dc()->userInfo->email, address);
        QCOMPARE(service().data().accountRecord(account).value(QStringLiteral("email")).toString(), address);
        QCOMPARE(StoredLogin::readInNewProcess().value(QStringLiteral("email")).toString(), address);
    }

    // A wrong code: the service's text titles the box, the code field is emptied, the countdown ends, and
    // nothing is bound.
    void bindWithAWrongCode()
    {
        const QString address = QStringLiteral("wrong.code@example.invalid");
        BindMailbox* window = openBind(kUnbound, QString());
        type(edit(window, "lineEdit_accont"), address);
        AccountEnv::askForCode(button(window, "pushButton_verification"), window->codeFlow());
        const QString code = m_env.sentCode(address);
        type(edit(window, "lineEdit_varification"), code == QLatin1String("000000") ? QStringLiteral("111111") : QStringLiteral("000000"));
        QTest::mouseClick(button(window, "pushButton_submit"), Qt::LeftButton);
        QTRY_COMPARE(ShownToUser::openBoxTitle(), QStringLiteral("验证码错误，请重新输入"));
        QCOMPARE(edit(window, "lineEdit_varification")->text(), QString());
        QVERIFY(!window->codeFlow()->counting());
        QVERIFY(button(window, "pushButton_verification")->isVisible());
        QCOMPARE(button(window, "pushButton_verification")->text(), QStringLiteral("获取验证码"));
        QVERIFY(!button(window, "pushButton_send")->isVisible());
        QVERIFY(!button(window, "pushButton_submit")->isEnabled());
        QVERIFY(window->isVisible());
        QCOMPARE(dc()->userInfo->email, QString());
        QCOMPARE(service().data().accountRecord(kUnbound).value(QStringLiteral("email")).toString(), QString());
    }

    // An address another account has bound is refused when the code is asked for.
    void addressOfAnotherAccount()
    {
        BindMailbox* window = openBind(kUnbound, QString());
        type(edit(window, "lineEdit_accont"), QStringLiteral("TESTER@example.invalid"));
        AccountEnv::askForCode(button(window, "pushButton_verification"), window->codeFlow());
        QTRY_COMPARE(ShownToUser::openBoxTitle(), QStringLiteral("该邮箱已绑定其他账号"));
        QVERIFY(button(window, "pushButton_verification")->isVisible()); // no countdown: ask again at once
    }

    // The change, step by step: the serial id of step 1 goes with step 2; the same address refused at
    // submission too; a wrong new code leaves the address as it was; the right one replaces it.
    void changeInTwoSteps()
    {
        BindMailboxChange* window = openChange();
        QVERIFY(window);
        QCOMPARE(child<QLabel>(window, "label_old_mail")->text(), QStringLiteral("已绑定 tes***@example.invalid"));
        QVERIFY(!child<QWidget>(window, "widget_mail")->isVisible());
        QCOMPARE(button(window, "pushButton")->text(), QStringLiteral("下一步"));
        QVERIFY(passStepOne(window));
        QCOMPARE(service().requests(kOldVerify).value(0).json().keys(), QStringList{QStringLiteral("code")});
        QVERIFY(child<QWidget>(window, "widget_mail")->isVisible());
        QVERIFY(!child<QLabel>(window, "label_old_mail")->isVisible());
        QCOMPARE(button(window, "pushButton")->text(), QStringLiteral("提交绑定"));
        QVERIFY(button(window, "pushButton_smscode")->isVisible());
        QCOMPARE(edit(window, "lineEdit_smscode")->text(), QString());

        // The bound address typed again (letter case counts: only the exact one is the same).
        type(edit(window, "lineEdit_newmail"), kBound);
        type(edit(window, "lineEdit_smscode"), QStringLiteral("123456"));
        ShownToUser::clear();
        QTest::mouseClick(button(window, "pushButton"), Qt::LeftButton);
        QTRY_VERIFY(ShownToUser::toasts().contains(kSameAddress));
        QCOMPARE(service().requestCount(kMailVerify), 0);

        const QString address = QStringLiteral("Tester@example.invalid");
        type(edit(window, "lineEdit_newmail"), address);
        AccountEnv::askForCode(button(window, "pushButton_smscode"), window->codeFlow());
        const QString code = m_env.sentCode(address);
        QCOMPARE(code.size(), 6);
        type(edit(window, "lineEdit_smscode"), code == QLatin1String("000000") ? QStringLiteral("111111") : QStringLiteral("000000"));
        QTest::mouseClick(button(window, "pushButton"), Qt::LeftButton);
        QTRY_COMPARE(ShownToUser::openBoxTitle(), QStringLiteral("验证码错误，请重新输入"));
        QCOMPARE(dc()->userInfo->email, kBound);
        QCOMPARE(StoredLogin::readInNewProcess().value(QStringLiteral("email")).toString(), kBound);
        AccountEnv::clearScreen();

        type(edit(window, "lineEdit_smscode"), code);
        QTest::mouseClick(button(window, "pushButton"), Qt::LeftButton);
        QTRY_VERIFY(!window->isVisible());
        const QJsonObject sent = service().requests(kMailVerify).last().json();
        QCOMPARE(sent.value(QStringLiteral("email")).toString(), address);
        QCOMPARE(sent.value(QStringLiteral("code")).toString(), code);
        QVERIFY(!sent.value(QStringLiteral("serialId")).toString().isEmpty());
        QCOMPARE(dc()->userInfo->email, address);
        QCOMPARE(StoredLogin::readInNewProcess().value(QStringLiteral("email")).toString(), address);
        QCOMPARE(service().data().accountRecord(kBoundAccount).value(QStringLiteral("email")).toString(), address);
    }

    // Closing in step 2 and opening again starts at step 1 with the bound address shown.
    void closedInStepTwoReopensAtStepOne()
    {
        BindMailboxChange* window = openChange();
        QVERIFY(passStepOne(window));
        QPointer<BindMailboxChange> first(window);
        window->close();
        QTRY_VERIFY(!first);
        window = openChange();
        QCOMPARE(window->step(), 0);
        QVERIFY(child<QLabel>(window, "label_old_mail")->isVisible());
        QVERIFY(!child<QWidget>(window, "widget_mail")->isVisible());
        QCOMPARE(button(window, "pushButton")->text(), QStringLiteral("下一步"));
        QVERIFY(!button(window, "pushButton")->isEnabled());
    }

    // The window closed while its network check, or its captcha, is still open: nothing is sent and
    // nothing breaks when the check answers or the captcha is solved late.
    void closedWhileWaiting_data()
    {
        QTest::addColumn<bool>("duringCaptcha");
        QTest::newRow("network check") << false;
        QTest::newRow("captcha") << true;
    }
    void closedWhileWaiting()
    {
        QFETCH(bool, duringCaptcha);
        BindMailbox* window = openBind(kUnbound, QString());
        type(edit(window, "lineEdit_accont"), QStringLiteral("late@example.invalid"));
        if (duringCaptcha)
            m_env.captcha->tokenSource = nullptr; // stays open
        else
            service().script(QString::fromLatin1(AccountEnv::kNetCheck), ScriptedAnswer::ok().delayed(3000));
        const int starts = m_env.captcha->starts;
        QTest::mouseClick(button(window, "pushButton_verification"), Qt::LeftButton);
        if (duringCaptcha)
            QTRY_COMPARE(m_env.captcha->starts, starts + 1);
        else
            QTRY_VERIFY(service().requestCount(QString::fromLatin1(AccountEnv::kNetCheck)) >= 1);
        QPointer<BindMailbox> gone(window);
        window->close();
        QTRY_VERIFY(!gone);
        QTRY_COMPARE(dc()->requester->pendingCount(), 0);
        QCOMPARE(service().requestCount(kMailCode), 0);
        QVERIFY(!m_env.captcha); // gone with the window: no late token can arrive
        QVERIFY(!ShownToUser::toasts().contains(kSentToast));
    }

    // A log-out while the binding is under way: the late answer neither fills the emptied record nor
    // stores a login.
    void logoutWhileSubmitting()
    {
        const QString address = QStringLiteral("late.bind@example.invalid");
        BindMailbox* window = openBind(kUnbound, QString());
        type(edit(window, "lineEdit_accont"), address);
        AccountEnv::askForCode(button(window, "pushButton_verification"), window->codeFlow());
        type(edit(window, "lineEdit_varification"), m_env.sentCode(address));
        service().script(kMailVerify, ScriptedAnswer::ok().delayed(500));
        QTest::mouseClick(button(window, "pushButton_submit"), Qt::LeftButton);
        QVERIFY(service().waitForRequest(kMailVerify));
        dc()->appLogoutCommon({});
        QVERIFY(!window->isVisible()); // hidden by the log-out, kept
        QTRY_COMPARE(AccountEnv::pending(window), 0);
        QCOMPARE(dc()->userInfo->email, QString());
        QCOMPARE(dc()->userInfo->userId, QString());
        QVERIFY(!ConfigFile::instance()->exists(QStringLiteral("General/login_info")));
        QVERIFY(!ShownToUser::toasts().contains(QStringLiteral("邮箱绑定成功")));
    }

    // Neither the codes nor the captcha tokens nor the serial id reach the log.
    void secretsStayOutOfTheLog()
    {
        BindMailboxChange* window = openChange();
        QVERIFY(passStepOne(window));
        const QString address = QStringLiteral("log.check@example.invalid");
        type(edit(window, "lineEdit_newmail"), address);
        AccountEnv::askForCode(button(window, "pushButton_smscode"), window->codeFlow());
        type(edit(window, "lineEdit_smscode"), m_env.sentCode(address));
        QTest::mouseClick(button(window, "pushButton"), Qt::LeftButton);
        QTRY_VERIFY(!window->isVisible());
        QStringList secrets = m_env.captcha->tokensGiven;
        secrets << m_env.sentCode(address) << m_env.sentCode(kBound)
                << service().requests(kMailVerify).last().json().value(QStringLiteral("serialId")).toString();
        const QString log = AppLog::lines().join(QLatin1Char('\n'));
        QVERIFY(log.contains(QStringLiteral("verify-email-code"))); // the requests were logged
        for (const QString& secret : qAsConst(secrets)) {
            QVERIFY(!secret.isEmpty());
            QVERIFY2(!log.contains(secret), qPrintable(secret));
        }
    }
};

TESSALY_MAIN_WITH_STORED_LOGIN(TstMailWindows)
#include "tst_mailwindows.moc"
