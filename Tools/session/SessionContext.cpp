#include "Tools/session/SessionContext.h"

#include "Tools/session/NoSession.h"

#include <atomic>

namespace {

// Constant-initialised, so a provider set while libraries load is never overwritten.
std::atomic<SessionContext::Provider> g_provider{nullptr};

} // namespace

SessionContext* SessionContext::current()
{
    if (const Provider provider = g_provider.load())
        return provider();
    static NoSession none;
    return &none;
}

SessionContext::Provider SessionContext::setProvider(Provider provider) { return g_provider.exchange(provider); }
