// The web page host under a real window system: pages of the local service over TLS (its CA trusted only
// through the installation's ca_bundle), the page bridge and who may use it, the load-end scripts, the
// context menu rule, downloads, a render process that dies, and the view-less and WebView2-message paths.
#include "AppDataLocation.h"
#include "AppLog.h"
#include "LocalService.h"
#include "platform/bridge/QWebWidget.h"
#include "platform/bridge/ROdEriZoda.h"
#include "platform/bridge/WebEngineSetup.h"
#include "platform/bridge/WebPageFailure.h"
#include "RecordedRequest.h"
#include "ScriptedAnswer.h"
#include "ShownOnScreen.h"
#include "TestEnv.h"
#include "Tools/widgets/RasterWindows.h"
#include "WebTestKit.h"
#include "WebTestPages.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineDownloadItem>
#include <QWebEngineProfile>
#include <QWindow>

#include <csignal>
#include <memory>

// Drives the page widget from outside: a test loads a page of the local service, acts on it with
// mouse clicks or scripts, and reads the result from the widget's signals, the service's request
// list and the log. One service is the installation's own; the second has a CA the installation
// does not name. The web engine's profile and set-up last for the whole process, so the test of
// the first view has to stay the first slot. Tests that need no page build the widget without a
// view and call its entry points directly.
class TstWebWidget : public QObject
{
    Q_OBJECT
private:
    LocalService m_service{serviceOptions(QStringLiteral("/trusted"))};
    LocalService m_stranger{serviceOptions(QStringLiteral("/stranger"))};

    // Static because the member initialisers call it during construction. Separate directories
    // give each service its own certificates, which untrustedServiceDoesNotLoad depends on.
    static LocalService::Options serviceOptions(const QString& sub)
    {
        LocalService::Options o;
        o.certDir = TestEnv::root() + sub;
        o.rsaBits = 1024;
        o.sessionPaths = false;
        return o;
    }

    QString page(const QString& host, const QString& query = QString()) const
    {
        return QStringLiteral("https://%1:%2/devservice/web/bridge.html%3").arg(host).arg(m_service.port()).arg(query);
    }

    // The widget has its view when this returns: callers use pageOf() on it before any address has
    // been given.
    static std::unique_ptr<QWebWidget> shownWidget()
    {
        auto widget = std::make_unique<QWebWidget>();
        widget->resize(800, 700);
        widget->show();
        QTest::qWaitForWindowExposed(widget.get(), TestWaits::kEventMs);
        return widget;
    }

    // Loads `url` and waits for its load end.
    static bool load(QWebWidget& widget, const QString& url)
    {
        // The spy has to exist before the navigation starts, or a quick load end could be missed.
        // False means that no load end came in time.
        QSignalSpy okay(&widget, &QWebWidget::loadOkay);
        widget.navigate(url);
        return okay.wait(TestWaits::kEventMs);
    }

    // An unchecked cast, good only for widgets that have a view. Without one cefView() is null,
    // and pageOf() would then follow a null pointer.
    static ROdEriZoda* viewOf(QWebWidget& widget) { return static_cast<ROdEriZoda*>(widget.cefView()); }
    static QWebEnginePage* pageOf(QWebWidget& widget) { return viewOf(widget)->page(); }

