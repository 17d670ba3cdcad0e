#include "Logon/CodeFields.h"

#include "Tools/util/Utils.h"
#include "translation/translateText.h"

#include <QLineEdit>

bool CodeFields::acceptNumber(QWidget* page, QLineEdit* number, bool strict)
{
    if (Utils::isMobileNumber(number->text(), strict))
        return true;
    Utils::showToast(translateText(QStringLiteral("您输入的账号有误，请重新输入!")), page);
    number->setFocus();
    return false;
}

bool CodeFields::accept(QWidget* page, QLineEdit* number, QLineEdit* code, bool strict)
{
    return acceptNumber(page, number, strict) && acceptCode(page, code);
}

bool CodeFields::acceptCode(QWidget* page, QLineEdit* code)
{
    if (code->text().size() < 6) {
        Utils::showToast(translateText(QStringLiteral("请输入正确的验证码")), page);
        code->setFocus();
        return false;
    }
    return true;
}
