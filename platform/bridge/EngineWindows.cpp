/*
 * Searches the application's top-level widgets for a matching windowClass property; a widget
 * without one compares as empty.
 */
#include "platform/bridge/EngineWindows.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>

QWidget* EngineWindows::find(const QString& windowClass)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->property("windowClass").toString() == windowClass)
            return w;
    }
    return nullptr;
}
