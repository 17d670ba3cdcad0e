/*
 * Switches on text selection and accepts context menu events without opening a menu.
 */
#include "Meet/SelectableLabel.h"

#include <QContextMenuEvent>

SelectableLabel::SelectableLabel(QWidget* parent) : QLabel(parent)
{
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void SelectableLabel::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }
