// The web engine of the code pages: none while a page only asks for a number, started by the first
// captcha shown and gone again, processes and all, once that captcha has closed; and a run as root that
// does not turn the sandbox off itself still shows the slider.
#include "AppLog.h"
#include "DataCenter.h"
#include "LocalService.h"
#include "Logon/CaptchaWeb.h"
#include "Logon/LogonVerification.h"
#include "Logon/RegisterAccount.h"
#include "platform/bridge/QWebWidget.h"
#include "platform/bridge/WebEngineSandbox.h"
#include "platform/bridge/WebEngineSetup.h"
#include "RequestTestService.h"
#include "Services/CodeRequestFlow.h"
#include "TestEnv.h"
#include "WebTestKit.h"

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <unistd.h>

namespace {
const char* const kChildArgument = "--show-slider-for";
const QString kSandboxWarning = QStringLiteral("web pages run without the web engine's sandbox");

// The child run: the web captcha against the service at `baseUrl` (CA `caFile`). Exit 0 once the slider
// shows and the log holds one sandbox warning, 2 when the page does not come, 3 on a wrong warning count.
int showSlider(const QString& baseUrl, const QString& caFile)
{
    AppLog::open();
    TestEnv::writeInstallation({{QStringLiteral("service/ca_bundle"), caFile},
                                {QStringLiteral("service/base_url"), baseUrl},
                                {QStringLiteral("service/web_origin"), baseUrl}});
    WebEngineSetup::configure();
    DataCenter::instance()->serverInfo.serverBaseUrl = baseUrl;
    DataCenter::instance()->languageCode = QStringLiteral("zh-CN");
    CaptchaWeb captcha;
    auto* web = captcha.findChild<QWebWidget*>(QStringLiteral("widget"));
    QSignalSpy okay(web, &QWebWidget::loadOkay);
    captcha.startCaptcha();
    if (!okay.wait(30000))
        return 2;
    auto* page = static_cast<QWebEngineView*>(web->cefView())->page();
    const bool ready = QTest::qWaitFor(
        [page] { return WebTestKit::eval(page, QStringLiteral("document.body ? document.body.getAttribute('data-state') : ''")) == QLatin1String("ready"); },
        20000);
    if (!ready)
        return 2;
    return AppLog::count(kSandboxWarning) == 1 ? 0 : 3;
}
} // namespace

