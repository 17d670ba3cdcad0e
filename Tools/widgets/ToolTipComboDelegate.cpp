/*
 * Draws a combo box's rows by hand and shows a row's full text as its tool tip. Nothing is passed
 * to the base paint, so row icons, check marks and focus frames are not drawn.
 */
#include "Tools/widgets/ToolTipComboDelegate.h"

#include "Tools/util/Utils.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

ToolTipComboDelegate::ToolTipComboDelegate(QComboBox* combo) : QStyledItemDelegate(combo), m_combo(combo) {}

void ToolTipComboDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    painter->save();
    // The current row is tested first, so it keeps its blue tint even under the mouse.
    if (m_combo && index.row() == m_combo->currentIndex())
        painter->fillRect(opt.rect, QColor(8, 148, 247, 51));
    else if (opt.state & QStyle::State_MouseOver)
        painter->fillRect(opt.rect, QColor(142, 152, 180, 63));
    // The 4 px are the two 2 px margins used below: a 200 px row elides its text at 196 px.
    const QString text = opt.fontMetrics.elidedText(opt.text, Qt::ElideRight, opt.rect.width() - 4);
    painter->setPen(opt.palette.color(QPalette::Text));
    painter->drawText(opt.rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
}

bool ToolTipComboDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                     const QModelIndex& index)
{
    if (event && event->type() == QEvent::ToolTip && index.isValid()) {
        QToolTip::showText(event->globalPos(), Utils::plainToolTip(index.data(Qt::DisplayRole).toString()), view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
