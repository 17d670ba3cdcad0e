#include "Settings/Settings.h"

#include "platform/bridge/StandInCalls.h"
#include "QsLog/Logger.h"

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

void Settings::showPage(int page)
{
    m_requestedPage = page;
    APP_LOG(LOG_INFO, QStringLiteral("[Settings] show page %1").arg(page));
    StandInCalls::record(QStringLiteral("Settings::showPage(%1)").arg(page));
}
