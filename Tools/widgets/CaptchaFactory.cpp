/*
 * Keeps two makers in function-local statics, both empty until set. create() asks the custom one
 * first and falls back to the standard one, so emptying the custom maker uncovers the standard.
 */
#include "Tools/widgets/CaptchaFactory.h"

namespace {
CaptchaFactory::Maker& customMaker()
{
    static CaptchaFactory::Maker maker;
    return maker;
}

CaptchaFactory::Maker& standardMaker()
{
    static CaptchaFactory::Maker maker;
    return maker;
}
} // namespace

CaptchaImpl* CaptchaFactory::create(QWidget* parent)
{
    if (customMaker())
        return customMaker()(parent);
    return standardMaker() ? standardMaker()(parent) : nullptr;
}

void CaptchaFactory::setMaker(Maker maker) { customMaker() = std::move(maker); }

void CaptchaFactory::setStandardMaker(Maker maker) { standardMaker() = std::move(maker); }
