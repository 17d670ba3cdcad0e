#include "Settings.h"

#include "platform/bridge/StandInCalls.h"

Settings* Settings::instance()
{
    static Settings* settings = new Settings;
    return settings;
}

Settings::Settings() = default;

void Settings::updateUI()
{
    // The window's pages arrive with the settings area; nothing is shown yet.
    StandInCalls::record(QStringLiteral("Settings::updateUI"));
}
