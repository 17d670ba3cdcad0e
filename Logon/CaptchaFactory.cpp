#include "CaptchaFactory.h"

#include "CaptchaImpl.h"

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
    return new CaptchaImpl(parent);
}

void CaptchaFactory::setMaker(Maker maker) { customMaker() = std::move(maker); }
