/*
 * Draws a translucent line on the last pixel row, height() - 1, since a line at height() would
 * fall outside the widget.
 */
#include "Tools/widgets/BottomLineWidget.h"

#include <QPainter>

BottomLineWidget::BottomLineWidget(QWidget* parent) : QWidget(parent) {}

void BottomLineWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(142, 152, 180, 65));
    painter.drawLine(50, height() - 1, width(), height() - 1);
}
