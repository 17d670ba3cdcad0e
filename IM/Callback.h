#pragma once

#include "V2TIMManager.h"

#include <atomic>
#include <functional>

// Turns the IM SDK's result of one call into two stored functions. The handler that runs may release the
// object: it is copied out before it runs, so nothing touches the object afterwards.
class Callback : public V2TIMCallback
{
public:
    using SuccessHandler = std::function<void()>;
    using ErrorHandler = std::function<void(int code, const V2TIMString& desc)>;

    Callback();
    ~Callback() override;

    void OnSuccess() override;
    void OnError(int code, const V2TIMString& desc) override;
    void setHandlers(SuccessHandler success, ErrorHandler error);

    // Objects alive right now (tests see every group callback released once).
    static int liveCount();

    SuccessHandler successHandler;
    ErrorHandler errorHandler;

private:
    static std::atomic<int> s_live;
};
