// The local service against independent clients: Python's ssl/http.client with python3-cryptography for
// the envelope, libcurl for broken exchanges, uploads and downloads, and the openssl command for the
// certificates.

#include "LocalService.h"
#include "SeedData.h"
#include "ServiceCrypto.h"
#include "StaticFiles.h"
#include "TestEnv.h"
#include "Tools/crypto/ReportSigner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The folder in which service_client.py is found.
const QString kTestDir = QStringLiteral(TESSALY_TEST_DIR);

// The code starts as a failure, so a handle that could not be created does not pass for a success.
// With redirects followed, headerText holds the headers of each response in turn.
struct CurlResult {
    CURLcode code = CURLE_FAILED_INIT;
    long status = 0;
    QByteArray body;
    QByteArray headerText;
};

// A multipart form takes precedence over lengthless, and lengthless over a POST body. Any other
// method without lengthless goes out as a plain GET, whatever the method says.
struct CurlOptions {
    QByteArray method = "GET";
    QByteArray body;
    long timeoutMs = 20000;
    bool follow = false;
    bool pathAsIs = false;
    // 0 asks for the whole file; 65000 makes curl ask for the bytes from 65000 on.
    long resumeFrom = 0;
    QByteArray range;                              // curl's form: "<first>-[<last>]" or "-<suffix>"
    bool lengthless = false;                       // `method` sent with neither a body nor its length
    QList<QPair<QByteArray, QByteArray>> fields;   // multipart text fields
    QList<QPair<QByteArray, QString>> files;       // multipart file parts: name, path
};

// Serves as write callback for the body and as header callback, each with its own buffer. A return
// value other than the length received would make libcurl abort.
size_t collect(char* data, size_t size, size_t count, void* buffer)
{
    static_cast<QByteArray*>(buffer)->append(data, int(size * count));
    return size * count;
}

// A plain libcurl exchange with full certificate and host-name verification against the test CA.
CurlResult curlExchange(const LocalService& service, const QString& path, const CurlOptions& o = CurlOptions())
{
    CurlResult result;
    CURL* curl = curl_easy_init();
    if (!curl)
        return result;
    const QByteArray url = (service.baseUrl() + path).toUtf8();
    const QByteArray ca = service.caFile().toLocal8Bit();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, o.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, o.follow ? 1L : 0L);
    // Unless this is set, curl resolves "/../" before sending, and the service would not see such
    // a path at all.
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, o.pathAsIs ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_RESUME_FROM, o.resumeFrom);
    if (!o.range.isEmpty())
        curl_easy_setopt(curl, CURLOPT_RANGE, o.range.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &result.headerText);
    // A header without a value removes it from the request. curl would otherwise announce larger
    // uploads with "Expect: 100-continue" and wait for the service's go-ahead;
    // multipartUploadParsed() checks that no such header arrives.
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_mime* mime = nullptr;
    if (!o.fields.isEmpty() || !o.files.isEmpty()) {
        mime = curl_mime_init(curl);
        for (const auto& f : o.fields) {
            curl_mimepart* part = curl_mime_addpart(mime);
            curl_mime_name(part, f.first.constData());
            // With the length given, the value may hold any bytes, including zeros.
            curl_mime_data(part, f.second.constData(), size_t(f.second.size()));
        }
        for (const auto& f : o.files) {
            curl_mimepart* part = curl_mime_addpart(mime);
            curl_mime_name(part, f.first.constData());
            // curl reads the file during the transfer, so it has to be complete on disk by then.
            // The part also gets the file's base name, which multipartUploadParsed() compares.
            curl_mime_filedata(part, f.second.toLocal8Bit().constData());
        }
        // Setting a form makes the request a POST by itself, so o.method plays no part here.
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
    } else if (o.lengthless) {
        // Replaces just the method word. curl still handles the request as one without a body, so
        // neither a body nor a Content-Length goes out.
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, o.method.constData());
    } else if (o.method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // curl keeps the pointer, and o outlives the transfer. An empty body sends
        // "Content-Length: 0", which is what sets this case apart from lengthless.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, o.body.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(o.body.size()));
    }
    result.code = curl_easy_perform(curl);
    // Read even after a failed transfer: an answer cut off in its body has already delivered its
    // status, and streamAnswers() expects 200 together with CURLE_PARTIAL_FILE.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    // Null when no form was built, which curl_mime_free() accepts.
    curl_mime_free(mime);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return result;
}

// Clients that open a TCP connection each and then send one byte a second (the start of a TLS record that
// never ends), until stopped. Notes which connections the server closed.
class SlowClients
{
public:
    SlowClients(int port, int count)
    {
        for (int i = 0; i < count; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(quint16(port));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            // The kernel completes a connection and queues it before the service accepts it, so
            // more clients can connect than the service has workers.
            if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
                m_fds.push_back(fd);
            else if (fd >= 0)
                ::close(fd);
        }
        // Atomics can be neither copied nor moved, so the vector cannot grow; it is built in one
        // go once the number of sockets is known.
        m_closed = std::vector<std::atomic<bool>>(m_fds.size());
        // Starts last. From here on m_fds does not change, which lets the thread read it without a
        // lock.
        m_thread = std::thread([this] { run(); });
    }
    // The thread has to be joined before the sockets are closed, or it could send to a descriptor
    // number that is in use for something else by then. It notices m_stop within about 50 ms,
    // unless it is in the middle of a round.
    ~SlowClients()
    {
        m_stop = true;
        m_thread.join();
        for (int fd : m_fds)
            ::close(fd);
    }
    int connected() const { return int(m_fds.size()); }
    // May be called while the thread runs, since the flags are atomic. A hang-up is noticed on the
    // next round, up to about a second later, so callers that expect a number have to poll for it.
    int closedByServer() const
    {
        int n = 0;
        for (const auto& closed : m_closed)
            n += closed.load();
        return n;
    }

private:
    void run()
    {
        // A handshake record header announcing 512 bytes, then filler.
        static const char kBytes[] = {0x16, 0x03, 0x01, 0x02, 0x00};
        // One round sends one byte to each connection that is still open; then 20 waits of 50 ms
        // make up the second. The short waits keep the destructor from having to sit out a full
        // one.
        for (size_t step = 0; !m_stop; ++step) {
            for (size_t i = 0; i < m_fds.size(); ++i) {
                if (m_closed[i])
                    continue;
                // Steps 0 to 4 send the record header; later steps send filler, which at a byte a
                // second takes more than eight minutes to reach the announced 512 bytes.
                const char byte = step < sizeof kBytes ? kBytes[step] : 'x';
                char sink[64];
                // 0 means the server closed the connection in order. With nothing to read the call
                // returns -1 at once because of MSG_DONTWAIT, and the connection counts as open.
                const bool hungUp = ::recv(m_fds[i], sink, sizeof sink, MSG_DONTWAIT) == 0;
                // A connection that was reset gives -1 above and is caught by the failing send.
                // MSG_NOSIGNAL turns the SIGPIPE that would end the process into an error return.
                if (hungUp || ::send(m_fds[i], &byte, 1, MSG_NOSIGNAL) != 1)
                    m_closed[i] = true;
            }
            for (int tick = 0; tick < 20 && !m_stop; ++tick)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    std::vector<int> m_fds;
    std::vector<std::atomic<bool>> m_closed;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The service's log lines, gathered from its worker threads.
class LogLines
{
public:
    LocalService::LogSink sink()
    {
        // The function holds a pointer to this object, so the object must outlive its use as a
        // sink. lengthlessRequestsRefusedAndLogged() takes the sink out again before its first
        // check for that reason.
        return [this](const QString& line) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines << line;
        };
    }
    QStringList lines() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

private:
    // Mutable so that the const lines() can lock it.
    mutable std::mutex m_mutex;
    QStringList m_lines;
};

QJsonObject jsonOf(const QMap<QString, QString>& map)
{
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// Linux keeps one folder per thread of the process in /proc/self/task. The count covers the whole
// process, including the threads of the shared service, so it means something only when compared
// with an earlier count.
int threadCount()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}
}

// Most slots share service_, which runs from initTestCase() to cleanupTestCase(). Slots that need
// other options, clean connection counts or a stop create a service of their own. Requests go out
// either through runClient(), a Python process that speaks the enciphered envelope, or through
// curlExchange(), which sends plain requests and exposes the transport.
class TestLocalService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void envelopeRoundTripWithPython();
    void testCaIsNeededToConnect();
    void certificateVerifiesWithOpenssl();
    void certificatesAndKeyPersistInFolder();
    void privateKeyOperationUndoneByPublicKey();
    void scriptedStatuses_data();
    void scriptedStatuses();
    void answerCiphers_data();
    void answerCiphers();
    void badEnvelopeIsRefused();
    void brokenExchanges_data();
    void brokenExchanges();
    void delayedAnswerArrivesLate();
    void scriptsRunInOrderThenPersist();
    void ruleAndHeaderCheck();
    void authorizationForms_data();
    void authorizationForms();
    void lengthlessRequestsRefusedAndLogged_data();
    void lengthlessRequestsRefusedAndLogged();
    void multipartUploadParsed();
    void downloadsRedirectsAndMissingFiles();
    void downloadRanges_data();
    void downloadRanges();
    void streamAnswers_data();
    void streamAnswers();
    void sessionPaths_data();
    void sessionPaths();
    void tokensIssuedRevokedAndSeeded();
    void waitForRequestTimesOut();
    void stopEndsDelaysAndLeavesNoThread();
    void connectionCountsTellReuseAndResumption();
    void slowClientsDoNotStarveRequests_data();
    void slowClientsDoNotStarveRequests();

private:
    // Results come back in the order of the requests; without a service argument the shared one is
    // used.
    bool runClient(const QJsonArray& requests, QJsonArray* results, const LocalService* service = nullptr);
    QJsonObject runOne(const QJsonObject& request);

