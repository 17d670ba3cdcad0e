#include "Tools/util/Utils.h"

#include "platform/os/DefaultBrowser.h"
#include "platform/os/UrlOpener.h"
#include "QsLog/Logger.h"
#include "Tools/report/LogRedactor.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "translation/translateText.h"

#include <QPointer>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

#include <memory>

namespace {

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Browsers tried when the desktop's URL handler fails: its default browser first, then common ones.
QStringList fallbackBrowsers()
{
    QStringList programs;
    const QString preferred = DefaultBrowser::executablePath();
    if (!preferred.isEmpty())
        programs.append(preferred);
    for (const char* name : {"firefox", "firefox-esr", "chromium", "google-chrome", "microsoft-edge"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty() && !programs.contains(path))
            programs.append(path);
    }
    return programs;
}

// The desktop's opener failed on `url`: the browsers found here, one after the other, and when none
// starts the user is told. Whether one started.
bool browserFallback(const QUrl& url, const QString& output, const QPointer<QWidget>& parent)
{
    if (!output.isEmpty())
        APP_LOG(LOG_WARN, QStringLiteral("system opener failed: %1").arg(Utils::openerOutputForLog(output, url)));
    const QString text = url.toString(QUrl::FullyEncoded);
    for (const QString& program : fallbackBrowsers()) {
        if (UrlOpener::startDetached(program, {text}))
            return true;
    }
    APP_LOG(LOG_ERROR, QStringLiteral("open web browser failed. url: %1").arg(LogRedactor::redactUrl(url.toString())));
    // The page that asked may have gone or closed meanwhile: the box then opens over the main window.
    QWidget* owner = parent && parent->isVisible() ? parent.data() : DialogHost::window();
    TipsWidgetSingle::instance()->showTips(
        translateText(QStringLiteral("由于您的系统未设置默认浏览器，无法自动打开页面，请您手动设置默认浏览器。")),
        translateText(QStringLiteral("无法打开页面")), translateText(QStringLiteral("no_defaultbrowser_我知道了")),
        owner, QString(), true, false);
    return false;
}

} // namespace

bool Utils::openUrl(const QString& url, QWidget* parent)
{
    APP_LOG(LOG_INFO, QStringLiteral("open web browser %1").arg(LogRedactor::redactUrl(url)));
    return openUrlInBrowser(QUrl(url, QUrl::TolerantMode), parent);
}

bool Utils::openUrlInBrowser(const QUrl& url, QWidget* parent)
{
    // Only web pages: a file, a custom scheme or a script address must never reach a program.
    if (!isWebAddress(url)) {
        APP_LOG(LOG_ERROR, QStringLiteral("open web browser refused, not a web address. url: %1")
                               .arg(LogRedactor::redactUrl(url.toString())));
        return false;
    }
    const QPointer<QWidget> owner(parent);
    // Set when a refusal at once was made good by a browser found here.
    auto started = std::make_shared<bool>(false);
    if (UrlOpener::openWithSystem(url, [url, owner, started](const QString& output) { *started = browserFallback(url, output, owner); }))
        return true;
    return *started;
}

QString Utils::openerOutputForLog(const QString& output, const QUrl& target)
{
    // The opener repeats the address it was given: that address with its secrets masked, then any
    // name=value secret left in the rest.
    QString text = output.trimmed();
    const QString masked = LogRedactor::redactUrl(target.toString(QUrl::FullyEncoded));
    for (const QString& form : {target.toString(QUrl::FullyEncoded), target.toString(), target.toDisplayString()})
        text.replace(form, masked);
    return LogRedactor::redactPairs(text);
}

bool Utils::defaultBrowserPath(QString& path, bool& isInternetExplorer)
{
    path.clear();
    isInternetExplorer = false;
    const QString program = DefaultBrowser::executablePath();
    if (program.isEmpty()) {
        APP_LOG(LOG_DEBUG, QStringLiteral("未找到默认浏览器"));
        return false;
    }
    path = program;
    APP_LOG(LOG_DEBUG, QStringLiteral("找到默认浏览器:%1").arg(program));
    return true;
}

QString Utils::executableFromCommand(const QString& commandLine)
{
    const QString text = commandLine.trimmed();
    if (text.startsWith(QLatin1Char('"'))) {
        const int close = text.indexOf(QLatin1Char('"'), 1);
        return close < 0 ? QString() : text.mid(1, close - 1);
    }
    const int blank = text.indexOf(QLatin1Char(' '));
    return blank <= 0 ? text : text.left(blank);
}
