#pragma once

#include <QLabel>

// A label whose text can be selected with the mouse and the keyboard and that offers no context menu.
class SelectableLabel : public QLabel
{
    Q_OBJECT
public:
    explicit SelectableLabel(QWidget* parent = nullptr);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};
