// The AI assistant page under a real window system: the local service's assistant page for the signed-in
// user (its user id deciphered by the service, its token checked), the page's "close" call and its
// near-misses, and the view blanked at logout.
#include "AiAssistantPaths.h"
#include "AppLog.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "LocalService.h"
#include "Model/LoginInfoBean.h"
#include "Main/MainAiPage.h"
#include "Main/PageHooks.h"
#include "RecordedRequest.h"
#include "SeedData.h"
#include "TestEnv.h"
#include "WebTestKit.h"
#include "platform/bridge/QWebWidget.h"
#include "platform/bridge/ROdEriZoda.h"
#include "platform/bridge/WebEngineSetup.h"

#include <QLayout>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class TstMainAiPage : public QObject
{
    Q_OBJECT
private:
    LocalService m_service;
    LoginInfoBean m_user;

    void writeInstallation(const QMap<QString, QString>& extra = {})
    {
        QMap<QString, QString> values{{QStringLiteral("service/ca_bundle"), m_service.caFile()},
                                      {QStringLiteral("service/base_url"), m_service.baseUrl()},
                                      {QStringLiteral("service/web_origin"), m_service.baseUrl()},
                                      {QStringLiteral("service/ai_host"), m_service.baseUrl()}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            values.insert(it.key(), it.value());
        TestEnv::writeInstallation(values);
    }

    static QWebEnginePage* pageOf(MainAiPage& page) { return static_cast<ROdEriZoda*>(page.webWidget()->cefView())->page(); }

    static std::unique_ptr<MainAiPage> shownPage()
    {
        auto page = std::make_unique<MainAiPage>();
        page->resize(800, 600);
        page->show();
        QTest::qWaitForWindowExposed(page.get(), TestWaits::kEventMs);
        return page;
    }

    // What the home page does on selecting the AI page: the current address, loaded again.
    static bool select(MainAiPage& page)
    {
        QSignalSpy okay(page.webWidget(), &QWebWidget::loadOkay);
        page.webWidget()->setUrl(MainAiPage::assistantUrl);
        page.webWidget()->reload();
        return okay.wait(TestWaits::kEventMs);
    }

    static QString text(MainAiPage& page, const QString& id)
    {
        return WebTestKit::eval(pageOf(page), QStringLiteral("(function () { var e = document.getElementById('%1');"
                                                             " return e ? e.textContent : ''; })()")
                                                  .arg(id))
            .toString();
    }

private slots:
    void initTestCase()
    {
        ConfigFile::instance()->load(TestEnv::root() + QStringLiteral("/Tessaly.ini"));
        AppLog::open();
        QString error;
        QVERIFY2(m_service.start(&error), qPrintable(error));
        writeInstallation();
        WebEngineSetup::configure();
        // The pages' handlers of the session's turning points, as the main window installs them.
        PageHooks::install();
    }

    void init()
    {
        writeInstallation();
        AiAssistantPaths::setCipher(AiAssistantPaths::defaultKey(), AiAssistantPaths::defaultIv());
        m_user.fromJson(SeedData::defaults().value(QStringLiteral("user")).toObject());
        DataCenter::instance()->userInfo = &m_user;
        MainAiPage::assistantUrl.clear();
        m_service.clearRequests();
    }

    void form()
    {
        MainAiPage page;
        QCOMPARE(page.objectName(), QStringLiteral("MainAiPage"));
        QCOMPARE(page.windowTitle(), QStringLiteral("Form"));
        QWebWidget* web = page.findChild<QWebWidget*>(QStringLiteral("widgetWeb"));
        QVERIFY(web);
        QCOMPARE(page.webWidget(), web);
        QCOMPARE(web->parentWidget(), &page);
        QCOMPARE(page.layout()->objectName(), QStringLiteral("verticalLayout"));
        QCOMPARE(page.layout()->spacing(), 0);
        QCOMPARE(page.layout()->contentsMargins(), QMargins());
        QCOMPARE(page.layout()->count(), 1);
        page.resize(700, 500);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page, TestWaits::kEventMs));
        QCOMPARE(web->geometry(), page.rect());
    }

    // The service deciphers the user id with the pair the installation and the service share, and
    // checks the token; selecting the page twice loads it twice with the same address.
    void loadsTheAssistantForTheUser_data()
    {
        QTest::addColumn<QString>("key"); // empty: the built-in pair
        QTest::addColumn<QString>("iv");
        QTest::newRow("built-in key") << QString() << QString();
        QTest::newRow("installation key") << QStringLiteral("k-0123456789abcd") << QStringLiteral("iv-0123456789abc");
    }

    void loadsTheAssistantForTheUser()
    {
        QFETCH(QString, key);
        QFETCH(QString, iv);
        if (!key.isEmpty()) {
            writeInstallation({{QStringLiteral("ai/user_key"), key}, {QStringLiteral("ai/user_iv"), iv}});
            AiAssistantPaths::setCipher(key.toUtf8(), iv.toUtf8());
        }
        MainAiPage::loadAssistant();
        QVERIFY(MainAiPage::assistantUrl.startsWith(m_service.baseUrl() + QStringLiteral("/ai-assistant?")));
        auto page = shownPage();
        QVERIFY(select(*page));
        QCOMPARE(text(*page, QStringLiteral("user")), m_user.userId);
        QCOMPARE(text(*page, QStringLiteral("xlocation")), m_user.xlocation);
        QVERIFY(select(*page));
        const QList<RecordedRequest> requests = m_service.requests(QStringLiteral("/ai-assistant"));
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(0).query, requests.at(1).query);
        QCOMPARE(requests.at(0).queryValue(QStringLiteral("authorization")), m_user.accessToken);
    }

    // A token the service does not know, or another user's, shows no user.
    void refusedToken_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown") << QStringLiteral("not-a-token") << QStringLiteral("not signed in");
        // empty: a token the service issued for the second seeded account
        QTest::newRow("another user's") << QString() << QStringLiteral("token of another user");
    }

    void refusedToken()
    {
        QFETCH(QString, token);
        QFETCH(QString, error);
        m_user.accessToken = token.isEmpty() ? m_service.data().issueToken(QStringLiteral("13900000002")) : token;
        MainAiPage::loadAssistant();
        auto page = shownPage();
        // A refusal is no load end of the view's; the page still shows the service's answer.
        page->webWidget()->setUrl(MainAiPage::assistantUrl);
        page->webWidget()->reload();
        QTRY_COMPARE_WITH_TIMEOUT(text(*page, QStringLiteral("error")), error, TestWaits::kEventMs);
        QCOMPARE(text(*page, QStringLiteral("user")), QString());
    }

    // Only "close" itself asks for the home page's first page.
    void closeCall_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("closes");
        QTest::newRow("close") << "close" << "close" << 1;
        QTest::newRow("Close") << "closeUpper" << "Close" << 0;
        QTest::newRow("close and a blank") << "closeBlank" << "close " << 0;
    }

    void closeCall()
    {
        QFETCH(QString, button);
        QFETCH(QString, method);
        QFETCH(int, closes);
        MainAiPage::loadAssistant();
        auto page = shownPage();
        QVERIFY(select(*page));
        QSignalSpy invoked(page->webWidget(), &QWebWidget::invokeMethod);
        QSignalSpy closed(page.get(), &MainAiPage::closeRequested);
        auto* view = static_cast<ROdEriZoda*>(page->webWidget()->cefView());
        WebTestKit::click(view, WebTestKit::centreOf(pageOf(*page), button));
        QTRY_COMPARE(invoked.size(), 1);
        QCOMPARE(invoked.at(0).at(2).toString(), method);
        QTest::qWait(50);
        QCOMPARE(closed.size(), closes);
    }

    // A logout forgets the address and blanks the view: both hold the signed-out user's token.
    void logoutBlanksTheView()
    {
        MainAiPage::loadAssistant();
        auto page = shownPage();
        QVERIFY(select(*page));
        QCOMPARE(text(*page, QStringLiteral("user")), m_user.userId);
        const QString token = m_user.accessToken;
        bool done = false;
        DataCenter::instance()->appLogoutCommon([&done] { done = true; });
        QTRY_VERIFY(done);
        QCOMPARE(MainAiPage::assistantUrl, QString());
        QCOMPARE(page->webWidget()->url(), QString());
        QTRY_COMPARE(pageOf(*page)->url(), QUrl(QStringLiteral("about:blank")));
        QVERIFY(!pageOf(*page)->url().toString().contains(token));
        QCOMPARE(text(*page, QStringLiteral("user")), QString());
    }
};

QTEST_MAIN(TstMainAiPage)
#include "tst_mainaipage.moc"
