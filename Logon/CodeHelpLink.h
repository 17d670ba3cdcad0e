#pragma once

#include <QString>

// The service's page "收不到验证码？" that the SMS-code and registration pages open in the browser.
class CodeHelpLink
{
public:
    // The page in the language of the language setting ("en" when it says "US", else "zh"). The session's
    // language code is left as it is: the page only needs the word.
    static QString url();
    static bool open();
};
