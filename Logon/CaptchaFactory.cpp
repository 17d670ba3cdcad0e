#include "Logon/CaptchaFactory.h"

#include "Logon/Captcha.h"
#include "Logon/CaptchaWeb.h"
#include "Logon/CaptchaWebProcess.h"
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
    // The slider page in the helper program, whose end takes the web engine with it; in this process only
    // where the helper is missing or its window cannot be taken in.
    const QString helper = CaptchaWebProcess::helperBesideProgram();
    if (CaptchaWebProcess::canRun(helper))
        return new CaptchaWebProcess(helper, parent);
    return new CaptchaWeb(parent);
}

void CaptchaFactory::setMaker(Maker maker) { customMaker() = std::move(maker); }
