// Memory kept by visits of the home page's pages: the logged-in main window against the local service
// (over TLS, in this process), each page opened from the meeting page and left again, its requests
// answered before the next step. Per page, 10 visits warm up (first construction, caches, the
// allocator's pools), then the resident set (RSS, /proc/self/statm) and the heap in use (mallinfo2) are
// read over 100 more visits (the RSS after handing free heap pages back, malloc_trim, and as the median
// growth of blocks of 10 visits; the heap as its growth over all 100):
//  - BM_MeetingSpace: the meeting space, its history tab and then its recordings tab;
//  - BM_AddressBook: the address book;
//  - BM_Agenda: the agenda;
//  - BM_Settings: the settings window, shown and closed.
// Target: RSS growth of at most 2 KB a visit for every page. The heap figure is the finer one: RSS moves
// by whole pages and with the allocator's trimming. The service's record of requests is cleared after
// every visit, and so is the meeting engine stand-in's record of calls, so that what they keep is not
// counted. Qt's pixmap cache is emptied before each page. Runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise; `--visits=N` and `--warmup=N` change the counts.
#include "DataCenter.h"
#include "LoggedInFixture.h"
#include "Main/MainRoomPage.h"
#include "MeetSdkAgentControl.h"
#include "Main/MainWindow.h"
#include "Main/Tessaly.h"
#include "Settings/Settings.h"
#include "Tools/net/HttpRequrest.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmapCache>
#include <QPushButton>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kTargetKbPerVisit = 2.0;
constexpr int kBlock = 10;
int g_visits = 100;
int g_warmup = 10;
LoggedInFixture* g_fixture = nullptr;

struct Figure
{
    const char* page;
    double rssKbPerVisit = 0;
    double heapKbPerVisit = 0;
    bool measured = false;
};
std::vector<Figure> g_figures;

// After malloc_trim: the resident set of what is kept, not of free heap pages the allocator's arenas
// still hold (which grow and shrink with how the transfer and service threads happened to interleave).
long long rssBytes()
{
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

long long heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
}

Tessaly* home() { return g_fixture->window->homePage(); }

// Requests still out anywhere in the program's windows.
int pendingRequests()
{
    int pending = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (HttpRequrest* r : top->findChildren<HttpRequrest*>())
            pending += r->pendingCount();
    }
    for (HttpRequrest* r : DataCenter::instance()->findChildren<HttpRequrest*>())
        pending += r->pendingCount();
    return pending;
}

// Until every request is answered and handled and nothing has been asked for a few rounds; deferred
// deletions done.
void settle()
{
    QElapsedTimer clock;
    clock.start();
    int quiet = 0;
    int seen = g_fixture->service.service.requestCount();
    while (quiet < 3 && clock.elapsed() < 15000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const int now = g_fixture->service.service.requestCount();
        if (pendingRequests() == 0 && now == seen)
            ++quiet;
        else
            quiet = 0;
        seen = now;
        QThread::msleep(5);
    }
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void click(QWidget* scope, const char* name)
{
    if (auto* button = scope->findChild<QPushButton*>(QLatin1String(name)))
        button->click();
    settle();
}

void backHome()
{
    click(home(), "pushButton_meeting");
    g_fixture->service.service.clearRequests();
    meetsdkcontrol::clearCalls();
}

void visitMeetingSpace()
{
    click(home(), "pushButton_record");
    if (MainRoomPage* room = home()->findChild<MainRoomPage*>(QStringLiteral("MainRoomPage"))) {
        click(room, "btnHistory");
        click(room, "btnMyRecord");
    }
    backHome();
}

void visitAddressBook()
{
    home()->showBook();
    settle();
    backHome();
}

void visitAgenda()
{
    click(home(), "pushButton_agenda");
    backHome();
}

void visitSettings()
{
    Settings::instance()->showPage(0);
    settle();
    Settings::instance()->close();
    settle();
    backHome();
}

void measure(benchmark::State& state, const char* page, const std::function<void()>& visit)
{
    Figure figure{page};
    for (auto _ : state) {
        // Qt's pixmap cache holds 10 MB before it drops entries: a page measured after others would hide
        // its own growth behind theirs.
        QPixmapCache::clear();
        for (int i = 0; i < g_warmup; ++i)
            visit();
        const long long heap0 = heapBytes();
        QElapsedTimer clock;
        clock.start();
        // The RSS is read after every block of visits; the figure is the median block's growth. A
        // single step (the C library keeping the stack of a transfer thread that ended, the allocator
        // taking a new arena) lands in one block, while memory kept by every visit shows in each.
        std::vector<double> blocks;
        long long rss = rssBytes();
        for (int done = 0; done < g_visits;) {
            const int n = std::min(kBlock, g_visits - done);
            for (int i = 0; i < n; ++i)
                visit();
            done += n;
            const long long now = rssBytes();
            blocks.push_back(double(now - rss) / n);
            rss = now;
        }
        state.SetIterationTime(clock.elapsed() / 1000.0);
        std::sort(blocks.begin(), blocks.end());
        const size_t mid = blocks.size() / 2;
        const double median = blocks.size() % 2 ? blocks[mid] : (blocks[mid - 1] + blocks[mid]) / 2;
        figure.rssKbPerVisit = median / 1024.0;
        figure.heapKbPerVisit = double(heapBytes() - heap0) / 1024.0 / g_visits;
        figure.measured = true;
    }
    state.counters["rss_kb_per_visit"] = figure.rssKbPerVisit;
    state.counters["heap_kb_per_visit"] = figure.heapKbPerVisit;
    g_figures.push_back(figure);
}

void BM_MeetingSpace(benchmark::State& state) { measure(state, "meeting space (history, recordings)", visitMeetingSpace); }
void BM_AddressBook(benchmark::State& state) { measure(state, "address book", visitAddressBook); }
void BM_Agenda(benchmark::State& state) { measure(state, "agenda", visitAgenda); }
void BM_Settings(benchmark::State& state) { measure(state, "settings", visitSettings); }

BENCHMARK(BM_MeetingSpace)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_AddressBook)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_Agenda)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_Settings)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--visits=", 9) == 0)
            g_visits = std::max(1, std::atoi(argv[i] + 9));
        else if (std::strncmp(argv[i], "--warmup=", 9) == 0)
            g_warmup = std::max(0, std::atoi(argv[i] + 9));
        else
            args.push_back(argv[i]);
    }
    int count = int(args.size());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(count, args.data());
    LoggedInFixture fixture;
    QString error;
    if (!fixture.start(&error)) {
        std::fprintf(stderr, "start: %s\n", qPrintable(error));
        return 1;
    }
    fixture.logIn();
    fixture.window->resize(960, 640);
    fixture.window->switchToHome(false);
    fixture.window->show();
    g_fixture = &fixture;
    settle();

    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nmemory kept per visit after %d warm-up visits, over %d visits (target: RSS at most %.0f KB a visit)\n",
                g_warmup, g_visits, kTargetKbPerVisit);
    bool met = true;
    for (const Figure& f : g_figures) {
        std::printf("%-38s RSS %7.2f KB   heap %7.2f KB%s\n", f.page, f.rssKbPerVisit, f.heapKbPerVisit,
                    f.rssKbPerVisit <= kTargetKbPerVisit ? "" : "   over the target");
        met = met && f.rssKbPerVisit <= kTargetKbPerVisit;
    }
    std::fflush(stdout);
    g_fixture = nullptr;
    Settings::instance()->close();
    fixture.stop();
    return met ? 0 : 3;
}
