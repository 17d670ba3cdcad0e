/*
 * Ties each login page's id to its stack position and a factory; building the list creates no
 * page, as a lambda makes one only when called.
 */
#include "Logon/LoginPageCatalog.h"

#include "Logon/LoginBasePage.h"
#include "Logon/LoginMain.h"
#include "Logon/LoginMethodMore.h"
#include "Logon/LogOnSIM.h"
#include "Logon/LogonVerification.h"
#include "Logon/RegisterAccount.h"

// Id and position differ after the first row: the SMS-code page is id 2 at position 1.
QVector<LoginPageCatalog::Entry> LoginPageCatalog::entries()
{
    // One row per page, by page id (1 is not used).
    return {
        {0, 0, [](QWidget* p) -> LoginBasePage* { return new LoginMain(p); }},
        {2, 1, [](QWidget* p) -> LoginBasePage* { return new LogonVerification(p); }},
        {3, 2, [](QWidget* p) -> LoginBasePage* { return new LogOnSIM(p); }},
        {4, 3, [](QWidget* p) -> LoginBasePage* { return new LoginMethodMore(p); }},
        {5, 4, [](QWidget* p) -> LoginBasePage* { return new RegisterAccount(p); }},
    };
}
