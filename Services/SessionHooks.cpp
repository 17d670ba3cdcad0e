/*
 * Forwards session events to one replaceable set of handlers, skipping those left empty.
 */
#include "Services/SessionHooks.h"

#include <QJsonObject>

namespace {
SessionHooks::Handlers& handlers()
{
    // Built on first use, so it does not depend on the initialization order of other statics.
    static SessionHooks::Handlers installed;
    return installed;
}
} // namespace

// The whole set is replaced, so a handler left empty drops the earlier one.
void SessionHooks::install(Handlers installed) { handlers() = std::move(installed); }

void SessionHooks::sessionStarted()
{
    if (handlers().sessionStarted)
        handlers().sessionStarted();
}

void SessionHooks::loggingOut()
{
    if (handlers().loggingOut)
        handlers().loggingOut();
}

void SessionHooks::loggedOut()
{
    if (handlers().loggedOut)
        handlers().loggedOut();
}

void SessionHooks::updateAnswered(const QJsonObject& answer, bool quiet)
{
    if (handlers().updateAnswered)
        handlers().updateAnswered(answer, quiet);
}
