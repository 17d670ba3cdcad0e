#pragma once

#include "LocalService.h"
#include "Tools/widgets/CaptchaImpl.h"
#include "OneTimeTokens.h"

#include <QTimer>

// A captcha that is solved as soon as it starts, with a token the service issued: for runs where the
// captcha is on the way to what they show, without a web page of its own. Put in place with
// CaptchaFactory::setMaker before the page that asks for codes is made.
class SolvedCaptcha : public CaptchaImpl
{
public:
    SolvedCaptcha(QWidget* parent, LocalService& service) : CaptchaImpl(parent), m_service(service) {}

    void startCaptcha() override
    {
        QTimer::singleShot(0, this, [this] { emit captcha_match_success(m_service.captchaTokens().issue()); });
    }

private:
    LocalService& m_service;
};
