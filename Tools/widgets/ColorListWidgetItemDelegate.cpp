/*
 * Paints row fills and fixes the row height; the base paint() is not called, so an item's own text
 * and icon are not drawn.
 */
#include "Tools/widgets/ColorListWidgetItemDelegate.h"

#include <QPainter>

ColorListWidgetItemDelegate::ColorListWidgetItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void ColorListWidgetItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex&) const
{
    painter->save();
    // With the selected fill turned off, a selected row can still get the hover fill.
    if ((option.state & QStyle::State_Selected) && !m_selectedOff)
        painter->fillRect(option.rect, m_selectedColor);
    else if ((option.state & QStyle::State_MouseOver) && !m_hoverOff)
        painter->fillRect(option.rect, m_hoverColor);
    painter->restore();
}

QSize ColorListWidgetItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), m_itemHeight);
}
