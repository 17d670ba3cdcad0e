#include "Logon/LoginBasePage.h"

#include <QPointer>

LoginBasePage::LoginBasePage(QWidget* parent) : QWidget(parent) {}

std::function<void(bool sessionUp)> LoginBasePage::loginEnd(std::function<void()> cleanUp)
{
    QPointer<LoginBasePage> self(this);
    return [self, cleanUp = std::move(cleanUp)](bool sessionUp) {
        if (!self)
            return;
        cleanUp();
        if (sessionUp)
            emit self->pushButtonClicked(6);
    };
}
