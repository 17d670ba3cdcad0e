#include "Settings/CheckUpdates.h"

#include "ConfigFile.h"
#include "DataCenter.h"
#include "Main/MainWindow.h"
#include "platform/bridge/StandInCalls.h"
#include "QsLog/Logger.h"
#include "Settings/DownloadNewVersion.h"
#include "Tools/report/LogRedactor.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/TipsWidgetSingle.h"

#include <QCoreApplication>

void CheckUpdates::check(const QJsonObject& answer, bool quiet)
{
    StandInCalls::record(QStringLiteral("CheckUpdates::check(%1,%2)")
                             .arg(answer.value(QStringLiteral("version")).toString())
                             .arg(quiet ? 1 : 0));
    // 2: up to date; 1: optional; anything else (also a missing code): forced.
    const int appCode = answer.value(QStringLiteral("appCode")).toInt();
    const QString version = answer.value(QStringLiteral("version")).toString();
    APP_LOG(LOG_DEBUG, QStringLiteral("update appCode: %1").arg(appCode));
    if (appCode == 2)
        return;
    DataCenter* center = DataCenter::instance();
    if (appCode == 1
        && (center->serverInfo.optionalUpdateIgnored
            || ConfigFile::instance()->value(QStringLiteral("General/ignore_option_upadteapp")) == version
            || quiet))
        return;
    offer(answer);
}

// The request and the update dialog arrive with the update check; until then the call is recorded.
void CheckUpdates::checkApp(bool reportFailures)
{
    StandInCalls::record(QStringLiteral("CheckUpdates::checkApp(%1)").arg(reportFailures ? 1 : 0));
}

// Until the update dialog comes, a message box offers the package: "更新" opens the download, the other
// button ignores an optional version for this run or quits for a forced one.
void CheckUpdates::offer(const QJsonObject& answer)
{
    DataCenter* center = DataCenter::instance();
    const bool forced = answer.value(QStringLiteral("appCode")).toInt() != 1;
    const QString version = answer.value(QStringLiteral("version")).toString();
    const QString url = answer.value(QStringLiteral("url")).toString();
    const QString md5 = answer.value(QStringLiteral("md5")).toString();
    if (forced)
        center->forcedUpdate = true;
    const QString title = QCoreApplication::translate("CheckUpdates", "发现新版本 V%1").arg(version);
    const QString other = forced ? QCoreApplication::translate("CheckUpdates", "退出")
                                 : QCoreApplication::translate("CheckUpdates", "忽略该版本");
    TipsWidgetSingle::instance()->showKeyedTips(
        QStringLiteral("update-offer"), answer.value(QStringLiteral("versionDescription")).toString(), title, other,
        QCoreApplication::translate("CheckUpdates", "更新"),
        [forced, version, url, md5](int button) {
            DataCenter* center = DataCenter::instance();
            if (button == 1) {
                openDownload(url, version, md5);
                return;
            }
            if (forced) {
                if (center->mainWindow)
                    center->mainWindow->quitApp();
                return;
            }
            ConfigFile::instance()->setValue(QStringLiteral("General/ignore_option_upadteapp"), version);
            center->serverInfo.optionalUpdateIgnored = true;
        },
        center->mainWindow, !forced);
}

void CheckUpdates::openDownload(const QString& url, const QString& version, const QString& md5)
{
    DataCenter* center = DataCenter::instance();
    Utils::hideTopLevelWindows();
    if (center->mainWindow)
        center->mainWindow->hideTrayIcon();
    APP_LOG(LOG_DEBUG, QStringLiteral("跳转更新链接URL：") + LogRedactor::redactUrl(url));
    center->updateRunning = true;
    if (center->downloadWindow) {
        center->downloadWindow->show();
        return;
    }
    auto* window = new DownloadNewVersion(); // deletes itself when closed; closing it ends the program
    center->downloadWindow = window;
    window->startDownload(url, version, md5);
    window->show();
    Utils::centerWidget(center->mainWindow, window, 0, 0, true);
}