    std::unique_ptr<LocalService> service_;
};

void TestLocalService::initTestCase()
{
    TestEnv::prepare();
    // Done before the service starts its threads, and undone after the service is gone.
    curl_global_init(CURL_GLOBAL_ALL);
    service_ = std::make_unique<LocalService>();
    QString error;
    QVERIFY2(service_->start(&error), qPrintable(error));
    QVERIFY(service_->port() > 0);
    // The base URL uses the address and not "localhost"; the certificate has to name it for
    // clients to accept it.
    QCOMPARE(service_->baseUrl(), QStringLiteral("https://127.0.0.1:%1").arg(service_->port()));
    QVERIFY(QFileInfo::exists(service_->caFile()));
}

void TestLocalService::cleanup()
{
    // QtTest calls this after each slot and each data row. It is why the slots can count requests
    // from zero. Data sections, files, handlers and the log sink are put back by the slots that
    // change them.
    service_->clearScripts();
    service_->clearRequests();
    service_->setRule({});
}

void TestLocalService::cleanupTestCase()
{
    // The service goes first, so that its threads have ended before libcurl's global state is torn
    // down.
    service_.reset();
    curl_global_cleanup();
}

// Passes the service's address, CA file, public key and the requests to the script as one JSON
// text and reads a JSON array back. Gives false when the script fails or returns another number of
// results, so after true a caller may index the results by request.
bool TestLocalService::runClient(const QJsonArray& requests, QJsonArray* results, const LocalService* service)
{
    const LocalService& s = service ? *service : *service_;
    const QJsonObject plan{{QStringLiteral("base"), s.baseUrl()},
                           {QStringLiteral("ca"), s.caFile()},
                           {QStringLiteral("key"), QString::fromLatin1(s.publicKeyLine())},
                           {QStringLiteral("requests"), requests}};
    QByteArray out;
    QByteArray err;
    const int rc = TestEnv::runPython({kTestDir + QStringLiteral("/service_client.py")}, &out, &err,
                                      QJsonDocument(plan).toJson());
    if (rc != 0) {
        qWarning("client failed (%d): %s", rc, err.constData());
        return false;
    }
    *results = QJsonDocument::fromJson(out).array();
    return results->size() == requests.size();
}

// An empty object stands for a failed client run. Its status then reads as 0, so callers that
// compare the status fail there.
QJsonObject TestLocalService::runOne(const QJsonObject& request)
{
    QJsonArray results;
    if (!runClient({request}, &results))
        return {};
    return results.at(0).toObject();
}

// Sends non-ASCII text both ways between two separate implementations of the envelope, so a
// mistake that the service makes alike in enciphering and deciphering cannot cancel itself out.
void TestLocalService::envelopeRoundTripWithPython()
{
    const QString path = QStringLiteral("/middle/test/echo");
    service_->script(path, ScriptedAnswer::ok({{QStringLiteral("greeting"), QStringLiteral("你好")}}));
    const QJsonObject sent{{QStringLiteral("name"), QStringLiteral("张三")}, {QStringLiteral("count"), 3}};
    const QJsonObject result = runOne({{QStringLiteral("path"), path},
                                       {QStringLiteral("json"), sent},
                                       {QStringLiteral("account"), QStringLiteral("13900000002")}});
    QVERIFY2(!result.contains(QStringLiteral("error")), qPrintable(result.value(QStringLiteral("error")).toString()));
    QCOMPARE(result.value(QStringLiteral("status")).toInt(), 200);
    QVERIFY(result.value(QStringLiteral("deciphered")).toBool());
    QCOMPARE(result.value(QStringLiteral("json")).toObject().value(QStringLiteral("greeting")).toString(), QStringLiteral("你好"));
    // A missing "code" reads as -1 and cannot pass for 0. The script above sets just the greeting,
    // so the code comes from ScriptedAnswer::ok().
    QCOMPARE(result.value(QStringLiteral("json")).toObject().value(QStringLiteral("code")).toInt(-1), 0);

    const auto r = service_->waitForRequest(path, TestWaits::kEventMs);
    QVERIFY(r);
    QVERIFY(r->enciphered);
    QVERIFY(r->envelopeError.isEmpty());
    // 16 bytes make an AES-128 key, and also the block size that the length check below uses.
    QCOMPARE(r->aesKey.size(), 16);
    QCOMPARE(r->json(), sent);
    // rawBody is the body as it came over the wire and body the deciphered text. The client
    // reports the length it sent, so a difference would mean bytes lost or added on the way.
    QCOMPARE(r->rawBody.size(), result.value(QStringLiteral("sent_length")).toInt());
    QCOMPARE(r->rawBody.size() % 16, 0);
    QVERIFY(r->rawBody != r->body);
    QCOMPARE(r->method, QStringLiteral("POST"));
    QCOMPARE(QString::fromLatin1(r->header("traceid")), result.value(QStringLiteral("traceId")).toString());
    QCOMPARE(r->header("from"), QByteArray("PC_WIN"));
    QCOMPARE(r->account, QStringLiteral("13900000002"));
    QVERIFY2(r->headerProblems.isEmpty(), qPrintable(r->headerProblems.join(QLatin1Char(','))));
    QCOMPARE(r->remoteAddress, QStringLiteral("127.0.0.1"));
}

// With the system's trust store the client does not know the test CA and gives up during the
// handshake. No HTTP request is sent, so nothing may be recorded; the count of 0 relies on
// cleanup() after the previous slot.
void TestLocalService::testCaIsNeededToConnect()
{
    const QJsonObject result = runOne({{QStringLiteral("path"), QStringLiteral("/middle/auth/net/check")},
                                       {QStringLiteral("trust"), QStringLiteral("system")}});
    QVERIFY2(result.value(QStringLiteral("error")).toString().startsWith(QStringLiteral("certificate")),
             qPrintable(QJsonDocument(result).toJson()));
    QCOMPARE(service_->requestCount(), 0);
}

void TestLocalService::certificateVerifiesWithOpenssl()
{
    const QString ca = service_->caFile();
    const QString server = QFileInfo(ca).dir().filePath(QStringLiteral("server.pem"));
    QByteArray out;
    QByteArray err;
    // Asks openssl to check the chain and the address together; the next two runs try a name the
    // certificate has and an address it lacks.
    QCOMPARE(TestEnv::runProgram(QStringLiteral("openssl"), {QStringLiteral("verify"), QStringLiteral("-CAfile"), ca,
                                                             QStringLiteral("-verify_ip"), QStringLiteral("127.0.0.1"), server},
                                 &out, &err),
             0);
    QVERIFY2(out.contains(": OK"), out.constData());
    QCOMPARE(TestEnv::runProgram(QStringLiteral("openssl"), {QStringLiteral("verify"), QStringLiteral("-CAfile"), ca,
                                                             QStringLiteral("-verify_hostname"), QStringLiteral("localhost"), server}),
             0);
    // The certificate names 127.0.0.1 and localhost and nothing else.
    QVERIFY(TestEnv::runProgram(QStringLiteral("openssl"), {QStringLiteral("verify"), QStringLiteral("-CAfile"), ca,
                                                            QStringLiteral("-verify_ip"), QStringLiteral("127.0.0.2"), server}, &out, &err)
            != 0);

    const QString connect = QStringLiteral("127.0.0.1:%1").arg(service_->port());
    // Checks the certificate the running service presents, not just the file. -verify_return_error
    // makes a failed verification end the handshake, and the "Q" on standard input closes the
    // session so that the command returns.
    QCOMPARE(TestEnv::runProgram(QStringLiteral("openssl"),
                                 {QStringLiteral("s_client"), QStringLiteral("-connect"), connect, QStringLiteral("-CAfile"), ca,
                                  QStringLiteral("-verify_ip"), QStringLiteral("127.0.0.1"), QStringLiteral("-verify_return_error")},
                                 &out, &err, QByteArray("Q\n"), 20000),
             0);
    QVERIFY2(out.contains("Verify return code: 0 (ok)"), out.constData());
}

