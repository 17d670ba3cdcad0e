/*
 * Runs a transfer worker on its own thread for the network tests, and sets up the servers it talks
 * to. A WorkerRun queues an operation with start(), and wait() processes events until a result
 * signal moves the outcome's kind away from Pending. The outcome is written on the WorkerRun's own
 * thread, so it needs no lock but arrives only while that thread handles events. The kind is not
 * set back, so one WorkerRun serves one operation. The other helpers start a service with matching
 * installation values, or a Python server whose JSON answer they take apart.
 */
#include "NetTestSupport.h"

#include "LocalService.h"
#include "TestEnv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QTcpServer>
#include <QThread>

WorkerRun::WorkerRun(const RequestSnapshot& snapshot)
    : m_worker(std::make_unique<CurlUtil>(snapshot))
{
    // From here on the worker's slots run on m_thread. Its signals are queued to the thread of
    // this object, with their arguments copied. For option only the pointer travels, so the
    // caller's map has to outlive the operation.
    m_worker->moveToThread(&m_thread);
    CurlUtil* w = m_worker.get();
    // An answer and a failure carry the same values; only the kind tells them apart.
    const auto recordAs = [this](TransferOutcome::Kind kind) {
        return [this, kind](int code, QByteArray body, RequestContext ctx, QVariantMap* option, QString headers) {
            m_outcome.kind = kind;
            m_outcome.code = code;
            m_outcome.body = body;
            m_outcome.ctx = ctx;
            m_outcome.option = option;
            m_outcome.headerText = headers;
        };
    };
    connect(w, &CurlUtil::response, this, recordAs(TransferOutcome::Response));
    connect(w, &CurlUtil::requestFail, this, recordAs(TransferOutcome::Fail));
    connect(w, &CurlUtil::responseHeader, this, [this](RequestContext ctx, int status, QVariantMap* option) {
        m_outcome.kind = TransferOutcome::Header;
        m_outcome.code = status;
        m_outcome.ctx = ctx;
        m_outcome.option = option;
    });
    connect(w, &CurlUtil::uploadProgress, this,
            [this](qlonglong sent, qlonglong total) { m_outcome.progress.append({sent, total}); });
    m_thread.start();
}

WorkerRun::~WorkerRun()
{
    // Called directly and not queued, since a busy worker would not get to a queued call. quit()
    // takes effect only when the running operation returns, and wait() has no time limit, so
    // without the cancel this could last as long as the transfer.
    m_worker->cancel();
    m_thread.quit();
    m_thread.wait();
}

void WorkerRun::start(std::function<void(CurlUtil*)> operation)
{
    CurlUtil* w = m_worker.get();
    // The queued call runs on the worker's thread and waits in its queue if the loop is not up
    // yet. The operation is copied, but what it captured by reference must live until the result
    // is in.
    QMetaObject::invokeMethod(w, [w, operation] { operation(w); }, Qt::QueuedConnection);
}

bool WorkerRun::wait(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (m_outcome.kind == TransferOutcome::Pending && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    // Progress signals queued before the result are delivered by now; pick up any stragglers too.
    QCoreApplication::processEvents();
    return m_outcome.kind != TransferOutcome::Pending;
}

std::unique_ptr<LocalService> startTrustedService(const QString& certDir)
{
    LocalService::Options options;
    options.certDir = certDir;
    auto service = std::make_unique<LocalService>(options);
    if (!startTrustedService(*service))
        return nullptr;
    return service;
}

bool startTrustedService(LocalService& service, const QMap<QString, QString>& extra)
{
    QString error;
    if (!service.start(&error)) {
        qWarning("local service: %s", qPrintable(error));
        return false;
    }
    // The service's own CA file and public key are inserted after the extra values are copied, so
    // they win over equal keys in extra.
    QMap<QString, QString> values = extra;
    values.insert(QStringLiteral("service/ca_bundle"), service.caFile());
    values.insert(QStringLiteral("service/rsa_public_key"), QString::fromLatin1(service.publicKeyLine()));
    TestEnv::writeInstallation(values);
    return true;
}

WireServer::~WireServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        // The server may still be waiting for requests, so it is killed and then waited for before
        // the QProcess is destroyed.
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool WireServer::start(const QString& certDir, int count)
{
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(TESSALY_TEST_DIR "/wire_server.py"), QStringLiteral("--cert"),
                     certDir + QStringLiteral("/server.pem"), QStringLiteral("--key"),
                     certDir + QStringLiteral("/server-key.pem"), QStringLiteral("--count"), QString::number(count)});
    if (!m_process.waitForStarted(TestWaits::kEventMs))
        return false;
    QElapsedTimer timer;
    timer.start();
    while (!m_process.canReadLine() && timer.elapsed() < TestWaits::kEventMs)
        m_process.waitForReadyRead(200);
    // The server prints its port as its first line. An empty or unreadable line becomes 0, which
    // counts as a failed start.
    m_port = m_process.readLine().trimmed().toInt();
    return m_port > 0;
}

QString WireServer::errorOutput() { return QString::fromUtf8(m_process.readAllStandardError()); }

QStringList wireHeaderNames(const QJsonObject& seen)
{
    QStringList names;
    // Each header is a [name, value] pair in an array, which keeps the order and repeated names
    // that a JSON object would lose.
    for (const QJsonValue& pair : seen.value(QStringLiteral("headers")).toArray())
        names << pair.toArray().at(0).toString();
    return names;
}

QString wireHeader(const QJsonObject& seen, const QString& name)
{
    for (const QJsonValue& pair : seen.value(QStringLiteral("headers")).toArray()) {
        // Compares with case, so "Content-Type" and "content-type" are different headers. The
        // first match wins, and a missing name gives a null string.
        if (pair.toArray().at(0).toString() == name)
            return pair.toArray().at(1).toString();
    }
    return QString();
}

int freeLoopbackPort()
{
    QTcpServer server;
    // Port 0 lets the system choose a free one; a return value of 0 means that listening failed.
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    const int port = server.serverPort();
    server.close();
    return port;
}
