#pragma once

#include "Tools/net/Downloader.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QWidget>

#include <memory>

namespace Ui {
class QWebWidget;
}
class WebPageFailure;

// The one widget through which the program shows web pages. It hides which browser view runs the page
// and turns every bridge call of the page into one signal, invokeMethod, that its owner branches on by
// method name. Downloads a page starts are saved by the program's Downloader.
//
// The view is chosen from the system: the web engine view on Windows 10 and later and on every other
// system, the WebView2 view on older Windows with its runtime (not available in this build, so nothing
// is shown there), no view otherwise. The web engine view is made when the widget is first shown or
// first loads a page, so a page that only might show one (a captcha window) starts no web engine; it
// goes with releaseView(). Without a view every operation only remembers the address,
// executeJavascript returns false and no signal comes.
//
// When the page's render process ends abnormally, the widget lays a short error with a retry over it;
// the retry loads the page again.
class QWebWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QWebWidget(QWidget* parent = nullptr);
    // The view choice with the given system facts instead of this system's.
    QWebWidget(QWidget* parent, bool preWindows10, bool webView2Available);
    ~QWebWidget() override;

    // Remembers `url` and loads it in the view.
    void navigate(const QString& url);
    // Loads "about:blank"; the remembered address stays.
    void clear();
    // Loads the remembered address again.
    void reload();
    // Remembers the address without loading it.
    void setUrl(const QString& url);
    QString url() const { return m_url; }
    // Hide the page's scroll bars after each load end.
    void setHideScrollBars(bool hide);
    void showDevTools();
    // Runs `code` in the page's main frame; false without a view.
    bool executeJavascript(const QString& code);
    // Lets the view and its page go (their render process ends); the next load or show makes a new view.
    void releaseView();
    // The error laid over a page whose render process ended, while it is up.
    WebPageFailure* failure() const;

    // The browser view (an ROdEriZoda of the web view module), null without one.
    QWidget* cefView() const;
    // Saves the downloads that the view announces.
    Downloader* downloader() { return &m_downloader; }
    // The frame id of the last load end; scripts go to the main frame whatever it says.
    QString frameId() const { return m_frameId; }

    // The script run at every load end: the window.addIn forward and the context menu rule.
    static QString loadEndScript();
    static QString hideScrollBarsScript();

signals:
    void invokeMethod(int browserId, QString frameId, QString method, QVariantList arguments);
    // A load end has been handled and the page scripts have been run.
    void loadOkay();
    // The page's render process ended abnormally; the error with its retry is up.
    void pageFailed();

public slots:
    void onLoadEnd(int browserId, const QString& frameId, bool isMainFrame, int httpStatus);
    void onLoadFinished(bool ok);
    void onInvokeMethod(int browserId, const QString& frameId, const QString& method, const QVariantList& arguments);
    // One raw web message of a WebView2 view: {"type": "jsBridgeCall", "func", "data", "callbackId"}.
    void onJsBridgeCalled(const QString& message);
    void onDownloadStart(const QString& url, const QString& fileName);
    void onRenderProcessEnded(int status, int exitCode);
    void onViewDownload(const QUrl& url, const QString& suggestedName);
    // The text of a resource file (a path beginning ":/"); empty for anything else and on failure.
    QString readJsFromResource(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createView();
    void hideFailure();
    void retryAfterFailure();
    bool runInView(const QString& frameId, const QString& code);

    std::unique_ptr<Ui::QWebWidget> ui;
    QPointer<QWidget> m_cefView;
    QPointer<WebPageFailure> m_failure;
    Downloader m_downloader;
    QString m_frameId;
    bool m_webView2Available = false;
    bool m_preWindows10 = false;
    bool m_hideScrollBars = false;
    QString m_url;
};
