/*
 * Starts a captcha and centres it at once, then again from the event loop; the QPointer covers a
 * reference destroyed in between.
 */
#include "Tools/widgets/CaptchaImpl.h"

#include "Tools/util/Utils.h"

#include <QPointer>
#include <QTimer>

CaptchaImpl::CaptchaImpl(QWidget* parent) : MWidgetBase(parent) {}

void CaptchaImpl::startCentredOn(QWidget* reference)
{
    startCaptcha();
    Utils::centerWidget(reference, this, 0, 0, false);
    QTimer::singleShot(0, this, [this, target = QPointer<QWidget>(reference)] {
        Utils::centerWidget(target.data(), this, 0, 0, false);
    });
}