    static QByteArray readFile(const QString& path)
    {
        // A file that is missing or not yet readable gives empty bytes, so a test can poll this
        // until a download has been written.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The part of an invokeMethod signal that the tests compare: the third argument is the method
    // name, the fourth its argument list.
    struct Call {
        QString method;
        QVariantList arguments;
    };
    static QList<Call> calls(const QSignalSpy& spy)
    {
        QList<Call> list;
        for (const QList<QVariant>& signal : spy)
            list.append({signal.at(2).toString(), signal.at(3).toList()});
        return list;
    }

private slots:
    void initTestCase()
    {
        AppLog::open();
        QString error;
        QVERIFY2(m_service.start(&error), qPrintable(error));
        QVERIFY2(m_stranger.start(&error), qPrintable(error));
        // Only the first service's CA and address go into the settings. The second service runs as
        // well, but to the client it is a stranger. The settings are in place before the set-up
        // call that follows.
        TestEnv::writeInstallation({{QStringLiteral("service/ca_bundle"), m_service.caFile()},
                                    {QStringLiteral("service/base_url"), m_service.baseUrl()},
                                    {QStringLiteral("service/web_origin"), m_service.baseUrl()}});
        WebEngineSetup::configure();
    }

    // Qt Test calls this after every test function and every data row. It closes a context menu a
    // row left open and empties the request list, so request counts begin at zero for the next
    // row.
    void cleanup()
    {
        WebTestKit::closeMenus();
        m_service.clearRequests();
    }

    // The start-up only records the settings; the first view applies them.
    void setUpByTheFirstView()
    {
        // These two checks hold only while no view has been made in this process, so no slot that
        // creates one may be placed before this.
        const QString cache = appDataLocation() + QStringLiteral("/webcache");
        QVERIFY(!WebEngineSetup::applied());
        QVERIFY(!QDir(cache).exists());
        auto widget = shownWidget();
        QVERIFY(WebEngineSetup::applied());
        QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
        QCOMPARE(profile->httpAcceptLanguage(), QStringLiteral("zh-CN"));
        QCOMPARE(profile->cachePath(), cache);
        // The added slash makes this mean "inside the cache directory"; a sibling such as
        // "webcache2" would pass a plain prefix check.
        QVERIFY(profile->persistentStoragePath().startsWith(cache + QLatin1Char('/')));
        QVERIFY(QDir(cache).exists());
        QCOMPARE(pageOf(*widget)->backgroundColor(), QColor(Qt::white));
        QVERIFY(load(*widget, page(QStringLiteral("127.0.0.1"))));
        // The profile's language is checked a second time where it counts, in the header the
        // service received.
        const auto request = m_service.waitForRequest(QStringLiteral("/devservice/web/bridge.html"));
        QVERIFY(request);
        QVERIFY2(request->header("Accept-Language").startsWith("zh-CN"), request->header("Accept-Language").constData());
    }

    // The program's windows are raster surfaces until the first web view: a page placed in such a window
    // is drawn all the same, and the window keeps its surface.
    void drawnInARasterWindow()
    {
        // With no margin the whole page is one colour, so the pixel in the middle is red wherever
        // the widget ends up on the screen. The answer goes out unenciphered because the web
        // engine has to read it as plain HTML.
        m_service.setHandler(QStringLiteral("GET"), QStringLiteral("/devservice/web/red.html"), [](const RecordedRequest&) {
            return ScriptedAnswer::status(200, "<html><body style=\"margin:0;background:#ff0000\"></body></html>",
                                          "text/html")
                .unenciphered();
        });
        // Called before the window exists, since a native window gets its surface type when it is
        // created.
        RasterWindows::useForAllWindows();
        QWidget window;
        window.resize(600, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, TestWaits::kEventMs));
        // The page is added only after the window is on the screen, which is the case under test:
        // a web view joining a raster window that is already shown.
        auto* web = new QWebWidget(&window);
        web->setGeometry(0, 0, 600, 400);
        web->show();
        QVERIFY(load(*web, QStringLiteral("https://127.0.0.1:%1/devservice/web/red.html").arg(m_service.port())));
        QCOMPARE(window.windowHandle()->surfaceType(), QSurface::RasterSurface);
        // The load end can come before the first frame is painted, so the pixel is polled.
        QTRY_COMPARE(shownAtMiddleOf(web), qRgb(255, 0, 0));
    }

