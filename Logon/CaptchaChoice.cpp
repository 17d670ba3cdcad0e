#include "Logon/CaptchaChoice.h"

#include "Logon/Captcha.h"
#include "Logon/CaptchaWeb.h"
#include "Logon/CaptchaWebProcess.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/CaptchaFactory.h"

#include <QCoreApplication>

namespace {
void installCaptchaChoice() { CaptchaFactory::setStandardMaker(&CaptchaChoice::make); }
} // namespace

Q_COREAPP_STARTUP_FUNCTION(installCaptchaChoice)

CaptchaImpl* CaptchaChoice::make(QWidget* parent)
{
    if (Utils::isPreWindows10())
        return new Captcha(parent);
    // The slider page in the helper program, whose end takes the web engine with it; in this process only
    // where the helper is missing or its window cannot be taken in.
    const QString helper = CaptchaWebProcess::helperBesideProgram();
    if (CaptchaWebProcess::canRun(helper))
        return new CaptchaWebProcess(helper, parent);
    return new CaptchaWeb(parent);
}
