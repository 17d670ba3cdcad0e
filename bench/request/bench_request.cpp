// Enciphered POSTs against the local HTTPS service, in one run:
//  - through HttpRequrest, one after another (fresh key and RSA wrap, start log line, a transfer worker on
//    a transfer thread, the answer deciphered and logged there and judged on the GUI thread), over the
//    pooled connections;
//  - with one bare libcurl easy handle reused for every request, sending the same enciphered bytes with
//    the same headers and TLS settings (kept alive: the floor);
//  - with a bare libcurl easy handle per request (a new connection, a full handshake and the CA bundle
//    parsed every time: how requests went before they were pooled);
//  - for reference, the transfer worker's post alone on the benchmark's thread (pooled);
//  - a burst of 8 requests started together through HttpRequrest, as at login, against 8 requests one
//    after another on the kept-alive bare handle.
// Each iteration is one request (a burst: all 8). The benchmarks run in 15 interleaved repetitions of a
// quarter second; the medians and their ratios are printed at the end (targets: HttpRequrest at most 1.25
// times the kept-alive floor and at least 5 times faster than a handle per request; the burst at most 2
// times the 8 sequential floor requests). Then five fresh connections measure the wait for the first answer after the TLS
// handshake (target: median under 10 ms).
#include "Tools/crypto/BodyCipher.h"
#include "DataCenter.h"
#include "InstallationSettings.h"
#include "LocalService.h"
#include "QsLog/Logger.h"
#include "Tools/net/CurlUtil.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestSnapshot.h"
#include "Tools/net/TlsTrust.h"

#include "../support/MedianReporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

const QString kPath = QStringLiteral("/middle/bench/echo");
constexpr int kBurst = 8;

LocalService* g_service = nullptr;
QJsonObject g_body;

QString url() { return g_service->baseUrl() + kPath; }

// Runs the thread's events until `done` holds, as a program's event loop that goes on runs them (a loop
// quit for every answer would add a wake-up of its own to each).
template <typename Done>
void processEventsUntil(Done done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void BM_HttpRequrest(benchmark::State& state)
{
    HttpRequrest requester;
    int failures = 0;
    bool answered = false;
    QObject::connect(&requester, &HttpRequrest::response, [&](int code) {
        failures += code != 0;
        answered = true;
    });
    QObject::connect(&requester, &HttpRequrest::requestFail, [&] {
        ++failures;
        answered = true;
    });
    for (auto _ : state) {
        answered = false;
        requester.post(url(), g_body, QStringLiteral("BENCH"), true);
        processEventsUntil([&] { return answered; });
    }
    if (failures)
        state.SkipWithError("requests failed");
}

size_t collect(char* data, size_t size, size_t count, void* buffer)
{
    static_cast<QByteArray*>(buffer)->append(data, int(size * count));
    return size * count;
}

// The bytes and headers HttpRequrest's worker would send for the benchmark's body, and the CA bundle.
struct BareRequest
{
    QByteArray body;
    std::vector<QByteArray> lines;
    QByteArray target;
    QByteArray bundle;
    QString dkey;

    BareRequest()
    {
        QVariantMap option;
        body = BodyCipher::encrypt(QJsonDocument(g_body).toJson(), &option,
                                   InstallationSettings::instance()->value(QStringLiteral("service/rsa_public_key")));
        const CurlUtil headersOf(RequestSnapshot::capture());
        QMap<QString, QString> headers = headersOf.buildHeaders(QUuid::createUuid().toString(QUuid::Id128), QString());
        dkey = option.value(QStringLiteral("dkey")).toString();
        headers.insert(QStringLiteral("dkey"), dkey);
        for (auto it = headers.cbegin(); it != headers.cend(); ++it)
            lines.push_back(QStringLiteral("%1: %2").arg(it.key(), it.value()).toUtf8());
        target = url().toUtf8();
        bundle = TlsTrust::combinedBundle();
    }

    // Sets every option of one request on `curl`; the list and the answer belong to the caller.
    void prepare(CURL* curl, curl_slist** list, QByteArray* answer) const
    {
        for (const QByteArray& line : lines)
            *list = curl_slist_append(*list, line.constData());
        curl_easy_setopt(curl, CURLOPT_URL, target.constData());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, *list);
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_blob blob{const_cast<char*>(bundle.constData()), size_t(bundle.size()), CURL_BLOB_COPY};
        curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, answer);
        curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
        curl_easy_setopt(curl, CURLOPT_TCP_KEEPIDLE, 120L);
        curl_easy_setopt(curl, CURLOPT_TCP_KEEPINTVL, 20L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 30000L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 20000L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    }

    static bool succeeded(CURL* curl, CURLcode code)
    {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        return code == CURLE_OK && status == 200;
    }
};

