#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QWebEngineView>

class BridgePage;
class QWebEngineDownloadItem;

// The browser view of QWebWidget: a web engine view whose page carries the page bridge, with the calls
// its owner uses (navigate, run a script, developer tools) and two signals: the end of a load of the
// main frame, and a page's bridge call. Calls are passed on only from the main frame of a document whose
// origin is one of the service's (WebOrigins, through the host); others are dropped with a log line naming the origin.
// A download a page starts is cancelled in the engine and announced with downloadRequested, for the
// owner's Downloader. A render process that ends abnormally is announced with renderProcessEnded; the
// page stays, and reloadPage() loads it again in a new process.
// The class lives in the web view module (WebViewHost), loaded with the first view.
class ROdEriZoda : public QWebEngineView
{
    Q_OBJECT
public:
    explicit ROdEriZoda(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ROdEriZoda(const QString& url, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~ROdEriZoda() override;

    Q_INVOKABLE void navigateToUrl(const QString& url);
    // Runs `code` in the main frame's page world. Scripts always go to the main frame: the frame id and
    // the script address are accepted for the callers' form and not used. False without a page.
    Q_INVOKABLE bool executeJavascript(const QString& frameId, const QString& code, const QString& url);
    // Opens the developer tools of the page in a window of their own.
    Q_INVOKABLE void showDevTools();
    // Loads the page's address again, also after its render process has ended.
    Q_INVOKABLE void reloadPage();

    int browserId() const { return m_browserId; }

signals:
    // One per load of the main frame that ended well; the engine gives no status code, so it is 0.
    void loadEnd(int browserId, QString frameId, bool isMainFrame, int httpStatus);
    void invokeMethod(int browserId, QString frameId, QString method, QVariantList arguments);
    void downloadRequested(QUrl url, QString suggestedName);
    // The page's render process ended abnormally (a QWebEnginePage::RenderProcessTerminationStatus).
    void renderProcessEnded(int status, int exitCode);
    // Declared for the owners' form; nothing emits it.
    void onDownloadStart();

private slots:
    void onBridgeCalled(const QString& origin, bool mainFrame, const QString& call);
    void onDownloadRequested(QWebEngineDownloadItem* item);

private:
    void setUpPage();

    BridgePage* m_page = nullptr;
    QPointer<QWebEngineView> m_devTools;
    int m_browserId = 0;
};
