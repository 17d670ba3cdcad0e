#pragma once

#include <QColor>
#include <QStyledItemDelegate>

// Paints only a fill under a row: the selected colour for a selected row, else the hover colour under
// the mouse. The rows themselves are item widgets.
class ColorListWidgetItemDelegate : public QStyledItemDelegate
{
public:
    explicit ColorListWidgetItemDelegate(QObject* parent = nullptr);

    void setHoverColor(const QColor& colour) { m_hoverColor = colour; }
    QColor hoverColor() const { return m_hoverColor; }
    void setSelectedColor(const QColor& colour) { m_selectedColor = colour; }
    void setHoverFillOff(bool off) { m_hoverOff = off; }
    void setSelectedFillOff(bool off) { m_selectedOff = off; }
    void setItemHeight(int height) { m_itemHeight = height; }
    int itemHeight() const { return m_itemHeight; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QColor m_hoverColor = Qt::transparent;
    QColor m_selectedColor = Qt::transparent;
    bool m_hoverOff = false;
    bool m_selectedOff = false;
    int m_itemHeight = 50;
};
