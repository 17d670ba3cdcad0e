// Idle CPU of the program, run under an X server (e.g. xvfb-run -a -s "-screen 0 1920x1080x24"): a fresh
// user with a stored login starts against the local service and goes home; once the home page with its
// notice has settled, the program's CPU time is read from /proc (the scheduler's accounting) over 10 s windows: the home
// page shown, covered by another window, and closed (hidden to the tray, or minimised where there is
// none). The bare Qt window of bench_startup, shown, is measured the same way as the baseline.
// Beside the CPU share, the wake-ups of the GUI thread (its voluntary context switches, from
// /proc/<pid>/task/<pid>/status): every timer, repaint and event that reaches the event loop wakes it once,
// and that count does not depend on the machine's load as the CPU share does.
// Targets: shown at most 0.25 % of a core on a quiet machine (0.5 % under load) and at most 4 wake-ups a
// second while the notice scrolls; covered and closed at most 0.1 % and no wake-up beyond the heartbeat's
// (a request every 10 s).
// --program=<path> measures another build of the program (e.g. an installed one).
#include "ConfigFile.h"
#include "DataCenter.h"
#include "LocalService.h"
#include "Model/LoginInfoBean.h"
#include "SeedData.h"
#include "TestEnv.h"

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int kWindowMs = 10000;
const QString kNoticePath = QStringLiteral("/middle/sys/env/roll-notice");
QString g_program = QStringLiteral(TESSALY_PROGRAM);
std::unique_ptr<LocalService> g_service;
QString g_installation;
struct Figure
{
    double percent = 0;
    double wakeUps = 0;
};
std::map<std::string, Figure> g_figures;

// CPU time of a process's threads, in nanoseconds, by thread id, from the scheduler's own accounting
// (/proc/<pid>/task/<tid>/schedstat), which counts short runs that tick sampling misses.
struct ThreadTime
{
    QString name;
    long long ns = 0;
};
using CpuTime = std::map<QString, ThreadTime>;

CpuTime readCpuTime(qint64 pid)
{
    CpuTime t;
    const QString base = QStringLiteral("/proc/%1/task/").arg(pid);
    for (const QString& task : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(base + task + QStringLiteral("/schedstat"));
        QFile comm(base + task + QStringLiteral("/comm"));
        if (!schedstat.open(QIODevice::ReadOnly) || !comm.open(QIODevice::ReadOnly))
            continue;
        t[task] = {QString::fromUtf8(comm.readAll().trimmed()), schedstat.readAll().split(' ').value(0).toLongLong()};
    }
    return t;
}

// Times the GUI thread (the process's first thread) has gone to sleep and been woken since it started.
long long readWakeUps(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/task/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("voluntary_ctxt_switches:"))
            return line.mid(int(std::strlen("voluntary_ctxt_switches:"))).trimmed().toLongLong();
    }
    return 0;
}

void pumpFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
}

// Percent of one core over the window, and the GUI thread's wake-ups a second; the threads that used at
// least 1 ms are printed. A thread that ended within the window is left out (its time can no longer be
// read), and one that started counts whole.
Figure measure(qint64 pid, const char* label)
{
    const CpuTime before = readCpuTime(pid);
    const long long wakeUpsBefore = readWakeUps(pid);
    QElapsedTimer clock;
    clock.start();
    pumpFor(kWindowMs);
    const CpuTime after = readCpuTime(pid);
    const long long wakeUpsAfter = readWakeUps(pid);
    const double seconds = clock.elapsed() / 1000.0;
    long long total = 0;
    std::map<QString, long long> byName;
    for (const auto& [tid, thread] : after) {
        const auto it = before.find(tid);
        const long long used = thread.ns - (it == before.end() ? 0 : it->second.ns);
        total += used;
        byName[thread.name] += used;
    }
    const double percent = 100.0 * double(total) / 1e9 / seconds;
    const double wakeUps = double(wakeUpsAfter - wakeUpsBefore) / seconds;
    std::printf("  %-28s %6.2f %% of a core  %5.2f wake-ups/s  ms:", label, percent, wakeUps);
    for (const auto& [name, used] : byName) {
        if (used >= 1000000)
            std::printf(" %s %lld", qPrintable(name), used / 1000000);
    }
    std::printf("\n");
    std::fflush(stdout);
    return {percent, wakeUps};
}