// The first service creates certificates and key in the empty folder; the second has to load them,
// which the equal CA and public key show. A client that already trusts the one and holds the other
// can thus go on after a restart.
void TestLocalService::certificatesAndKeyPersistInFolder()
{
    QTemporaryDir dir;
    LocalService::Options options;
    options.certDir = dir.filePath(QStringLiteral("certs"));
    options.rsaKeyFile = dir.filePath(QStringLiteral("key.pem"));
    // This size gives the line length checked below: the public key takes 162 bytes in DER, which
    // is 54 groups of three, and 54 * 4 = 216 characters.
    options.rsaBits = 1024;
    QByteArray caPem;
    QByteArray keyLine;
    {
        LocalService first(options);
        QVERIFY(first.start());
        caPem = first.caPem();
        keyLine = first.publicKeyLine();
        // The client's form of a 1024-bit key: one line of 216 Base64 characters.
        QCOMPARE(keyLine.size(), 216);
        QVERIFY(first.publicKeyPem().startsWith("-----BEGIN PUBLIC KEY-----"));
        // Leaves just the group's and others' read bits, and none may be set: the file holds the
        // private key.
        QCOMPARE(QFileInfo(options.rsaKeyFile).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
    }
    LocalService second(options);
    QVERIFY(second.start());
    QCOMPARE(second.caPem(), caPem);
    QCOMPARE(second.publicKeyLine(), keyLine);
    QCOMPARE(second.caFile(), QDir(options.certDir).absoluteFilePath(QStringLiteral("ca.pem")));
    QJsonArray results;
    // A deciphered answer shows that the loaded private key still belongs to the public key line
    // that the client used.
    QVERIFY(runClient({QJsonObject{{QStringLiteral("path"), QStringLiteral("/middle/auth/net/check")}}}, &results, &second));
    QCOMPARE(results.at(0).toObject().value(QStringLiteral("status")).toInt(), 200);
    QVERIFY(results.at(0).toObject().value(QStringLiteral("deciphered")).toBool());
}

// Python undoes the operation with the public key alone, so the result does not rest on the
// service's own reverse operation. A 2048-bit key has blocks of 256 bytes, so the 300 bytes at the
// end cannot fit and give an empty array.
void TestLocalService::privateKeyOperationUndoneByPublicKey()
{
    const QByteArray secret = QStringLiteral("会议密码 834201").toUtf8();
    const QByteArray processed = service_->crypto().privateEncrypt(secret);
    QVERIFY(!processed.isEmpty());
    const QJsonObject plan{{QStringLiteral("command"), QStringLiteral("recover")},
                           {QStringLiteral("key"), QString::fromLatin1(service_->publicKeyLine())},
                           {QStringLiteral("data"), QString::fromLatin1(processed)}};
    QByteArray out;
    QByteArray err;
    QCOMPARE(TestEnv::runPython({kTestDir + QStringLiteral("/service_client.py")}, &out, &err, QJsonDocument(plan).toJson()), 0);
    QCOMPARE(QJsonDocument::fromJson(out).object().value(QStringLiteral("text")).toString(), QString::fromUtf8(secret));
    // Too long for one block of a 2048-bit key.
    QVERIFY(service_->crypto().privateEncrypt(QByteArray(300, 'x')).isEmpty());
}

void TestLocalService::scriptedStatuses_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("401") << 401;
    QTest::newRow("403") << 403;
    QTest::newRow("404") << 404;
    QTest::newRow("500") << 500;
    // Not an error status, though scripted through error(): the status is sent as given.
    QTest::newRow("201") << 201;
}

void TestLocalService::scriptedStatuses()
{
    QFETCH(int, status);
    const QString path = QStringLiteral("/middle/meeting/list");
    // The number serves as HTTP status, as code in the body and in the message, so an answer from
    // elsewhere would not match.
    service_->script(path, ScriptedAnswer::error(status, status, QStringLiteral("scripted %1").arg(status)));
    const QJsonObject result = runOne({{QStringLiteral("path"), path}});
    QCOMPARE(result.value(QStringLiteral("status")).toInt(), status);
    // Error answers to an enciphered request come enciphered too.
    QVERIFY(result.value(QStringLiteral("deciphered")).toBool());
    QCOMPARE(result.value(QStringLiteral("json")).toObject().value(QStringLiteral("msg")).toString(),
             QStringLiteral("scripted %1").arg(status));
}

void TestLocalService::answerCiphers_data()
{
    QTest::addColumn<int>("cipher");
    QTest::addColumn<bool>("deciphers");
    QTest::addColumn<bool>("readableAsIs");
    // The two flags tell the three cases apart: deciphered with the request's key, readable
    // without any key, or neither.
    QTest::newRow("under the request's key") << int(ScriptedAnswer::Cipher::Auto) << true << false;
    QTest::newRow("unenciphered") << int(ScriptedAnswer::Cipher::Plain) << false << true;
    QTest::newRow("under a wrong key") << int(ScriptedAnswer::Cipher::WrongKey) << false << false;
}

void TestLocalService::answerCiphers()
{
    QFETCH(int, cipher);
    QFETCH(bool, deciphers);
    QFETCH(bool, readableAsIs);
    const QString path = QStringLiteral("/middle/cipher");
    const QJsonObject fields{{QStringLiteral("value"), QStringLiteral("secret")}};
    // Repeated, so that a wrong key cannot pass by a lucky padding.
    for (int i = 0; i < 8; ++i)
        service_->script(path, ScriptedAnswer::ok(fields).withCipher(ScriptedAnswer::Cipher(cipher)));
    // All eight go out in one client run, and each takes one of the queued answers.
    QJsonArray requests;
    for (int i = 0; i < 8; ++i)
        requests.append(QJsonObject{{QStringLiteral("path"), path}});
    QJsonArray results;
    QVERIFY(runClient(requests, &results));
    for (const QJsonValue& v : results) {
        const QJsonObject result = v.toObject();
        QCOMPARE(result.value(QStringLiteral("status")).toInt(), 200);
        QCOMPARE(result.value(QStringLiteral("deciphered")).toBool(), deciphers);
        // The body as the client received it, before any deciphering.
        const QByteArray raw = QByteArray::fromBase64(result.value(QStringLiteral("raw_b64")).toString().toLatin1());
        QCOMPARE(QJsonDocument::fromJson(raw).isObject(), readableAsIs);
        // An answer under a wrong key still has to consist of whole 16-byte blocks, so that it
        // fails on the key and not on its length.
        if (deciphers || readableAsIs)
            QCOMPARE(result.value(QStringLiteral("json")).toObject().value(QStringLiteral("value")).toString(), QStringLiteral("secret"));
        else
            QCOMPARE(raw.size() % 16, 0);
    }
}

void TestLocalService::badEnvelopeIsRefused()
{
    const QString path = QStringLiteral("/middle/auth/net/check");
    // A "dkey" that is not the service key's work.
    const QJsonObject result = runOne({{QStringLiteral("path"), path},
                                       {QStringLiteral("headers"), QJsonObject{{QStringLiteral("dkey"), QStringLiteral("bm90IGEga2V5")}}}});
    QCOMPARE(result.value(QStringLiteral("status")).toInt(), 400);
    // The refusal has to be readable without a key, because the service could not recover one from
    // this request.
    QVERIFY(result.value(QStringLiteral("json")).toObject().value(QStringLiteral("msg")).toString().contains(QStringLiteral("dkey")));
    const auto r = service_->waitForRequest(path, TestWaits::kEventMs);
    // A refused request is recorded too, with the reason in envelopeError.
    QVERIFY(r);
    QVERIFY(!r->enciphered);
    QVERIFY(!r->envelopeError.isEmpty());

    // A plain body (no "dkey") is taken as it is and answered plainly.
    const QJsonObject plain = runOne({{QStringLiteral("path"), path}, {QStringLiteral("encipher"), false}});
    QCOMPARE(plain.value(QStringLiteral("status")).toInt(), 200);
    QCOMPARE(plain.value(QStringLiteral("json")).toObject().value(QStringLiteral("code")).toInt(-1), 0);
    // The 1 skips the request already recorded for this path and waits for the one after it.
    const auto second = service_->waitForRequest(path, TestWaits::kEventMs, 1);
    QVERIFY(second && !second->enciphered && second->envelopeError.isEmpty());
    // The shared service notes a missing header but does not refuse the request for it;
    // ruleAndHeaderCheck() starts a service that does.
    QVERIFY(second->headerProblems.contains(QStringLiteral("dkey missing")));
}

