/*
 * Runs one web page in a view and turns what the engine reports into signals for the owner. Both
 * constructors go through setUpPage(), which makes the page on the module's profile and connects
 * load ends, bridge calls, downloads and process ends. Bridge calls pass an origin check before
 * invokeMethod carries them on, while downloads are cancelled here and only announced. The page
 * lives as long as the view, and the developer tools window may come and go in between.
 */
#include "platform/bridge/ROdEriZoda.h"

#include "platform/bridge/BridgePage.h"
#include "platform/bridge/WebViewModule.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QWebEngineDownloadItem>
#include <QWebEngineProfile>

namespace {
int nextBrowserId()
{
    // Incremented before use, so the first view gets 1 and no view carries 0.
    static int last = 0;
    return ++last;
}
} // namespace

ROdEriZoda::ROdEriZoda(QWidget* parent, Qt::WindowFlags flags)
    : QWebEngineView(parent), m_browserId(nextBrowserId())
{
    if (flags)
        setWindowFlags(flags);
    WebViewModule::viewCreated();
    setUpPage();
}

ROdEriZoda::ROdEriZoda(const QString& url, QWidget* parent, Qt::WindowFlags flags)
    : ROdEriZoda(parent, flags)
{
    // The delegated constructor has already made the page, so the load has somewhere to go.
    navigateToUrl(url);
}

ROdEriZoda::~ROdEriZoda()
{
    // The page goes before the view it is shown in.
    delete m_devTools;
    // Deleted here instead of being left to the parent, so the page is already gone when the
    // module hears viewDestroyed().
    delete m_page;
    WebViewModule::viewDestroyed();
}

void ROdEriZoda::setUpPage()
{
    QWebEngineProfile* profile = WebViewModule::profile();
    const WebEngineSetup::Config& config = WebViewModule::host().config;
    m_page = new BridgePage(profile, config.bridgeName, this);
    m_page->setBackgroundColor(config.background);
    setPage(m_page);
    connect(m_page, &BridgePage::bridgeCalled, this, &ROdEriZoda::onBridgeCalled);
    // A failed load gives only a log line, without the address's query, and no loadEnd.
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (ok)
            emit loadEnd(m_browserId, QString(), true, 0);
        else
            WebViewModule::log(LOG_WARN, QStringLiteral("web page did not load: %1").arg(m_page->requestedUrl().toString(QUrl::RemoveQuery)));
    });
    connect(profile, &QWebEngineProfile::downloadRequested, this, &ROdEriZoda::onDownloadRequested);
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                if (status == QWebEnginePage::NormalTerminationStatus)
                    return;
                WebViewModule::log(LOG_WARN, QStringLiteral("web page's render process ended (status %1, exit code %2): %3")
                                                 .arg(int(status))
                                                 .arg(exitCode)
                                                 .arg(m_page->requestedUrl().toString(QUrl::RemoveQuery)));
                emit renderProcessEnded(int(status), exitCode);
            });
}

void ROdEriZoda::navigateToUrl(const QString& url)
{
    if (m_page)
        m_page->load(QUrl(url));
}

void ROdEriZoda::reloadPage()
{
    if (!m_page)
        return;
    // The page has no address of its own when its first load never got through; the address asked
    // for is used then.
    const QUrl url = m_page->url().isEmpty() ? m_page->requestedUrl() : m_page->url();
    m_page->load(url);
}

bool ROdEriZoda::executeJavascript(const QString& frameId, const QString& code, const QString& url)
{
    Q_UNUSED(frameId);
    Q_UNUSED(url);
    if (!m_page)
        return false;
    // The script runs asynchronously: true means it was handed to the page, not that it finished
    // or succeeded.
    m_page->runJavaScript(code);
    return true;
}

void ROdEriZoda::showDevTools()
{
    if (!m_page)
        return;
    if (!m_devTools) {
        m_devTools = new QWebEngineView;
        // Closing the window deletes it and the QPointer turns null, so the next call builds a new
        // one.
        m_devTools->setAttribute(Qt::WA_DeleteOnClose);
        m_devTools->resize(900, 600);
        m_page->setDevToolsPage(m_devTools->page());
    }
    m_devTools->show();
    m_devTools->raise();
}

void ROdEriZoda::onBridgeCalled(const QString& origin, bool mainFrame, const QString& call)
{
    // The relay reports the origin of the document it runs in; the page must still show that document,
    // so a call that arrives after the page moved on to another address is not taken for the new one.
    const WebViewHost& host = WebViewModule::host();
    // Without both host functions no origin can be judged, so the call is dropped.
    if (!host.originOf || !host.originAllowed)
        return;
    const QString pageOrigin = host.originOf(m_page ? m_page->url() : QUrl());
    const QString callOrigin = host.originOf(QUrl(origin));
    // An embedded frame's call fails on mainFrame even when its origin is allowed. The empty check
    // matters because two unusable addresses could otherwise compare as equal.
    if (!mainFrame || callOrigin.isEmpty() || callOrigin != pageOrigin || !host.originAllowed(callOrigin)) {
        WebViewModule::log(LOG_WARN, QStringLiteral("page bridge call dropped: origin %1 may not call the client").arg(origin));
        return;
    }
    // Text that is not a JSON object gives an empty object, hence an empty method, and is dropped
    // without a log line. Missing args become an empty list.
    const QJsonObject object = QJsonDocument::fromJson(call.toUtf8()).object();
    const QString method = object.value(QStringLiteral("method")).toString();
    if (method.isEmpty())
        return;
    emit invokeMethod(m_browserId, QString(), method, object.value(QStringLiteral("args")).toArray().toVariantList());
}

void ROdEriZoda::onDownloadRequested(QWebEngineDownloadItem* item)
{
    // The profile is shared by every view; each takes only its own page's downloads.
    if (!item || item->page() != m_page)
        return;
    // Both values are copied out before the cancel, so the owner never needs the engine's item.
    const QUrl url = item->url();
    const QString name = item->suggestedFileName();
    item->cancel();
    emit downloadRequested(url, name);
}

#include "moc_ROdEriZoda.cpp"
