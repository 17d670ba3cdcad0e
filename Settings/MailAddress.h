#pragma once

#include <QString>

class HttpAnswer;
class QWidget;

// The client's loose check of a typed mail address; whether the service takes it is the service's call.
class MailAddress
{
public:
    // Holds "@" and "." anywhere (case-sensitive, untrimmed); nothing else is checked.
    static bool looksValid(const QString& address);
    // looksValid, or the toast "请输入正确的邮箱" over `page`.
    static bool accept(const QString& address, QWidget* page);
    // The service bound the address a page submitted: it goes to the record of the user who submitted
    // it, and `page` closes with the toast "邮箱绑定成功"; nothing when that user has logged out since.
    static void bound(const HttpAnswer& answer, QWidget* page);
};