void TestLocalService::brokenExchanges_data()
{
    // Passed as int because a column's type has to be known to Qt's meta-type system, which an
    // enum of another class is not by itself.
    QTest::addColumn<int>("kind");
    QTest::newRow("dropped connection") << int(ScriptedAnswer::Kind::DropConnection);
    QTest::newRow("garbage on the wire") << int(ScriptedAnswer::Kind::GarbageWire);
}

void TestLocalService::brokenExchanges()
{
    QFETCH(int, kind);
    const QString path = QStringLiteral("/middle/broken");
    service_->script(path, kind == int(ScriptedAnswer::Kind::DropConnection) ? ScriptedAnswer::dropConnection()
                                                                             : ScriptedAnswer::garbageWire());
    CurlOptions o;
    o.method = "POST";
    o.body = "{}";
    const CurlResult broken = curlExchange(*service_, path, o);
    // Any transport error will do except these two: a timeout would mean that the connection was
    // left hanging, and a failed verification that the exchange broke before the script came into
    // play.
    QVERIFY2(broken.code != CURLE_OK, curl_easy_strerror(broken.code));
    QVERIFY(broken.code != CURLE_OPERATION_TIMEDOUT);
    QVERIFY(broken.code != CURLE_PEER_FAILED_VERIFICATION);
    // The request has arrived, so the break comes after it and not during the connection's set-up.
    QCOMPARE(service_->requestCount(path), 1);
    // The service goes on serving after a broken exchange.
    const CurlResult next = curlExchange(*service_, path, o);
    QCOMPARE(next.code, CURLE_OK);
    QCOMPARE(next.status, 404L);

    // Python sees no answer either.
    service_->script(path, kind == int(ScriptedAnswer::Kind::DropConnection) ? ScriptedAnswer::dropConnection()
                                                                             : ScriptedAnswer::garbageWire());
    const QJsonObject result = runOne({{QStringLiteral("path"), path}});
    QVERIFY2(result.contains(QStringLiteral("error")), qPrintable(QJsonDocument(result).toJson()));
}

void TestLocalService::delayedAnswerArrivesLate()
{
    const QString path = QStringLiteral("/middle/slow");
    // The client's time limit covers its TLS set-up as well, which on a busy machine outlasted a limit of
    // 300 ms: the request then never reached the service and left its scripted answer to the next one.
    // So the client waits long enough for its request to be taken, and the answer is held far longer.
    service_->script(path, ScriptedAnswer::ok().delayed(120000));
    CurlOptions o;
    o.timeoutMs = 5000;
    // The answer is due after 120 s and the client gives up after 5 s. The exchanges below still
    // have to be answered long before that first answer is due.
    QCOMPARE(curlExchange(*service_, path, o).code, CURLE_OPERATION_TIMEDOUT);
    QCOMPARE(service_->requestCount(path), 1);

    service_->script(path, ScriptedAnswer::ok({{QStringLiteral("late"), true}}).delayed(200));
    QElapsedTimer timer;
    timer.start();
    const CurlResult late = curlExchange(*service_, path);
    QCOMPARE(late.code, CURLE_OK);
    QCOMPARE(late.status, 200L);
    // Just a lower limit, so a slow machine cannot make it fail.
    QVERIFY(timer.elapsed() >= 200);
    QCOMPARE(QJsonDocument::fromJson(late.body).object().value(QStringLiteral("late")).toBool(), true);

    // Garbage in a 200 answer: neither JSON nor whole cipher blocks.
    service_->script(path, ScriptedAnswer::garbageBody());
    const QJsonObject garbage = runOne({{QStringLiteral("path"), path}});
    QCOMPARE(garbage.value(QStringLiteral("status")).toInt(), 200);
    QVERIFY(!garbage.value(QStringLiteral("deciphered")).toBool());
    // The client reports null when it could not read the body as JSON, either directly or after
    // deciphering.
    QVERIFY(garbage.value(QStringLiteral("json")).isNull());
}

// Covers the order in which answers are chosen: one-time scripts of the path, then its persistent
// one, then a one-time "*" script, then handlers, where an exact path beats a prefix.
void TestLocalService::scriptsRunInOrderThenPersist()
{
    const QString path = QStringLiteral("/middle/order");
    service_->script(path, ScriptedAnswer::ok({{QStringLiteral("n"), 1}}));
    service_->script(path, ScriptedAnswer::ok({{QStringLiteral("n"), 2}}));
    service_->scriptPersistent(path, ScriptedAnswer::ok({{QStringLiteral("n"), 9}}));
    // Queued before the four requests below and still there after them, since the path has answers
    // of its own.
    service_->script(QStringLiteral("*"), ScriptedAnswer::error(503, 503, QStringLiteral("any path")));
    QList<int> seen;
    for (int i = 0; i < 4; ++i)
        seen << QJsonDocument::fromJson(curlExchange(*service_, path).body).object().value(QStringLiteral("n")).toInt();
    // The two one-time answers go first, in the order they were added; after them the persistent
    // one repeats.
    QCOMPARE(seen, (QList<int>{1, 2, 9, 9}));
    // The "*" script answers a path without scripts of its own, once.
    QCOMPARE(curlExchange(*service_, QStringLiteral("/other")).status, 503L);
    QCOMPARE(curlExchange(*service_, QStringLiteral("/other")).status, 404L);
    service_->clearScripts(path);
    QCOMPARE(curlExchange(*service_, path).status, 404L);

    // A handler added for a new path, by prefix; the exact path wins over the prefix.
    service_->setHandler(QStringLiteral("GET"), QStringLiteral("/middle/items/*"), [](const RecordedRequest& r) {
        // The part after the last slash: "/middle/items/42" gives "42".
        return ScriptedAnswer::ok({{QStringLiteral("item"), r.path.section(QLatin1Char('/'), -1)},
                                   {QStringLiteral("q"), r.queryValue(QStringLiteral("q"))}});
    });
    service_->setHandler(QStringLiteral("*"), QStringLiteral("/middle/items/fixed"),
                         [](const RecordedRequest&) { return ScriptedAnswer::ok({{QStringLiteral("item"), QStringLiteral("exact")}}); });
    // The query is recorded as sent, "q=a%20b&x=1", while queryValue() decodes it to "a b". The
    // recorded path leaves the query out, so the wait below names the bare path.
    const QJsonObject item = QJsonDocument::fromJson(curlExchange(*service_, QStringLiteral("/middle/items/42?q=a%20b&x=1")).body).object();
    QCOMPARE(item.value(QStringLiteral("item")).toString(), QStringLiteral("42"));
    QCOMPARE(item.value(QStringLiteral("q")).toString(), QStringLiteral("a b"));
    const auto r = service_->waitForRequest(QStringLiteral("/middle/items/42"), TestWaits::kEventMs);
    QVERIFY(r);
    QCOMPARE(r->query, QStringLiteral("q=a%20b&x=1"));
    QCOMPARE(QJsonDocument::fromJson(curlExchange(*service_, QStringLiteral("/middle/items/fixed")).body).object().value(QStringLiteral("item")).toString(),
             QStringLiteral("exact"));
    // A handler is removed with the same method and pattern it was set with. The 404 below shows
    // that the path is unknown again.
    service_->removeHandler(QStringLiteral("GET"), QStringLiteral("/middle/items/*"));
    service_->removeHandler(QStringLiteral("*"), QStringLiteral("/middle/items/fixed"));
    QCOMPARE(curlExchange(*service_, QStringLiteral("/middle/items/42")).status, 404L);
}

