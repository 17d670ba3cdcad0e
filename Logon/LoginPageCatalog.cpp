#include "LoginPageCatalog.h"

#include "LoginBasePage.h"
#include "RegisterAccount.h"

QVector<LoginPageCatalog::Entry> LoginPageCatalog::entries()
{
    // One row per page, by page id (1 is not used).
    return {
        {5, 4, [](QWidget* p) -> LoginBasePage* { return new RegisterAccount(p); }},
    };
}
