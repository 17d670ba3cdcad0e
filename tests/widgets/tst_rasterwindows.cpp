// Window surfaces on a real X server: the program's windows are plain raster surfaces, so that showing them
// does not load OpenGL; a texture-based view placed later in such a window gets a native child window that
// composes it, and is drawn, while the window around it keeps its surface and its native window.
#include "Main/QSplashMainWindow.h"
#include "ShownOnScreen.h"
#include "TestEnv.h"
#include "Tools/widgets/CoveredPopup.h"
#include "Tools/widgets/RasterWindows.h"

#include <QApplication>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// A texture-based view: all red.
class RedView : public QOpenGLWidget
{
protected:
    void paintGL() override
    {
        QOpenGLFunctions* gl = context()->functions();
        gl->glClearColor(1, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
    }
};

QSurface::SurfaceType surfaceOf(const QWidget* widget) { return widget->windowHandle()->surfaceType(); }

} // namespace

class tst_rasterwindows : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        RasterWindows::useForAllWindows();
    }

    void rasterWindowsUntilAView()
    {
        QSplashMainWindow* made = nullptr;
        createCoveredPopup(&made, nullptr, QStringLiteral("background: white;"), false);
        std::unique_ptr<QSplashMainWindow> splash(made);
        splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(splash.get()));
        QCOMPARE(surfaceOf(splash.get()), QSurface::RasterSurface);

        QWidget window;
        window.resize(300, 300);
        auto* layout = new QVBoxLayout(&window);
        auto* page = new QWidget(&window);
        auto* pageLayout = new QVBoxLayout(page);
        auto* beside = new QWidget(page);
        auto* host = new QWidget(page);
        pageLayout->addWidget(beside);
        pageLayout->addWidget(host);
        layout->addWidget(page);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(surfaceOf(&window), QSurface::RasterSurface);
        const WId windowId = window.winId();

        RasterWindows::hostTextures(host);
        auto* view = new RedView;
        (new QVBoxLayout(host))->addWidget(view);
        view->show();
        QVERIFY(host->internalWinId());
        QCOMPARE(surfaceOf(host), QSurface::RasterGLSurface);
        // The window around it keeps its native window and surface; the host's ancestors and siblings stay
        // alien.
        QCOMPARE(window.winId(), windowId);
        QCOMPARE(surfaceOf(&window), QSurface::RasterSurface);
        QVERIFY(!page->internalWinId());
        QVERIFY(!beside->internalWinId());
        QTRY_COMPARE(shownAtMiddleOf(view), qRgb(255, 0, 0));

        // OpenGL is loaded now: later windows compose their views themselves.
        QWidget later;
        auto* laterHost = new QWidget(&later);
        later.resize(200, 200);
        later.show();
        QVERIFY(QTest::qWaitForWindowExposed(&later));
        QCOMPARE(surfaceOf(&later), QSurface::RasterGLSurface);
        RasterWindows::hostTextures(laterHost);
        QVERIFY(!laterHost->internalWinId());
    }

    // A view placed before its window is first shown: the window is made able to compose it.
    void viewBeforeTheWindow()
    {
        QWidget window;
        window.resize(300, 300);
        auto* host = new QWidget(&window);
        (new QVBoxLayout(&window))->addWidget(host);
        RasterWindows::hostTextures(host);
        auto* view = new RedView;
        (new QVBoxLayout(host))->addWidget(view);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(surfaceOf(&window), QSurface::RasterGLSurface);
        QVERIFY(!host->internalWinId());
        QTRY_COMPARE(shownAtMiddleOf(view), qRgb(255, 0, 0));
    }
};

int main(int argc, char** argv)
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    tst_rasterwindows test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_rasterwindows.moc"