class TstWebCaptchaStart : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_env;

    LocalService& service() { return m_env.service; }

    static CaptchaWeb* captchaOf(QWidget* page)
    {
        auto* flow = page->findChild<CodeRequestFlow*>();
        return flow ? qobject_cast<CaptchaWeb*>(flow->captcha()) : nullptr;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_env.startSession(&error, true), qPrintable(error));
        TestEnv::writeInstallation({{QStringLiteral("service/ca_bundle"), service().caFile()},
                                    {QStringLiteral("service/base_url"), service().baseUrl()},
                                    {QStringLiteral("service/web_origin"), service().baseUrl()}});
        WebEngineSetup::configure();
    }

    void cleanupTestCase() { service().stop(); }

    // Both code pages have their web captcha from the start, and no web engine yet.
    void codePagesAlone()
    {
        LogonVerification sms;
        RegisterAccount registration;
        for (QWidget* page : {static_cast<QWidget*>(&sms), static_cast<QWidget*>(&registration)}) {
            page->show();
            QVERIFY(QTest::qWaitForWindowExposed(page));
            QVERIFY(captchaOf(page));
        }
        QCoreApplication::processEvents();
        QVERIFY(!WebEngineSetup::applied());
        QCOMPARE(WebTestKit::webProcessChildren(), 0);
    }

    void captchaStartsAndEndsTheEngine_data()
    {
        QTest::addColumn<bool>("registration");
        QTest::addColumn<bool>("solve");
        QTest::newRow("sms code page, closed") << false << false;
        QTest::newRow("registration page, closed") << true << false;
        QTest::newRow("sms code page, solved") << false << true;
    }

    // The captcha's first attempt starts the web engine's processes; when it has left the screen (closed
    // or solved) they end. The next attempt starts them again.
    void captchaStartsAndEndsTheEngine()
    {
        QFETCH(bool, registration);
        QFETCH(bool, solve);
        std::unique_ptr<QWidget> page;
        if (registration)
            page = std::make_unique<RegisterAccount>();
        else
            page = std::make_unique<LogonVerification>();
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        CaptchaWeb* captcha = captchaOf(page.get());
        QVERIFY(captcha);
        auto* web = captcha->findChild<QWebWidget*>(QStringLiteral("widget"));
        QVERIFY(!web->cefView());
        QCOMPARE(WebTestKit::webProcessChildren(), 0);

        QSignalSpy okay(web, &QWebWidget::loadOkay);
        captcha->startCaptcha();
        QVERIFY(okay.wait(30000));
        QVERIFY(web->cefView());
        QTRY_VERIFY_WITH_TIMEOUT(WebTestKit::webProcessChildren() > 0, 10000);

        if (solve) {
            // Only the captcha's own end counts here, not the code request its token would send.
            QObject::disconnect(captcha, nullptr, page->findChild<CodeRequestFlow*>(), nullptr);
            QSignalSpy success(captcha, &CaptchaImpl::captcha_match_success);
            auto* view = static_cast<QWebEngineView*>(web->cefView());
            const auto eval = [view](const QString& code) { return WebTestKit::eval(view->page(), code).toString(); };
            QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("document.body ? document.body.getAttribute('data-state') : ''")),
                                      QStringLiteral("ready"), 20000);
            const QString id = eval(QStringLiteral("document.getElementById('board').getAttribute('data-id')"));
            const int answer = service().runConsoleLine(QStringLiteral("slider-answer ") + id).toInt();
            QVERIFY(answer > 0);
            WebTestKit::drag(view, QStringLiteral("handle"), answer);
            QVERIFY(success.wait(10000));
        } else {
            QTest::mouseClick(captcha->findChild<QPushButton*>(), Qt::LeftButton);
        }
        QVERIFY(!captcha->isVisible());
        QVERIFY(!web->cefView());
        QTRY_COMPARE_WITH_TIMEOUT(WebTestKit::webProcessChildren(), 0, 60000);
    }

    void sandboxDecision_data()
    {
        QTest::addColumn<bool>("root");
        QTest::addColumn<QString>("variable");  // null: not set
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("disable");
        QTest::addColumn<QString>("flagsAfter");
        const QStringList plain{QStringLiteral("Tessaly")};
        const QString noZygote = QStringLiteral("--no-zygote");
        QTest::newRow("root") << true << QString() << QString() << plain << true << noZygote;
        QTest::newRow("root, variable set") << true << QStringLiteral("1") << QString() << plain << false << noZygote;
        QTest::newRow("root, variable set empty") << true << QStringLiteral("") << QString() << plain << false << noZygote;
        QTest::newRow("root, flag among others") << true << QString() << QStringLiteral("--disable-gpu  --no-sandbox") << plain << false
                                                 << QStringLiteral("--disable-gpu --no-sandbox --no-zygote");
        QTest::newRow("root, other flags") << true << QString() << QStringLiteral("--disable-gpu --no-sandboxing") << plain << true
                                           << QStringLiteral("--disable-gpu --no-sandboxing --no-zygote");
        QTest::newRow("root, flag on the command line") << true << QString() << QString()
                                                        << QStringList{QStringLiteral("Tessaly"), QStringLiteral("--no-sandbox")} << false
                                                        << noZygote;
        QTest::newRow("root, program named like the flag") << true << QString() << QString() << QStringList{QStringLiteral("--no-sandbox")}
                                                           << true << noZygote;
        QTest::newRow("root, zygote named already") << true << QString() << QStringLiteral("--no-zygote") << plain << true << noZygote;
        QTest::newRow("user") << false << QString() << QStringLiteral("--disable-gpu") << plain << false << QStringLiteral("--disable-gpu");
        QTest::newRow("user, variable set") << false << QStringLiteral("1") << QString() << plain << false << noZygote;
    }

    // Who turns the sandbox off, and that the zygote goes with it.
    void sandboxDecision()
    {
        QFETCH(bool, root);
        QFETCH(QString, variable);
        QFETCH(QString, flags);
        QFETCH(QStringList, arguments);
        QFETCH(bool, disable);
        QFETCH(QString, flagsAfter);
        WebEngineSandbox::Facts facts;
        facts.root = root;
        facts.disableVariable = variable;
        facts.chromiumFlags = flags;
        facts.arguments = arguments;
        QCOMPARE(WebEngineSandbox::mustDisable(facts), disable);
        QCOMPARE(WebEngineSandbox::flagsFor(facts, disable), flagsAfter);
    }

    // As root, without the sandbox variable (the web engine would end the whole program with status 1 at
    // the first page): the slider shows, and the log says once that the sandbox is off.
    void rootWithoutTheVariable()
    {
        if (::geteuid() != 0)
            QSKIP("needs root");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
        env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(kChildArgument), service().baseUrl(), service().caFile()});
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QVERIFY(service().requestCount(QStringLiteral("/slider-view")) >= 1);
    }
};

int main(int argc, char** argv)
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], kChildArgument) == 0)
        return showSlider(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TstWebCaptchaStart test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webcaptchastart.moc"
