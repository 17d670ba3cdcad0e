#pragma once

#include <QString>
#include <QWebEnginePage>

class BridgeEndpoint;
class QWebChannel;
class QWebEngineProfile;

// A page of the web views: it gives its main frame the page bridge (window.<bridge name>.invoke) and
// accepts a certificate the web engine refuses only under the program's own trust rule.
//
// The bridge has two halves. A small script in the page's own world turns every call into a DOM event
// carrying JSON text; a relay in an isolated world, with the web channel, passes it on together with the
// document's real origin. Both are injected when the document is created, into the main frame only, so
// a page's first script line can already call, and calls made before the channel is up wait in the relay.
class BridgePage : public QWebEnginePage
{
    Q_OBJECT
public:
    BridgePage(QWebEngineProfile* profile, const QString& bridgeName, QObject* parent = nullptr);
    ~BridgePage() override;

    // The name of the DOM event that carries a call from the page's world to the relay.
    static QString callEventName() { return QStringLiteral("tessaly-bridge-call"); }

signals:
    // A call as the relay reported it; the receiver decides whether the origin may call.
    void bridgeCalled(QString origin, bool mainFrame, QString call);

protected:
    bool certificateError(const QWebEngineCertificateError& error) override;

private:
    void addBridgeScripts(const QString& bridgeName);

    QWebChannel* m_channel = nullptr;
    BridgeEndpoint* m_endpoint = nullptr;
};
