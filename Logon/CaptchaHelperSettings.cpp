/*
 * Carries the client's settings over to the helper process. The client gathers them with current()
 * and flattens them with toJson(); the helper reads them back with fromJson() and installs them
 * with apply(). A new field has to be added to all four functions to get across.
 */
#include "Logon/CaptchaHelperSettings.h"

#include "AppDataLocation.h"
#include "DataCenter.h"
#include "InstallationSettings.h"
#include "QsLog/Logger.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Writer and reader share these keys; a value under a key the reader does not know is dropped
// without an error.
const QString kInstallation = QStringLiteral("installation");
const QString kBaseUrl = QStringLiteral("baseUrl");
const QString kLanguage = QStringLiteral("language");
const QString kBridgeName = QStringLiteral("bridgeName");
const QString kAcceptLanguage = QStringLiteral("acceptLanguage");
const QString kBackground = QStringLiteral("background");
const QString kCacheDir = QStringLiteral("cacheDir");
const QString kLogDir = QStringLiteral("logDir");
} // namespace

CaptchaHelperSettings CaptchaHelperSettings::current()
{
    CaptchaHelperSettings s;
    s.installationFile = InstallationSettings::instance()->path();
    const DataCenter* center = DataCenter::instance();
    s.serviceBaseUrl = center->serverInfo.serverBaseUrl;
    s.languageCode = center->languageCode;
    s.web = WebEngineSetup::config();
    s.logDir = appDataLocation() + QStringLiteral("/tslog");
    return s;
}

QByteArray CaptchaHelperSettings::toJson() const
{
    // The colour is written with its alpha, so opaque white travels as #ffffffff; the shorter
    // #rrggbb form would lose any transparency.
    const QJsonObject object{{kInstallation, installationFile},
                             {kBaseUrl, serviceBaseUrl},
                             {kLanguage, languageCode},
                             {kBridgeName, web.bridgeName},
                             {kAcceptLanguage, web.acceptLanguage},
                             {kBackground, web.background.name(QColor::HexArgb)},
                             {kCacheDir, web.cacheDir},
                             {kLogDir, logDir}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// `settings` is written only on success, so after a false result the caller's object is unchanged.
bool CaptchaHelperSettings::fromJson(const QByteArray& json, CaptchaHelperSettings* settings)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return false;
    const QJsonObject o = document.object();
    // Starts from the defaults: the bridge name and accept-language keep theirs when the key is
    // missing or not text, the background also when the text is no colour. The other fields become
    // empty instead.
    CaptchaHelperSettings s;
    s.installationFile = o.value(kInstallation).toString();
    s.serviceBaseUrl = o.value(kBaseUrl).toString();
    s.languageCode = o.value(kLanguage).toString();
    s.web.bridgeName = o.value(kBridgeName).toString(s.web.bridgeName);
    s.web.acceptLanguage = o.value(kAcceptLanguage).toString(s.web.acceptLanguage);
    const QColor background(o.value(kBackground).toString());
    if (background.isValid())
        s.web.background = background;
    s.web.cacheDir = o.value(kCacheDir).toString();
    s.logDir = o.value(kLogDir).toString();
    if (s.serviceBaseUrl.isEmpty())
        return false;
    *settings = s;
    return true;
}

void CaptchaHelperSettings::apply() const
{
    if (!installationFile.isEmpty())
        InstallationSettings::instance()->load(installationFile);
    DataCenter* center = DataCenter::instance();
    // CaptchaWeb reads both values, the language for the page's address and the base URL for the
    // origin check, so they must be in place before an attempt starts.
    center->serverInfo.serverBaseUrl = serviceBaseUrl;
    center->languageCode = languageCode;
    WebEngineSetup::configure(web);
    // A file of its own beside the client's: two processes never append to one file.
    if (!logDir.isEmpty())
        Logger::instance()->openChannel(0, logDir, QStringLiteral("captcha"));
}
