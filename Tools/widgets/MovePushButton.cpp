#include "Tools/widgets/MovePushButton.h"

#include <QMouseEvent>

MovePushButton::MovePushButton(QWidget* parent) : QBkgPushButton(parent) {}

void MovePushButton::mousePressEvent(QMouseEvent* event)
{
    m_pressTime.start();
    // Left unhandled, so that the parent sees the press and can drag the window.
    QWidget::mousePressEvent(event);
}

void MovePushButton::mouseMoveEvent(QMouseEvent* event) { QWidget::mouseMoveEvent(event); }

void MovePushButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pressTime.isValid() && isClick(m_pressTime.elapsed()))
        emit clicked(false);
    m_pressTime.invalidate();
    QWidget::mouseReleaseEvent(event);
}
