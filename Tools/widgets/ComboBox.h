#pragma once

#include "Tools/widgets/WheelIgnoredComboBox.h"

class StyledItemDelegate;

// The kit's combo box: its own style sheet, a list-view popup and a highlighted current row.
class ComboBox : public WheelIgnoredComboBox
{
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr);

    void setCurrentItemColor(const QColor& colour);
    void setCurrentItemIndent(int blanks);
    StyledItemDelegate* currentItemDelegate() const { return m_delegate; }

private:
    StyledItemDelegate* m_delegate = nullptr;
};
