// The web captcha under a real window system: the service's slider page over TLS in the captcha's web
// view, dragged with mouse input; the token travels only from the service's own page.
#include "AppLog.h"
#include "DataCenter.h"
#include "LocalService.h"
#include "Logon/CaptchaWeb.h"
#include "OneTimeTokens.h"
#include "platform/bridge/QWebWidget.h"
#include "platform/bridge/WebEngineSetup.h"
#include "RecordedRequest.h"
#include "TestEnv.h"
#include "Tools/widgets/WebCover.h"
#include "WebTestKit.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

#include <memory>

namespace {
// A page load, the first one starting the web engine: longer than other events on a busy machine.
const int kPageLoadMs = 2 * TestWaits::kEventMs;
const QString kPage = QStringLiteral("/slider-view");
}

class TstCaptchaWeb : public QObject
{
    Q_OBJECT
private:
    LocalService m_service{serviceOptions()};
    LocalService m_other{serviceOptions()};
    std::unique_ptr<CaptchaWeb> m_captcha;

    // Both services share one test CA (the first makes it, the second loads it): only their ports differ.
    static LocalService::Options serviceOptions()
    {
        LocalService::Options o;
        o.certDir = TestEnv::root() + QStringLiteral("/certs");
        o.rsaBits = 1024;
        return o;
    }

    void allowOrigins(const QString& webOrigin)
    {
        TestEnv::writeInstallation({{QStringLiteral("service/ca_bundle"), m_service.caFile()},
                                    {QStringLiteral("service/base_url"), m_service.baseUrl()},
                                    {QStringLiteral("service/web_origin"), webOrigin}});
    }

    QWebWidget* web() const { return m_captcha->findChild<QWebWidget*>(QStringLiteral("widget")); }
    QWebEngineView* view() const { return static_cast<QWebEngineView*>(web()->cefView()); }
    QWebEnginePage* page() const { return view()->page(); }
    QString eval(const QString& code) const { return WebTestKit::eval(page(), code).toString(); }
    QString state() const { return eval(QStringLiteral("document.body ? document.body.getAttribute('data-state') : ''")); }
    QString puzzleId() const { return eval(QStringLiteral("document.getElementById('board').getAttribute('data-id')")); }
    int handleLeft() const { return eval(QStringLiteral("document.getElementById('handle').style.left")).remove(QStringLiteral("px")).toInt(); }

    // Starts an attempt and waits until the page shows a puzzle.
    bool startAndWait()
    {
        QSignalSpy okay(web(), &QWebWidget::loadOkay);
        m_captcha->startCaptcha();
        if (!okay.wait(kPageLoadMs))
            return false;
        return QTest::qWaitFor([this] { return state() == QLatin1String("ready"); }, TestWaits::kEventMs);
    }

    // Drags the page's handle by `dx` pixels with the mouse, as a user would.
    void drag(int dx) { WebTestKit::drag(view(), QStringLiteral("handle"), dx); }

    int answerOf(LocalService& service, const QString& id)
    {
        bool ok = false;
        const int x = service.runConsoleLine(QStringLiteral("slider-answer ") + id).toInt(&ok);
        return ok ? x : -1;
    }

    int coversOnView() const { return web()->findChildren<WebCover*>().size(); }

private slots:
    void initTestCase()
    {
        AppLog::open();
        QString error;
        QVERIFY2(m_service.start(&error), qPrintable(error));
        QVERIFY2(m_other.start(&error), qPrintable(error));
        allowOrigins(m_service.baseUrl());
        WebEngineSetup::configure();
        DataCenter::instance()->serverInfo.serverBaseUrl = m_service.baseUrl();
    }

    void init()
    {
        DataCenter::instance()->languageCode = QStringLiteral("zh-CN");
        m_captcha = std::make_unique<CaptchaWeb>();
        m_service.clearRequests();
        m_service.clearScripts();
    }

    void cleanup()
    {
        m_captcha.reset();
        allowOrigins(m_service.baseUrl());
    }

    // The window shows at once with a plain cover, which fades once the page has loaded.
    void coverFadesOnLoad()
    {
        QVERIFY(!m_captcha->isVisible());
        QSignalSpy okay(web(), &QWebWidget::loadOkay);
        m_captcha->startCaptcha();
        QVERIFY(m_captcha->isVisible());
        QVERIFY(m_captcha->cover() && m_captcha->cover()->isVisible());
        QVERIFY(!m_captcha->cover()->isAnimating());
        QCOMPARE(m_captcha->cover()->geometry(), QRect(0, 0, 291, 324));
        QVERIFY(okay.wait(kPageLoadMs));
        QTRY_VERIFY_WITH_TIMEOUT(!m_captcha->cover()->isVisible(), TestWaits::kEventMs);
    }

