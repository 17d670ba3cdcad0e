#pragma once

#include <QVector>

#include <functional>

class LoginBasePage;
class QWidget;

// The pages the login window can show: page id, the stack position given when the page is inserted, and
// how the page is made. Each page adds its own row; the window creates a page on first use only.
class LoginPageCatalog
{
public:
    using Factory = std::function<LoginBasePage*(QWidget* parent)>;
    struct Entry
    {
        int id = -1;
        int stackPosition = 0;
        Factory create;
    };

    static QVector<Entry> entries();
};
