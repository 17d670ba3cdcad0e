/*
 * Sets up a list whose row fills are painted by its own delegate. The setters store a value in the
 * delegate and repaint the viewport, so the constructor has to create the delegate before it calls
 * them.
 */
#include "Tools/widgets/ColorListWidget.h"

#include "Tools/widgets/ColorListWidgetItemDelegate.h"

ColorListWidget::ColorListWidget(QWidget* parent) : QListWidget(parent)
{
    m_delegate = new ColorListWidgetItemDelegate(this);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::NoSelection);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setItemHeight(50);
    setHoverColor(QColor(241, 245, 251, 255));
}

void ColorListWidget::setHoverColor(const QColor& colour)
{
    m_delegate->setHoverColor(colour);
    viewport()->update();
}

void ColorListWidget::setSelectedColor(const QColor& colour)
{
    m_delegate->setSelectedColor(colour);
    viewport()->update();
}

void ColorListWidget::setDelegateOption(bool hoverOff)
{
    m_delegate->setHoverFillOff(hoverOff);
    viewport()->update();
}

void ColorListWidget::setSelectedOption(bool selectedOff)
{
    m_delegate->setSelectedFillOff(selectedOff);
    viewport()->update();
}

// The height reaches the rows through the delegate's sizeHint(), which the view reads when it lays
// them out.
void ColorListWidget::setItemHeight(int height)
{
    m_delegate->setItemHeight(height);
    viewport()->update();
}