    void pageLanguage_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("title");
        QTest::newRow("zh-CN") << "zh-CN" << "zh" << "安全验证";
        QTest::newRow("zh-TW") << "zh-TW" << "zh" << "安全验证";
        QTest::newRow("en-US") << "en-US" << "en" << "Security check";
    }
    void pageLanguage()
    {
        QFETCH(QString, code);
        QFETCH(QString, lang);
        QFETCH(QString, title);
        DataCenter::instance()->languageCode = code;
        QVERIFY(startAndWait());
        const QList<RecordedRequest> requests = m_service.requests(kPage);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.at(0).query, QStringLiteral("lang=") + lang);
        QCOMPARE(eval(QStringLiteral("document.getElementById('title').textContent")), title);
    }

    // Misses keep the puzzle twice, the third brings a new one, and nothing reaches the owner; the right
    // place gives the token the service issued, and the window closes.
    void dragWrongThenRight()
    {
        QSignalSpy success(m_captcha.get(), &CaptchaImpl::captcha_match_success);
        QSignalSpy cancel(m_captcha.get(), &CaptchaImpl::captcha_cancel);
        QVERIFY(startAndWait());
        const QString first = puzzleId();
        QVERIFY(!first.isEmpty());
        const int answer = answerOf(m_service, first);
        QVERIFY(answer > 0);
        // The page knows where the piece sits vertically, never where it fits: no length of that value in
        // its elements (the style sheet's own fixed lengths aside, which a random answer may equal).
        const QRegularExpression fit(QStringLiteral("(?<![0-9])%1px").arg(answer));
        QVERIFY(!eval(QStringLiteral("document.body.outerHTML")).contains(fit));
        const int wrong = answer > 120 ? answer - 30 : answer + 30;
        for (int miss = 1; miss <= 3; ++miss) {
            drag(wrong);
            QTRY_COMPARE_WITH_TIMEOUT(m_service.requestCount(QStringLiteral("/slider-view/check")), miss, TestWaits::kEventMs);
            QTRY_COMPARE_WITH_TIMEOUT(state(), QStringLiteral("ready"), TestWaits::kEventMs);
            QCOMPARE(handleLeft(), 0);
            if (miss < 3)
                QCOMPARE(puzzleId(), first);
        }
        const QString second = puzzleId();
        QVERIFY(!second.isEmpty() && second != first);
        QCOMPARE(answerOf(m_service, first), -1);
        QCOMPARE(success.size(), 0);
        QVERIFY(m_captcha->isVisible());

        drag(answerOf(m_service, second));
        QVERIFY(success.wait(TestWaits::kEventMs));
        QCOMPARE(success.size(), 1);
        QCOMPARE(cancel.size(), 0);
        const QString token = success.at(0).at(0).toString();
        QVERIFY(!token.isEmpty());
        QVERIFY(m_service.captchaTokens().consume(token));
        QVERIFY(!m_captcha->isVisible());
    }

    // The close button reports the cancel while the window is still up, also before the page has loaded.
    void closeWhileLoading()
    {
        m_service.script(kPage, ScriptedAnswer::status(200, "<html><body>slow</body></html>", "text/html").unenciphered().delayed(1500));
        QList<bool> visibleAtCancel;
        connect(m_captcha.get(), &CaptchaImpl::captcha_cancel, this, [this, &visibleAtCancel] { visibleAtCancel << m_captcha->isVisible(); });
        QSignalSpy success(m_captcha.get(), &CaptchaImpl::captcha_match_success);
        m_captcha->startCaptcha();
        // Asked while events run: the web engine's work needs this thread.
        QTRY_COMPARE_WITH_TIMEOUT(m_service.requestCount(kPage), 1, TestWaits::kEventMs);
        auto* close = m_captcha->findChild<QPushButton*>();
        QVERIFY(close && close->isVisible());
        QTest::mouseClick(close, Qt::LeftButton);
        QCOMPARE(visibleAtCancel, QList<bool>{true});
        QVERIFY(!m_captcha->isVisible());
        QTest::qWait(2000);
        QCOMPARE(success.size(), 0);
    }

    // A new attempt loads the page afresh under a new cover; the old cover is gone, and one load fades it.
    void secondAttemptHasOneCover()
    {
        QVERIFY(startAndWait());
        QTest::mouseClick(m_captcha->findChild<QPushButton*>(), Qt::LeftButton);
        QVERIFY(startAndWait());
        QCOMPARE(m_service.requestCount(kPage), 2);
        QCOMPARE(coversOnView(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!m_captcha->cover()->isVisible(), TestWaits::kEventMs);
    }

    // A page of another origin that the bridge lets call (named as a web origin) solves its own puzzle and
    // reports the success: the captcha does not take it.
    void otherOriginEmitsNothing()
    {
        allowOrigins(m_other.baseUrl());
        QSignalSpy success(m_captcha.get(), &CaptchaImpl::captcha_match_success);
        QSignalSpy invoked(web(), &QWebWidget::invokeMethod);
        m_captcha->startCaptcha();
        QSignalSpy okay(web(), &QWebWidget::loadOkay);
        web()->navigate(m_other.baseUrl() + QStringLiteral("/slider-view?lang=zh"));
        QTRY_VERIFY_WITH_TIMEOUT(view()->url().port() == m_other.port() && state() == QLatin1String("ready"), TestWaits::kEventMs);
        drag(answerOf(m_other, puzzleId()));
        QTRY_COMPARE_WITH_TIMEOUT(state(), QStringLiteral("passed"), TestWaits::kEventMs);
        QTRY_COMPARE_WITH_TIMEOUT(invoked.size(), 1, TestWaits::kEventMs);
        QCOMPARE(invoked.at(0).at(2).toString(), QStringLiteral("onSliderVerifySuccess"));
        QTest::qWait(300);
        QCOMPARE(success.size(), 0);
        QVERIFY(m_captcha->isVisible());
        QVERIFY(AppLog::count(QStringLiteral("slider success call ignored")) >= 1);
    }

    // Payloads of the success call: the token is the first value of the first value, both objects; any
    // other shape gives nothing and leaves the window open.
    void successPayloads_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("token");
        const auto map = [](const QString& key, const QVariant& value) { return QVariant(QVariantMap{{key, value}}); };
        QTest::newRow("page's form") << "onSliderVerifySuccess" << QVariantList{map("data", map("token", "t-1"))} << "t-1";
        QTest::newRow("keys in order") << "onSliderVerifySuccess"
                                       << QVariantList{QVariantMap{{"b", map("x", "second")}, {"a", map("y", "first")}}} << "first";
        QTest::newRow("other method") << "onSliderVerify" << QVariantList{map("data", map("token", "t-1"))} << "";
        QTest::newRow("no arguments") << "onSliderVerifySuccess" << QVariantList{} << "";
        QTest::newRow("text argument") << "onSliderVerifySuccess" << QVariantList{QStringLiteral("t-1")} << "";
        QTest::newRow("empty object") << "onSliderVerifySuccess" << QVariantList{QVariantMap{}} << "";
        QTest::newRow("inner text") << "onSliderVerifySuccess" << QVariantList{map("data", "t-1")} << "";
        QTest::newRow("inner empty") << "onSliderVerifySuccess" << QVariantList{map("data", QVariantMap{})} << "";
        QTest::newRow("number token") << "onSliderVerifySuccess" << QVariantList{map("data", map("token", 42))} << "";
        QTest::newRow("empty token") << "onSliderVerifySuccess" << QVariantList{map("data", map("token", ""))} << "";
        QTest::newRow("list") << "onSliderVerifySuccess" << QVariantList{map("data", QVariantList{"t-1"})} << "";
    }
    void successPayloads()
    {
        QFETCH(QString, method);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, token);
        QVERIFY(startAndWait());
        QSignalSpy success(m_captcha.get(), &CaptchaImpl::captcha_match_success);
        m_captcha->onInvokeMethod(1, QString(), method, arguments);
        if (token.isEmpty()) {
            QCOMPARE(success.size(), 0);
            QVERIFY(m_captcha->isVisible());
        } else {
            QCOMPARE(success.size(), 1);
            QCOMPARE(success.at(0).at(0).toString(), token);
            QVERIFY(!m_captcha->isVisible());
        }
    }

    void cleanupTestCase()
    {
        m_captcha.reset();
        m_service.stop();
        m_other.stop();
    }
};

int main(int argc, char** argv)
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    TstCaptchaWeb test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_captchaweb.moc"