    // An allowed page: one load end, and each bridge call (first script line, a click through
    // VRIXJSBridge, a click through addIn) gives exactly one invokeMethod with its arguments.
    void allowedPageCalls()
    {
        auto widget = shownWidget();
        // Both spies are set before the navigation because the page makes its first call from its
        // first script line, possibly before the load end.
        QSignalSpy okay(widget.get(), &QWebWidget::loadOkay);
        QSignalSpy invoked(widget.get(), &QWebWidget::invokeMethod);
        widget->navigate(page(QStringLiteral("127.0.0.1")));
        QVERIFY(okay.wait(TestWaits::kEventMs));
        QTRY_COMPARE(invoked.size(), 1);
        // The first argument names the view the call came from, so an owner with several pages can
        // tell them apart.
        QCOMPARE(invoked.at(0).at(0).toInt(), viewOf(*widget)->browserId());
        QCOMPARE(invoked.at(0).at(1).toString(), QString());
        QCOMPARE(calls(invoked).at(0).method, QStringLiteral("pageStart"));
        // A script object arrives as a map and the callback id follows as a plain string: {line:
        // "first"} with "cb-start" gives a list of two entries.
        QCOMPARE(calls(invoked).at(0).arguments,
                 (QVariantList{QVariantMap{{QStringLiteral("line"), QStringLiteral("first")}}, QStringLiteral("cb-start")}));

        ROdEriZoda* view = viewOf(*widget);
        // A real mouse click at the element's centre, so the call passes through the page's own
        // click handler and is not started by the test's script.
        WebTestKit::click(view, WebTestKit::centreOf(pageOf(*widget), QStringLiteral("viaBridge")));
        QTRY_COMPARE(invoked.size(), 2);
        QCOMPARE(calls(invoked).at(1).method, QStringLiteral("clicked"));
        QCOMPARE(calls(invoked).at(1).arguments, (QVariantList{QVariantMap{{QStringLiteral("text"), QStringLiteral("via bridge")}}}));

        WebTestKit::click(view, WebTestKit::centreOf(pageOf(*widget), QStringLiteral("viaAddIn")));
        QTRY_COMPARE(invoked.size(), 3);
        QCOMPARE(calls(invoked).at(2).method, QStringLiteral("addInClicked"));
        QCOMPARE(calls(invoked).at(2).arguments, (QVariantList{QVariantMap{{QStringLiteral("text"), QStringLiteral("via addIn")}}}));

        // Duplicates would arrive late, so the counts are taken again after half a second: still
        // one load end and three calls.
        QTest::qWait(500);
        QCOMPARE(okay.size(), 1);
        QCOMPARE(invoked.size(), 3);
        // The web channel lives in the client's own script world; the page's world does not see it.
        QCOMPARE(WebTestKit::eval(pageOf(*widget), QStringLiteral("typeof qt")).toString(), QStringLiteral("undefined"));
        QCOMPARE(widget->frameId(), QString());
    }

    // The same page on the service's other name is not an allowed origin: it loads, and nothing it calls
    // reaches the owner; the log names the origin.
    void otherNameGivesNoSignal()
    {
        auto widget = shownWidget();
        QSignalSpy invoked(widget.get(), &QWebWidget::invokeMethod);
        QVERIFY(load(*widget, page(QStringLiteral("localhost"))));
        ROdEriZoda* view = viewOf(*widget);
        WebTestKit::click(view, WebTestKit::centreOf(pageOf(*widget), QStringLiteral("viaBridge")));
        WebTestKit::click(view, WebTestKit::centreOf(pageOf(*widget), QStringLiteral("viaAddIn")));
        const QString origin = QStringLiteral("https://localhost:%1").arg(m_service.port());
        // Three refusals are expected: the page's first script line and the two clicks. Waiting
        // for them in the log first proves that the calls were made, so the zero below does not
        // just mean that nothing has happened yet.
        QTRY_VERIFY(AppLog::count(QStringLiteral("origin %1 may not call the client").arg(origin)) >= 3);
        QCOMPARE(invoked.size(), 0);
    }

