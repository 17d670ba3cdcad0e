#include "Tools/widgets/RasterWindows.h"

#include "QsLog/Logger.h"

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

void RasterWindows::useForAllWindows() { QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, true); }

void RasterWindows::hostTextures(QWidget* host)
{
    if (!host)
        return;
    // The view loads OpenGL: windows made or made again from now on get the surface that composes it.
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, false);

    const QWindow* window = host->window()->windowHandle();
    if (!window || window->surfaceType() != QSurface::RasterSurface)
        return;
    if (host->isWindow()) {
        // Only a new native window would do, and the widget's own would be lost with it.
        APP_LOG(LOG_WARN, QStringLiteral("a web view in a raster window of its own is not drawn"));
        return;
    }
    // Only the host: native ancestors or siblings would cover what is laid over them.
    const bool siblingsAlien = QCoreApplication::testAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, true);
    host->setAttribute(Qt::WA_DontCreateNativeAncestors);
    host->setAttribute(Qt::WA_NativeWindow);
    host->winId();
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, siblingsAlien);
}
