#pragma once

#include <QString>

// The plan state of the login record ("iotInfo").
struct LoginIotInfo
{
    QString endTime;
    bool expiringPop = false;
    bool expirePop = false;

    bool operator==(const LoginIotInfo& o) const
    {
        return endTime == o.endTime && expiringPop == o.expiringPop && expirePop == o.expirePop;
    }
    bool operator!=(const LoginIotInfo& o) const { return !(*this == o); }
};