    // A frame of another origin inside an allowed page tries every way it has; only the page's own call
    // arrives, and the page still gets one load end.
    void foreignFrameGivesNoSignal()
    {
        auto widget = shownWidget();
        QSignalSpy okay(widget.get(), &QWebWidget::loadOkay);
        QSignalSpy invoked(widget.get(), &QWebWidget::invokeMethod);
        // The query makes the allowed page embed the frame of another origin; the page itself
        // still makes its one pageStart call.
        widget->navigate(page(QStringLiteral("127.0.0.1"), QStringLiteral("?frame=1")));
        QVERIFY(okay.wait(TestWaits::kEventMs));
        // The service is asked while events run: the web engine's own work needs this thread. The frame's
        // three rounds of tries are over once it reports the last one.
        const auto lateRound = [this] {
            for (const RecordedRequest& r : m_service.requests(QStringLiteral("/devservice/web/tried")))
                if (r.queryValue(QStringLiteral("when")) == QLatin1String("late"))
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(lateRound(), TestWaits::kEventMs);
        // One report for each round of tries. With all three in, the frame has really tried, and
        // the single call counted below is the page's own.
        QCOMPARE(m_service.requestCount(QStringLiteral("/devservice/web/tried")), 3);
        QTest::qWait(500);
        QCOMPARE(okay.size(), 1);
        QCOMPARE(calls(invoked).size(), 1);
        QCOMPARE(calls(invoked).at(0).method, QStringLiteral("pageStart"));

        // Scripts run later go to the main frame, not to the frame that finished last.
        QVERIFY(widget->executeJavascript(QStringLiteral("document.title = 'set in main';")));
        QTRY_COMPARE(pageOf(*widget)->title(), QStringLiteral("set in main"));
    }

    // A service whose CA the installation does not name: the page does not load, no load end.
    void untrustedServiceDoesNotLoad()
    {
        auto widget = shownWidget();
        QSignalSpy okay(widget.get(), &QWebWidget::loadOkay);
        // The widget is expected to give no signal for a failed load, so the test listens to the
        // page's own loadFinished, which also reports failures, to know when the attempt is over.
        QSignalSpy finished(pageOf(*widget), &QWebEnginePage::loadFinished);
        widget->navigate(m_stranger.baseUrl() + QStringLiteral("/devservice/web/bridge.html"));
        QVERIFY(finished.wait(TestWaits::kEventMs));
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QTest::qWait(300);
        QCOMPARE(okay.size(), 0);
        // The certificate is refused during the TLS handshake, before an HTTP request could be
        // sent, so the stranger never sees one.
        QCOMPARE(m_stranger.requestCount(QStringLiteral("/devservice/web/bridge.html")), 0);
        QVERIFY(AppLog::count(QStringLiteral("web page certificate refused for 127.0.0.1")) >= 1);
    }

    void hideScrollBars_data()
    {
        QTest::addColumn<bool>("hide");
        QTest::newRow("hidden") << true;
        QTest::newRow("left alone") << false;
    }

    void hideScrollBars()
    {
        QFETCH(bool, hide);
        auto widget = shownWidget();
        // Set before the load, because the style is put into the page as part of loading it.
        widget->setHideScrollBars(hide);
        QVERIFY(load(*widget, page(QStringLiteral("127.0.0.1"))));
        // Looks in the head for one style element that holds both rules, the zero-size scroll bar
        // and the hidden corner.
        const QString probe = QStringLiteral(
            "Array.prototype.some.call(document.head.querySelectorAll('style[type=\"text/css\"]'), function (s) {"
            " return s.textContent.indexOf('::-webkit-scrollbar { width: 0px; height: 0px') >= 0"
            " && s.textContent.indexOf('::-webkit-scrollbar-corner { display: none') >= 0; })");
        // Read back through the widget's own script call: the answer comes as the page title.
        QVERIFY(widget->executeJavascript(QStringLiteral("document.title = 'styled ' + (%1);").arg(probe)));
        // Both rows wait for a title that the script has written. "styled false" therefore means
        // that the script ran and found no style, not that it never ran.
        QTRY_COMPARE(pageOf(*widget)->title(), hide ? QStringLiteral("styled true") : QStringLiteral("styled false"));
    }

    void contextMenu_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<bool>("selectFirst");
        QTest::addColumn<bool>("menu");
        QTest::newRow("input") << "input" << false << true;
        QTest::newRow("textarea") << "textarea" << false << true;
        QTest::newRow("content-editable") << "editable" << false << true;
        // This row and the next click the same element; only the selection differs, so it alone
        // decides about the menu.
        QTest::newRow("selected text") << "plain" << true << true;
        QTest::newRow("plain text") << "plain" << false << false;
    }

    // Right clicks with QTest: the menu stays where the user edits or has selected text, and nowhere else.
    void contextMenu()
    {
        QFETCH(QString, element);
        QFETCH(bool, selectFirst);
        QFETCH(bool, menu);
        auto widget = shownWidget();
        QVERIFY(load(*widget, page(QStringLiteral("127.0.0.1"))));
        QWebEnginePage* webPage = pageOf(*widget);
        // Tells when the page has seen the right click, before any listener of the client.
        WebTestKit::eval(webPage, QStringLiteral("window.addEventListener('contextmenu', function (e) {"
                                                 " window.menuTarget = e.target.id; }, true); true"));
        // Selects all text inside the element, so the click at its centre below lands on selected
        // text.
        if (selectFirst)
            WebTestKit::eval(webPage, QStringLiteral("getSelection().selectAllChildren(document.getElementById('%1')); true").arg(element));
        WebTestKit::click(viewOf(*widget), WebTestKit::centreOf(webPage, element), Qt::RightButton);
        // Proves that the right click reached the intended element. Without it, the row that
        // expects no menu would also pass if the click had gone astray.
        QTRY_COMPARE(WebTestKit::eval(webPage, QStringLiteral("window.menuTarget || ''")).toString(), element);
        if (menu) {
            QTRY_VERIFY(WebTestKit::openMenu() != nullptr);
        } else {
            // The absence of a menu cannot be polled for, so the test gives it time to appear and
            // then looks once.
            QTest::qWait(700);
            QVERIFY(WebTestKit::openMenu() == nullptr);
        }
    }