class XDisplay
{
public:
    bool open()
    {
        c = xcb_connect(nullptr, nullptr);
        if (!c || xcb_connection_has_error(c))
            return false;
        screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        pidAtom = atom("_NET_WM_PID");
        return true;
    }

    // A viewable top-level window of `pid` of `size`, or 0.
    xcb_window_t windowOf(qint64 pid, int width, int height)
    {
        xcb_window_t found = 0;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, screen->root), nullptr);
        if (!tree)
            return 0;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
            const xcb_window_t w = children[i];
            xcb_get_window_attributes_reply_t* attr = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
            const bool viewable = attr && attr->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attr);
            if (!viewable)
                continue;
            xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
            const bool sized = g && g->width == width && g->height == height;
            std::free(g);
            if (sized && pidOf(w) == pid)
                found = w;
        }
        std::free(tree);
        return found;
    }

    // What a window manager does when the user closes a window: WM_DELETE_WINDOW.
    void askToClose(xcb_window_t w)
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = w;
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(c);
    }

    // Another application's window over the whole screen.
    xcb_window_t cover()
    {
        const xcb_window_t w = xcb_generate_id(c);
        const uint32_t values[] = {screen->black_pixel, 1};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, screen->width_in_pixels, screen->height_in_pixels,
                          0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(c, w);
        xcb_flush(c);
        return w;
    }
    void uncover(xcb_window_t w)
    {
        xcb_destroy_window(c, w);
        xcb_flush(c);
    }

private:
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }
    qint64 pidOf(xcb_window_t w)
    {
        xcb_get_property_reply_t* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        qint64 pid = 0;
        if (r && r->format == 32 && xcb_get_property_value_length(r) >= 4)
            pid = *static_cast<const uint32_t*>(xcb_get_property_value(r));
        std::free(r);
        return pid;
    }

    xcb_connection_t* c = nullptr;
    xcb_screen_t* screen = nullptr;
    xcb_atom_t pidAtom = 0;
};

XDisplay g_x;

// A fresh user's folders; with `loggedIn` a stored login of the seeded user.
struct ClientHome
{
    QTemporaryDir dir;

    QString path(const QString& sub) const { return dir.path() + QLatin1Char('/') + sub; }

    explicit ClientHome(bool loggedIn)
    {
        for (const char* sub : {"data", "config", "cache", "runtime"})
            QDir().mkpath(path(QLatin1String(sub)));
        ::chmod(QFile::encodeName(path(QStringLiteral("runtime"))).constData(), 0700);
        if (!loggedIn)
            return;
        ConfigFile* config = ConfigFile::instance();
        config->load(path(QStringLiteral("data/Norvane/Tessaly/Tessaly.ini")));
        config->setValue(QStringLiteral("version"), QStringLiteral("2.4.2"));
        LoginInfoBean user;
        user.fromJson(SeedData::defaults().value(QStringLiteral("user")).toObject());
        user.parseUserFunction(SeedData::defaults().value(QStringLiteral("assist")).toObject());
        DataCenter::instance()->saveLoginInfoToFile(user.toJson());
    }

    std::unique_ptr<QProcess> start(const QString& program) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
        env.insert(QStringLiteral("TESSALY_INSTALLATION"), g_installation);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_FONT_DPI"), QStringLiteral("96"));
        env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->setStandardOutputFile(QProcess::nullDevice());
        p->start(program, QStringList());
        p->waitForStarted(10000);
        return p;
    }
};


bool waitFor(const std::function<bool()>& ready, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < limitMs) {
        if (ready())
            return true;
        pumpFor(50);
    }
    return ready();
}

