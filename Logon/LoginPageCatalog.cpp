#include "LoginPageCatalog.h"

#include "LoginBasePage.h"

QVector<LoginPageCatalog::Entry> LoginPageCatalog::entries()
{
    // One row per page, by page id (1 is not used).
    return {
    };
}
