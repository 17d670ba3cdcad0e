#pragma once

class CaptchaImpl;
class QWidget;

// The program's captcha: the local puzzle on Windows older than 10, the service's web slider everywhere
// else, run by the captcha helper program beside this one when it is there (CaptchaWebProcess), in this
// process otherwise. It is CaptchaFactory's standard maker from the moment the application object exists.
class CaptchaChoice
{
public:
    static CaptchaImpl* make(QWidget* parent);
};
