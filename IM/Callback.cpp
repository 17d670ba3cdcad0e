/*
 * Forwards one SDK answer through a local copy of the stored function, so a handler can delete its
 * own callback and still use its captures; an unset handler ignores the answer.
 */
#include "IM/Callback.h"

std::atomic<int> Callback::s_live{0};

Callback::Callback() { ++s_live; }

Callback::~Callback() { --s_live; }

void Callback::OnSuccess()
{
    const SuccessHandler handler = successHandler;
    if (handler)
        handler();
}

void Callback::OnError(int code, const V2TIMString& desc)
{
    const ErrorHandler handler = errorHandler;
    if (handler)
        handler(code, desc);
}

void Callback::setHandlers(SuccessHandler success, ErrorHandler error)
{
    successHandler = std::move(success);
    errorHandler = std::move(error);
}

int Callback::liveCount() { return s_live.load(); }
