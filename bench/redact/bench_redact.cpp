// The cost of masking secrets in the log line of an answer, in one run:
//  - a hostile answer of 100,000 nested objects ({"a":{"a":...}}, about 600 KB) with a secret at the bottom;
//  - a flat answer of the same size: one object of numbered members, the shape of a long list.
// Each iteration redacts the whole text once. The medians of the repetitions and their ratio are printed
// at the end (target: the nested answer at most 3 times the flat one).
#include "Tools/report/LogRedactor.h"

#include "../support/MedianReporter.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kLevels = 100000;

QString nestedAnswer()
{
    return QStringLiteral("{\"a\":").repeated(kLevels) + QStringLiteral("{\"password\":\"deep\"}")
        + QStringLiteral("}").repeated(kLevels);
}

QString flatAnswer(int size)
{
    QString text = QStringLiteral("{");
    for (int i = 0; text.size() < size - 1; ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        text += QStringLiteral("\"k%1\":%2").arg(i, 7, 10, QLatin1Char('0')).arg(i % 10);
    }
    return text + QLatin1Char('}');
}

const QString& nested()
{
    static const QString text = nestedAnswer();
    return text;
}

const QString& flat()
{
    static const QString text = flatAnswer(nested().size());
    return text;
}

void BM_RedactNested(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LogRedactor::redactBody(nested()));
    state.SetBytesProcessed(state.iterations() * nested().size());
}

void BM_RedactFlat(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LogRedactor::redactBody(flat()));
    state.SetBytesProcessed(state.iterations() * flat().size());
}

BENCHMARK(BM_RedactNested)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedactFlat)->UseRealTime()->Unit(benchmark::kMillisecond);


}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::printf("nested answer: %d characters, flat answer: %d characters\n", nested().size(), flat().size());
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double nestedMs = reporter.median("BM_RedactNested");
    const double flatMs = reporter.median("BM_RedactFlat");
    std::printf("\nredact nested: %.3f ms, flat: %.3f ms, ratio nested/flat: %.2f (target at most 3)\n", nestedMs,
                flatMs, flatMs > 0 ? nestedMs / flatMs : 0.0);
    benchmark::Shutdown();
    return 0;
}
