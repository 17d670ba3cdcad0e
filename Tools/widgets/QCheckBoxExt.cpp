/*
 * Drops mouse presses while blocked, so clicks cannot toggle the box; keys still can.
 */
#include "Tools/widgets/QCheckBoxExt.h"

QCheckBoxExt::QCheckBoxExt(QWidget* parent) : QCheckBox(parent) {}

void QCheckBoxExt::mousePressEvent(QMouseEvent* event)
{
    if (!m_clickBlocked)
        QCheckBox::mousePressEvent(event);
}
