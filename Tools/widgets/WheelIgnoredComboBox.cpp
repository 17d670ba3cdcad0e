/*
 * Makes the combo box its own event filter, so a wheel event is swallowed before QComboBox handles
 * it unless the list is visible.
 */
#include "Tools/widgets/WheelIgnoredComboBox.h"

#include <QAbstractItemView>
#include <QEvent>

WheelIgnoredComboBox::WheelIgnoredComboBox(QWidget* parent) : QComboBox(parent) { installEventFilter(this); }

bool WheelIgnoredComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::Wheel && !(view() && view()->isVisible()))
        return true;
    return QComboBox::eventFilter(watched, event);
}
