#pragma once

#include <QWidget>

// The login window's page of the main window's stack. Its pages (password, code, registration) come
// with the login area; until then it is an empty page.
class LogOnBaseWidget : public QWidget
{
    Q_OBJECT
public:
    explicit LogOnBaseWidget(QWidget* parent = nullptr);

    // Brings the login window back to its first page.
    void showMainPage();
};
