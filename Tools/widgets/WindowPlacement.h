#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

// Where windows and panels open: on the screen that holds their owner, wholly inside that screen's
// available area (a window larger than the area keeps its top-left corner on the area's). Every window
// that places itself goes through here, so that none opens across a screen edge.
class WindowPlacement
{
public:
    // The screen that holds the middle of `owner`'s window; the primary screen without an owner.
    static QScreen* screenOf(const QWidget* owner);
    // The available area of that screen; empty without any screen.
    static QRect areaOf(const QWidget* owner);

    // `frame` moved, not resized, so that it lies inside `area`.
    static QRect keptInside(QRect frame, const QRect& area);
    // How far `window`'s frame at its present size is wider and taller than the available area of the
    // screen that holds `owner` (its own screen without an owner); (0, 0) where it fits. A window larger
    // than a small screen gives up this much of a part that can scroll or scale, so that no window is
    // larger than the screen it opens on.
    static QSize excess(const QWidget* window, const QWidget* owner = nullptr);

    // Centres `window` on `owner`'s window frame, or on `owner`'s screen when `onScreen` is set or there
    // is no owner, kept inside that screen.
    static void centre(QWidget* window, const QWidget* owner, bool onScreen = false);
    // The same now and once more in the next event-loop turn, when a window just shown has its frame
    // from the window manager: centred without it, the window would sit off by half the frame.
    static void centreShown(QWidget* window, const QWidget* owner, bool onScreen = false);
    // Moves `window`'s frame to `topLeft`, kept inside the screen that holds `owner` (or the point
    // itself without an owner).
    static void moveTo(QWidget* window, const QPoint& topLeft, const QWidget* owner = nullptr);
    // Moves `window` back inside the screen that holds `owner` (its own screen without an owner).
    static void keepInside(QWidget* window, const QWidget* owner = nullptr);

    // Shows a window the user asked for: raised, active and out of the minimised state a window manager
    // may have left it in (show() keeps that state, and a window made once and shown again would stay
    // off the screen).
    static void bringUp(QWidget* window);
};