void BM_BareCurlKeptAlive(benchmark::State& state)
{
    const BareRequest request;
    CURL* curl = curl_easy_init();
    curl_slist* list = nullptr;
    QByteArray answer;
    request.prepare(curl, &list, &answer);
    int failures = 0;
    for (auto _ : state) {
        answer.clear();
        failures += !BareRequest::succeeded(curl, curl_easy_perform(curl));
    }
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    if (failures)
        state.SkipWithError("requests failed");
}

void BM_BareCurlPerRequest(benchmark::State& state)
{
    const BareRequest request;
    int failures = 0;
    for (auto _ : state) {
        CURL* curl = curl_easy_init();
        curl_slist* list = nullptr;
        QByteArray answer;
        request.prepare(curl, &list, &answer);
        failures += !BareRequest::succeeded(curl, curl_easy_perform(curl));
        curl_slist_free_all(list);
        curl_easy_cleanup(curl);
    }
    if (failures)
        state.SkipWithError("requests failed");
}

// Median over five fresh connections (a new handle each, nothing to resume) of the time from the end of
// the TLS handshake to the first answer byte, in milliseconds, for a small request as the curl command
// sends it; negative when a request failed.
double firstAnswerWaitMs()
{
    const QByteArray target = (g_service->baseUrl() + QStringLiteral("/middle/auth/net/check")).toUtf8();
    const QByteArray ca = g_service->caFile().toLocal8Bit();
    std::vector<double> waits;
    for (int i = 0; i < 5; ++i) {
        CURL* curl = curl_easy_init();
        QByteArray answer;
        curl_easy_setopt(curl, CURLOPT_URL, target.constData());
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "{}");
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        const bool ok = BareRequest::succeeded(curl, curl_easy_perform(curl));
        curl_off_t appConnect = 0;
        curl_off_t startTransfer = 0;
        curl_easy_getinfo(curl, CURLINFO_APPCONNECT_TIME_T, &appConnect);
        curl_easy_getinfo(curl, CURLINFO_STARTTRANSFER_TIME_T, &startTransfer);
        curl_easy_cleanup(curl);
        if (!ok)
            return -1.0;
        waits.push_back(double(startTransfer - appConnect) / 1000.0);
    }
    std::sort(waits.begin(), waits.end());
    return waits[waits.size() / 2];
}

// The pooled transfer alone: the worker's post on the benchmark's thread, without the request object's
// thread, cipher, logging and answer rules around it.
void BM_CurlUtilDirect(benchmark::State& state)
{
    const BareRequest request;
    CurlUtil worker(RequestSnapshot::capture());
    int failures = 0;
    QObject::connect(&worker, &CurlUtil::requestFail, [&] { ++failures; });
    for (auto _ : state) {
        QVariantMap option{{QStringLiteral("dkey"), request.dkey}};
        worker.post(RequestContext(), url(), request.body, &option, nullptr);
    }
    if (failures)
        state.SkipWithError("requests failed");
}
// Eight requests started at once; an iteration ends with the last answer.
void BM_HttpRequrestBurst(benchmark::State& state)
{
    HttpRequrest requester;
    int failures = 0;
    int answered = 0;
    const auto count = [&](bool ok) {
        failures += !ok;
        ++answered;
    };
    QObject::connect(&requester, &HttpRequrest::response, [&](int code) { count(code == 0); });
    QObject::connect(&requester, &HttpRequrest::requestFail, [&] { count(false); });
    for (auto _ : state) {
        answered = 0;
        for (int i = 0; i < kBurst; ++i)
            requester.post(url(), g_body, QStringLiteral("BURST"), true);
        processEventsUntil([&] { return answered == kBurst; });
    }
    if (failures)
        state.SkipWithError("requests failed");
}

// The floor of a burst: its 8 requests one after another on one kept-alive bare handle.
void BM_BareCurlKeptAliveSequence(benchmark::State& state)
{
    const BareRequest request;
    CURL* curl = curl_easy_init();
    curl_slist* list = nullptr;
    QByteArray answer;
    request.prepare(curl, &list, &answer);
    int failures = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBurst; ++i) {
            answer.clear();
            failures += !BareRequest::succeeded(curl, curl_easy_perform(curl));
        }
    }
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    if (failures)
        state.SkipWithError("requests failed");
}

