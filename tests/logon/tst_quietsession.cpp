// A session says nothing on the terminal: the main window's login page shown, the registration page
// with its prompt for a number that has an account, an SMS-code login through the local service over TLS (a captcha double hands over the service's
// token), the home page with its requests answered and the join panel's number field clicked into,
// without a single debug, warning or critical message through Qt's message handler (style sheets Qt does
// not understand, slots named for form objects that do not exist, debug lines).
#include "CaptchaDouble.h"
#include "DataCenter.h"
#include "Find.h"
#include "Logon/LoginMain.h"
#include "Logon/LogOnBaseWidget.h"
#include "Logon/LogonExistAccount.h"
#include "Logon/LogonVerification.h"
#include "Logon/RegisterAccount.h"
#include "Main/MainWindow.h"
#include "Main/Tessaly.h"
#include "Meet/Meet.h"
#include "MeetEngineStandIn.h"
#include "SmsLoginEnv.h"
#include "TestEnv.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/widgets/CheckBox.h"
#include "VerificationCodes.h"

#include <QApplication>
#include <QLineEdit>
#include <QMutex>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <memory>

namespace {

QMutex g_mutex;
QStringList g_messages;
QtMessageHandler g_previous = nullptr;

// Every message but information lines is kept, and still shown as QtTest shows it.
void keepMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Without a window manager the X server may refuse a focus request for a window it has not shown
    // yet (BadMatch on SetInputFocus, major code 42); that is the server's answer, not the program's output.
    const bool refusedFocus = text.contains(QLatin1String("XCB error: 8 (BadMatch)")) && text.contains(QLatin1String("major code: 42"));
    if (type != QtInfoMsg && !refusedFocus) {
        static const char* const names[] = {"debug", "warning", "critical", "fatal", "info"};
        QMutexLocker lock(&g_mutex);
        g_messages << QStringLiteral("%1: %2").arg(QLatin1String(names[type]), text);
    }
    if (g_previous)
        g_previous(type, context, text);
}

QStringList messages()
{
    QMutexLocker lock(&g_mutex);
    return g_messages;
}

} // namespace

class TstQuietSession : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_env;
    QPointer<CaptchaDouble> m_captcha;
    std::unique_ptr<MainWindow> m_window;

    LocalService& service() { return m_env.service; }