    void navigateClearReloadSetUrl()
    {
        auto widget = shownWidget();
        const QString first = page(QStringLiteral("127.0.0.1"));
        const QString second = page(QStringLiteral("127.0.0.1"), QStringLiteral("?second=1"));
        QVERIFY(load(*widget, first));
        QCOMPARE(widget->url(), first);
        QCOMPARE(pageOf(*widget)->url().toString(), first);

        // One spy serves the three loads below. Each wait returns on the next load end, so every
        // wait has to follow directly on the call that starts its load.
        QSignalSpy okay(widget.get(), &QWebWidget::loadOkay);
        widget->clear();
        QVERIFY(okay.wait(TestWaits::kEventMs));
        QCOMPARE(pageOf(*widget)->url().toString(), QStringLiteral("about:blank"));
        // Clearing shows about:blank but keeps the remembered address; the reload below depends on
        // that and must go back to the first page, not to the blank one.
        QCOMPARE(widget->url(), first);

        // Emptied here so that the count of one below belongs to the reload alone and not to the
        // first load.
        m_service.clearRequests();
        widget->reload();
        QVERIFY(okay.wait(TestWaits::kEventMs));
        QCOMPARE(pageOf(*widget)->url().toString(), first);
        QCOMPARE(m_service.requestCount(QStringLiteral("/devservice/web/bridge.html")), 1);

        // Setting the address only remembers it. The page and the request count stay as they were
        // until the next reload, which then loads the new address.
        widget->setUrl(second);
        QCOMPARE(widget->url(), second);
        QTest::qWait(300);
        QCOMPARE(pageOf(*widget)->url().toString(), first);
        QCOMPARE(m_service.requestCount(QStringLiteral("/devservice/web/bridge.html")), 1);
        widget->reload();
        QVERIFY(okay.wait(TestWaits::kEventMs));
        QCOMPARE(pageOf(*widget)->url().toString(), second);
    }

    void renderProcessDies_data()
    {
        QTest::addColumn<int>("signal");
        // Two ways to die: SIGKILL ends the process at once and cannot be caught, while SIGSEGV
        // looks like a crash inside it.
        QTest::newRow("killed") << int(SIGKILL);
        QTest::newRow("crashed") << int(SIGSEGV);
    }

    // The page's render process dies while the page shows: the program goes on, the page offers a retry
    // over it, and the retry loads the page again in a new process, with its bridge.
    void renderProcessDies()
    {
        QFETCH(int, signal);
        auto widget = shownWidget();
        QVERIFY(load(*widget, page(QStringLiteral("127.0.0.1"))));
        QVERIFY(!widget->failure());
        const qint64 pid = pageOf(*widget)->renderProcessPid();
        // Needed before the kill below: kill() with 0 signals the test's own process group, and
        // with -1 every process it may signal.
        QVERIFY(pid > 0);
        QSignalSpy failed(widget.get(), &QWebWidget::pageFailed);
        // From here on only the retry may ask for the page, which is what the count of one further
        // down checks.
        m_service.clearRequests();
        QCOMPARE(::kill(pid_t(pid), signal), 0);
        QVERIFY(failed.wait(20000));
        WebPageFailure* failure = widget->failure();
        QVERIFY(failure && failure->isVisible());
        // The failure page has to cover the whole widget, so nothing of the dead page stays
        // visible or clickable.
        QCOMPARE(failure->geometry(), widget->rect());
        QCOMPARE(failure->retryButton()->text(), QStringLiteral("重试"));
        QVERIFY(AppLog::count(QStringLiteral("render process ended")) >= 1);

        // New spies, made after the failure, so that they see only what the retry brings and not
        // the first load.
        QSignalSpy okay(widget.get(), &QWebWidget::loadOkay);
        QSignalSpy invoked(widget.get(), &QWebWidget::invokeMethod);
        QTest::mouseClick(failure->retryButton(), Qt::LeftButton);
        QVERIFY(okay.wait(20000));
        QVERIFY(!widget->failure());
        QCOMPARE(m_service.requestCount(QStringLiteral("/devservice/web/bridge.html")), 1);
        const qint64 again = pageOf(*widget)->renderProcessPid();
        // A different process id shows that the page runs in a new render process.
        QVERIFY(again > 0 && again != pid);
        // The page's own first call arriving again shows that the bridge was set up anew in the
        // new process.
        QTRY_COMPARE(calls(invoked).size(), 1);
        QCOMPARE(calls(invoked).at(0).method, QStringLiteral("pageStart"));
    }

