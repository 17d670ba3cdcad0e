#pragma once

#include <QLineEdit>

// A line edit whose context menu is the kit's Chinese copy / cut / paste / select-all menu.
class QContextMenuEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit QContextMenuEdit(QWidget* parent = nullptr);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};
