#pragma once

#include <QImage>
#include <QPoint>
#include <QScreen>
#include <QWidget>

// The colour the X server shows at the middle of `widget`, read from its window's pixels on the screen
// (not from what the widget would paint now); 0 where the window shows no such point.
inline QRgb shownAtMiddleOf(const QWidget* widget)
{
    const QWidget* window = widget->window();
    const QPoint middle = widget->mapTo(window, widget->rect().center());
    const QImage shot = window->screen()->grabWindow(window->winId()).toImage();
    return shot.rect().contains(middle) ? shot.pixel(middle) : 0;
}