void TestLocalService::ruleAndHeaderCheck()
{
    const QString path = QStringLiteral("/middle/auth/net/check");
    // A rule that refuses requests without a language.
    service_->setRule([](const RecordedRequest& r) -> std::optional<ScriptedAnswer> {
        // An empty optional lets the request go on to its usual answer; a value replaces that
        // answer.
        if (r.hasHeader("Accept-Language"))
            return std::nullopt;
        return ScriptedAnswer::error(400, 1001, QStringLiteral("no language"));
    });
    QJsonArray results;
    // A complete request, one without two headers and one with wrong values. The third does send a
    // language, so the rule lets it through.
    QVERIFY(runClient({QJsonObject{{QStringLiteral("path"), path}},
                       QJsonObject{{QStringLiteral("path"), path}, {QStringLiteral("omit"), QJsonArray{QStringLiteral("Accept-Language"), QStringLiteral("from")}}},
                       QJsonObject{{QStringLiteral("path"), path},
                                   {QStringLiteral("token"), QStringLiteral("t")},
                                   {QStringLiteral("account"), QStringLiteral("x")},
                                   {QStringLiteral("headers"), QJsonObject{{QStringLiteral("traceId"), QStringLiteral("NOT-HEX")},
                                                                           {QStringLiteral("newWin"), QStringLiteral("2")}}}}},
                      &results));
    QCOMPARE(results.at(0).toObject().value(QStringLiteral("status")).toInt(), 200);
    QCOMPARE(results.at(1).toObject().value(QStringLiteral("status")).toInt(), 400);
    QCOMPARE(results.at(1).toObject().value(QStringLiteral("json")).toObject().value(QStringLiteral("code")).toInt(), 1001);

    // Holds the request that the rule refused as well: recording does not depend on the answer.
    const QList<RecordedRequest> recorded = service_->requests(path);
    QCOMPARE(recorded.size(), 3);
    QVERIFY(recorded.at(0).headerProblems.isEmpty());
    // The lists are compared whole, so the order of the checks counts and an extra finding would
    // fail too.
    QCOMPARE(recorded.at(1).headerProblems,
             (QStringList{QStringLiteral("from is not PC_WIN"), QStringLiteral("Accept-Language is not zh-CN, en-US or zh-TW")}));
    QCOMPARE(recorded.at(2).headerProblems,
             (QStringList{QStringLiteral("traceId is not 32 lower-case hexadecimal digits"), QStringLiteral("newWin is not 0 or 1"),
                          QStringLiteral("X-Account sent with a bearer token")}));
    QCOMPARE(recorded.at(2).bearerToken(), QStringLiteral("t"));
    // Numbers rise by one per request, so nothing else was recorded between the two.
    QCOMPARE(recorded.at(2).sequence, recorded.at(1).sequence + 1);

    // A service that refuses requests whose headers are wrong.
    LocalService::Options options;
    // Turns the findings that the shared service merely notes into refusals with status 400, whose
    // message names the finding.
    options.rejectHeaderProblems = true;
    LocalService strict(options);
    QVERIFY(strict.start());
    QVERIFY(runClient({QJsonObject{{QStringLiteral("path"), path}},
                       QJsonObject{{QStringLiteral("path"), path}, {QStringLiteral("omit"), QJsonArray{QStringLiteral("version")}}}},
                      &results, &strict));
    QCOMPARE(results.at(0).toObject().value(QStringLiteral("status")).toInt(), 200);
    QCOMPARE(results.at(1).toObject().value(QStringLiteral("status")).toInt(), 400);
    QCOMPARE(results.at(1).toObject().value(QStringLiteral("json")).toObject().value(QStringLiteral("msg")).toString(),
             QStringLiteral("version missing"));
}

// Runs once before its rows, so all of them use the one signature made here. Its app id and key
// have to equal those that authorizationForms() gives the service, or the signed rows would not
// pass.
void TestLocalService::authorizationForms_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("headers");
    QTest::addColumn<QStringList>("omit");
    QTest::addColumn<QStringList>("problems");
    QTest::addColumn<int>("status");

    // The client's own envelope for a report signed now.
    const QString appId = QStringLiteral("5550001112223334445");
    // ReportSigner reads the app id and key from the installation, so they have to be written
    // before the envelope is made.
    TestEnv::writeInstallation({{QStringLiteral("report/app_id"), appId},
                                {QStringLiteral("report/signing_key"), QStringLiteral("00112233445566778899aabbccddeeff")}});
    // The map comes back as an owned pointer; null would mean that no envelope could be made.
    const std::unique_ptr<QMap<QString, QString>> made(ReportSigner::envelopeHeaders(QStringLiteral("local")));
    QVERIFY(made);
    const QJsonObject signedHeaders = jsonOf(*made);
    // A copy in which Authorization alone is replaced, so the other headers stay right and a
    // single problem is expected.
    QJsonObject garbled = signedHeaders;
    garbled.insert(QStringLiteral("Authorization"), QStringLiteral("HMAC-SHA256 signature=not-hex"));
    const QString report = QStringLiteral("/middle/client/log/normal");
    const QString alarm = QStringLiteral("/middle/client/v2/soft-probe/collect/alarm-info");
    const QString check = QStringLiteral("/middle/auth/net/check");
    const QString notBearer = QStringLiteral("Authorization is not a bearer token");

    QTest::newRow("signed login report") << report << signedHeaders << QStringList() << QStringList() << 200;
    QTest::newRow("signed alarm") << alarm << signedHeaders << QStringList() << QStringList() << 200;
    // The signature itself is still sent, but without the three headers that go with it the
    // service answers 401.
    QTest::newRow("signature without its headers")
        << report << signedHeaders << QStringList{"appId", "timestamp", "authType"}
        << QStringList{"appId missing", "timestamp is not a number of seconds", "authType is not APP_ID_AUTH"} << 401;
    QTest::newRow("garbled signature") << report << garbled << QStringList()
                                       << QStringList{"Authorization is not an HMAC-SHA256 signature"} << 401;
    // Still 200: this path asks for no token, so the odd Authorization is noted and nothing more.
    // On the report paths the same kind of finding ends in 401.
    QTest::newRow("signature where a token belongs") << check << signedHeaders << QStringList() << QStringList{notBearer} << 200;
    QTest::newRow("broken bearer") << check << QJsonObject{{"Authorization", "Bearer"}} << QStringList()
                                   << QStringList{notBearer} << 200;
    QTest::newRow("broken bearer on a report path") << report << QJsonObject{{"Authorization", "Token abc"}} << QStringList()
                                                    << QStringList{notBearer} << 401;
}

// The signed report envelope is known on the report paths that take it; anything else in Authorization
// still has to be a bearer token.
void TestLocalService::authorizationForms()
{
    QFETCH(QString, path);
    QFETCH(QJsonObject, headers);
    QFETCH(QStringList, omit);
    QFETCH(QStringList, problems);
    QFETCH(int, status);
    service_->data().setSection(QStringLiteral("report"),
                                {{QStringLiteral("appId"), QStringLiteral("5550001112223334445")},
                                 {QStringLiteral("signingKey"), QStringLiteral("00112233445566778899aabbccddeeff")}});
    const QJsonObject loginReport{{QStringLiteral("account"), QStringLiteral("13800000001")},
                                  {QStringLiteral("userId"), QStringLiteral("10001")},
                                  {QStringLiteral("userOperation"), QStringLiteral("LOGIN")},
                                  {QStringLiteral("timestamp"), QStringLiteral("1700000000")}};
    const QJsonObject result = runOne({{QStringLiteral("path"), path},
                                       {QStringLiteral("json"), loginReport},
                                       {QStringLiteral("headers"), headers},
                                       {QStringLiteral("omit"), QJsonArray::fromStringList(omit)}});
    // Taken out before the first check, because a failing check leaves the slot at once and the
    // section would stay for the rows and slots that follow.
    service_->data().setSection(QStringLiteral("report"), {});
    QCOMPARE(result.value(QStringLiteral("status")).toInt(), status);
    const auto r = service_->waitForRequest(path, TestWaits::kEventMs);
    QVERIFY(r);
    QCOMPARE(r->headerProblems, problems);
}

void TestLocalService::lengthlessRequestsRefusedAndLogged_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<bool>("lengthless");
    // The values have to be of the column's type exactly, hence the L on the numbers.
    QTest::addColumn<long>("status");
    QTest::newRow("POST without a length") << QByteArray("POST") << true << 400L;
    QTest::newRow("PUT without a length") << QByteArray("PUT") << true << 400L;
    // An empty body with "Content-Length: 0" is a complete request and is accepted.
    QTest::newRow("POST of nothing, with its length") << QByteArray("POST") << false << 200L;
}

// A request that says nothing of a body is answered, recorded and logged like any other.
void TestLocalService::lengthlessRequestsRefusedAndLogged()
{
    QFETCH(QByteArray, method);
    QFETCH(bool, lengthless);
    QFETCH(long, status);
    const QString path = QStringLiteral("/middle/auth/net/check");
    LogLines log;
    service_->setLogSink(log.sink());
    CurlOptions o;
    o.method = method;
    o.lengthless = lengthless;
    const CurlResult result = curlExchange(*service_, path, o);
    // The sink points to the local log, so it has to be gone before a failing check can leave the
    // slot.
    service_->setLogSink({});
    QCOMPARE(result.code, CURLE_OK);
    QCOMPARE(result.status, status);
    if (lengthless) {
        QCOMPARE(QJsonDocument::fromJson(result.body).object().value(QStringLiteral("msg")).toString(),
                 QStringLiteral("%1 without Content-Length or a chunked body").arg(QString::fromLatin1(method)));
    }
    const QList<RecordedRequest> recorded = service_->requests(path);
    QCOMPARE(recorded.size(), 1);
    QCOMPARE(recorded.at(0).method, QString::fromLatin1(method));
    // Exactly one line per request, in the form "#7 POST /middle/auth/net/check -> 400", with the
    // number the request was recorded under.
    QCOMPARE(log.lines(), QStringList{QStringLiteral("#%1 %2 %3 -> %4")
                                          .arg(recorded.at(0).sequence)
                                          .arg(QString::fromLatin1(method), path)
                                          .arg(status)});
}

