/*
 * Turns wheel movement over the row layer into steps of the list's vertical scroll bar.
 */
#include "Meet/ListCustomViewport.h"

#include "Meet/UserListView.h"

#include <QScrollBar>
#include <QWheelEvent>

ListCustomViewport::ListCustomViewport(QWidget* parent, QWidget*, QAbstractScrollArea* area)
    : QWidget(parent), m_area(area)
{
}

void ListCustomViewport::wheelEvent(QWheelEvent* event)
{
    const auto* view = qobject_cast<UserListView*>(m_area.data());
    const int delta = event->angleDelta().y();
    if (!view || delta == 0 || view->rowHeight() <= 0) {
        event->ignore();
        return;
    }
    QScrollBar* bar = m_area->verticalScrollBar();
    // A delta of 120 with a row height of 60 lowers the value by 2; a negative delta raises it.
    bar->setValue(bar->value() - delta / view->rowHeight());
    event->accept();
}

void ListCustomViewport::paintEvent(QPaintEvent*) {}
