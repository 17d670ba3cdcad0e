#pragma once

#include <QString>
#include <QWidget>

// A white companion widget for a frameless pop-up: a tool window with `styleSheet`, a child of `owner`,
// never focused, on top of other windows when asked. It is not shown here.
QWidget* makeWhiteCover(const QString& styleSheet, QWidget* owner, bool stayOnTop);

// Builds a pop-up of window class T (a DpiTracker window) as a child of a new white cover and stores it in
// `*out`; the cover becomes its companion and, with an owner, the pop-up is centred on the owner.
template <class T>
void createCoveredPopup(T** out, QWidget* owner, const QString& styleSheet, bool stayOnTop)
{
    QWidget* cover = makeWhiteCover(styleSheet, owner, stayOnTop);
    T* window = new T(cover);
    *out = window;
    window->attachCover(cover, owner, true);
}
