// The GUI thread's longest stall during the first login of a process: the SMS-code login page, offscreen,
// against the local service; the number and a code the service sent are typed, and 登 录 is clicked as a
// user would, a few seconds after start. A 2 ms precise timer runs on the GUI thread from the click until
// the page reports the login done; the longest gap between its ticks, less the interval, is the stall.
// Also the longest stall in the seconds before the click, while the start's background work (the device
// id) runs. Each login runs in a fresh child process (the device id is computed once per process).
// The slowest event deliveries of each login go to stderr. Target: at most 16 ms (one frame) in both.
#include "DataCenter.h"
#include "../support/Median.h"
#include "Logon/LogonVerification.h"
#include "MeetEngineStandIn.h"
#include "RequestTestService.h"
#include "Tools/util/DeviceInfo.h"
#include "VerificationCodes.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

const int kTickMs = 2;
const int kUserDelayMs = 3000; // from the page shown to the click: typing the number and the code
std::string g_self;
std::map<std::string, std::vector<double>> g_figures;

// The longest gap between the ticks of a precise timer on this thread, less its interval.
class StallMeter : public QObject
{
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kTickMs);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_worstNs = std::max(m_worstNs, now - m_lastNs);
            m_lastNs = now;
        });
    }
    void start()
    {
        m_worstNs = 0;
        m_clock.start();
        m_lastNs = 0;
        m_timer.start();
    }
    double stopMs()
    {
        m_timer.stop();
        const qint64 now = m_clock.nsecsElapsed();
        m_worstNs = std::max(m_worstNs, now - m_lastNs);
        return std::max(0.0, m_worstNs / 1e6 - kTickMs);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    qint64 m_worstNs = 0;
};

// Thread CPU time in milliseconds.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Times the GUI thread's event deliveries while on, so that a stall can be traced to its event: the
// slowest ones (wall clock and this thread's CPU, the difference being waits for the disk or the CPU)
// are printed on stderr.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool on = false;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!on || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        const QByteArray what = QByteArray(receiver->metaObject()->className()) + " event " + QByteArray::number(event->type());
        const double cpu = threadCpuMs();
        QElapsedTimer clock;
        clock.start();
        ++m_depth;
        const bool done = QApplication::notify(receiver, event);
        --m_depth;
        const double ms = clock.nsecsElapsed() / 1e6;
        if (ms >= 2.0)
            m_slow.push_back({ms, threadCpuMs() - cpu, m_depth, what});
        return done;
    }

    void printSlowest(int count)
    {
        std::sort(m_slow.begin(), m_slow.end(), [](const Delivery& a, const Delivery& b) { return a.ms > b.ms; });
        for (size_t i = 0; i < m_slow.size() && i < size_t(count); ++i)
            std::fprintf(stderr, "  %6.1f ms (CPU %5.1f ms) nested %d: %s\n", m_slow[i].ms, m_slow[i].cpuMs, m_slow[i].depth,
                         m_slow[i].what.constData());
        m_slow.clear();
    }

private:
    struct Delivery
    {
        double ms;
        double cpuMs;
        int depth;
        QByteArray what;
    };
    std::vector<Delivery> m_slow;
    int m_depth = 0;
};

// One first login in this process; prints "<stall before the click> <stall of the login>" in ms, and
// the slowest event deliveries of the login on stderr.
int runChild(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    RequestTestService env;
    QString error;
    if (!env.startSession(&error, true) || !MeetEngineStandIn::start()) {
        std::fprintf(stderr, "start: %s\n", qPrintable(error));
        return 1;
    }
    TestEnv::writeInstallation({{QStringLiteral("service/ca_bundle"), env.service.caFile()},
                                {QStringLiteral("service/rsa_public_key"), QString::fromLatin1(env.service.publicKeyLine())},
                                {QStringLiteral("service/web_origin"), env.service.baseUrl()}});
    // As the program's start does.
    DeviceInfo::prefetch();
    LogonVerification page;
    page.show();
    if (!QTest::qWaitForWindowExposed(&page))
        return 1;
    StallMeter meter;
    meter.start();
    const QString number = QStringLiteral("13800000001");
    const VerificationCodes::Sent sent = env.service.codes().send(QStringLiteral("login"), number);
    QTest::keyClicks(page.findChild<QLineEdit*>(QStringLiteral("lineEdit_num")), number);
    QTest::keyClicks(page.findChild<QLineEdit*>(QStringLiteral("lineEdit_pwd")), sent.code);
    auto* login = page.findChild<QPushButton*>(QStringLiteral("pushButton_logOn"));
    QTest::qWait(kUserDelayMs);
    const double before = meter.stopMs();

    QSignalSpy navigation(&page, &LoginBasePage::pushButtonClicked);
    meter.start();
    app.on = true;
    QTest::mouseClick(login, Qt::LeftButton);
    const bool done = QTest::qWaitFor([&navigation] { return !navigation.isEmpty(); }, 20000);
    const double during = meter.stopMs();
    app.on = false;
    app.printSlowest(5);
    if (!done || navigation.at(0).at(0).toInt() != 6) {
        std::fprintf(stderr, "the login did not complete\n");
        return 1;
    }
    std::printf("%.3f %.3f\n", before, during);
    return 0;
}

void BM_FirstLoginStall(benchmark::State& state)
{
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QString::fromStdString(g_self), {QStringLiteral("--child")});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            state.SkipWithError("the login run failed");
            return;
        }
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        if (figures.size() != 2) {
            state.SkipWithError("no figures from the login run");
            return;
        }
        const double before = figures.at(0).toDouble();
        const double during = figures.at(1).toDouble();
        g_figures["before"].push_back(before);
        g_figures["during"].push_back(during);
        state.SetIterationTime(during / 1000.0);
    }
}
BENCHMARK(BM_FirstLoginStall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    g_self = argv[0];
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const std::vector<double>& before = g_figures["before"];
    const std::vector<double>& during = g_figures["during"];
    if (during.empty())
        return 1;
    std::printf("\nlongest GUI-thread stall, %zu first logins (median, worst)\n", during.size());
    std::printf("before the click (start's background work): %7.1f ms %7.1f ms (target: at most 16)\n", medianOf(before),
                *std::max_element(before.begin(), before.end()));
    std::printf("from the click to the login done:           %7.1f ms %7.1f ms (target: at most 16)\n", medianOf(during),
                *std::max_element(during.begin(), during.end()));
    return medianOf(before) <= 16 && medianOf(during) <= 16 ? 0 : 3;
}
