#pragma once

#include "OneTimeTokens.h"
#include "Tools/widgets/CaptchaFactory.h"
#include "Tools/widgets/CaptchaImpl.h"

#include <QPointer>
#include <QTimer>

#include <functional>

// Stands in for the captcha window: each attempt is solved at once (on the next turn of the event loop)
// with a token from `tokenSource`, or left open when there is none.
class CaptchaDouble : public CaptchaImpl
{
    Q_OBJECT
public:
    using CaptchaImpl::CaptchaImpl;

    std::function<QString()> tokenSource;
    int starts = 0;
    QStringList tokensGiven;

    void startCaptcha() override
    {
        ++starts;
        if (!tokenSource)
            return;
        QTimer::singleShot(0, this, [this] {
            const QString token = tokenSource();
            tokensGiven << token;
            emit captcha_match_success(token);
        });
    }
    void cancel() { emit captcha_cancel(); }
};

// Every captcha made from now on is a double solved with tokens `tokens` issued; `latest` follows the
// last one made. Both must outlive the maker (CaptchaFactory::setMaker({}) ends it).
inline void useCaptchaDoubles(OneTimeTokens& tokens, QPointer<CaptchaDouble>& latest)
{
    CaptchaFactory::setMaker([&tokens, &latest](QWidget* parent) -> CaptchaImpl* {
        auto* captcha = new CaptchaDouble(parent);
        captcha->tokenSource = [&tokens] { return tokens.issue(); };
        latest = captcha;
        return captcha;
    });
}
