#include "QContextMenuEdit.h"

#include "EditContextMenu.h"

#include <QContextMenuEvent>

QContextMenuEdit::QContextMenuEdit(QWidget* parent) : QLineEdit(parent) {}

void QContextMenuEdit::contextMenuEvent(QContextMenuEvent* event)
{
    EditContextMenu::exec(this, event->globalPos(), EditContextMenu::stateOf(this), EditContextMenu::actionsOf(this),
                          true);
}
