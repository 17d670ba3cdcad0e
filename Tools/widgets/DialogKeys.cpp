/*
 * Maps Escape to closing and Return or Enter to accepting; true means the key is used up, even
 * when a disabled button blocks accept().
 */
#include "Tools/widgets/DialogKeys.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QWidget>

bool DialogKeys::handle(QKeyEvent* event, QWidget* window, const QAbstractButton* acceptButton,
                        const std::function<void()>& accept)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        window->close();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (acceptButton->isEnabled())
            accept();
        return true;
    default:
        return false;
    }
}
