#include "Tools/util/Utils.h"

#include "platform/os/WebView2Loader.h"
#include "QsLog/Logger.h"

#include <QOperatingSystemVersion>
#include <QSysInfo>

bool Utils::isPreWindows10()
{
    const QOperatingSystemVersion current = QOperatingSystemVersion::current();
    return current.type() == QOperatingSystemVersion::Windows && current.majorVersion() <= 9;
}

bool Utils::isWebView2Available()
{
    APP_LOG(LOG_DEBUG, QStringLiteral("开始检测系统webview2的可用性"));
    QString version;
    const long result = WebView2Loader::availableBrowserVersion(&version);
    if (result >= 0 && !version.isEmpty()) {
        APP_LOG(LOG_DEBUG, QStringLiteral("webview2可用:%1").arg(version));
        return true;
    }
    APP_LOG(LOG_DEBUG, QStringLiteral("webview2不可用!"));
    return false;
}

QString Utils::windowsVersionText()
{
    // Read once: the system asks the OS release file on every call, and every request sends this text.
    static const QString text =
        windowsVersionText(QSysInfo::productType(), QSysInfo::productVersion(), kernelVersionText());
    return text;
}

QString Utils::kernelVersionText()
{
    static const QString text = QSysInfo::kernelVersion();
    return text;
}

QString Utils::windowsVersionText(const QString& productType, const QString& productVersion,
                                  const QString& kernelVersion)
{
    QString version = productVersion;
    // Windows 11 still reports product version 10; its kernel build (10.0.22000 and later) tells it apart.
    // Other systems' kernel versions have nothing to say about this.
    if (productType == QLatin1String("windows") && productVersion.toInt() == 10
        && kernelVersion.section(QLatin1Char('.'), 2, 2).toInt() >= 22000)
        version = QStringLiteral("11");
    return productType + version;
}
