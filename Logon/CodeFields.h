#pragma once

class QLineEdit;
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
};
