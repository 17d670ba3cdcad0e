/*
 * Checks a page's number and code fields and builds the body of the request that follows. accept()
 * tests the number before the code and stops at the first failure, so the user sees one toast and
 * the focus lands in the field to correct.
 */
#include "Logon/CodeFields.h"

#include "Tools/util/DeviceInfo.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/RuleClickGuard.h"
#include "translation/translateText.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>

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
    // Only the length counts: "12345" is refused, "123456" passes.
    if (code->text().size() < 6) {
        Utils::showToast(translateText(QStringLiteral("请输入正确的验证码")), page);
        code->setFocus();
        return false;
    }
    return true;
}

bool CodeFields::submit(QWidget* page, QPushButton* button, std::function<bool()> allowed, QLineEdit* number,
                        QLineEdit* code, bool strict)
{
    // The guard is placed before the fields are checked, so it applies to a refused click as well.
    RuleClickGuard::hold(page, button, std::move(allowed));
    return accept(page, number, code, strict);
}

void CodeFields::withDeviceBody(QObject* context, const QString& mobile, const QString& code,
                                std::function<void(const QJsonObject& body)> send)
{
    // The values are captured by copy, because the callback may run after this function has
    // returned.
    DeviceInfo::whenKnown(context, [mobile, code, send](const QString& deviceId) {
        send(QJsonObject{{QStringLiteral("mobile"), mobile},
                         {QStringLiteral("smsCode"), code},
                         {QStringLiteral("deviceId"), deviceId}});
    });
}
