#pragma once

#include <QColor>
#include <QPointer>
#include <QStyledItemDelegate>

class QComboBox;

// Paints a combo box's current row with a light blue fill and a small indent; other rows as usual.
class StyledItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit StyledItemDelegate(QComboBox* combo);

    void setHighlightColor(const QColor& colour) { m_highlight = colour; }
    QColor highlightColor() const { return m_highlight; }
    void setIndent(int blanks) { m_indent = blanks; }
    int indent() const { return m_indent; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QPointer<QComboBox> m_combo;
    QColor m_highlight = QColor(8, 148, 247, 51);
    int m_indent = 3;
};
