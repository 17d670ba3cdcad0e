// A program that carries the web engine but shows no page starts none of its processes; the first page
// does (which shows the check can see them).
#include "AppLog.h"
#include "LocalService.h"
#include "TestEnv.h"
#include "WebTestKit.h"
#include "platform/bridge/QWebWidget.h"
#include "platform/bridge/WebEngineSetup.h"

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QOpenGLContext>
#include <QTest>

class TstWebNoProcess : public QObject
{
    Q_OBJECT
private:
    LocalService m_service;

    static bool webEngineMapped()
    {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt5WebEngineCore");
    }

private slots:
    void initTestCase()
    {
        AppLog::open();
        QString error;
        QVERIFY2(m_service.start(&error), qPrintable(error));
        TestEnv::writeInstallation({{QStringLiteral("service/ca_bundle"), m_service.caFile()},
                                    {QStringLiteral("service/web_origin"), m_service.baseUrl()}});
    }

    void noPageNoProcess()
    {
        // The start-up's part, and windows that hold no page.
        WebEngineSetup::configure();
        QWidget window;
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, TestWaits::kEventMs));
        QTest::qWait(1500);
        // The web engine's libraries come with the web view module, loaded with the first view.
        QVERIFY(!webEngineMapped());
        QVERIFY(!QOpenGLContext::globalShareContext());
        QVERIFY(!WebEngineSetup::applied());
        QCOMPARE(WebTestKit::webProcessChildren(), 0);
    }

    void firstPageStartsIt()
    {
        QWebWidget widget;
        widget.resize(400, 300);
        widget.show();
        QSignalSpy okay(&widget, &QWebWidget::loadOkay);
        widget.navigate(m_service.baseUrl() + QStringLiteral("/devservice/web/bridge.html"));
        QVERIFY(okay.wait(TestWaits::kEventMs));
        QVERIFY(webEngineMapped());
        QVERIFY(WebEngineSetup::applied());
        // The context the web engine shares its textures through, made with the first view.
        QVERIFY(QOpenGLContext::globalShareContext());
        QVERIFY(WebTestKit::webProcessChildren() > 0);
    }

    void cleanupTestCase() { m_service.stop(); }
};

int main(int argc, char** argv)
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    TstWebNoProcess test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webnoprocess.moc"
