/*
 * Lets the base update its mouse state before each custom signal goes out, so a directly connected
 * slot reads the new mouseState().
 */
#include "Tools/widgets/QBkgPushButton.h"

QBkgPushButton::QBkgPushButton(QWidget* parent) : QBkgBase<QPushButton>(parent) {}

void QBkgPushButton::enterEvent(QEvent* event)
{
    QBkgBase<QPushButton>::enterEvent(event);
    emit customEnterEvent();
}

void QBkgPushButton::leaveEvent(QEvent* event)
{
    QBkgBase<QPushButton>::leaveEvent(event);
    emit customLeaveEvent();
}

bool QBkgPushButton::isCheckedState() const { return isChecked(); }
