#include "Main/MainUtils.h"

#include "AppDataLocation.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "InstallationSettings.h"
#include "PrivateFiles.h"
#include "StorageProblems.h"
#include "platform/bridge/EngineInvoker.h"
#include "platform/bridge/SdkInitParam.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Tools/util/Utils.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkProxy>
#include <QStandardPaths>
#include <QThread>

#include <climits>
#include <csignal>
#include <cerrno>

#include <unistd.h>

namespace {

// Decimal value of a version part; anything that is not a number counts as 0.
int versionNumber(const QString& part)
{
    bool ok = false;
    const int value = part.toInt(&ok, 10);
    return ok ? value : 0;
}

// A process of ours that has not ended yet (a zombie has ended).
bool processRunning(qint64 pid)
{
    if (::kill(pid_t(pid), 0) != 0)
        return false; // gone, or somebody else's: not the instance that restarted us
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const int close = text.lastIndexOf(')');
    return close < 0 || close + 2 >= text.size() || text.at(close + 2) != 'Z';
}

} // namespace

QString clientVersion() { return QStringLiteral(TESSALY_CLIENT_VERSION); }

bool storedLoginOutdated(const QString& stored, const QString& current)
{
    if (stored == current)
        return false;
    const QStringList old = stored.split(QLatin1Char('.'));
    const QStringList now = current.split(QLatin1Char('.'));
    if (old.size() > 2 && versionNumber(old.at(0)) <= 1 && versionNumber(old.at(1)) <= 1
        && versionNumber(old.at(2)) <= 11)
        return true;
    return old.size() != now.size();
}

void prepareDataFolders()
{
    const QString data = appDataLocation();
    PrivateFiles::makeFolder(data);
    // The vendor's folders hold nothing but this program's data; a folder without the vendor's name is
    // the user's own (".local/share" itself when no organisation is set) and stays as it is.
    const QString vendor = QCoreApplication::organizationName();
    const QFileInfo dataFolder(data);
    if (!vendor.isEmpty() && dataFolder.dir().dirName() == vendor)
        PrivateFiles::narrowFolders(dataFolder.path());
    else
        PrivateFiles::narrowFolders(data);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!vendor.isEmpty() && !config.isEmpty() && QFileInfo(config + QLatin1Char('/') + vendor).isDir())
        PrivateFiles::narrowFolders(config + QLatin1Char('/') + vendor);
    // Made here, user-only, before the crash hook makes its database folder.
    PrivateFiles::makeFolder(data + QStringLiteral("/crashes"));
    if (!PrivateFiles::canWriteIn(data))
        StorageProblems::instance()->report(StorageProblems::FolderUnwritable, data);
}

void initConfigFile()
{
    const QString path = appDataLocation() + QStringLiteral("/Tessaly.ini");
    DataCenter::instance()->versionParts[0] = clientVersion().split(QLatin1Char('.'));
    ConfigFile* config = ConfigFile::instance();
    const bool existed = QFileInfo::exists(path);
    config->load(path);
    if (!existed)
        return;
    try {
        if (storedLoginOutdated(config->value(QStringLiteral("version")), clientVersion()))
            config->remove(QStringLiteral("General/login_info"));
    } catch (...) {
        // A settings file we cannot migrate is used as it is.
    }
}

void initProxy()
{
    DataCenter* dc = DataCenter::instance();
    ConfigFile* config = ConfigFile::instance();
    dc->proxyProtocol = config->value(QStringLiteral("Proxy/protocol"));
    const QString connection = config->value(QStringLiteral("Proxy/connection"));
    if (!connection.isEmpty())
        dc->appProxy = Utils::parseProxyUrl(connection);
    const QString status = config->value(QStringLiteral("Proxy/status"));
    dc->proxyEnabled = !status.isEmpty() && status == QLatin1String("true");
    QNetworkProxy proxy = dc->appProxy;
    if (!dc->proxyEnabled)
        proxy.setType(QNetworkProxy::NoProxy);
    QNetworkProxy::setApplicationProxy(proxy);
}

void initLogChannels()
{
    const QString appLogs = appDataLocation() + QStringLiteral("/tslog");
    const QString sdkLogs = appLogs + QStringLiteral("/qvmSDKLog");
    Logger::instance()->openChannel(0, appLogs, QStringLiteral("APP"));
    Logger::instance()->openChannel(1, sdkLogs, QStringLiteral("qvm_sdk"));
    qvmSDKLog::instance()->setLogDirs(sdkLogs, appLogs);
}

void initMeetingSdk(const QString& language)
{
    const QString data = appDataLocation();
    SdkInitParam param;
    param.appKey = InstallationSettings::instance()->value(QStringLiteral("meeting/app_key"));
    param.sdkLogPath = data + QStringLiteral("/sdklogs/") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    param.sdkDataPath = data + QStringLiteral("/sdkData/");
    // Made here, user-only, before the engine makes them with its own modes.
    PrivateFiles::makeFolder(param.sdkLogPath);
    PrivateFiles::makeFolder(param.sdkDataPath);
    param.language = language;
    param.hostPath = QCoreApplication::applicationDirPath() + QStringLiteral("/MeetSdk/MeetSdk.exe");
    APP_LOG(LOG_INFO, QStringLiteral("HW initSDK start"));
    DataCenter* dc = DataCenter::instance();
    EngineInvoker::instance()->init(param, dc->sdkNotify.get(), dc->sdkCallback.get());
    APP_LOG(LOG_INFO, QStringLiteral("HW initSDK end"));
}

QString restartMarker() { return QStringLiteral("--restarted="); }

bool waitForRestartMarker(const QString& firstArgument, int limitMs, int noNumberMs)
{
    if (!firstArgument.startsWith(restartMarker(), Qt::CaseSensitive))
        return false;
    bool ok = false;
    const qint64 pid = firstArgument.mid(restartMarker().size()).toLongLong(&ok, 10);
    if (!ok || pid <= 1 || pid > INT_MAX || pid == qint64(::getpid())) {
        // No process to watch: give the old instance the customary moment to let go.
        QThread::msleep(quint64(qMax(0, noNumberMs)));
        return true;
    }
    QElapsedTimer clock;
    clock.start();
    while (processRunning(pid) && clock.elapsed() < limitMs)
        QThread::msleep(25);
    return true;
}
