/*
 * Shows a one-button pop-up and passes its click and its hiding on as signals. A click does not
 * hide the menu here; that is left to the receiver.
 */
#include "Meet/BookMeetMenu.h"

#include "ui_BookMeetMenu.h"

#include <QFocusEvent>

BookMeetMenu::BookMeetMenu(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::BookMeetMenu>())
{
    ui->setupUi(this);
    // Qt closes a Popup window on a click outside it, which also ends in hideEvent() and so in
    // hidden().
    setWindowFlags(Qt::FramelessWindowHint | Qt::Popup | Qt::NoDropShadowWindowHint);
}

BookMeetMenu::~BookMeetMenu() = default;

void BookMeetMenu::on_pushButton_clicked() { emit clickMenuItem(); }

void BookMeetMenu::focusOutEvent(QFocusEvent* event)
{
    // A pop-up of its own taking the focus must not close the menu.
    if (event->reason() != Qt::PopupFocusReason)
        hide();
    QWidget::focusOutEvent(event);
}

void BookMeetMenu::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    emit hidden();
}

void BookMeetMenu::enterEvent(QEvent* event) { QWidget::enterEvent(event); }

void BookMeetMenu::leaveEvent(QEvent* event) { QWidget::leaveEvent(event); }
