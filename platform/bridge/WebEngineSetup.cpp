#include "platform/bridge/WebEngineSetup.h"

#include "AppDataLocation.h"
#include "PrivateFiles.h"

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
    // The web view module (here and in the captcha helper) only makes a missing folder with the umask's
    // modes: it is made here first, user-only.
    PrivateFiles::makeFolder(config.cacheDir);
    return config;
}

bool WebEngineSetup::applied() { return appliedFlag(); }

void WebEngineSetup::markApplied() { appliedFlag() = true; }
