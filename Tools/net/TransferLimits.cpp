#include "Tools/net/TransferLimits.h"

#include "InstallationSettings.h"

namespace {
long settingOr(const char* key, long fallback)
{
    bool ok = false;
    const long value = InstallationSettings::instance()->value(QString::fromLatin1(key)).toLong(&ok);
    return ok && value > 0 ? value : fallback;
}
}  // namespace

long TransferLimits::totalMs() { return settingOr("net/timeout_ms", 30000); }

long TransferLimits::connectMs() { return settingOr("net/connect_timeout_ms", 20000); }

long TransferLimits::probeMs() { return settingOr("net/probe_timeout_ms", 3000); }
