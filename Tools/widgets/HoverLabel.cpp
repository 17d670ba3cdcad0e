/*
 * Turns enter and leave events into signals, bypassing QLabel's handlers.
 */
#include "Tools/widgets/HoverLabel.h"

HoverLabel::HoverLabel(QWidget* parent) : QLabel(parent) {}

void HoverLabel::enterEvent(QEvent*) { emit enterLabel(); }

void HoverLabel::leaveEvent(QEvent*) { emit leaveLabel(); }
