#include "platform/bridge/BridgePage.h"

#include "platform/bridge/BridgeEndpoint.h"
#include "platform/bridge/WebViewModule.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonValue>
#include <QWebChannel>
#include <QWebEngineCertificateError>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

const char* const kChannelObject = "tessalyBridge";

QString resourceText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll()) : QString();
}

// A JavaScript string literal of `text`.
QString literal(const QString& text)
{
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

QWebEngineScript documentScript(const QString& name, const QString& source, quint32 world)
{
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(world);
    script.setRunsOnSubFrames(false);
    return script;
}

} // namespace

BridgePage::BridgePage(QWebEngineProfile* profile, const QString& bridgeName, QObject* parent)
    : QWebEnginePage(profile, parent)
    , m_channel(new QWebChannel(this))
    , m_endpoint(new BridgeEndpoint(this))
{
    m_channel->registerObject(QString::fromLatin1(kChannelObject), m_endpoint);
    // The channel lives in the isolated world only: page scripts, of any frame, never see it.
    setWebChannel(m_channel, QWebEngineScript::ApplicationWorld);
    connect(m_endpoint, &BridgeEndpoint::called, this, &BridgePage::bridgeCalled);
    addBridgeScripts(bridgeName);
}

BridgePage::~BridgePage() = default;

void BridgePage::addBridgeScripts(const QString& bridgeName)
{
    // The scripts are resources of the program, registered before the module was loaded.
    QString pageSide = resourceText(QStringLiteral(":/res/web/bridge-page.js"));
    pageSide.replace(QStringLiteral("__BRIDGE_NAME__"), literal(bridgeName));
    pageSide.replace(QStringLiteral("__CALL_EVENT__"), literal(callEventName()));
    QString relay = resourceText(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    QString relayPart = resourceText(QStringLiteral(":/res/web/bridge-relay.js"));
    relayPart.replace(QStringLiteral("__CALL_EVENT__"), literal(callEventName()));
    relayPart.replace(QStringLiteral("__CHANNEL_OBJECT__"), literal(QString::fromLatin1(kChannelObject)));
    relay += QLatin1Char('\n') + relayPart;
    if (pageSide.isEmpty() || relayPart.isEmpty())
        WebViewModule::log(LOG_ERROR, QStringLiteral("page bridge scripts missing"));

    // The relay first, so it listens before any page call can be made.
    scripts().insert(documentScript(QStringLiteral("tessaly-bridge-relay"), relay, QWebEngineScript::ApplicationWorld));
    scripts().insert(documentScript(QStringLiteral("tessaly-bridge-page"), pageSide, QWebEngineScript::MainWorld));
}

bool BridgePage::certificateError(const QWebEngineCertificateError& error)
{
    const QString host = error.url().host();
    // Only a chain the engine could not link to a trusted CA can be vouched for; a wrong name, an
    // expired or revoked certificate stays refused whatever the CA.
    const bool accepted = error.error() == QWebEngineCertificateError::CertificateAuthorityInvalid
        && error.isOverridable() && WebViewModule::host().certificateVerifies
        && WebViewModule::host().certificateVerifies(error.certificateChain(), host);
    WebViewModule::log(accepted ? LOG_INFO : LOG_WARN,
            QStringLiteral("web page certificate %1 for %2: %3 (%4)")
                .arg(accepted ? QStringLiteral("accepted") : QStringLiteral("refused"), host, error.errorDescription())
                .arg(int(error.error())));
    return accepted;
}

#include "moc_BridgePage.cpp"
