/*
 * Tests a typed mail address before a page goes on with it, and once the service has bound one,
 * stores it and hides the page.
 */
#include "Settings/MailAddress.h"

#include "Settings/AccountRecord.h"
#include "Tools/util/Utils.h"
#include "translation/translateText.h"

#include <QWidget>

bool MailAddress::looksValid(const QString& address)
{
    // "@." passes, "a@b" fails for want of a dot.
    return address.contains(QLatin1Char('@')) && address.contains(QLatin1Char('.'));
}

bool MailAddress::accept(const QString& address, QWidget* page)
{
    if (looksValid(address))
        return true;
    Utils::showToast(translateText(QStringLiteral("请输入正确的邮箱")), page);
    return false;
}

void MailAddress::bound(const HttpAnswer& answer, QWidget* page)
{
    if (!AccountRecord::storeSubmittedEmail(answer))
        return;
    page->hide();
    Utils::showToast(translateText(QStringLiteral("邮箱绑定成功")), page);
}
