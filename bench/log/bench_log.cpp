// The program's logger against spdlog's asynchronous file logger, writing the same lines:
//  - the cost of one statement on the calling thread (a batch of statements, then a pause while the
//    worker writes them);
//  - the records per second a worker writes (a burst is queued while the worker is held, then timed
//    from its release until the last line is in the file).
// The benchmarks run in interleaved repetitions; the medians and their ratios are printed at the end with
// the targets the logger is held to: a statement costs at most 0.9 of spdlog's (on a quiet machine and
// beside busy processes alike, see README) and the worker writes at least 0.6 as many records per second.
// The machine's load average is printed beside them.
#include "InstallationSettings.h"
#include "QsLog/Logger.h"

#include "../support/MedianReporter.h"

#include <benchmark/benchmark.h>
#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/details/file_helper.h>
#include <spdlog/sinks/base_sink.h>

#include <QCoreApplication>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

namespace {

constexpr int CallBatch = 1000;
constexpr int Burst = 20000;
const char* const Message = "request ok: 会议号 983 441 207, 入会 完成, code 0, elapsed 35 ms";

QString g_appFile;
std::string g_spdlogFile;

// spdlog's buffered file sink with a count of written lines and a gate that can hold the worker.
class CountingFileSink : public spdlog::sinks::base_sink<std::mutex>
{
public:
    explicit CountingFileSink(const std::string& path) { m_file.open(path, true); }