void TestLocalService::multipartUploadParsed()
{
    QTemporaryDir dir;
    const QString logPath = dir.filePath(QStringLiteral("APP_20240102.zip"));
    QByteArray content;
    // The bytes run from 0 to 250 and start again, so the content holds zeros, line ends and bytes
    // above 127. A parser that treats the part as text would change or cut it.
    for (int i = 0; i < 4096; ++i)
        content.append(char(i % 251));
    QFile file(logPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing writes out the buffered bytes; curl opens the file by its path later.
    file.close();

    const QString path = QStringLiteral("/middle/client/log/upload");
    service_->script(path, ScriptedAnswer::ok());
    CurlOptions o;
    o.fields = {{"creationTime", "2024-01-02 10:11:12"}, {"account", "张三"}};
    o.files = {{"crashFile", logPath}};
    const CurlResult result = curlExchange(*service_, path, o);
    QCOMPARE(result.code, CURLE_OK);
    QCOMPARE(result.status, 200L);

    const auto r = service_->waitForRequest(path, TestWaits::kEventMs);
    QVERIFY(r);
    QVERIFY(r->header("Content-Type").startsWith("multipart/form-data; boundary="));
    // The two text fields and the file.
    QCOMPARE(r->parts.size(), 3);
    QCOMPARE(r->field(QStringLiteral("creationTime")), QStringLiteral("2024-01-02 10:11:12"));
    QCOMPARE(r->field(QStringLiteral("account")), QStringLiteral("张三"));
    const RecordedRequest::Part* crash = r->part(QStringLiteral("crashFile"));
    QVERIFY(crash);
    QVERIFY(crash->isFile());
    QCOMPARE(crash->fileName, QStringLiteral("APP_20240102.zip"));
    QCOMPARE(crash->content, content);
    QVERIFY(!r->enciphered);
    // An upload carries no Expect header; this one lacks the client's identity headers.
    QVERIFY(r->headerProblems.contains(QStringLiteral("traceId missing")));
    QVERIFY(!r->headerProblems.contains(QStringLiteral("Expect sent with an upload")));
}

// Covers the three sources of a download: files below a root folder, served under "/files/", files
// held in memory, and redirects. Whatever lies outside the root has to look like a missing file.
void TestLocalService::downloadsRedirectsAndMissingFiles()
{
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("pkg")));
    QFile package(root.filePath(QStringLiteral("pkg/Tessaly-2.5.0.exe")));
    QVERIFY(package.open(QIODevice::WriteOnly));
    package.write(QByteArray(70000, 'P'));
    package.close();
    // Both temporary folders are created in the same parent, so "/files/../<name>/secret.txt"
    // would reach this file if ".." were followed.
    QTemporaryDir outside;
    QFile secret(outside.filePath(QStringLiteral("secret.txt")));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("secret");
    secret.close();
    // A link inside the root that leads out of it; its path has no "..", so looking at the path
    // alone would not reveal it.
    QVERIFY(QFile::link(secret.fileName(), root.filePath(QStringLiteral("pkg/link.txt"))));

    StaticFiles& files = service_->files();
    files.setRoot(root.path());
    files.addFile(QStringLiteral("/download/readme.txt"), "hello");
    // Given as a path; the Location header sent to the client has to be the full URL, as checked
    // below.
    files.addRedirect(QStringLiteral("/download/latest"), "/files/pkg/Tessaly-2.5.0.exe");

    const CurlResult readme = curlExchange(*service_, QStringLiteral("/download/readme.txt"));
    QCOMPARE(readme.status, 200L);
    QCOMPARE(readme.body, QByteArray("hello"));
    QVERIFY(readme.headerText.contains("Content-Type: text/plain"));

    const CurlResult pkg = curlExchange(*service_, QStringLiteral("/files/pkg/Tessaly-2.5.0.exe"));
    QCOMPARE(pkg.status, 200L);
    QCOMPARE(pkg.body, QByteArray(70000, 'P'));

    // A download resumed part-way gets the rest of the file as a partial answer.
    CurlOptions resume;
    // 70000 - 65000 leaves 5000 bytes.
    resume.resumeFrom = 65000;
    const CurlResult rest = curlExchange(*service_, QStringLiteral("/files/pkg/Tessaly-2.5.0.exe"), resume);
    QCOMPARE(rest.code, CURLE_OK);
    QCOMPARE(rest.status, 206L);
    QCOMPARE(rest.body, QByteArray(5000, 'P'));
    QVERIFY(rest.headerText.contains("Content-Range: bytes 65000-69999/70000"));

    const CurlResult redirect = curlExchange(*service_, QStringLiteral("/download/latest"));
    QCOMPARE(redirect.status, 302L);
    QVERIFY2(redirect.headerText.contains(("Location: " + service_->baseUrl() + QStringLiteral("/files/pkg/Tessaly-2.5.0.exe")).toUtf8()),
             redirect.headerText.constData());
    CurlOptions follow;
    follow.follow = true;
    // Status and body are those of the last response, the package itself.
    const CurlResult followed = curlExchange(*service_, QStringLiteral("/download/latest"), follow);
    QCOMPARE(followed.status, 200L);
    QCOMPARE(followed.body.size(), 70000);

    CurlOptions asIs;
    // Keeps the ".." in the path for the service to judge; curl would otherwise remove it before
    // sending.
    asIs.pathAsIs = true;
    // In turn: a file that does not exist, the way out through "..", the link that leads out, a
    // folder, and a path that was not added.
    for (const QString& missing : {QStringLiteral("/files/pkg/none.exe"), QStringLiteral("/files/../") + QFileInfo(outside.path()).fileName() + QStringLiteral("/secret.txt"),
                                   QStringLiteral("/files/pkg/link.txt"), QStringLiteral("/files/pkg"), QStringLiteral("/download/none")})
        QCOMPARE(curlExchange(*service_, missing, asIs).status, 404L);
    // Takes out this one entry; the redirect still answers. clear() then drops the redirect and
    // the root folder as well.
    files.remove(QStringLiteral("/download/readme.txt"));
    QCOMPARE(curlExchange(*service_, QStringLiteral("/download/readme.txt")).status, 404L);
    QCOMPARE(curlExchange(*service_, QStringLiteral("/download/latest")).status, 302L);
    files.clear();
    QCOMPARE(curlExchange(*service_, QStringLiteral("/download/latest")).status, 404L);
    QCOMPARE(curlExchange(*service_, QStringLiteral("/files/pkg/Tessaly-2.5.0.exe")).status, 404L);
}

// The nine cases are run from memory and from disk, 18 rows in all, because both have to follow
// the same rules.
void TestLocalService::downloadRanges_data()
{
    QTest::addColumn<bool>("fromDisk");
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<long>("status");
    QTest::addColumn<QByteArray>("contentRange"); // empty: none
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("length");
    for (const bool disk : {false, true}) {
        const QByteArray where = disk ? "disk, " : "memory, ";
        QTest::newRow(where + "no range") << disk << QByteArray() << 200L << QByteArray() << 0 << 70000;
        QTest::newRow(where + "open end") << disk << QByteArray("65000-") << 206L << QByteArray("bytes 65000-69999/70000") << 65000 << 5000;
        QTest::newRow(where + "first bytes") << disk << QByteArray("0-99") << 206L << QByteArray("bytes 0-99/70000") << 0 << 100;
        // The last 500 bytes: 70000 - 500 = 69500.
        QTest::newRow(where + "suffix") << disk << QByteArray("-500") << 206L << QByteArray("bytes 69500-69999/70000") << 69500 << 500;
        QTest::newRow(where + "last byte") << disk << QByteArray("69999-") << 206L << QByteArray("bytes 69999-69999/70000") << 69999 << 1;
        // An end beyond the file is cut back to its last byte, 69999, which leaves 5000 bytes.
        QTest::newRow(where + "end past the file") << disk << QByteArray("65000-99999") << 206L << QByteArray("bytes 65000-69999/70000") << 65000 << 5000;
        // Positions count from 0, so 70000 is one past the last byte. Content-Range then gives
        // just the size, and the body is empty.
        QTest::newRow(where + "at the end") << disk << QByteArray("70000-") << 416L << QByteArray("bytes */70000") << 0 << 0;
        QTest::newRow(where + "past the end") << disk << QByteArray("99999-") << 416L << QByteArray("bytes */70000") << 0 << 0;
        // More than one range is answered with the whole file and status 200.
        QTest::newRow(where + "several ranges") << disk << QByteArray("0-10,20-30") << 200L << QByteArray() << 0 << 70000;
    }
}

