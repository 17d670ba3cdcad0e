#pragma once

#include "Tools/widgets/MWidgetBase.h"

// What every window asking for an SMS or mail code uses of a captcha: startCaptcha() begins an attempt,
// which ends with captcha_match_success(token) (solved; the token goes out unchanged as "tokenX"),
// captcha_cancel() (closed by the user) or, when the captcha could not even start, no signal at all.
// The captcha removes itself from the screen; its owner only places it and keeps it for the next attempt.
class CaptchaImpl : public MWidgetBase
{
    Q_OBJECT
public:
    explicit CaptchaImpl(QWidget* parent = nullptr);

    virtual void startCaptcha() {}
    // Starts an attempt and centres the window on `reference` (the screen without one), once more when
    // the window has taken its final size.
    void startCentredOn(QWidget* reference);

signals:
    void captcha_match_success(QString token);
    void captcha_cancel();
};
