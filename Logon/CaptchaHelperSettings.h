#pragma once

#include "platform/bridge/WebEngineSetup.h"

#include <QByteArray>
#include <QString>

// What the captcha helper program needs of the client to show the service's slider page as the client
// would: the installation file (service CA, web origins), the service address, the interface language,
// the web engine's settings and the log folder. Passed as one JSON argument.
struct CaptchaHelperSettings
{
    QString installationFile;
    QString serviceBaseUrl;
    QString languageCode;
    WebEngineSetup::Config web;
    QString logDir;

    // The client's current values.
    static CaptchaHelperSettings current();
    QByteArray toJson() const;
    // False when `json` is not an object naming at least the service address.
    static bool fromJson(const QByteArray& json, CaptchaHelperSettings* settings);
    // Makes them this process's settings (the helper's).
    void apply() const;
};
