// What the crash hook adds to start-up: fnFendral (start the handler, wait for its confirmation,
// install the signal handlers) beside starting a /bin/true child and waiting for it, in one run of
// interleaved repetitions; the medians are compared. Target: fnFendral takes at most twice as long.
// Each fnFendral runs in a fresh child process, because the program calls it once per process; only
// the call itself is timed.
#include "Fendral.h"

#include "../support/MedianReporter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::wstring g_database;

void BM_SpawnTrueAndWait(benchmark::State& state)
{
    char* argv[] = {const_cast<char*>("/bin/true"), nullptr};
    for (auto _ : state) {
        pid_t pid = -1;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start /bin/true");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
    }
}

void BM_Fendral(benchmark::State& state)
{
    for (auto _ : state) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) {
            state.SkipWithError("pipe");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(pipeFds[0]);
            const auto start = std::chrono::steady_clock::now();
            CrashClient* client = fnFendral(g_database.c_str());
            const auto elapsed = std::chrono::steady_clock::now() - start;
            const int64_t ns = client ? std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() : -1;
            (void)!write(pipeFds[1], &ns, sizeof ns);
            _exit(0);
        }
        close(pipeFds[1]);
        int64_t ns = -1;
        const bool got = child > 0 && read(pipeFds[0], &ns, sizeof ns) == ssize_t(sizeof ns);
        close(pipeFds[0]);
        if (child > 0)
            waitpid(child, nullptr, 0);
        if (!got || ns < 0) {
            state.SkipWithError("fnFendral gave no client (is crashpad_handler beside this program?)");
            return;
        }
        state.SetIterationTime(double(ns) / 1e9);
    }
}

BENCHMARK(BM_SpawnTrueAndWait)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fendral)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    char folder[] = "/tmp/bench_crashhook.XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string database = std::string(folder) + "/crashes";
    g_database.assign(database.begin(), database.end());

    MedianReporter reporter;
    if (!runInterleavedRepetitions(argc, argv, reporter))
        return 1;

    const double spawn = reporter.median("BM_SpawnTrueAndWait");
    const double hook = reporter.median("BM_Fendral");
    int rc = 0;
    if (spawn > 0 && hook > 0) {
        const double ratio = hook / spawn;
        printf("\nmedians: start /bin/true and wait %.1f us, fnFendral %.1f us, ratio %.2f (target: at most 2)\n",
               spawn, hook, ratio);
        rc = ratio <= 2.0 ? 0 : 3;
    }
    // No crash happens here, so the database holds only its empty folders.
    for (const char* sub : {"/reports", "/new", ""})
        rmdir((database + sub).c_str());
    rmdir(folder);
    return rc;
}