BENCHMARK(BM_CurlUtilDirect)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HttpRequrestBurst)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCurlKeptAliveSequence)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HttpRequrest)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCurlKeptAlive)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCurlPerRequest)->UseRealTime()->Unit(benchmark::kMillisecond);


}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QCoreApplication::setOrganizationName(QStringLiteral("Norvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessaly"));
    QApplication app(argc, argv);
    curl_global_init(CURL_GLOBAL_ALL);

    LocalService::Options options;
    options.rsaBits = 1024; // the service's key size
    LocalService service(options);
    QString error;
    if (!service.start(&error)) {
        std::fprintf(stderr, "local service: %s\n", qPrintable(error));
        return 1;
    }
    service.setHandler(QStringLiteral("POST"), kPath, [](const RecordedRequest& r) {
        return ScriptedAnswer::ok({{QStringLiteral("echo"), r.json()}});
    });
    g_service = &service;

    InstallationSettings* settings = InstallationSettings::instance();
    settings->setValue(QStringLiteral("service/ca_bundle"), service.caFile());
    settings->setValue(QStringLiteral("service/rsa_public_key"), QString::fromLatin1(service.publicKeyLine()));
    settings->setValue(QStringLiteral("service/web_origin"), service.baseUrl());
    settings->setValue(QStringLiteral("log/key"), QStringLiteral("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"));
    settings->setValue(QStringLiteral("log/iv"), QStringLiteral("a0a1a2a3a4a5a6a7a8a9aaab"));
    settings->setValue(QStringLiteral("log/aad"), QStringLiteral("b0b1b2b3b4b5b6b7b8b9babbbcbdbebf"));
    // The program logs every request; so does the benchmark.
    Logger::instance()->openChannel(0, home.path() + QStringLiteral("/tslog"), QStringLiteral("APP"));
    DataCenter* center = DataCenter::instance();
    center->serverInfo.serverBaseUrl = service.baseUrl();
    center->serverInfo.clientVersion = QStringLiteral("2.4.2");
    center->languageCode = QStringLiteral("zh-CN");

    g_body = QJsonObject{{QStringLiteral("meetingTheme"), QStringLiteral("项目周会")},
                         {QStringLiteral("meetingStartTime"), QStringLiteral("2026-12-16 10:00:00")},
                         {QStringLiteral("duration"), 60},
                         {QStringLiteral("timeZone"), QStringLiteral("56")},
                         {QStringLiteral("meetingType"), QStringLiteral("PRECONTRACT")}};

    MedianReporter reporter;
    // A request's time swings with the machine more than most figures: short turns, many of them.
    if (!runInterleavedRepetitions(argc, argv, reporter, RepetitionPlan{15, 0.25}))
        return 1;

    const LocalService::ConnectionCounts counts = service.connectionCounts();
    std::printf("service: %d connections, %d full and %d resumed TLS handshakes\n", counts.accepted,
                counts.fullHandshakes, counts.resumedHandshakes);
    const double direct = reporter.median("BM_CurlUtilDirect");
    const double pooled = reporter.median("BM_HttpRequrest");
    const double keptAlive = reporter.median("BM_BareCurlKeptAlive");
    const double perRequest = reporter.median("BM_BareCurlPerRequest");
    std::printf("per request: HttpRequrest (pooled) %.3f ms, bare libcurl kept alive %.3f ms, bare libcurl handle per "
                "request %.3f ms\n", pooled, keptAlive, perRequest);
    std::printf("(the pooled transfer alone, CurlUtil on the calling thread: %.3f ms)\n", direct);
    if (pooled > 0 && keptAlive > 0 && perRequest > 0)
        std::printf("HttpRequrest / kept alive %.2f (target at most 1.25); handle per request / HttpRequrest %.2f "
                    "(target at least 5)\n", pooled / keptAlive, perRequest / pooled);
    const double burst = reporter.median("BM_HttpRequrestBurst");
    const double sequence = reporter.median("BM_BareCurlKeptAliveSequence");
    if (burst > 0 && sequence > 0)
        std::printf("burst of %d through HttpRequrest %.3f ms, %d kept-alive bare requests one after another %.3f ms: "
                    "ratio %.2f (target at most 2)\n", kBurst, burst, kBurst, sequence, burst / sequence);
    const double wait = firstAnswerWaitMs();
    if (wait < 0)
        std::printf("first answer after the handshake: a request failed\n");
    else
        std::printf("first answer after the handshake on a fresh connection: median %.3f ms over 5 (target under 10 ms)\n",
                    wait);
    service.stop();
    return 0;
}
