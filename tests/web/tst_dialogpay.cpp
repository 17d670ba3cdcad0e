// The plan dialog: a page of the local service in a page area of the asked size under its title row,
// the loading cover until the first load end, the close button, and the page's three bridge calls, made
// directly and from the buttons of the service's plan page; calls with a wrong argument or from a page of
// another origin change nothing. Another address and another page size later; never larger than the
// screen.
#include "AppLog.h"
#include "DataCenter.h"
#include "LocalService.h"
#include "SeedData.h"
#include "platform/bridge/QWebWidget.h"
#include "Settings/DialogPay.h"
#include "TestEnv.h"
#include "Tools/widgets/WebCover.h"
#include "WebTestKit.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

class TstDialogPay : public QObject
{
    Q_OBJECT
private:
    LocalService m_service;

    QString pageUrl() const { return m_service.baseUrl() + QStringLiteral("/devservice/web/bridge.html?token=t1"); }

    // A shown dialog whose page has loaded.
    QPointer<DialogPay> openLoaded(int width = 400, int height = 300)
    {
        QPointer<DialogPay> dialog = new DialogPay(pageUrl(), width, height, nullptr);
        QSignalSpy okay(dialog->findChild<QWebWidget*>(QStringLiteral("widgetWeb")), &QWebWidget::loadOkay);
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog, TestWaits::kEventMs) || !okay.wait(TestWaits::kEventMs))
            return nullptr;
        return dialog;
    }

    // The service's plan page for the built-in user, on the service's own name or on its other one.
    QString planUrl(bool ownOrigin = true)
    {
        QString base = m_service.baseUrl();
        if (!ownOrigin)
            base.replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
        const QString token = m_service.data().section(QStringLiteral("user")).value(QStringLiteral("accessToken")).toString();
        return base + QStringLiteral("/pc/iot/index?token=") + token;
    }

    static QWebWidget* web(DialogPay* dialog) { return dialog->findChild<QWebWidget*>(QStringLiteral("widgetWeb")); }
    static QWebEngineView* view(DialogPay* dialog) { return static_cast<QWebEngineView*>(web(dialog)->cefView()); }

    // A click on the page's element `id`, as the user gives it.
    static bool clickInPage(DialogPay* dialog, const QString& id)
    {
        const QPoint at = WebTestKit::centreOf(view(dialog)->page(), id);
        if (at.x() < 0)
            return false;
        WebTestKit::click(view(dialog), at);
        return true;
    }

    static bool isGrey(DialogPay* dialog) { return card(dialog)->styleSheet().contains(QLatin1String("#808080")); }

    static QPushButton* closeButton(DialogPay* dialog) { return dialog->findChild<QPushButton*>(QStringLiteral("pushButton")); }
    static QWidget* card(DialogPay* dialog) { return dialog->findChild<QWidget*>(QStringLiteral("widgetParent")); }