    void hold() { m_held = true; }
    void release()
    {
        {
            std::lock_guard<std::mutex> lock(m_waitMutex);
            m_held = false;
        }
        m_cv.notify_all();
    }
    void waitUntilHeld()
    {
        std::unique_lock<std::mutex> lock(m_waitMutex);
        m_cv.wait(lock, [this] { return m_holding; });
    }
    void waitForTotal(uint64_t total)
    {
        m_target = total;
        std::unique_lock<std::mutex> lock(m_waitMutex);
        m_cv.wait(lock, [&] { return m_written.load() >= total; });
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override
    {
        if (m_held.load(std::memory_order_acquire)) {
            std::unique_lock<std::mutex> lock(m_waitMutex);
            m_holding = true;
            m_cv.notify_all();
            m_cv.wait(lock, [this] { return !m_held.load(); });
            m_holding = false;
        }
        spdlog::memory_buf_t formatted;
        formatter_->format(msg, formatted);
        m_file.write(formatted);
        if (++m_written >= m_target.load(std::memory_order_relaxed)) {
            std::lock_guard<std::mutex> lock(m_waitMutex);
            m_cv.notify_all();
        }
    }
    void flush_() override { m_file.flush(); }

private:
    spdlog::details::file_helper m_file;
    std::atomic<bool> m_held{false};
    bool m_holding = false;
    std::atomic<uint64_t> m_written{0};
    std::atomic<uint64_t> m_target{~uint64_t(0)};
    std::mutex m_waitMutex;
    std::condition_variable m_cv;
};

std::shared_ptr<CountingFileSink> g_sink;
std::shared_ptr<spdlog::async_logger> g_spdlog;
uint64_t g_spdlogTotal = 0;

const QString& appMessage()
{
    static const QString message = QString::fromUtf8(Message);
    return message;
}

void spdlogLine()
{
    g_spdlog->log(spdlog::source_loc{__FILE__, __LINE__, SPDLOG_FUNCTION}, spdlog::level::info, spdlog::string_view_t(Message));
}

// Keeps the files small: both loggers append, so cutting a file by its path is safe.
void truncateFiles()
{
    QFile::resize(g_appFile, 0);
    std::error_code ignored;
    std::filesystem::resize_file(g_spdlogFile, 0, ignored);
}

void BM_CallAppLog(benchmark::State& state)
{
    for (auto _ : state) {
        for (int i = 0; i < CallBatch; ++i)
            APP_LOG(LOG_INFO, appMessage());
        state.PauseTiming();
        Logger::instance()->flush();
        truncateFiles();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * CallBatch);
}

void BM_CallSpdlog(benchmark::State& state)
{
    for (auto _ : state) {
        for (int i = 0; i < CallBatch; ++i)
            spdlogLine();
        state.PauseTiming();
        g_sink->waitForTotal(g_spdlogTotal += CallBatch);
        truncateFiles();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * CallBatch);
}

void BM_WorkerAppLog(benchmark::State& state)
{
    QThread* workerThread = Logger::instance()->findChild<QThread*>();
    auto* holder = new QObject;  // deleted on the worker thread below
    holder->moveToThread(workerThread);
    for (auto _ : state) {
        state.PauseTiming();
        QSemaphore holding;
        QSemaphore go;
        QMetaObject::invokeMethod(holder, [&] { holding.release(); go.acquire(); }, Qt::QueuedConnection);
        holding.acquire();
        for (int i = 0; i < Burst; ++i)
            APP_LOG(LOG_INFO, appMessage());
        state.ResumeTiming();
        go.release();
        Logger::instance()->flush();
        state.PauseTiming();
        truncateFiles();
        state.ResumeTiming();
    }
    holder->deleteLater();
    state.SetItemsProcessed(state.iterations() * Burst);
}

void BM_WorkerSpdlog(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        g_sink->hold();
        spdlogLine();
        g_sink->waitUntilHeld();
        for (int i = 0; i < Burst; ++i)
            spdlogLine();
        state.ResumeTiming();
        g_sink->release();
        g_sink->waitForTotal(g_spdlogTotal += Burst + 1);
        state.PauseTiming();
        truncateFiles();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Burst);
}

BENCHMARK(BM_CallAppLog)->UseRealTime();
BENCHMARK(BM_CallSpdlog)->UseRealTime();
BENCHMARK(BM_WorkerAppLog)->UseRealTime();
BENCHMARK(BM_WorkerSpdlog)->UseRealTime();


}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    QCoreApplication::setOrganizationName(QStringLiteral("Norvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessaly"));
    // Benchmark values of the cipher settings.
    InstallationSettings* settings = InstallationSettings::instance();
    settings->setValue(QStringLiteral("log/key"), QStringLiteral("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"));
    settings->setValue(QStringLiteral("log/iv"), QStringLiteral("a0a1a2a3a4a5a6a7a8a9aaab"));
    settings->setValue(QStringLiteral("log/aad"), QStringLiteral("b0b1b2b3b4b5b6b7b8b9babbbcbdbebf"));

    const QString dir = home.path() + QStringLiteral("/tslog");
    Logger::instance()->openChannel(0, dir, QStringLiteral("APP"));
    g_appFile = dir + QStringLiteral("/APP_") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log");

    g_spdlogFile = (home.path() + QStringLiteral("/spdlog.log")).toStdString();
    g_sink = std::make_shared<CountingFileSink>(g_spdlogFile);
    auto pool = std::make_shared<spdlog::details::thread_pool>(size_t(1) << 16, 1);
    g_spdlog = std::make_shared<spdlog::async_logger>("bench", g_sink, pool, spdlog::async_overflow_policy::block);
    g_spdlog->set_pattern("[%l][%Y-%m-%d %H:%M:%S.%e][%g:%#] %v");

    MedianReporter reporter(MedianReporter::counter("items_per_second"));
    if (!runInterleavedRepetitions(argc, argv, reporter))
        return 1;

    const double appCall = reporter.median("BM_CallAppLog");
    const double spdCall = reporter.median("BM_CallSpdlog");
    const double appWorker = reporter.median("BM_WorkerAppLog");
    const double spdWorker = reporter.median("BM_WorkerSpdlog");
    if (appCall > 0 && spdCall > 0)
        std::printf("calling thread: APP_LOG %.1f ns, spdlog %.1f ns, ratio %.2f (target at most 0.9)\n", 1e9 / appCall,
                    1e9 / spdCall, spdCall / appCall);
    if (appWorker > 0 && spdWorker > 0)
        std::printf("worker: APP_LOG %.0f records/s, spdlog %.0f records/s, ratio %.2f (target at least 0.6)\n", appWorker,
                    spdWorker, appWorker / spdWorker);

    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) > 0)
        std::printf("load average %.2f\n", load[0]);

    g_spdlog.reset();
    pool.reset();
    return 0;
}
