#pragma once

#include <functional>

class CaptchaImpl;
class QWidget;

// Makes the captcha window of a page that asks for codes. The program's own choice (the local puzzle on
// Windows older than 10, the service's web slider everywhere else: CaptchaChoice) is installed by the
// login pages when the application starts; tests put a double in its place.
class CaptchaFactory
{
public:
    using Maker = std::function<CaptchaImpl*(QWidget* parent)>;

    // A captcha from the maker in place, else from the program's own; null while neither is there.
    static CaptchaImpl* create(QWidget* parent);
    // An empty maker restores the program's own.
    static void setMaker(Maker maker);
    // The program's own maker.
    static void setStandardMaker(Maker maker);
};
