#include "platform/bridge/WebEngineSetup.h"

#include "AppDataLocation.h"

namespace {
WebEngineSetup::Config& stored()
{
    static WebEngineSetup::Config config;
    return config;
}
bool& appliedFlag()
{
    static bool applied = false;
    return applied;
}
} // namespace

void WebEngineSetup::configure() { configure(Config()); }

void WebEngineSetup::configure(const Config& config) { stored() = config; }

WebEngineSetup::Config WebEngineSetup::config()
{
    Config config = stored();
    if (config.cacheDir.isEmpty())
        config.cacheDir = appDataLocation() + QStringLiteral("/webcache");
    return config;
}

bool WebEngineSetup::applied() { return appliedFlag(); }

void WebEngineSetup::markApplied() { appliedFlag() = true; }
