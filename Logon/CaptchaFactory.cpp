#include "Logon/CaptchaFactory.h"

#include "Logon/Captcha.h"
#include "Logon/CaptchaWeb.h"
#include "Tools/util/Utils.h"

namespace {
CaptchaFactory::Maker& customMaker()
{
    static CaptchaFactory::Maker maker;
    return maker;
}
} // namespace

CaptchaImpl* CaptchaFactory::create(QWidget* parent)
{
    if (customMaker())
        return customMaker()(parent);
    if (Utils::isPreWindows10())
        return new Captcha(parent);
    return new CaptchaWeb(parent);
}

void CaptchaFactory::setMaker(Maker maker) { customMaker() = std::move(maker); }
