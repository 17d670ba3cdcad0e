// Start-up as the user sees it, run under an X server (e.g. xvfb-run -a -s "-screen 0 1920x1080x24"):
// the program and a bare Qt window program are started alternately, each start timed from the fork to
// the first paint of its first window, as the X server reports it (XDamage on every new top-level window,
// the window's _NET_WM_PID naming the process). For the program, the first window is the splash; the
// painted login window (380 x 640) is timed too. 3 s after the first paint, VmRSS of each process with its
// child processes (the program's crash handler); the bare window shows one line of text, so both load a font.
// Targets against the bare window's first paint: splash at most 1.15x, painted login window at most 1.5x;
// memory: the program without a web view shown at most 1.25x the bare window.
// Each start of the program gets fresh XDG folders (a new user) and the build's installation file.
#include "../support/Median.h"

#include <benchmark/benchmark.h>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Start
{
    double firstPaintMs = -1;
    double loginPaintMs = -1;
    double rssMb = -1;
};

std::map<std::string, std::vector<double>> g_figures;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

class XWatch
{
public:
    bool open()
    {
        c = xcb_connect(nullptr, nullptr);
        if (!c || xcb_connection_has_error(c))
            return false;
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_damage_id);
        if (!ext || !ext->present)
            return false;
        damageEvent = ext->first_event;
        free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
        const char* name = "_NET_WM_PID";
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        pidAtom = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(r);
        xcb_flush(c);
        return true;
    }

    // Watches the windows of `pid` until its first paint and, when `loginWanted`, the first paint of a
    // 380 x 640 window, or until `limitMs`.
    Start watch(pid_t pid, Clock::time_point t0, bool loginWanted, double limitMs)
    {
        Start s;
        while (msSince(t0) < limitMs && (s.firstPaintMs < 0 || (loginWanted && s.loginPaintMs < 0))) {
            pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
            poll(&p, 1, 20);
            while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
                const uint8_t type = e->response_type & 0x7f;
                if (type == XCB_CREATE_NOTIFY) {
                    auto* ev = reinterpret_cast<xcb_create_notify_event_t*>(e);
                    if (ev->parent == root) {
                        const xcb_damage_damage_t d = xcb_generate_id(c);
                        xcb_damage_create(c, d, ev->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                        damages.push_back(d);
                        xcb_flush(c);
                    }
                } else if (type == damageEvent + XCB_DAMAGE_NOTIFY) {
                    const double at = msSince(t0);
                    auto* ev = reinterpret_cast<xcb_damage_notify_event_t*>(e);
                    xcb_damage_subtract(c, ev->damage, XCB_NONE, XCB_NONE);
                    if (pidOf(ev->drawable) == uint32_t(pid)) {
                        if (s.firstPaintMs < 0)
                            s.firstPaintMs = at;
                        if (s.loginPaintMs < 0 && ev->geometry.width == 380 && ev->geometry.height == 640)
                            s.loginPaintMs = at;
                    }
                }
                free(e);
            }
        }
        return s;
    }

    void forget()
    {
        for (xcb_damage_damage_t d : damages)
            xcb_damage_destroy(c, d);
        damages.clear();
        xcb_flush(c);
        while (xcb_generic_event_t* e = xcb_poll_for_event(c))
            free(e);
    }

private:
    uint32_t pidOf(xcb_window_t w)
    {
        xcb_get_property_reply_t* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        uint32_t pid = 0;
        if (r && r->format == 32 && xcb_get_property_value_length(r) >= 4)
            pid = *static_cast<uint32_t*>(xcb_get_property_value(r));
        free(r);
        return pid;
    }

    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t pidAtom = 0;
    uint8_t damageEvent = 0;
    std::vector<xcb_damage_damage_t> damages;
};

XWatch g_watch;

double vmRssMb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

// The processes whose parent is `pid` (the program's crash handler).
std::vector<pid_t> childrenOf(pid_t pid)
{
    std::vector<pid_t> children;
    std::ifstream list("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    pid_t child = 0;
    while (list >> child)
        children.push_back(child);
    return children;
}

// VmRSS of `pid` and of its child processes: what starting the program costs in memory.
double vmRssWithChildrenMb(pid_t pid)
{
    double total = vmRssMb(pid);
    if (total < 0)
        return -1;
    for (pid_t child : childrenOf(pid)) {
        const double rss = vmRssMb(child);
        if (rss > 0)
            total += rss;
    }
    return total;
}

void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Starts `program`, times its paints and measures its memory 3 s after the first one.
Start runOnce(const char* program, const std::vector<std::string>& extraEnv, bool loginWanted)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.rfind("XDG_", 0) != 0 && v.rfind("QT_QPA_PLATFORM=", 0) != 0)
            env.push_back(v);
    }
    env.push_back("QT_QPA_PLATFORM=xcb");
    env.push_back("QT_FONT_DPI=96");
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (std::string& v : env)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program), nullptr};

    g_watch.forget();
    const Clock::time_point t0 = Clock::now();
    pid_t pid = -1;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, envp.data()) != 0)
        return {};
    Start s = g_watch.watch(pid, t0, loginWanted, 20000);
    if (s.firstPaintMs >= 0) {
        const double wait = s.firstPaintMs + 3000 - msSince(t0);
        if (wait > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(int(wait)));
        s.rssMb = vmRssWithChildrenMb(pid);
    }
    stop(pid);
    return s;
}