private slots:
    void initTestCase()
    {
        // After QtTest's own handler, which still gets every message.
        g_previous = qInstallMessageHandler(keepMessage);
        QString error;
        QVERIFY2(m_env.startSession(&error, true), qPrintable(error));
        writeLoginInstallation(m_env);
        QVERIFY(MeetEngineStandIn::start());
        useCaptchaDoubles(service().captchaTokens(), m_captcha);
    }

    void cleanupTestCase()
    {
        m_window.reset();
        CaptchaFactory::setMaker({});
    }

    void loginAndHomeSayNothing()
    {
        // As the program starts without a stored login: the login window's landing page.
        m_window = std::make_unique<MainWindow>();
        DataCenter::instance()->mainWindow = m_window.get();
        m_window->showFirstPage();
        QApplication::setActiveWindow(m_window.get());
        QTRY_VERIFY_WITH_TIMEOUT(m_window->isVisible(), 10000);
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        auto* landing = qobject_cast<LoginMain*>(m_window->loginWindow()->currentPage());
        QVERIFY(landing);

        // Consent; the registration page and back; then the code login.
        auto* consent = Find::child<CheckBox>(landing, QStringLiteral("checkbox_privacy"));
        QTest::mouseClick(Find::child<QPushButton>(consent, QStringLiteral("btn_check_box")), Qt::LeftButton);
        QTest::mousePress(Find::child<QWidget>(landing, QStringLiteral("label_register")), Qt::LeftButton);
        RegisterAccount* registration = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((registration = qobject_cast<RegisterAccount*>(m_window->loginWindow()->currentPage())), 10000);
        // A number with an account: the registration offers that account instead, declined here.
        const QString registered = QStringLiteral("13900000002");
        QTest::keyClicks(Find::child<QLineEdit>(registration, QStringLiteral("lineEdit_num")), registered);
        QTest::mouseClick(Find::child<QPushButton>(registration, QStringLiteral("pushButton_verification")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!service().codes().lastCode(QStringLiteral("register"), registered).isEmpty(), 15000);
        QTest::keyClicks(Find::child<QLineEdit>(registration, QStringLiteral("lineEdit_pwd")),
                         service().codes().lastCode(QStringLiteral("register"), registered));
        QTest::mouseClick(Find::child<QPushButton>(registration, QStringLiteral("pushButton_reg")), Qt::LeftButton);
        LogonExistAccount* existing = registration->findChild<LogonExistAccount*>();
        QVERIFY(existing);
        QTRY_VERIFY_WITH_TIMEOUT(existing->isVisible(), 15000);
        QTest::mouseClick(Find::child<QPushButton>(existing, QStringLiteral("btn_cancel")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!existing->isVisible(), 10000);
        QTest::mouseClick(Find::child<QPushButton>(registration, QStringLiteral("btn_back")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->loginWindow()->currentPage(), static_cast<QWidget*>(landing), 10000);
        if (consent->state() == CheckBox::Unchecked)
            QTest::mouseClick(Find::child<QPushButton>(consent, QStringLiteral("btn_check_box")), Qt::LeftButton);
        auto* smsCode = Find::child<QPushButton>(landing, QStringLiteral("btn_smscode"));
        QTRY_VERIFY_WITH_TIMEOUT(smsCode->isEnabled(), 10000); // held a moment against double clicks
        QTest::mouseClick(smsCode, Qt::LeftButton);
        LogonVerification* page = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((page = qobject_cast<LogonVerification*>(m_window->loginWindow()->currentPage())), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(page->isVisible(), 10000);

        const QString number = QStringLiteral("13800000001");
        auto* phone = Find::child<QLineEdit>(page, QStringLiteral("lineEdit_num"));
        phone->clear();
        QTest::keyClicks(phone, number);
        QTest::mouseClick(Find::child<QPushButton>(page, QStringLiteral("pushButton_verification")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(Find::child<QPushButton>(page, QStringLiteral("pushButton_send"))->isVisible(), 15000);
        const QString code = service().codes().lastCode(QStringLiteral("login"), number);
        QVERIFY(!code.isEmpty());
        QTest::keyClicks(Find::child<QLineEdit>(page, QStringLiteral("lineEdit_pwd")), code);
        QTest::mouseClick(Find::child<QPushButton>(page, QStringLiteral("pushButton_logOn")), Qt::LeftButton);

        // The home page, with what it asks the service for answered.
        auto* stack = Find::child<QStackedWidget>(m_window.get(), QStringLiteral("stackedWidget"));
        QTRY_COMPARE_WITH_TIMEOUT(stack->currentWidget(), static_cast<QWidget*>(m_window->homePage()), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(m_window->isVisible() && m_window->size() == QSize(960, 640), 15000);
        for (const QString& path : {QStringLiteral("/middle/auth/login/assist"), QStringLiteral("/middle/sys/env/roll-notice"),
                                    QStringLiteral("/middle/meeting/list")})
            QTRY_VERIFY2_WITH_TIMEOUT(service().requestCount(path) >= 1, qPrintable(path), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->homePage()->requester()->pendingCount(), 0, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->homePage()->meetPage()->requester()->pendingCount(), 0, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(DataCenter::instance()->requester->pendingCount(), 0, 15000);

        // Into the join panel's number field and out again.
        Meet* meet = m_window->homePage()->meetPage();
        QTest::mouseClick(Find::child<QPushButton>(meet, QStringLiteral("join")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(meet->visibleJoinPanel(), 10000);
        auto* field = Find::child<QLineEdit>(meet->visibleJoinPanel(), QStringLiteral("lineEditLeft"));
        QVERIFY(field);
        // The window manager's part: the clicked window becomes the active one.
        QApplication::setActiveWindow(field->window());
        QTest::mouseClick(field, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(field->hasFocus(), 10000);
        field->clearFocus();
        QVERIFY(!field->hasFocus());

        QVERIFY2(messages().isEmpty(), qPrintable(messages().join(QLatin1Char('\n'))));
    }
};

int main(int argc, char** argv)
{
    // The folders a session has (XDG_RUNTIME_DIR among them) before the application starts.
    TestEnv::prepare();
    QApplication app(argc, argv);
    TstQuietSession test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quietsession.moc"