// Downloads with byte ranges, from memory and from the files folder alike.
void TestLocalService::downloadRanges()
{
    QFETCH(bool, fromDisk);
    QFETCH(QByteArray, range);
    QFETCH(long, status);
    QFETCH(QByteArray, contentRange);
    QFETCH(int, first);
    QFETCH(int, length);
    QByteArray content(70000, Qt::Uninitialized);
    // The byte depends on its position, so a piece from a wrong offset is noticed. The i / 251
    // part breaks the repetition every 256 bytes: at 0 the value is 0, at 256 it is (1792 + 1) &
    // 0xff = 1.
    for (int i = 0; i < content.size(); ++i)
        content[i] = char((i * 7 + i / 251) & 0xff);
    QTemporaryDir root;
    StaticFiles& files = service_->files();
    if (fromDisk) {
        QFile file(root.filePath(QStringLiteral("pkg.bin")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        files.setRoot(root.path());
    } else {
        files.addFile(QStringLiteral("/files/pkg.bin"), content);
    }
    CurlOptions o;
    o.range = range;
    const CurlResult r = curlExchange(*service_, QStringLiteral("/files/pkg.bin"), o);
    // The answer is complete by now. Clearing before the checks means a failing row cannot leave
    // its files to the next one, and the root is dropped before its temporary folder is deleted.
    files.clear();
    QCOMPARE(r.status, status);
    // For the 416 rows this is mid(0, 0), so the body has to be empty.
    QCOMPARE(r.body, content.mid(first, length));
    // The line end belongs to the text searched for, so a longer total size would not match.
    if (contentRange.isEmpty())
        QVERIFY2(!r.headerText.contains("Content-Range"), r.headerText.constData());
    else
        QVERIFY2(r.headerText.contains("Content-Range: " + contentRange + "\r\n"), r.headerText.constData());
}

void TestLocalService::streamAnswers_data()
{
    QTest::addColumn<bool>("chunked");
    QTest::addColumn<qint64>("cutAfter"); // -1: whole
    QTest::addColumn<int>("pauseMs");
    QTest::addColumn<int>("curlCode");
    QTest::addColumn<int>("received");
    QTest::newRow("whole") << false << qint64(-1) << 0 << int(CURLE_OK) << 100000;
    QTest::newRow("chunked") << true << qint64(-1) << 0 << int(CURLE_OK) << 100000;
    // Pieces of 8192 bytes make 13 for 100000 bytes. With 20 ms for each that is about a quarter
    // of a second, far within the client's limit of 20 s.
    QTest::newRow("paced") << false << qint64(-1) << 20 << int(CURLE_OK) << 100000;
    // With a length promised, curl misses the remaining bytes; in the chunked case below it misses
    // the closing chunk. Both are reported as a partial file.
    QTest::newRow("cut after 12345") << false << qint64(12345) << 0 << int(CURLE_PARTIAL_FILE) << 12345;
    QTest::newRow("chunked, cut after 40000") << true << qint64(40000) << 0 << int(CURLE_PARTIAL_FILE) << 40000;
}

// Answers the service writes itself: the body as promised, without a length, slowly, or cut off.
void TestLocalService::streamAnswers()
{
    QFETCH(bool, chunked);
    QFETCH(qint64, cutAfter);
    QFETCH(int, pauseMs);
    QFETCH(int, curlCode);
    QFETCH(int, received);
    const QByteArray body = QByteArray(100000, 's');
    // The functions that adjust an answer return the result, which is why the two calls below
    // assign it back.
    ScriptedAnswer answer = ScriptedAnswer::stream(200, body).paced(8192, pauseMs).withHeader("X-Kind", "stream");
    if (chunked)
        answer = answer.withoutLength();
    if (cutAfter >= 0)
        answer = answer.cutAfter(cutAfter);
    service_->script(QStringLiteral("/stream"), answer);
    const CurlResult r = curlExchange(*service_, QStringLiteral("/stream"));
    QCOMPARE(int(r.code), curlCode);
    // The status line goes out ahead of the body, so it is 200 even when the body is cut off.
    QCOMPARE(r.status, 200L);
    QCOMPARE(r.body, body.left(received));
    QVERIFY(r.headerText.contains("X-Kind: stream\r\n"));
    // A body goes out either in chunks or with its length; exactly one of the two headers may be
    // there.
    QCOMPARE(r.headerText.contains("Transfer-Encoding: chunked"), chunked);
    QCOMPARE(r.headerText.contains("Content-Length: 100000"), !chunked);
}

// For the paths that need a session there is a row without a token, which has to give 401 and a
// message in place of the data.
void TestLocalService::sessionPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("withToken");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("member");   // a member the client reads from the answer

    QTest::newRow("net check") << "/middle/auth/net/check" << false << 200 << "code";
    QTest::newRow("nonce") << "/middle/meeting/getPortalRefNonce" << true << 200 << "nonce";
    QTest::newRow("nonce without token") << "/middle/meeting/getPortalRefNonce" << false << 401 << "msg";
    QTest::newRow("assist") << "/middle/auth/login/assist" << true << 200 << "userFunction";
    QTest::newRow("user info") << "/middle/auth/login/info" << true << 200 << "accessToken";
    QTest::newRow("user info without token") << "/middle/auth/login/info" << false << 401 << "msg";
    QTest::newRow("update") << "/middle/sys/env/client/update" << false << 200 << "appCode";
    QTest::newRow("heartbeat") << "/middle/client/client/isAlive" << true << 200 << "code";
    QTest::newRow("heartbeat without token") << "/middle/client/client/isAlive" << false << 401 << "msg";
    QTest::newRow("meeting list") << "/middle/meeting/list" << true << 200 << "total";
    QTest::newRow("meeting list without token") << "/middle/meeting/list" << false << 401 << "msg";
    QTest::newRow("roll notice") << "/middle/sys/env/roll-notice" << true << 200 << "content";
    QTest::newRow("roll notice without token") << "/middle/sys/env/roll-notice" << false << 401 << "msg";
}

void TestLocalService::sessionPaths()
{
    QFETCH(QString, path);
    QFETCH(bool, withToken);
    QFETCH(int, status);
    QFETCH(QString, member);
    // The seeded user's token counts as signed in without a login first.
    const QString token = service_->data().section(QStringLiteral("user")).value(QStringLiteral("accessToken")).toString();
    QVERIFY(!token.isEmpty());
    QJsonObject request{{QStringLiteral("path"), path},
                        {QStringLiteral("json"), QJsonObject{{QStringLiteral("isAlive"), true}, {QStringLiteral("userId"), QStringLiteral("10001")}}}};
    if (withToken)
        request.insert(QStringLiteral("token"), token);
    const QJsonObject result = runOne(request);
    QCOMPARE(result.value(QStringLiteral("status")).toInt(), status);
    QVERIFY(result.value(QStringLiteral("deciphered")).toBool());
    const QJsonObject answer = result.value(QStringLiteral("json")).toObject();
    QVERIFY2(answer.contains(member), qPrintable(QJsonDocument(answer).toJson()));
    // The body's code is 0 for success and repeats the HTTP status otherwise; a missing code reads
    // as -1 and fails.
    QCOMPARE(answer.value(QStringLiteral("code")).toInt(-1), status == 200 ? 0 : status);
    // 14 characters of the Base64 alphabet and then the fixed ending "==+/", 18 in all.
    if (member == QLatin1String("nonce"))
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9+/]{14}==\\+/$")).match(answer.value(member).toString()).hasMatch());
    if (member == QLatin1String("accessToken"))
        QCOMPARE(answer.value(member).toString(), token);
    if (member == QLatin1String("appCode"))
        QCOMPARE(answer.value(member).toInt(), 2);
    if (member == QLatin1String("total"))
        QVERIFY(answer.value(member).toInt() > 0 && answer.value(QStringLiteral("data")).isArray());
    // The notice has to have more than one line.
    if (member == QLatin1String("content"))
        QVERIFY(answer.value(member).toString().contains(QLatin1Char('\n')));
}

void TestLocalService::tokensIssuedRevokedAndSeeded()
{
    SeedData& data = service_->data();
    const QString path = QStringLiteral("/middle/client/client/isAlive");
    const QString issued = data.issueToken();
    QVERIFY(data.isValidToken(issued));
    // Gives the status of a heartbeat sent with this token: 200 while the token counts, 401
    // otherwise.
    auto heartbeat = [&](const QString& token) {
        return runOne({{QStringLiteral("path"), path}, {QStringLiteral("token"), token}}).value(QStringLiteral("status")).toInt();
    };
    QCOMPARE(heartbeat(issued), 200);
    // An ended session: the same token is refused from now on.
    data.revokeToken(issued);
    QCOMPARE(heartbeat(issued), 401);

    // A new user record brings its own token, and the refreshed record answers with it.
    const QJsonObject before = data.section(QStringLiteral("user"));
    // merge() replaces just the members given: the user id, which is not among them, has to stay
    // as it was.
    data.merge({{QStringLiteral("user"), QJsonObject{{QStringLiteral("accessToken"), QStringLiteral("second-user-token")},
                                                    {QStringLiteral("username"), QStringLiteral("李四")}}}});
    const QJsonObject info = runOne({{QStringLiteral("path"), QStringLiteral("/middle/auth/login/info")},
                                     {QStringLiteral("token"), QStringLiteral("second-user-token")}})
                                 .value(QStringLiteral("json")).toObject();
    QCOMPARE(info.value(QStringLiteral("username")).toString(), QStringLiteral("李四"));
    QCOMPARE(info.value(QStringLiteral("userId")).toString(), before.value(QStringLiteral("userId")).toString());
    // Puts the whole record back, since the service and its data are shared with the other slots.
    data.setSection(QStringLiteral("user"), before);

    // Without the token requirement every request counts as signed in.
    data.setTokenRequired(false);
    QCOMPARE(heartbeat(QString()), 200);
    // Switched back on for the slots that follow; the check below shows that it took effect.
    data.setTokenRequired(true);
    QCOMPARE(heartbeat(QString()), 401);
}

