#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class QComboBox;

// Popup rows of the time-zone chooser: the current row filled blue, the hovered row grey, the label
// elided to the row, and the full label as a tool tip.
class ToolTipComboDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ToolTipComboDelegate(QComboBox* combo);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    QPointer<QComboBox> m_combo;
};
