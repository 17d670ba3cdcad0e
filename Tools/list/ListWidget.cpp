#include "Tools/list/ListWidget.h"

#include <QCoreApplication>
#include <QMouseEvent>

ListWidget::ListWidget(QWidget* parent) : QListWidget(parent), m_target(parent) {}

void ListWidget::forward(QMouseEvent* event)
{
    if (m_target)
        QCoreApplication::sendEvent(m_target, event);
    // Delivered: the target is also an ancestor, which must not get the event a second time on its way up.
    event->accept();
}

void ListWidget::mousePressEvent(QMouseEvent* event) { forward(event); }

void ListWidget::mouseMoveEvent(QMouseEvent* event) { forward(event); }
