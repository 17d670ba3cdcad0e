#pragma once

#include <QListWidget>

class ColorListWidgetItemDelegate;

// List of row widgets with a hover fill (and, when selection is switched on, a selected fill) painted
// under them.
class ColorListWidget : public QListWidget
{
public:
    explicit ColorListWidget(QWidget* parent = nullptr);

    void setHoverColor(const QColor& colour);
    void setSelectedColor(const QColor& colour);
    // true turns the hover fill off.
    void setDelegateOption(bool hoverOff);
    // true turns the selected fill off.
    void setSelectedOption(bool selectedOff);
    void setItemHeight(int height);
    ColorListWidgetItemDelegate* colorDelegate() const { return m_delegate; }

private:
    ColorListWidgetItemDelegate* m_delegate = nullptr;
};
