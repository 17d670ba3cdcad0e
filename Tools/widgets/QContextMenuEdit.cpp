/*
 * Replaces QLineEdit's own context menu: the edit's state and actions are read anew for each
 * request, and the base handler is not called.
 */
#include "Tools/widgets/QContextMenuEdit.h"

#include "Tools/widgets/EditContextMenu.h"

#include <QContextMenuEvent>

QContextMenuEdit::QContextMenuEdit(QWidget* parent) : QLineEdit(parent) {}

void QContextMenuEdit::contextMenuEvent(QContextMenuEvent* event)
{
    EditContextMenu::exec(this, event->globalPos(), EditContextMenu::stateOf(this), EditContextMenu::actionsOf(this),
                          true);
}
