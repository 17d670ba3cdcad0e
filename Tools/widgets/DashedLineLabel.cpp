/*
 * Lets QLabel paint first, then draws a dashed line two pixels wide across the middle, over any
 * text.
 */
#include "Tools/widgets/DashedLineLabel.h"

#include <QPainter>

DashedLineLabel::DashedLineLabel(QWidget* parent) : QLabel(parent) {}

void DashedLineLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(QColor(142, 152, 180, 255), 2, Qt::DashLine));
    painter.drawLine(0, height() / 2, width(), height() / 2);
}
