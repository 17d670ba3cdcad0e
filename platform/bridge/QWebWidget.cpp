#include "platform/bridge/QWebWidget.h"
#include "ui_QWebWidget.h"

#include "platform/bridge/CertificateCheck.h"
#include "platform/bridge/WebEngineSandbox.h"
#include "platform/bridge/WebEngineSetup.h"
#include "platform/bridge/WebOrigins.h"
#include "platform/bridge/WebPageFailure.h"
#include "platform/bridge/WebViewHost.h"
#include "QsLog/Logger.h"
#include "Tools/util/AppResources.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/RasterWindows.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibrary>
#include <QJsonDocument>
#include <QJsonObject>
#include <QOpenGLContext>
#include <QResizeEvent>
#include <QTextStream>
#include <QUrl>

QWebWidget::QWebWidget(QWidget* parent)
    : QWebWidget(parent, Utils::isPreWindows10(), Utils::isWebView2Available())
{
}

QWebWidget::QWebWidget(QWidget* parent, bool preWindows10, bool webView2Available)
    : QWidget(parent)
    , ui(std::make_unique<Ui::QWebWidget>())
    , m_webView2Available(webView2Available)
    , m_preWindows10(preWindows10)
{
    initAppResources();
    ui->setupUi(this);
    APP_LOG(LOG_DEBUG, m_webView2Available ? QStringLiteral("用户系统支持webview2") : QStringLiteral("用户系统不支持webview2"));
}

QWebWidget::~QWebWidget() = default;

QWidget* QWebWidget::cefView() const { return m_cefView.data(); }

// Qt's setter of the global share context (exported by QtGui; its declaration is in a private header).
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace {

// The program's side of the web view module, made once: the module keeps a pointer to it.
const WebViewHost* viewHost()
{
    static const WebViewHost host = [] {
        WebViewHost h;
        h.config = WebEngineSetup::config();
        h.log = [](int level, const QString& line) { APP_LOG(static_cast<LogLevel>(level), line); };
        h.originOf = [](const QUrl& url) { return WebOrigins::originOf(url); };
        h.originAllowed = [](const QString& origin) { return WebOrigins::isAllowed(origin); };
        h.certificateVerifies = [](const QList<QSslCertificate>& chain, const QString& host) {
            return CertificateCheck::verifiesFor(chain, host);
        };
        h.profileApplied = [] { WebEngineSetup::markApplied(); };
        return h;
    }();
    return &host;
}

// The web engine shares its textures through Qt's global OpenGL context. The program does not ask for it
// at start-up, where it would initialise OpenGL for nothing: it is made here, before the web engine is
// loaded, which is what Qt::AA_ShareOpenGLContexts would have done.
void ensureSharedOpenGLContext()
{
    if (QOpenGLContext::globalShareContext())
        return;
    // It lives with the application, as Qt's own would.
    auto context = std::make_unique<QOpenGLContext>(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (!context->create()) {
        APP_LOG(LOG_WARN, QStringLiteral("no OpenGL context for the web engine; pages are drawn without it"));
        return;
    }
    qt_gl_set_global_share_context(context.release());
}

// The module lies beside the program. Programs elsewhere (the tests) name it in TESSALY_WEBVIEW_MODULE or
// have it loaded already, so that it is found by its name.
CreateWebViewFunction webViewFactory()
{
    static CreateWebViewFunction factory = [] {
        // Both must be settled before the web engine initialises, which it does with the first view.
        WebEngineSandbox::prepare();
        ensureSharedOpenGLContext();
        QStringList candidates{QCoreApplication::applicationDirPath() + QStringLiteral("/libtessaly_webview.so")};
        const QString named = qEnvironmentVariable("TESSALY_WEBVIEW_MODULE");
        if (!named.isEmpty())
            candidates << named;
        candidates << QStringLiteral("libtessaly_webview.so");
        for (const QString& path : candidates) {
            QLibrary library(path);
            library.setLoadHints(QLibrary::PreventUnloadHint);
            if (auto f = reinterpret_cast<CreateWebViewFunction>(library.resolve(TESSALY_CREATE_WEB_VIEW)))
                return f;
        }
        APP_LOG(LOG_ERROR, QStringLiteral("web view module not found; web pages cannot be shown"));
        return static_cast<CreateWebViewFunction>(nullptr);
    }();
    return factory;
}

} // namespace

void QWebWidget::createView()
{
    // Older Windows would get the WebView2 view, which exists only on Windows: no view in this build.
    if (m_cefView || m_preWindows10)
        return;
    CreateWebViewFunction create = webViewFactory();
    if (!create)
        return;
    // The view is texture-based: this widget, or the window around it, must be able to compose it.
    RasterWindows::hostTextures(this);
    m_cefView = create(viewHost(), this);
    if (!m_cefView)
        return;
    ui->verticalLayoutMid->addWidget(m_cefView);
    // Below what owners lay over the page (a loading cover) before the view existed.
    m_cefView->lower();
    // The view's class lives in the module: its signals are reached by name.
    connect(m_cefView, SIGNAL(loadEnd(int, QString, bool, int)), this, SLOT(onLoadEnd(int, QString, bool, int)));
    connect(m_cefView, SIGNAL(invokeMethod(int, QString, QString, QVariantList)), this,
            SLOT(onInvokeMethod(int, QString, QString, QVariantList)));
    connect(m_cefView, SIGNAL(downloadRequested(QUrl, QString)), this, SLOT(onViewDownload(QUrl, QString)));
    connect(m_cefView, SIGNAL(renderProcessEnded(int, int)), this, SLOT(onRenderProcessEnded(int, int)));
}

void QWebWidget::releaseView()
{
    hideFailure();
    if (!m_cefView)
        return;
    QWidget* view = m_cefView.data();
    m_cefView.clear();
    view->disconnect(this);
    ui->verticalLayoutMid->removeWidget(view);
    view->hide();
    // The release may come from one of the view's own signals (a bridge call ending a captcha).
    view->deleteLater();
}

WebPageFailure* QWebWidget::failure() const { return m_failure && !m_failure->isHidden() ? m_failure.data() : nullptr; }

void QWebWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    createView();
}

void QWebWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_failure)
        m_failure->setGeometry(rect());
}

void QWebWidget::onRenderProcessEnded(int status, int exitCode)
{
    APP_LOG(LOG_WARN, QStringLiteral("web page stopped (render process status %1, exit code %2); retry offered").arg(status).arg(exitCode));
    if (!m_failure) {
        m_failure = new WebPageFailure(this);
        connect(m_failure, &WebPageFailure::retry, this, &QWebWidget::retryAfterFailure);
    }
    m_failure->setGeometry(rect());
    m_failure->show();
    m_failure->raise();
    emit pageFailed();
}

void QWebWidget::hideFailure()
{
    if (m_failure)
        m_failure->hide();
}

void QWebWidget::retryAfterFailure()
{
    hideFailure();
    if (m_cefView)
        QMetaObject::invokeMethod(m_cefView, "reloadPage");
    else
        reload();
}

void QWebWidget::navigate(const QString& url)
{
    m_url = url;
    hideFailure();
    createView();
    if (m_cefView)
        QMetaObject::invokeMethod(m_cefView, "navigateToUrl", Q_ARG(QString, url));
}

void QWebWidget::clear()
{
    if (m_cefView)
        QMetaObject::invokeMethod(m_cefView, "navigateToUrl", Q_ARG(QString, QStringLiteral("about:blank")));
}

void QWebWidget::reload() { navigate(m_url); }

void QWebWidget::setUrl(const QString& url) { m_url = url; }

void QWebWidget::setHideScrollBars(bool hide) { m_hideScrollBars = hide; }

void QWebWidget::showDevTools()
{
    if (m_cefView)
        QMetaObject::invokeMethod(m_cefView, "showDevTools");
}

