/*
 * Resizes widgets in proportion to the screen they are fitted to and remembers, per widget, the
 * screen values used. The next fit scales from those values, so moving between screens adjusts the
 * current size instead of starting over.
 */
#include "Tools/util/ScreensManager.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

ScreensManager::ScreensManager(QObject* parent) : QObject(parent) {}

ScreensManager* ScreensManager::instance()
{
    static ScreensManager* manager = new ScreensManager;
    return manager;
}

void ScreensManager::fitToScreen(QWidget* widget, int screenIndex)
{
    // Uses the widget's present size, which after an earlier fit is already a scaled one.
    if (widget)
        fitToScreen(widget, screenIndex, widget->width(), widget->height());
}

void ScreensManager::fitToScreen(QWidget* widget, int screenIndex, int width, int height)
{
    if (!widget)
        return;
    Screen reference{1920, 1080, 96, QString()};
    const auto known = screens.constFind(widget);
    if (known != screens.constEnd())
        reference = known.value();

    const int dpi = widget->logicalDpiX();
    const QList<QScreen*> all = QGuiApplication::screens();
    // An index out of range falls back to the primary screen.
    QScreen* screen = (screenIndex >= 0 && screenIndex < all.size()) ? all.at(screenIndex) : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect g = screen->geometry();

    // A first fit of a 300-pixel height on a 1440-pixel-high screen at 96 dpi gives 1440 / 1080 *
    // 300 = 400.
    const float newHeight = float(g.height()) / float(reference.height) * float(height) * float(dpi) / float(reference.dpi);
    const float newWidth = float(g.width()) / float(reference.width) * float(width) * float(dpi) / float(reference.dpi);
    widget->setFixedSize(int(newWidth), int(newHeight));

    // Tested before the insert below, so each widget is connected once however often it is fitted.
    // The handler uses the pointer only as a key, since the widget is already being destroyed.
    if (known == screens.constEnd()) {
        // Forget a widget when it goes, so that a later one at the same address starts afresh.
        connect(widget, &QObject::destroyed, this, [this, widget] { screens.remove(widget); });
    }
    screens.insert(widget, Screen{g.width(), g.height(), dpi, QString()});
}
