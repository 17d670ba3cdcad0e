#include "Tools/widgets/WindowPlacement.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace {
// How long a window just shown waits for the window manager's frame to centre itself again.
constexpr int kFrameWaitMs = 3000;

QScreen* screenAtOrPrimary(const QPoint& point)
{
    if (QScreen* screen = QGuiApplication::screenAt(point))
        return screen;
    return QGuiApplication::primaryScreen();
}

// A window's position is that of its frame, the window manager's border included.
void moveFrame(QWidget* window, const QRect& frame) { window->move(frame.topLeft()); }

// Puts a top-level window on `screen` before it is placed, so that its scale follows that screen.
void bindToScreen(QWidget* window, QScreen* screen)
{
    if (!screen || !window->isWindow())
        return;
    if (!window->windowHandle())
        window->winId();
    if (QWindow* handle = window->windowHandle(); handle && handle->screen() != screen)
        handle->setScreen(screen);
}
} // namespace

QScreen* WindowPlacement::screenOf(const QWidget* owner)
{
    if (!owner)
        return QGuiApplication::primaryScreen();
    const QWidget* window = owner->window();
    if (window->isVisible())
        return screenAtOrPrimary(window->frameGeometry().center());
    if (QWindow* handle = window->windowHandle(); handle && handle->screen())
        return handle->screen();
    return QGuiApplication::primaryScreen();
}

QRect WindowPlacement::areaOf(const QWidget* owner)
{
    QScreen* screen = screenOf(owner);
    return screen ? screen->availableGeometry() : QRect();
}

QRect WindowPlacement::keptInside(QRect frame, const QRect& area)
{
    if (area.isEmpty())
        return frame;
    // Right and bottom first, so that a frame larger than the area ends at its top-left corner.
    if (frame.right() > area.right())
        frame.moveRight(area.right());
    if (frame.bottom() > area.bottom())
        frame.moveBottom(area.bottom());
    frame.moveLeft(std::max(frame.left(), area.left()));
    frame.moveTop(std::max(frame.top(), area.top()));
    return frame;
}

QSize WindowPlacement::excess(const QWidget* window, const QWidget* owner)
{
    if (!window)
        return QSize(0, 0);
    const QRect area = areaOf(owner ? owner : window);
    if (area.isEmpty())
        return QSize(0, 0);
    const QSize frame = window->frameGeometry().size();
    return QSize(std::max(0, frame.width() - area.width()), std::max(0, frame.height() - area.height()));
}

void WindowPlacement::centre(QWidget* window, const QWidget* owner, bool onScreen)
{
    if (!window)
        return;
    QScreen* screen = screenOf(owner);
    bindToScreen(window, screen);
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QRect around = (onScreen || !owner) ? area : owner->window()->frameGeometry();
    QRect frame = window->frameGeometry();
    frame.moveTopLeft(QPoint(around.left() + (around.width() - frame.width()) / 2,
                             around.top() + (around.height() - frame.height()) / 2));
    moveFrame(window, keptInside(frame, area));
}

void WindowPlacement::centreShown(QWidget* window, const QWidget* owner, bool onScreen)
{
    centre(window, owner, onScreen);
    if (!window)
        return;
    QPointer<const QWidget> reference(owner);
    const bool hadOwner = owner != nullptr;
    auto again = [window, reference, hadOwner, onScreen] {
        if (!hadOwner || reference)
            centre(window, reference, onScreen);
    };
    // After the layout has settled.
    QTimer::singleShot(0, window, again);
    // A window the manager has not framed yet was centred without its frame: once more when the frame
    // comes (the manager moves the window into it), for a short while after showing.
    if (!window->windowHandle())
        window->winId();
    QWindow* handle = window->windowHandle();
    if (!handle || window->frameGeometry() != window->geometry())
        return;
    auto connection = std::make_shared<QMetaObject::Connection>();
    auto framed = [window, connection, again] {
        if (window->frameGeometry() == window->geometry())
            return;
        QObject::disconnect(*connection);
        again();
    };
    *connection = QObject::connect(handle, &QWindow::yChanged, window, framed);
    QTimer::singleShot(kFrameWaitMs, window, [connection] { QObject::disconnect(*connection); });
}

void WindowPlacement::moveTo(QWidget* window, const QPoint& topLeft, const QWidget* owner)
{
    if (!window)
        return;
    QScreen* screen = owner ? screenOf(owner) : screenAtOrPrimary(topLeft);
    bindToScreen(window, screen);
    QRect frame = window->frameGeometry();
    frame.moveTopLeft(topLeft);
    moveFrame(window, keptInside(frame, screen ? screen->availableGeometry() : QRect()));
}

void WindowPlacement::bringUp(QWidget* window)
{
    if (!window)
        return;
    if (window->windowState() & Qt::WindowMinimized)
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

void WindowPlacement::keepInside(QWidget* window, const QWidget* owner)
{
    if (!window)
        return;
    const QRect area = areaOf(owner ? owner : window);
    const QRect frame = window->frameGeometry();
    const QRect inside = keptInside(frame, area);
    if (inside != frame)
        moveFrame(window, inside);
}
