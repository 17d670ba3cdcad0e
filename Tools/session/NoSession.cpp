/*
 * Ends the absent session by running the continuation immediately, if given.
 */
#include "Tools/session/NoSession.h"

void NoSession::appLogoutCommon(std::function<void()> continuation)
{
    if (continuation)
        continuation();
}
