#pragma once

#include <functional>

class CaptchaImpl;
class QWidget;

// Makes the captcha window of a page that asks for codes: the local puzzle on Windows older than 10,
// the service's web slider everywhere else, run by the captcha helper program beside this one when it is
// there (CaptchaWebProcess), in this process otherwise. Tests put a double in its place.
class CaptchaFactory
{
public:
    using Maker = std::function<CaptchaImpl*(QWidget* parent)>;

    static CaptchaImpl* create(QWidget* parent);
    // An empty maker restores the real one.
    static void setMaker(Maker maker);
};
