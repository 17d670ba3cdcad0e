#include "ImSDK.h"

#include "platform/bridge/StandInCalls.h"

ImSDK* ImSDK::instance()
{
    static ImSDK* sdk = new ImSDK;
    return sdk;
}

ImSDK::ImSDK() = default;

void ImSDK::logout()
{
    // No IM channel is attached yet: nothing to sign out of.
    StandInCalls::record(QStringLiteral("ImSDK::logout"));
}