std::string freshHome()
{
    char folder[] = "/tmp/bench_startup.XXXXXX";
    if (!mkdtemp(folder))
        return std::string();
    const std::string root = folder;
    for (const char* sub : {"/data", "/config", "/cache", "/runtime"})
        mkdir((root + sub).c_str(), 0700);
    return root;
}

// Removes a folder this benchmark made (rm with an argument list, no shell).
void removeFolder(const std::string& folder)
{
    if (folder.empty())
        return;
    char* argv[] = {const_cast<char*>("/bin/rm"), const_cast<char*>("-rf"), const_cast<char*>("--"),
                    const_cast<char*>(folder.c_str()), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) == 0)
        waitpid(pid, nullptr, 0);
}

void BM_StartupAlternately(benchmark::State& state)
{
    for (auto _ : state) {
        const std::string home = freshHome();
        const std::vector<std::string> xdg = {"XDG_DATA_HOME=" + home + "/data", "XDG_CONFIG_HOME=" + home + "/config",
                                              "XDG_CACHE_HOME=" + home + "/cache", "XDG_RUNTIME_DIR=" + home + "/runtime"};
        const Start bare = runOnce(BARE_PROGRAM, xdg, false);
        std::vector<std::string> programEnv = xdg;
        programEnv.push_back(std::string("TESSALY_INSTALLATION=") + INSTALLATION_FILE);
        const Start client = runOnce(TESSALY_PROGRAM, programEnv, true);
        removeFolder(home);
        if (bare.firstPaintMs < 0 || client.firstPaintMs < 0) {
            state.SkipWithError("a window was not painted within 20 s");
            return;
        }
        state.SetIterationTime(client.firstPaintMs / 1000.0);
        g_figures["bare first paint ms"].push_back(bare.firstPaintMs);
        g_figures["splash first paint ms"].push_back(client.firstPaintMs);
        if (client.loginPaintMs >= 0)
            g_figures["login window paint ms"].push_back(client.loginPaintMs);
        g_figures["bare VmRSS MB"].push_back(bare.rssMb);
        g_figures["program VmRSS MB"].push_back(client.rssMb);
    }
}
BENCHMARK(BM_StartupAlternately)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

double median(const std::string& name)
{
    return medianOf(g_figures[name]);
}

} // namespace

int main(int argc, char** argv)
{
    if (!g_watch.open()) {
        std::fprintf(stderr, "bench_startup needs an X server with the DAMAGE extension (run it under xvfb-run)\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double bare = median("bare first paint ms");
    const double splash = median("splash first paint ms");
    const double login = median("login window paint ms");
    const double bareRss = median("bare VmRSS MB");
    const double rss = median("program VmRSS MB");
    if (bare <= 0 || splash <= 0)
        return 1;
    int rc = 0;
    std::printf("\nmedians of %zu alternating starts\n", g_figures["bare first paint ms"].size());
    std::printf("bare window first paint:   %8.1f ms\n", bare);
    std::printf("splash first paint:        %8.1f ms  ratio %.2f (target: at most 1.15)\n", splash, splash / bare);
    rc |= splash / bare <= 1.15 ? 0 : 3;
    if (login > 0) {
        std::printf("login window painted:      %8.1f ms  ratio %.2f (target: at most 1.5)\n", login, login / bare);
        rc |= login / bare <= 1.5 ? 0 : 3;
    } else {
        std::printf("login window painted:      not seen (no 380 x 640 window of the program was painted)\n");
        rc |= 3;
    }
    std::printf("VmRSS 3 s after the first paint, with child processes: bare %.1f MB, program %.1f MB, ratio %.2f (target: at most 1.25)\n",
                bareRss, rss, bareRss > 0 ? rss / bareRss : 0.0);
    rc |= bareRss > 0 && rss / bareRss <= 1.25 ? 0 : 3;
    return rc;
}
