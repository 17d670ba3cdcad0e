/*
 * Groups four server address texts and compares them by value.
 */
#pragma once

#include <QString>

// The meeting engine's server addresses of the login record ("sdkMeetingData").
struct LoginSdkMeetingData
{
    QString apiDomain;
    QString sdkDomain;
    QString globalGuaranteedIp;
    QString confCtrlAddress;

    // The texts must match exactly, including case. A new field has to be added to this
    // comparison; operator!= then follows.
    bool operator==(const LoginSdkMeetingData& o) const
    {
        return apiDomain == o.apiDomain && sdkDomain == o.sdkDomain && globalGuaranteedIp == o.globalGuaranteedIp
               && confCtrlAddress == o.confCtrlAddress;
    }
    bool operator!=(const LoginSdkMeetingData& o) const { return !(*this == o); }
};
