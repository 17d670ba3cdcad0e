// A 256 MiB package from the local HTTPS service, in one run:
//  - through DownloadNewVersion: transfer into the package folder (digested as it is written), rename,
//    MD5 check;
//  - with a bare QNetworkAccessManager GET (same TLS trust) written to a file as it arrives and hashed
//    after the transfer, the floor.
// Each iteration is one whole package. The benchmarks run in interleaved repetitions; the medians, their
// ratio (target: the window at most 1.15 times the floor) and each one's peak RSS growth over its
// starting RSS (target for the window: at most 32 MiB whatever the machine's load, the package is never
// held in memory) are printed at the end. Run it also beside busy processes (see README).
//   build/bench/update/bench_update [--benchmark_repetitions=N] [--size-mib=N]
#include "DataCenter.h"
#include "InstallationSettings.h"
#include "LocalService.h"
#include "Settings/DownloadNewVersion.h"
#include "StaticFiles.h"
#include "Tools/net/DownloadRequest.h"

#include "../support/MedianReporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

const QString kPath = QStringLiteral("/files/tessaly_9.9.9_amd64.deb");
qint64 g_sizeMiB = 256;
LocalService* g_service = nullptr;
QString g_md5;
QString g_scratch;
std::map<std::string, double> g_peakGrowthMiB; // the largest growth seen per benchmark

QString url() { return g_service->baseUrl() + kPath; }

// Kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM").
double statusKiB(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(std::strlen(key)) + 1).trimmed().split(' ').value(0).toDouble();
    }
    return -1;
}

// Starts a peak measurement: the kernel's high-water mark is set back to the current RSS.
double resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    return statusKiB("VmRSS:");
}

void notePeak(const std::string& name, double startKiB)
{
    const double growth = (statusKiB("VmHWM:") - startKiB) / 1024.0;
    g_peakGrowthMiB[name] = std::max(g_peakGrowthMiB[name], growth);
}

void BM_DownloadNewVersion(benchmark::State& state)
{
    int failures = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QDir(DownloadNewVersion::packageFolder()).removeRecursively();
        const double start = resetPeak();
        state.ResumeTiming();
        DownloadNewVersion window;
        window.startDownload(url(), QStringLiteral("9.9.9"), g_md5);
        QEventLoop loop;
        while (window.currentPage() == DownloadNewVersion::Downloading)
            loop.processEvents(QEventLoop::WaitForMoreEvents);
        failures += window.currentPage() != DownloadNewVersion::Downloaded;
        state.PauseTiming();
        notePeak("BM_DownloadNewVersion", start);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * g_sizeMiB * 1024 * 1024);
    if (failures)
        state.SkipWithError("downloads failed");
}

void BM_BareGet(benchmark::State& state)
{
    int failures = 0;
    const QString target = g_scratch + QStringLiteral("/bare.deb");
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        const double start = resetPeak();
        state.ResumeTiming();
        QNetworkAccessManager manager;
        QFile file(target);
        file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        QNetworkReply* reply = manager.get(DownloadRequest::forUrl(QUrl(url())));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] { file.write(reply->readAll()); });
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        file.write(reply->readAll());
        file.close();
        QCryptographicHash hash(QCryptographicHash::Md5);
        QFile written(target);
        written.open(QIODevice::ReadOnly);
        hash.addData(&written);
        failures += reply->error() != QNetworkReply::NoError || QString::fromLatin1(hash.result().toHex()) != g_md5;
        delete reply;
        state.PauseTiming();
        notePeak("BM_BareGet", start);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * g_sizeMiB * 1024 * 1024);
    if (failures)
        state.SkipWithError("downloads failed");
}

BENCHMARK(BM_DownloadNewVersion)->UseRealTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareGet)->UseRealTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The package: `sizeMiB` mebibytes of a pattern that differs from piece to piece; returns its MD5.
QString writePackage(const QString& path, qint64 sizeMiB)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Md5);
    QByteArray piece(1 << 20, Qt::Uninitialized);
    quint32 state = 0x9E3779B9u;
    for (qint64 n = 0; n < sizeMiB; ++n) {
        for (int i = 0; i < piece.size(); i += 4) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            std::memcpy(piece.data() + i, &state, 4);
        }
        file.write(piece);
        hash.addData(piece);
    }
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QCoreApplication::setOrganizationName(QStringLiteral("Norvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessaly"));
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--size-mib=", 11) == 0)
            g_sizeMiB = std::max(1, std::atoi(argv[i] + 11));
        else
            rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    QApplication app(restCount, rest.data());

    QTemporaryDir files;
    g_scratch = home.path();
    g_md5 = writePackage(files.path() + QStringLiteral("/tessaly_9.9.9_amd64.deb"), g_sizeMiB);
    LocalService::Options options;
    options.rsaBits = 1024;
    options.sessionPaths = false;
    options.filesDir = files.path(); // served below "/files/", read piece by piece
    LocalService service(options);
    QString error;
    if (g_md5.isEmpty() || !service.start(&error)) {
        std::fprintf(stderr, "local service: %s\n", qPrintable(error));
        return 1;
    }
    g_service = &service;
    InstallationSettings::instance()->setValue(QStringLiteral("service/ca_bundle"), service.caFile());

    MedianReporter reporter;
    if (!runInterleavedRepetitions(restCount, rest.data(), reporter))
        return 1;
    const double window = reporter.median("BM_DownloadNewVersion");
    const double bare = reporter.median("BM_BareGet");
    std::printf("%lld MiB package: DownloadNewVersion %.1f ms, bare access-manager GET to a file and hashed %.1f ms\n",
                static_cast<long long>(g_sizeMiB), window, bare);
    if (window > 0 && bare > 0)
        std::printf("DownloadNewVersion / bare GET %.2f (target at most 1.15)\n", window / bare);
    std::printf("peak RSS growth: DownloadNewVersion %.1f MiB (target at most 32), bare GET %.1f MiB\n",
                g_peakGrowthMiB["BM_DownloadNewVersion"], g_peakGrowthMiB["BM_BareGet"]);
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) > 0)
        std::printf("load average %.2f\n", load[0]);
    service.stop();
    return 0;
}