bool QWebWidget::executeJavascript(const QString& code)
{
    return runInView(m_frameId, code);
}

bool QWebWidget::runInView(const QString& frameId, const QString& code)
{
    bool ran = false;
    if (m_cefView)
        QMetaObject::invokeMethod(m_cefView, "executeJavascript", Q_RETURN_ARG(bool, ran), Q_ARG(QString, frameId),
                                  Q_ARG(QString, code), Q_ARG(QString, QString()));
    return ran;
}

QString QWebWidget::loadEndScript()
{
    return QStringLiteral(
        "(function () {"
        "  window.addIn = { invoke: function (method, params) {"
        "    if (window.VRIXJSBridge) return window.VRIXJSBridge.invoke(method, params); } };"
        "  if (window.__tessalyMenuRule) return;"
        "  window.__tessalyMenuRule = true;"
        "  document.addEventListener('contextmenu', function (e) {"
        "    var t = e.target;"
        "    if (t && (t.tagName === 'INPUT' || t.tagName === 'TEXTAREA' || t.isContentEditable)) return;"
        "    if (window.getSelection && window.getSelection().toString() !== '') return;"
        "    e.preventDefault(); e.stopPropagation();"
        "  }, true);"
        "})();");
}

QString QWebWidget::hideScrollBarsScript()
{
    return QStringLiteral(
        "(function () {"
        "  var head = document.getElementsByTagName('head')[0];"
        "  if (!head) return;"
        "  var style = document.createElement('style');"
        "  style.type = 'text/css';"
        "  style.appendChild(document.createTextNode("
        "    '::-webkit-scrollbar { width: 0px; height: 0px; background: transparent; }'"
        "    + '::-webkit-scrollbar-corner { display: none; background-color: transparent; }'));"
        "  head.appendChild(style);"
        "})();");
}

void QWebWidget::onLoadEnd(int browserId, const QString& frameId, bool isMainFrame, int httpStatus)
{
    Q_UNUSED(browserId);
    Q_UNUSED(isMainFrame);
    Q_UNUSED(httpStatus);
    m_frameId = frameId;
    if (m_cefView) {
        const bool ran = runInView(m_frameId, loadEndScript());
        APP_LOG(LOG_DEBUG, QStringLiteral("qcefview注入js context:%1").arg(ran ? 1 : 0));
    }
    if (m_hideScrollBars)
        executeJavascript(hideScrollBarsScript());
    emit loadOkay();
}

void QWebWidget::onLoadFinished(bool ok)
{
    if (!ok)
        return;
    onLoadEnd(0, QString(), true, 0);
}

void QWebWidget::onInvokeMethod(int browserId, const QString& frameId, const QString& method, const QVariantList& arguments)
{
    emit invokeMethod(browserId, frameId, method, arguments);
}

void QWebWidget::onJsBridgeCalled(const QString& message)
{
    const QJsonDocument document = QJsonDocument::fromJson(message.toUtf8());
    if (!document.isObject())
        return;
    const QJsonObject call = document.object();
    if (call.value(QStringLiteral("type")).toString() != QLatin1String("jsBridgeCall"))
        return;
    const QString func = call.value(QStringLiteral("func")).toString();
    // Values that are not strings give empty text.
    const QVariantList arguments{call.value(QStringLiteral("data")).toString(),
                                 call.value(QStringLiteral("callbackId")).toString()};
    onInvokeMethod(0, QString(), func, arguments);
}

void QWebWidget::onDownloadStart(const QString& url, const QString& fileName)
{
    m_downloader.startDownload(QUrl(url), fileName);
}

void QWebWidget::onViewDownload(const QUrl& url, const QString& suggestedName)
{
    m_downloader.startDownload(url, suggestedName);
}

QString QWebWidget::readJsFromResource(const QString& path)
{
    if (!path.startsWith(QLatin1String(":/")))
        return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    stream.setAutoDetectUnicode(true);
    return stream.readAll();
}
