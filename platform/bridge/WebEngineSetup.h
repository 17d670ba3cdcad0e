#pragma once

#include <QColor>
#include <QString>

class QWebEngineProfile;

// The web engine's settings of the program. The start-up records them with configure(); nothing of the
// web engine is touched then, so a run that shows no page never starts it. The first view applies them
// to the shared profile (profile()).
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
    // The profile of every view, set up on the first call.
    static QWebEngineProfile* profile();
    // Whether a view has set the web engine up yet.
    static bool applied();
};
