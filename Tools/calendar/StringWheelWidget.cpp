/*
 * Draws the rows of a text wheel, with the current row as a filled pill and the hovered one as an
 * outlined pill. The base class supplies the current and hovered index and reads the row count
 * from the list kept here.
 */
#include "Tools/calendar/StringWheelWidget.h"

#include <QPainter>
#include <QPainterPath>

namespace {
const QColor Blue(8, 148, 247);
const QColor HoverFill(8, 148, 247, 30);
constexpr int RepaintDelayMs = 500;
}

StringWheelWidget::StringWheelWidget(bool touch) : AbstractWheelWidget(touch, nullptr)
{
    m_repaintTimer.setSingleShot(true);
    m_repaintTimer.setInterval(RepaintDelayMs);
    connect(&m_repaintTimer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void StringWheelWidget::setEntries(const QStringList& entries)
{
    m_items = entries;
    // The list is replaced first because entryCount() reads it. Index 40 in a new list of 24
    // becomes 23.
    if (currentIndex() >= m_items.size())
        setCurrentIndex(m_items.size() - 1);
    // Starting a running timer restarts it, so several calls within the delay end in one repaint.
    m_repaintTimer.start();
}

void StringWheelWidget::drawEntry(QPainter* painter, int index, const QRect& rect)
{
    const QRect cell = rect.adjusted(CellInset, CellInset, -CellInset, -CellInset);
    painter->save();
    QPainterPath pill;
    pill.addRoundedRect(cell, CornerRadius, CornerRadius);
    // The current row is tested first, so hovering over it does not change its look.
    if (index == currentIndex()) {
        painter->fillPath(pill, Blue);
        painter->setPen(Qt::white);
    } else {
        if (index == hoverIndex()) {
            painter->setPen(Blue);
            painter->setBrush(HoverFill);
            painter->drawPath(pill);
        }
        painter->setPen(Qt::black);
    }
    painter->setFont(font());
    painter->drawText(cell, Qt::AlignCenter, m_items.value(index));
    painter->restore();
}
