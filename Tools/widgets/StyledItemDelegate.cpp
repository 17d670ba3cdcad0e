/*
 * Draws the row that matches the combo's current index by hand and leaves the others to the base
 * class.
 */
#include "Tools/widgets/StyledItemDelegate.h"

#include <QComboBox>
#include <QPainter>

StyledItemDelegate::StyledItemDelegate(QComboBox* combo) : QStyledItemDelegate(combo), m_combo(combo) {}

void StyledItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The QPointer turns null once the combo is destroyed; rows then get the standard painting.
    if (!m_combo || index.row() != m_combo->currentIndex()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    painter->fillRect(option.rect, m_highlight);
    // The current row skips the base painting, so only the fill and this indented text appear,
    // without icon or selection look.
    const QString text = QString(m_indent, QLatin1Char(' ')) + index.data(Qt::DisplayRole).toString();
    painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
}
