/*
 * Turns enter and leave events into signals, bypassing QDialog's own handlers.
 */
#include "Tools/widgets/HoverDialog.h"

HoverDialog::HoverDialog(QWidget* parent) : QDialog(parent) {}

void HoverDialog::enterEvent(QEvent*) { emit enterDialog(); }

void HoverDialog::leaveEvent(QEvent*) { emit leaveDialog(); }