void TestLocalService::waitForRequestTimesOut()
{
    QVERIFY(!service_->waitForRequest(QStringLiteral("/never"), 50));
    // The request goes out 100 ms after the thread starts, so the wait below is normally already
    // under way when it arrives.
    std::thread client([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        curlExchange(*service_, QStringLiteral("/later"));
    });
    const auto r = service_->waitForRequest(QStringLiteral("/later"), TestWaits::kEventMs);
    // Joined before the result is checked: a failing check would leave the slot, and destroying a
    // thread that is still joinable ends the process.
    client.join();
    QVERIFY(r);
    QCOMPARE(r->method, QStringLiteral("GET"));
    // One request has been recorded for the path, so asking for the one after it has to run into
    // the time limit.
    QVERIFY(!service_->waitForRequest(QStringLiteral("/later"), 50, 1));
}

void TestLocalService::stopEndsDelaysAndLeavesNoThread()
{
    // Includes the threads of the shared service, so the later counts have to come back to this
    // number and not to 1.
    const int before = threadCount();
    {
        LocalService service;
        QVERIFY(service.start());
        QVERIFY(threadCount() > before);
        const QString path = QStringLiteral("/middle/hang");
        // Ten minutes, far beyond the client's own limit of 20 s: the slot can end soon only if
        // stop() breaks off the delay.
        service.scriptPersistent(path, ScriptedAnswer::ok().delayed(600000));
        // -1 is no curl code, so another value shows that the exchange came back. Which code it is
        // stays open, since a connection cut by stop() can be reported in more than one way.
        std::atomic<int> code{-1};
        std::thread client([&] { code = curlExchange(service, path).code; });
        // Makes sure the request has reached the service before it is stopped; otherwise there
        // might be no delay to end.
        QVERIFY(service.waitForRequest(path, TestWaits::kEventMs));
        service.stop();
        client.join();
        QVERIFY(!service.isRunning());
        // The client thread is joined by now, so any surplus would be a thread the service left
        // behind.
        QCOMPARE(threadCount(), before);
        QVERIFY(code != -1);
        // A stopped service can start again.
        QVERIFY(service.start());
        // Left running at the end of the block on purpose: the last count then checks that the
        // destructor ends the threads as well.
        CurlOptions post;
        post.method = "POST";
        post.body = "{}";
        QCOMPARE(curlExchange(service, QStringLiteral("/middle/auth/net/check"), post).status, 200L);
    }
    QCOMPARE(threadCount(), before);
}

// The service's counts against a plain libcurl client: one handle's requests share one connection; a
// second handle with the first one's TLS session resumes it on a connection of its own.
void TestLocalService::connectionCountsTellReuseAndResumption()
{
    LocalService service;
    QVERIFY(service.start());
    CURLSH* share = curl_share_init();
    // Shares TLS sessions but not connections. That is why the second handle has to open a
    // connection of its own and can still resume the session. One thread uses the share, so it
    // needs no lock functions.
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    const QByteArray url = (service.baseUrl() + QStringLiteral("/counted")).toUtf8();
    const QByteArray ca = service.caFile().toLocal8Bit();
    // Captures url and ca by reference from the slot. The buffer for the body is left to the
    // caller, since curl's default would pass a null pointer or stdout to collect().
    auto makeHandle = [&] {
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
        curl_easy_setopt(curl, CURLOPT_SHARE, share);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
        return curl;
    };
    QByteArray sink;
    CURL* first = makeHandle();
    curl_easy_setopt(first, CURLOPT_WRITEDATA, &sink);
    // The same handle is used again without a clean-up, so its connection stays open and serves
    // all three requests.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(curl_easy_perform(first), CURLE_OK);
    LocalService::ConnectionCounts c = service.connectionCounts();
    QCOMPARE(c.accepted, 1);
    QCOMPARE(c.fullHandshakes, 1);
    QCOMPARE(c.resumedHandshakes, 0);
    CURL* second = makeHandle();
    curl_easy_setopt(second, CURLOPT_WRITEDATA, &sink);
    QCOMPARE(curl_easy_perform(second), CURLE_OK);
    c = service.connectionCounts();
    QCOMPARE(c.accepted, 2);
    // Still 1: the second connection was set up by resuming a session, which is counted apart.
    QCOMPARE(c.fullHandshakes, 1);
    QCOMPARE(c.resumedHandshakes, 1);
    // Three requests from the first handle and one from the second.
    QCOMPARE(service.requestCount(QStringLiteral("/counted")), 4);
    // Neither handle has been cleaned up, so both connections are still kept alive.
    QCOMPARE(service.openConnections(), 2);
    // Stopping closes the kept-alive connections instead of waiting for them.
    service.stop();
    QCOMPARE(service.openConnections(), 0);
    service.resetConnectionCounts();
    QCOMPARE(service.connectionCounts().accepted, 0);
    // Both handles have to go before the share: curl refuses to free a share that is still in use.
    curl_easy_cleanup(first);
    curl_easy_cleanup(second);
    curl_share_cleanup(share);
}

void TestLocalService::slowClientsDoNotStarveRequests_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("readLimitMs");
    QTest::addColumn<int>("slowClients");
    QTest::addColumn<bool>("cutFirst");
    // Takes the limits from a default Options object, so the row follows a change of the defaults.
    // It holds as long as there are more than twelve workers.
    QTest::newRow("twelve slow clients, default workers") << LocalService::Options().threads
                                                          << LocalService::Options().readLimitMs << 12 << false;
    // Six clients for four workers: two of them have to wait in the queue, and so does the plain
    // request.
    QTest::newRow("more slow clients than workers") << 4 << 1500 << 6 << true;
}

// A byte a second never trips a per-read time limit. With enough workers a plain request is answered at
// once; with every worker held, the read limit frees them.
void TestLocalService::slowClientsDoNotStarveRequests()
{
    QFETCH(int, threads);
    QFETCH(int, readLimitMs);
    QFETCH(int, slowClients);
    QFETCH(bool, cutFirst);
    LocalService::Options options;
    options.threads = threads;
    options.readLimitMs = readLimitMs;
    LocalService service(options);
    QVERIFY(service.start());
    // Declared after the service and so destroyed before it: the sending thread has ended and its
    // sockets are closed when the service goes.
    SlowClients clients(service.port(), slowClients);
    QCOMPARE(clients.connected(), slowClients);
    // Every worker that can be is busy with a slow client.
    QTRY_COMPARE_WITH_TIMEOUT(service.openConnections(), qMin(slowClients, threads), TestWaits::kEventMs);

    CurlOptions plain;
    // Where workers have to be freed first, the limit allows for several rounds: 3 * 1500 + 5000 =
    // 9500 ms. Otherwise 5 s has to be enough.
    plain.timeoutMs = cutFirst ? 3L * readLimitMs + 5000 : 5000;
    const CurlResult result = curlExchange(service, QStringLiteral("/plain"), plain);
    QCOMPARE(result.code, CURLE_OK);
    // The path is unknown, so 404 is the normal answer and shows that a worker took the request.
    QCOMPARE(result.status, 404L);
    QCOMPARE(service.requestCount(QStringLiteral("/plain")), 1);
    if (cutFirst) {
        // Every worker was held, so the plain request was answered only after the read limit cut a slow
        // client; the watchdog may cut the held connections over more than one round.
        QVERIFY(service.connectionCounts().cut > 0);
        // Polled, because queued clients are cut only after a worker has taken them, and
        // SlowClients notices a closed connection on its next round.
        QTRY_COMPARE_WITH_TIMEOUT(clients.closedByServer(), slowClients, 3 * readLimitMs + 5000);
        // Equal to the number of clients: each is cut once, and the plain request is not among
        // them.
        QCOMPARE(service.connectionCounts().cut, slowClients);
    } else {
        // With workers to spare the plain request is answered before the read limit is reached, so
        // no slow client has been cut yet.
        QCOMPARE(service.connectionCounts().cut, 0);
        QCOMPARE(clients.closedByServer(), 0);
    }
}

QTEST_GUILESS_MAIN(TestLocalService)
#include "tst_localservice.moc"
