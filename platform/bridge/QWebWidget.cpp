#include "QWebWidget.h"
#include "ui_QWebWidget.h"

#include "ROdEriZoda.h"
#include "Tools/AppResources.h"
#include "Tools/Utils.h"
#include "QsLog/Logger.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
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
    if (!m_preWindows10)
        createView();
}

QWebWidget::~QWebWidget() = default;

ROdEriZoda* QWebWidget::cefView() const { return m_cefView.data(); }

void QWebWidget::createView()
{
    if (m_cefView)
        return;
    if (!m_preWindows10) {
        m_cefView = new ROdEriZoda(this);
        ui->verticalLayoutMid->addWidget(m_cefView);
        connect(m_cefView, &ROdEriZoda::loadEnd, this, &QWebWidget::onLoadEnd);
        connect(m_cefView, &ROdEriZoda::invokeMethod, this, &QWebWidget::onInvokeMethod);
    }
    // The WebView2 view exists only on Windows; older Windows get no view in this build.
}

void QWebWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_webView2Available && m_preWindows10)
        createView();
}

void QWebWidget::navigate(const QString& url)
{
    m_url = url;
    if (m_cefView)
        m_cefView->navigateToUrl(url);
}

void QWebWidget::clear()
{
    if (m_cefView)
        m_cefView->navigateToUrl(QStringLiteral("about:blank"));
}

void QWebWidget::reload() { navigate(m_url); }

void QWebWidget::setUrl(const QString& url) { m_url = url; }

void QWebWidget::setHideScrollBars(bool hide) { m_hideScrollBars = hide; }

void QWebWidget::showDevTools()
{
    if (m_cefView)
        m_cefView->showDevTools();
}

bool QWebWidget::executeJavascript(const QString& code)
{
    return m_cefView ? m_cefView->executeJavascript(m_frameId, code, QString()) : false;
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
        const bool ran = m_cefView->executeJavascript(m_frameId, loadEndScript(), QString());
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

// The meta-object code is compiled with this file rather than in the library's shared moc unit, so that
// only programs that use the class link the web engine.
#include "moc_QWebWidget.cpp"
