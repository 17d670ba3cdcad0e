#pragma once

#include "TestWaits.h"
#include "Tools/net/CurlUtil.h"
#include "Tools/net/RequestSnapshot.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>

class LocalService;

// What one worker operation ended with.
struct TransferOutcome
{
    enum Kind { Pending, Response, Fail, Header };
    Kind kind = Pending;
    int code = 0;             // HTTP status (Response) or libcurl result code (Fail, Header)
    QByteArray body;
    QString headerText;
    QVariantMap* option = nullptr;
    RequestContext ctx;
    QList<QPair<qlonglong, qlonglong>> progress;
};

// Runs one operation of a worker on a thread of its own and collects its signals on the test's thread,
// the way the request object does.
class WorkerRun : public QObject
{
    Q_OBJECT
public:
    explicit WorkerRun(const RequestSnapshot& snapshot = RequestSnapshot());
    ~WorkerRun() override;

    CurlUtil* worker() const { return m_worker.get(); }
    void start(std::function<void(CurlUtil*)> operation);
    // Waits for the result signal; false on time-out.
    bool wait(int timeoutMs = TestWaits::kEventMs);
    const TransferOutcome& outcome() const { return m_outcome; }

private:
    QThread m_thread;
    std::unique_ptr<CurlUtil> m_worker;
    TransferOutcome m_outcome;
};

// Starts a local service on a free port and writes the test
// installation with its CA trusted and the given extra values.
bool startTrustedService(LocalService& service, const QMap<QString, QString>& extra = {});
// The same for a service of its own with its certificates in certDir; null when it did not start.
std::unique_ptr<LocalService> startTrustedService(const QString& certDir);

// The Python server that answers with the request as seen on the wire (tests/net/wire_server.py).
class WireServer
{
public:
    ~WireServer();
    bool start(const QString& certDir, int count = 1);
    int port() const { return m_port; }
    QString baseUrl() const { return QStringLiteral("https://127.0.0.1:%1").arg(m_port); }
    QString errorOutput();

private:
    QProcess m_process;
    int m_port = 0;
};

// Header names as sent, in order, from the wire server's answer.
QStringList wireHeaderNames(const QJsonObject& seen);
QString wireHeader(const QJsonObject& seen, const QString& name);

// A free TCP port on 127.0.0.1 (closed again before it is returned).
int freeLoopbackPort();

// main() of a network test: its own test home, then libcurl's one-time set-up as at program start.
#define NET_TEST_MAIN(TestClass)                       \
    int main(int argc, char** argv)                    \
    {                                                  \
        TestEnv::prepare();                            \
        curl_global_init(CURL_GLOBAL_ALL);             \
        QCoreApplication app(argc, argv);              \
        TestClass test;                                \
        const int result = QTest::qExec(&test, argc, argv); \
        curl_global_cleanup();                         \
        return result;                                 \
    }