    // Without a view (older Windows without a runtime): addresses are remembered, scripts cannot run.
    void withoutView()
    {
        // Built with these arguments the widget makes no view, even when shown; the null check
        // below holds that fast.
        QWebWidget widget(nullptr, true, false);
        QSignalSpy okay(&widget, &QWebWidget::loadOkay);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget, TestWaits::kEventMs));
        QVERIFY(widget.cefView() == nullptr);
        widget.navigate(page(QStringLiteral("127.0.0.1")));
        QCOMPARE(widget.url(), page(QStringLiteral("127.0.0.1")));
        // These calls have nothing to act on without a view and must simply return. Only the
        // script call has a result to check, and it is false.
        widget.reload();
        widget.clear();
        widget.showDevTools();
        QVERIFY(!widget.executeJavascript(QStringLiteral("1")));
        // Time for a load or request that should not happen; after it both counts must still be
        // zero.
        QTest::qWait(300);
        QCOMPARE(okay.size(), 0);
        QCOMPARE(m_service.requestCount(QStringLiteral("/devservice/web/bridge.html")), 0);
    }

    void jsBridgeMessage_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("method");   // empty: no signal
        QTest::addColumn<QVariantList>("arguments");
        QTest::newRow("not JSON") << "close" << "" << QVariantList();
        QTest::newRow("JSON array") << R"(["jsBridgeCall","close"])" << "" << QVariantList();
        QTest::newRow("other type") << R"({"type":"other","func":"close","data":"a","callbackId":"b"})" << "" << QVariantList();
        QTest::newRow("type not a string") << R"({"type":1,"func":"close"})" << "" << QVariantList();
        // Only strings are passed on: the object given as data and the number 7 given as id both
        // become empty strings, but the call itself still goes through.
        QTest::newRow("object data, number id") << R"({"type":"jsBridgeCall","func":"close","data":{"a":1},"callbackId":7})"
                                                << "close" << QVariantList{QString(), QString()};
        QTest::newRow("string data and id") << R"({"type":"jsBridgeCall","func":"writeText","data":"text","callbackId":"cb9"})"
                                            << "writeText" << QVariantList{QStringLiteral("text"), QStringLiteral("cb9")};
        // Missing fields count as empty strings too, so the owner gets two arguments in every
        // accepted call.
        QTest::newRow("no data") << R"({"type":"jsBridgeCall","func":"close"})" << "close" << QVariantList{QString(), QString()};
    }

    void jsBridgeMessage()
    {
        QFETCH(QString, message);
        QFETCH(QString, method);
        QFETCH(QVariantList, arguments);
        QWebWidget widget(nullptr, true, false);
        QSignalSpy invoked(&widget, &QWebWidget::invokeMethod);
        // Calls the entry point directly, as a WebView2 message would. The signal comes before the
        // call returns, so the count is checked without waiting.
        widget.onJsBridgeCalled(message);
        if (method.isEmpty()) {
            QCOMPARE(invoked.size(), 0);
            return;
        }
        QCOMPARE(invoked.size(), 1);
        // There is no view to take an id from, so the call carries browser id 0.
        QCOMPARE(invoked.at(0).at(0).toInt(), 0);
        QCOMPARE(invoked.at(0).at(1).toString(), QString());
        QCOMPARE(invoked.at(0).at(2).toString(), method);
        QCOMPARE(invoked.at(0).at(3).toList(), arguments);
    }

    void readJsFromResource_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("read");
        QTest::newRow("bridge script") << ":/res/VRIXJSBridge.js" << true;
        // Names the same resource as the row above, but in URL form. Only the ":/" form is read; a
        // file on disk is refused as well, even if it exists.
        QTest::newRow("qrc scheme") << "qrc:/res/VRIXJSBridge.js" << false;
        QTest::newRow("file path") << "/etc/hostname" << false;
        QTest::newRow("missing resource") << ":/missing" << false;
    }

    void readJsFromResource()
    {
        QFETCH(QString, path);
        QFETCH(bool, read);
        QWebWidget widget(nullptr, true, false);
        const QString text = widget.readJsFromResource(path);
        if (read) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Compared with the resource's own bytes read as UTF-8, so text that is cut short or
            // wrongly decoded would fail.
            QCOMPARE(text, QString::fromUtf8(file.readAll()));
            QVERIFY(text.contains(QLatin1String("jsBridgeCall")));
        } else {
            QCOMPARE(text, QString());
        }
    }

    // A download link: the view's Downloader gets the address and the suggested name and saves the file;
    // the web engine's own download is cancelled.
    void downloadLink()
    {
        auto widget = shownWidget();
        QVERIFY(load(*widget, page(QStringLiteral("127.0.0.1"))));
        const QString target = TestEnv::root() + QStringLiteral("/saved-report.txt");
        QStringList offered;
        // Stands in for the save dialog, which would otherwise wait for a user. It records the
        // name the client suggests and answers with a fixed path under the test's directory.
        widget->downloader()->setSaveDialog([&offered, target](const QString&, const QString& suggested) {
            offered.append(suggested);
            return target;
        });
        // Guarded pointers, because the web engine owns the items and may delete them while the
        // test still holds the list.
        QList<QPointer<QWebEngineDownloadItem>> items;
        QList<QWebEngineDownloadItem::DownloadState> states;
        // Slots run in the order they were connected. This one is connected after the view exists,
        // so the state it records is the one left by the client's own handler, which is already
        // cancelled.
        connect(QWebEngineProfile::defaultProfile(), &QWebEngineProfile::downloadRequested, this,
                [&items, &states](QWebEngineDownloadItem* item) {
                    items.append(item);
                    states.append(item->state());
                });
        m_service.clearRequests();
        WebTestKit::click(viewOf(*widget), WebTestKit::centreOf(pageOf(*widget), QStringLiteral("download")));
        QTRY_COMPARE(offered, QStringList{QStringLiteral("report.txt")});
        // Saving goes on while events run, so the file is polled until its content is complete.
        QTRY_COMPARE(readFile(target), WebTestPages::reportText());
        QCOMPARE(items.size(), 1);
        QCOMPARE(states.at(0), QWebEngineDownloadItem::DownloadCancelled);
        // Had the web engine saved the file itself, it would be in the profile's download
        // directory under the suggested name.
        QVERIFY(!QFile::exists(QWebEngineProfile::defaultProfile()->downloadPath() + QStringLiteral("/report.txt")));
    }

    // The WebView2 view's download announcement goes to the widget's own Downloader.
    void downloadAnnouncement()
    {
        QWebWidget widget(nullptr, true, false);
        const QString target = TestEnv::root() + QStringLiteral("/announced.txt");
        QStringList offered;
        widget.downloader()->setSaveDialog([&offered, target](const QString&, const QString& suggested) {
            offered.append(suggested);
            return target;
        });
        // The address ends in report.txt but the announced name is plan.txt, so the check below
        // shows that the given name is offered and not one taken from the address.
        widget.onDownloadStart(m_service.baseUrl() + QStringLiteral("/devservice/web/report.txt"), QStringLiteral("plan.txt"));
        QTRY_COMPARE(offered, QStringList{QStringLiteral("plan.txt")});
        QTRY_COMPARE(readFile(target), WebTestPages::reportText());
    }

    void cleanupTestCase()
    {
        m_service.stop();
        m_stranger.stop();
    }
};

int main(int argc, char** argv)
{
    // Comes before the test object for the sake of its members, which read TestEnv::root() as they
    // are built.
    TestEnv::prepare();
    QApplication app(argc, argv);
    TstWebWidget test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webwidget.moc"
