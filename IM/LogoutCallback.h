#pragma once

#include "V2TIMManager.h"

#include <functional>

// The callback of the IM logout calls; ImSDK is one. Its handlers are installed once and never
// replaced while a call may be running them.
class LogoutCallback : public V2TIMCallback
{
public:
    using SuccessHandler = std::function<void()>;
    using ErrorHandler = std::function<void(int code, const V2TIMString& desc)>;

    LogoutCallback();
    ~LogoutCallback() override;

    void OnSuccess() override;
    void OnError(int code, const V2TIMString& desc) override;
    void setHandlers(SuccessHandler success, ErrorHandler error);

    SuccessHandler successHandler;
    ErrorHandler errorHandler;
};
