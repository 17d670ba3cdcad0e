/*
 * Adapts the SDK's callback interface to two std::function handlers, forwarding each result or
 * error to the matching one on whichever thread the SDK calls.
 */
#pragma once

#include "V2TIMManager.h"

#include <functional>

// The callback of one experimental call, with that call's own pair of handlers.
template <class T>
class ValueCallback : public V2TIMValueCallback<T>
{
public:
    using SuccessHandler = std::function<void(const T&)>;
    using ErrorHandler = std::function<void(int code, const V2TIMString& desc)>;

    ~ValueCallback() override = default;

    void OnSuccess(const T& value) override
    {
        // An unset handler is skipped, since calling an empty std::function would throw.
        if (successHandler)
            successHandler(value);
    }
    void OnError(int code, const V2TIMString& desc) override
    {
        if (errorHandler)
            errorHandler(code, desc);
    }
    // Replaces both handlers without a lock, so call it before the object is handed to the SDK.
    void setHandlers(SuccessHandler success, ErrorHandler error)
    {
        successHandler = std::move(success);
        errorHandler = std::move(error);
    }

    SuccessHandler successHandler;
    ErrorHandler errorHandler;
};