void BM_IdleBareWindow(benchmark::State& state)
{
    for (auto _ : state) {
        ClientHome home(false);
        auto bare = home.start(QStringLiteral(BARE_PROGRAM));
        const qint64 pid = bare->processId();
        if (!waitFor([pid] { return g_x.windowOf(pid, 380, 640) != 0; }, 20000)) {
            state.SkipWithError("the bare window did not show");
            TestEnv::stopProcess(bare.get());
            return;
        }
        pumpFor(2000);
        g_figures["bare shown"] = measure(pid, "bare window, shown");
        TestEnv::stopProcess(bare.get());
        state.SetIterationTime(kWindowMs / 1000.0);
    }
}
BENCHMARK(BM_IdleBareWindow)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void BM_IdleProgram(benchmark::State& state)
{
    for (auto _ : state) {
        ClientHome home(true);
        const int noticesBefore = g_service->requests(kNoticePath).size();
        auto client = home.start(g_program);
        const qint64 pid = client->processId();
        std::printf("program pid %lld\n", pid);
        std::fflush(stdout);
        xcb_window_t main = 0;
        if (!waitFor([&] { return (main = g_x.windowOf(pid, 960, 640)) != 0; }, 30000)
            || !waitFor([&] { return g_service->requests(kNoticePath).size() > noticesBefore; }, 15000)) {
            state.SkipWithError("the home page did not show");
            TestEnv::stopProcess(client.get());
            return;
        }
        // The session's start (engine and IM logins, the first requests) settles first.
        pumpFor(5000);
        g_figures["shown"] = measure(pid, "home page shown");

        const xcb_window_t cover = g_x.cover();
        pumpFor(1000);
        g_figures["covered"] = measure(pid, "home page covered");
        g_x.uncover(cover);
        pumpFor(1000);

        g_x.askToClose(main);
        pumpFor(2000);
        g_figures["closed"] = measure(pid, "closed (tray or minimised)");
        TestEnv::stopProcess(client.get());
        state.SetIterationTime(3 * kWindowMs / 1000.0);
    }
}
BENCHMARK(BM_IdleProgram)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--program=", 10) == 0)
            g_program = QString::fromLocal8Bit(argv[i] + 10);
        else
            args.push_back(argv[i]);
    }
    int count = int(args.size());
    if (!g_x.open()) {
        std::fprintf(stderr, "bench_idlecpu needs an X server (run it under xvfb-run)\n");
        return 1;
    }
    TestEnv::prepare();
    // This process draws nothing; the programs it starts use the X server.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(count, args.data());
    g_service = std::make_unique<LocalService>();
    QString error;
    if (!g_service->start(&error)) {
        std::fprintf(stderr, "local service: %s\n", qPrintable(error));
        return 1;
    }
    g_installation = TestEnv::writeInstallation({{QStringLiteral("service/ca_bundle"), g_service->caFile()},
                                                 {QStringLiteral("service/rsa_public_key"), QString::fromLatin1(g_service->publicKeyLine())},
                                                 {QStringLiteral("service/base_url"), g_service->baseUrl()},
                                                 {QStringLiteral("service/web_origin"), g_service->baseUrl()}});
    std::printf("program: %s\n", qPrintable(g_program));
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_service->stop();

    if (!g_figures.count("shown"))
        return 1;
    std::printf("\nidle over %d s: percent of one core, GUI thread wake-ups a second\n", kWindowMs / 1000);
    const auto row = [](const char* label, const Figure& f, const char* target) {
        std::printf("%-20s %6.2f %%  %5.2f /s%s\n", label, f.percent, f.wakeUps, target);
    };
    row("bare window shown:", g_figures["bare shown"], "");
    row("home page shown:", g_figures["shown"],
        "  (target: at most 0.25 % on a quiet machine, 0.5 % under load; at most 4 wake-ups/s)");
    row("home page covered:", g_figures["covered"], "  (target: at most 0.1 %; at most 0.5 wake-ups/s, the heartbeat's)");
    row("closed:", g_figures["closed"], "  (target: at most 0.1 %; at most 0.5 wake-ups/s, the heartbeat's)");
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3)
        std::printf("load average: %.2f %.2f %.2f on %ld cores\n", load[0], load[1], load[2], sysconf(_SC_NPROCESSORS_ONLN));
    // The CPU share's target is the loaded machine's: a quiet machine's figure is read against 0.25 % by eye.
    const bool met = g_figures["shown"].percent <= 0.5 && g_figures["shown"].wakeUps <= 4
        && g_figures["covered"].percent <= 0.1 && g_figures["covered"].wakeUps <= 0.5
        && g_figures["closed"].percent <= 0.1 && g_figures["closed"].wakeUps <= 0.5;
    return met ? 0 : 3;
}
