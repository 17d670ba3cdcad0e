#pragma once

#include <functional>

class QJsonObject;
class QLineEdit;
class QObject;
class QPushButton;
class QString;
class QWidget;

// The number and code fields of the pages that log in or register with an SMS code.
class CodeFields
{
public:
    // True when the number is a mainland mobile number (`strict`: the installation's test number does
    // not count) and the code has six digits; otherwise a toast over `page` names the field at fault,
    // which gets the focus.
    static bool accept(QWidget* page, QLineEdit* number, QLineEdit* code, bool strict);
    // The number check of `accept` alone, before a code is asked for.
    static bool acceptNumber(QWidget* page, QLineEdit* number, bool strict);
    // The code check of `accept` alone: six digits, or the toast "请输入正确的验证码" over `page`.
    static bool acceptCode(QWidget* page, QLineEdit* code);
    // The submit button's step: `button` pauses against a second click (then comes back as `allowed`
    // says), and the fields are checked as `accept` checks them; true when the page may send.
    static bool submit(QWidget* page, QPushButton* button, std::function<bool()> allowed, QLineEdit* number,
                       QLineEdit* code, bool strict);
    // The body of a login or registration with a code, {"mobile", "smsCode", "deviceId"}, handed to
    // `send` once the device id is known (it is computed off the GUI thread); nothing when `context`
    // is gone by then.
    static void withDeviceBody(QObject* context, const QString& mobile, const QString& code,
                               std::function<void(const QJsonObject& body)> send);
};
