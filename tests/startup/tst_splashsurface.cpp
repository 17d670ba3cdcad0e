// The splash's window on a real X server: a plain raster surface, so that its first paint does not wait for
// the OpenGL libraries; windows made after it still get the surface a web view needs.
#include "Main/QSplashMainWindow.h"
#include "TestEnv.h"
#include "Tools/widgets/CoveredPopup.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWindow>

class tst_splashsurface : public QObject
{
    Q_OBJECT

private slots:
    void rasterSplashOnly()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        QSplashMainWindow* made = nullptr;
        createCoveredPopup(&made, nullptr, QStringLiteral("background: white;"), false);
        QPointer<QSplashMainWindow> splash = made;
        QVERIFY(splash);
        splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(splash.data()));
        QCOMPARE(splash->windowHandle()->surfaceType(), QSurface::RasterSurface);
        QVERIFY(!QCoreApplication::testAttribute(Qt::AA_ForceRasterWidgets));

        QWidget later;
        later.resize(200, 100);
        later.show();
        QVERIFY(QTest::qWaitForWindowExposed(&later));
        QCOMPARE(later.windowHandle()->surfaceType(), QSurface::RasterGLSurface);

        // Shown again after a hide, it keeps its window.
        splash->hide();
        splash->show();
        QCOMPARE(splash->windowHandle()->surfaceType(), QSurface::RasterSurface);
        delete splash.data();
    }
};

int main(int argc, char** argv)
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    tst_splashsurface test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_splashsurface.moc"
