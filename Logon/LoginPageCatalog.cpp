#include "LoginPageCatalog.h"

#include "LoginBasePage.h"
#include "LogonVerification.h"

QVector<LoginPageCatalog::Entry> LoginPageCatalog::entries()
{
    // One row per page, by page id (1 is not used).
    return {
        {2, 1, [](QWidget* p) -> LoginBasePage* { return new LogonVerification(p); }},
    };
}
