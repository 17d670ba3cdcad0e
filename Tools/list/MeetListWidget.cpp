#include "Tools/list/MeetListWidget.h"

#include <QWheelEvent>

MeetListWidget::MeetListWidget(QWidget* parent) : ColorListWidget(parent) {}

void MeetListWidget::wheelEvent(QWheelEvent* event)
{
    // Without the page's bar the event stays here: neither the list nor the page scrolls.
    if (!m_scrollBar)
        return;
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    const int value = delta < 0 ? m_scrollBar->value() + m_wheelStep : m_scrollBar->value() - m_wheelStep;
    if (value >= 0 && value <= m_maximum)
        m_scrollBar->setValue(value);
    event->ignore();
    QListView::wheelEvent(event);
}
