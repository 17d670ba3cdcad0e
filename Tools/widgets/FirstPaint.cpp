#include "Tools/widgets/FirstPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

FirstPaint::FirstPaint(QWidget* window, std::function<void()> step) : QObject(window), m_step(std::move(step))
{
    // A window paints itself while it handles its native window's exposure: the first one is the first
    // paint, wherever the window's opaque children leave no part of it for the window's own paint event.
    window->installEventFilter(this);
    window->winId();
    watchHandleOf(window);
    // A window on the screen already has had its first paint.
    if (m_handle && m_handle->isExposed())
        runSoon();
}

void FirstPaint::then(QWidget* window, std::function<void()> step)
{
    if (window && step)
        new FirstPaint(window->window(), std::move(step)); // child of the window, gone after the step
}

void FirstPaint::watchHandleOf(QWidget* window)
{
    if (QWindow* handle = window->windowHandle()) {
        if (handle != m_handle) {
            if (m_handle)
                m_handle->removeEventFilter(this);
            m_handle = handle;
            handle->installEventFilter(this);
        }
    }
}

bool FirstPaint::eventFilter(QObject* watched, QEvent* event)
{
    // New window flags give the window a new native window.
    if (event->type() == QEvent::WinIdChange && watched == parent()) {
        watchHandleOf(static_cast<QWidget*>(parent()));
        return false;
    }
    if (watched == m_handle && event->type() == QEvent::Expose && m_handle->isExposed())
        runSoon();
    return false;
}

void FirstPaint::runSoon()
{
    if (m_painted)
        return;
    m_painted = true;
    // Queued: the paint under way is flushed to the screen before the step runs.
    QTimer::singleShot(0, this, [this] {
        const std::function<void()> step = std::move(m_step);
        deleteLater();
        step();
    });
}
