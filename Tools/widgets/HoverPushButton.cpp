/*
 * Turns enter and leave events into signals, without calling QPushButton's own handlers.
 */
#include "Tools/widgets/HoverPushButton.h"

HoverPushButton::HoverPushButton(QWidget* parent) : QPushButton(parent) {}

void HoverPushButton::enterEvent(QEvent*) { emit enterButton(); }

void HoverPushButton::leaveEvent(QEvent*) { emit leaveButton(); }
