#pragma once

#include <QColor>
#include <QString>

// The web engine's settings of the program. The start-up records them with configure(); nothing of the
// web engine is touched then, so a run that shows no page never loads it. The first view applies them to
// the profile every view shares.
class WebEngineSetup
{
public:
    struct Config {
        QString bridgeName = QStringLiteral("VRIXJSBridge");  // the page object pages call the client through
        QString acceptLanguage = QStringLiteral("zh-CN");     // fixed; the interface language does not change it
        QColor background = Qt::white;
        QString cacheDir;                                     // empty: appDataLocation() + "/webcache"
    };

    static void configure();
    static void configure(const Config& config);
    static Config config();
    // Whether a view has set the web engine up yet.
    static bool applied();
    // Recorded by the first view once the settings are applied.
    static void markApplied();
};
