#include "Settings/MailAddress.h"

#include "Tools/util/Utils.h"
#include "translation/translateText.h"

bool MailAddress::looksValid(const QString& address)
{
    return address.contains(QLatin1Char('@')) && address.contains(QLatin1Char('.'));
}

bool MailAddress::accept(const QString& address, QWidget* page)
{
    if (looksValid(address))
        return true;
    Utils::showToast(translateText(QStringLiteral("请输入正确的邮箱")), page);
    return false;
}