private slots:
    void initTestCase()
    {
        AppLog::open();
        QString error;
        QVERIFY2(m_service.start(&error), qPrintable(error));
        TestEnv::writeInstallation({{QStringLiteral("service/ca_bundle"), m_service.caFile()},
                                    {QStringLiteral("service/web_origin"), m_service.baseUrl()}});
    }

    void loadsPageOfTheService_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("400x300") << 400 << 300;
        QTest::newRow("640x480") << 640 << 480;
    }

    void loadsPageOfTheService()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        m_service.clearRequests();
        QPointer<DialogPay> dialog = new DialogPay(pageUrl(), width, height, nullptr);
        auto* web = dialog->findChild<QWebWidget*>(QStringLiteral("widgetWeb"));
        QVERIFY(web);
        QVERIFY(dialog->findChild<WebCover*>() != nullptr);
        QSignalSpy okay(web, &QWebWidget::loadOkay);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog, TestWaits::kEventMs));
        QVERIFY(okay.wait(TestWaits::kEventMs));
        QCOMPARE(web->size(), QSize(width, height));
        QCOMPARE(dialog->url(), pageUrl());
        QCOMPARE(web->url(), pageUrl());
        QVERIFY(m_service.waitForRequest(QStringLiteral("/devservice/web/bridge.html")));
        QCOMPARE(m_service.requests(QStringLiteral("/devservice/web/bridge.html")).first().queryValue(QStringLiteral("token")),
                 QStringLiteral("t1"));
        QTRY_VERIFY(dialog->findChild<WebCover*>() == nullptr);
        QVERIFY(dialog->windowFlags() & Qt::FramelessWindowHint);

        auto* title = dialog->findChild<QLabel*>(QStringLiteral("label"));
        QCOMPARE(title->text(), QStringLiteral("套餐选择"));
        dialog->setTitle(QStringLiteral("订单管理"));
        QCOMPARE(title->text(), QStringLiteral("订单管理"));

        QTest::mouseClick(closeButton(dialog), Qt::LeftButton);
        QTRY_VERIFY(dialog.isNull());
    }

    // The page greys the frame out through the bridge; the close button then does nothing, the logout
    // still closes the dialog.
    void blackFromThePage()
    {
        QPointer<DialogPay> dialog = openLoaded();
        QVERIFY(dialog);
        auto* web = dialog->findChild<QWebWidget*>(QStringLiteral("widgetWeb"));
        QVERIFY(web->executeJavascript(QStringLiteral("VRIXJSBridge.invoke('blackOn');")));
        QTRY_VERIFY(!closeButton(dialog)->isEnabled());
        QVERIFY(card(dialog)->styleSheet().contains(QLatin1String("#808080")));
        QTest::mouseClick(closeButton(dialog), Qt::LeftButton);
        QTest::qWait(200);
        QVERIFY(dialog && dialog->isVisible());
        emit DataCenter::instance()->logoutClosePopWindow();
        QTRY_VERIFY(dialog.isNull());
    }

    void bridgeCalls_data()
    {
        QTest::addColumn<QStringList>("methods");
        QTest::addColumn<bool>("closable");
        QTest::newRow("blackOn") << QStringList{"blackOn"} << false;
        QTest::newRow("twice on, once off") << QStringList{"blackOn", "blackOn", "blackOff"} << true;
        QTest::newRow("other letter case") << QStringList{"BlackOn", "blackon"} << true;
        QTest::newRow("unknown") << QStringList{"close"} << true;
    }

    void bridgeCalls()
    {
        QFETCH(QStringList, methods);
        QFETCH(bool, closable);
        DialogPay dialog(pageUrl(), 200, 100, nullptr);
        for (const QString& method : methods)
            dialog.onInvokeMethod(0, QString(), method, {});
        QCOMPARE(closeButton(&dialog)->isEnabled(), closable);
        QCOMPARE(card(&dialog)->styleSheet().contains(QLatin1String("background:white")), closable);
    }

    void writeText_data()
    {
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("clipboard");
        QTest::newRow("one key") << QVariantList{QVariantMap{{"text", "meeting 123"}}} << "meeting 123";
        QTest::newRow("first key in order") << QVariantList{QVariantMap{{"b", "second"}, {"a", "first"}}} << "first";
        QTest::newRow("number") << QVariantList{QVariantMap{{"n", 42}}} << "42";
        QTest::newRow("no argument") << QVariantList{} << "unchanged";
        QTest::newRow("a string") << QVariantList{QStringLiteral("text")} << "unchanged";
        QTest::newRow("empty object") << QVariantList{QVariantMap{}} << "unchanged";
    }

    void writeText()
    {
        QFETCH(QVariantList, arguments);
        QFETCH(QString, clipboard);
        QGuiApplication::clipboard()->setText(QStringLiteral("unchanged"));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("unchanged"));
        DialogPay dialog(pageUrl(), 200, 100, nullptr);
        dialog.onInvokeMethod(0, QString(), QStringLiteral("writeText"), arguments);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), clipboard);
    }

    // The plan page's own buttons: "立即购买" greys the dialog and holds it, "复制订单号" copies the order
    // number, "支付完成" gives the dialog back; the grey card is what the user sees.
    void planPageButtons()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("unchanged"));
        QPointer<DialogPay> dialog = new DialogPay(planUrl(), 640, 480, nullptr);
        QSignalSpy okay(web(dialog), &QWebWidget::loadOkay);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog, TestWaits::kEventMs));
        QVERIFY(okay.wait(TestWaits::kEventMs));
        QTRY_VERIFY(dialog->findChild<WebCover*>() == nullptr);
        QTRY_VERIFY(WebTestKit::centreOf(view(dialog)->page(), QStringLiteral("buy")).x() >= 0);

        QVERIFY(clickInPage(dialog, QStringLiteral("buy")));
        QTRY_VERIFY(!closeButton(dialog)->isEnabled());
        QVERIFY(isGrey(dialog));
        // The title row's left end shows the card's grey.
        QWidget* title = dialog->findChild<QWidget*>(QStringLiteral("widgetTitle"));
        const QImage shot = dialog->grab().toImage();
        const QPoint inTitle = title->mapTo(dialog, QPoint(8, title->height() / 2));
        const qreal ratio = shot.devicePixelRatio();
        QCOMPARE(shot.pixelColor(int(inTitle.x() * ratio), int(inTitle.y() * ratio)), QColor(0x80, 0x80, 0x80));
        QTest::mouseClick(closeButton(dialog), Qt::LeftButton);
        QVERIFY(dialog && dialog->isVisible());

        QTRY_VERIFY(WebTestKit::centreOf(view(dialog)->page(), QStringLiteral("copy")).x() >= 0);
        QVERIFY(clickInPage(dialog, QStringLiteral("copy")));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("TS202612170001"));

        QVERIFY(clickInPage(dialog, QStringLiteral("paid")));
        QTRY_VERIFY(closeButton(dialog)->isEnabled());
        QVERIFY(!isGrey(dialog));
        QTest::mouseClick(closeButton(dialog), Qt::LeftButton);
        QTRY_VERIFY(dialog.isNull());
    }

    // Calls that count for nothing, made from the plan page itself or from the same page on another origin;
    // a call the dialog takes comes after them, so once it has arrived they have been handled.
    void callsIgnoredFromThePage_data()
    {
        QTest::addColumn<bool>("ownOrigin");
        QTest::addColumn<QString>("script");
        QTest::newRow("writeText without argument") << true << "VRIXJSBridge.invoke('writeText');";
        QTest::newRow("writeText with a text") << true << "VRIXJSBridge.invoke('writeText', 'text');";
        QTest::newRow("writeText with {}") << true << "VRIXJSBridge.invoke('writeText', {});";
        QTest::newRow("BlackOn") << true << "VRIXJSBridge.invoke('BlackOn');";
        QTest::newRow("other origin, blackOn") << false << "VRIXJSBridge.invoke('blackOn');";
        QTest::newRow("other origin, writeText") << false << "VRIXJSBridge.invoke('writeText', {a: 'foreign'});";
        QTest::newRow("other origin, addIn") << false << "addIn.invoke('blackOn'); addIn.invoke('writeText', {a: 'foreign'});";
        QTest::newRow("other origin, buttons") << false << "buy('月'); copyOrder('foreign');";
    }
    void callsIgnoredFromThePage()
    {
        QFETCH(bool, ownOrigin);
        QFETCH(QString, script);
        QGuiApplication::clipboard()->setText(QStringLiteral("unchanged"));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("unchanged"));
        QPointer<DialogPay> dialog = new DialogPay(planUrl(ownOrigin), 400, 300, nullptr);
        QSignalSpy okay(web(dialog), &QWebWidget::loadOkay);
        dialog->show();
        QVERIFY(okay.wait(TestWaits::kEventMs));
        // What the clipboard held after each change (the window system may report a change twice).
        QStringList held;
        QMetaObject::Connection watch = connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
                                                [&held] { held << QGuiApplication::clipboard()->text(); });
        QVERIFY(web(dialog)->executeJavascript(QStringLiteral("try { %1 } catch (e) {}").arg(script)));
        if (!ownOrigin) {
            // The foreign page has run its calls once it has asked for this.
            QVERIFY(web(dialog)->executeJavascript(QStringLiteral("new Image().src = '/devservice/web/tried?when=plan';")));
            QTRY_VERIFY(m_service.requestCount(QStringLiteral("/devservice/web/tried")) > 0);
            m_service.clearRequests();
            okay.clear();
            dialog->loadUrl(planUrl());
            QVERIFY(okay.wait(TestWaits::kEventMs));
            QCOMPARE(dialog->url(), planUrl());
        }
        QVERIFY(web(dialog)->executeJavascript(QStringLiteral("VRIXJSBridge.invoke('writeText', {a: 'x', b: 'y'});")));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("x"));
        disconnect(watch);
        held.removeAll(QStringLiteral("unchanged"));
        held.removeAll(QStringLiteral("x")); // the last call's
        QVERIFY2(held.isEmpty(), qPrintable(held.join(QLatin1Char(','))));
        QVERIFY(closeButton(dialog)->isEnabled());
        QVERIFY(!isGrey(dialog));
        delete dialog.data();
    }

    // Another page size later: the page area takes it exactly and the dialog follows its layout.
    void webSize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("larger") << QSize(700, 500);
        QTest::newRow("smaller") << QSize(300, 200);
    }
    void webSize()
    {
        QFETCH(QSize, size);
        DialogPay dialog(pageUrl(), 400, 300, nullptr);
        const QSize frame = dialog.size() - web(&dialog)->size();
        dialog.setWebSize(size.width(), size.height());
        QCOMPARE(web(&dialog)->size(), size);
        QCOMPARE(dialog.size(), size + frame);
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    }

    // No larger than the screen: a page area that would make the dialog wider or taller than the
    // screen's available area gives up just that much (the page scrolls in it), on opening and on a
    // later size; where the dialog fits, the page area keeps the size asked. `beyond` is how much the
    // asked page area exceeds the available area.
    void fitsTheScreen_data()
    {
        QTest::addColumn<QSize>("beyond");
        QTest::newRow("fits") << QSize(-600, -400);
        QTest::newRow("wider") << QSize(100, -400);
        QTest::newRow("taller") << QSize(-600, 60);
        QTest::newRow("wider and taller") << QSize(400, 300);
    }
    void fitsTheScreen()
    {
        QFETCH(QSize, beyond);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QSize asked = area.size() + beyond;
        const auto check = [&](DialogPay* dialog) {
            const QSize page = web(dialog)->size();
            const QSize outer = dialog->frameGeometry().size();
            QVERIFY2(outer.width() <= area.width() && outer.height() <= area.height(),
                     qPrintable(QStringLiteral("%1x%2 on %3x%4").arg(outer.width()).arg(outer.height()).arg(area.width()).arg(area.height())));
            // Each side either keeps the size asked or fills the screen exactly.
            QVERIFY(page.width() == asked.width() || outer.width() == area.width());
            QVERIFY(page.height() == asked.height() || outer.height() == area.height());
            QVERIFY(page.width() <= asked.width() && page.height() <= asked.height());
        };
        QPointer<DialogPay> dialog = new DialogPay(pageUrl(), asked.width(), asked.height(), nullptr);
        check(dialog);
        if (QTest::currentTestFailed())
            return delete dialog.data();
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog, TestWaits::kEventMs));
        QTRY_VERIFY(area.contains(dialog->frameGeometry()));
        check(dialog);
        QTRY_VERIFY(dialog->findChild<WebCover*>() == nullptr);
        dialog->setWebSize(400, 300);
        QCOMPARE(web(dialog)->size(), QSize(400, 300));
        dialog->setWebSize(asked.width(), asked.height());
        check(dialog);
        delete dialog.data();
    }

    void cleanupTestCase() { m_service.stop(); }
};

int main(int argc, char** argv)
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    TstDialogPay test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dialogpay.moc"
