/*
 * Passes the SDK's answer of a logout straight to the stored function, without copying it first;
 * an empty function means the answer is ignored.
 */
#include "IM/LogoutCallback.h"

LogoutCallback::LogoutCallback() = default;
LogoutCallback::~LogoutCallback() = default;

void LogoutCallback::OnSuccess()
{
    if (successHandler)
        successHandler();
}

void LogoutCallback::OnError(int code, const V2TIMString& desc)
{
    if (errorHandler)
        errorHandler(code, desc);
}

void LogoutCallback::setHandlers(SuccessHandler success, ErrorHandler error)
{
    successHandler = std::move(success);
    errorHandler = std::move(error);
}
