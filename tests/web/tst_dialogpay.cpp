// The plan dialog: a page of the local service in a page area of the asked size under its title row,
// the loading cover until the first load end, the close button, and the page's three bridge calls.
#include "AppLog.h"
#include "DataCenter.h"
#include "LocalService.h"
#include "platform/bridge/QWebWidget.h"
#include "Settings/DialogPay.h"
#include "TestEnv.h"
#include "Tools/widgets/WebCover.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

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
