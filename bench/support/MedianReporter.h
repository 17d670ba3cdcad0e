#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A console reporter that also keeps one figure of every run of each benchmark, so that a benchmark
// program can compare the medians of its benchmarks measured in the same run. With repetitions reported
// as aggregates only, the median aggregate stands for them.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    // The figure kept of a run; none skips the run.
    using Figure = std::function<std::optional<double>(const Run&)>;

    // The real time of a run, in the benchmark's unit.
    static std::optional<double> realTime(const Run& run) { return run.GetAdjustedRealTime(); }

    // A counter of a run, e.g. "items_per_second".
    static Figure counter(std::string name)
    {
        return [name](const Run& run) -> std::optional<double> {
            const auto it = run.counters.find(name);
            if (it == run.counters.end())
                return std::nullopt;
            return double(it->second.value);
        };
    }

    explicit MedianReporter(Figure figure = &MedianReporter::realTime) : m_figure(std::move(figure)) {}

    // The median figure of the named benchmark (its function name), 0 when it has none.
    double median(const std::string& name)
    {
        std::vector<double>& values = m_figures[name];
        if (values.empty())
            return 0.0;
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::optional<double> value = m_figure(run);
            if (!value)
                continue;
            if (run.run_type == Run::RT_Iteration)
                m_figures[run.run_name.function_name].push_back(*value);
            else if (run.aggregate_name == "median")
                m_figures[run.run_name.function_name] = {*value};
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    Figure m_figure;
    std::map<std::string, std::vector<double>> m_figures;
};

// How long and how often each benchmark runs. More and shorter repetitions follow a machine whose speed
// drifts more closely: the benchmarks compared take turns more often.
struct RepetitionPlan
{
    int repetitions = 7;
    double minSeconds = 0;  // 0: the library's default
};

// Runs the program's benchmarks as a shared machine needs: medians of interleaved repetitions (7 by
// default), reported as aggregates; flags given on the command line come later and win. False when a flag
// is not known.
inline bool runInterleavedRepetitions(int argc, char** argv, benchmark::BenchmarkReporter& reporter,
                                      RepetitionPlan plan = RepetitionPlan())
{
    std::vector<char*> args{argv[0]};
    std::string repetitions = "--benchmark_repetitions=" + std::to_string(plan.repetitions);
    std::string minTime = "--benchmark_min_time=" + std::to_string(plan.minSeconds);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.end(), {&repetitions[0], interleave, aggregates});
    if (plan.minSeconds > 0)
        args.push_back(&minTime[0]);
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}
