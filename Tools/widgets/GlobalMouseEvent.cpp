/*
 * Watches mouse events through a filter on the application object and re-emits them as one signal.
 * install and uninstall keep m_installed in step with the filter, so repeated calls add it once.
 */
#include "Tools/widgets/GlobalMouseEvent.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>

GlobalMouseEvent* GlobalMouseEvent::instance()
{
    static GlobalMouseEvent object;
    return &object;
}

bool GlobalMouseEvent::installMouseHook()
{
    if (m_installed)
        return true;
    // The filter hangs on the application object, so installing has to wait until that exists.
    if (!QCoreApplication::instance())
        return false;
    QCoreApplication::instance()->installEventFilter(this);
    m_installed = true;
    return true;
}

bool GlobalMouseEvent::uninstallMouseHook()
{
    if (m_installed && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    m_installed = false;
    return true;
}

bool GlobalMouseEvent::eventFilter(QObject* watched, QEvent* event)
{
    // A mouse event travels from the window down to a widget and up its parents; the window sees it once.
    if (!watched->isWindowType())
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::Wheel:
        // The cursor's screen position at the time of handling, not the event's own coordinates.
        emit mouseEvent(event->type(), QCursor::pos());
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::LeftButton || button == Qt::RightButton)
            emit mouseEvent(event->type(), QCursor::pos());
        break;
    }
    default:
        break;
    }
    // False lets the event go on to its receiver.
    return false;
}
