#pragma once

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>

// A vertical wheel turn at (10, 10) of the widget, as a mouse delivers it (120 per notch).
inline void sendWheel(QWidget* widget, int delta)
{
    QWheelEvent event(QPointF(10, 10), widget->mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}
