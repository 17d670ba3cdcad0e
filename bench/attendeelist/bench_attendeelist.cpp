// The attendee list window of the booking form: one scroll step at row 99,000 of 100,000 attendees
// against one at row 0 of 100, in the same run. The window keeps only the rows that fit, so the step
// must cost the same at any depth. Prints both, the ratio and the row widgets the deep window made.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "../support/MedianReporter.h"
#include "Meet/AttrndeListWidget.h"
#include "Model/AttendeeParam.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QList>
#include <QMap>
#include <QScrollBar>
#include <QStringList>

#include <cstdio>
#include <vector>

#include <unistd.h>

namespace {

QList<AttendeeParam> attendees(int count)
{
    QList<AttendeeParam> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        AttendeeParam a;
        // Same length at every depth, so that a row costs the same at the top and at the end.
        a.accountId = QStringLiteral("a%1").arg(i, 6, 10, QLatin1Char('0'));
        a.name = QStringLiteral("与会人员%1").arg(i, 6, 10, QLatin1Char('0'));
        a.type = QStringLiteral("DESKTOP_CLIENT");
        list.append(a);
    }
    return list;
}

int g_rowWidgets = 0;

void BM_ScrollStep(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const int base = static_cast<int>(state.range(1));
    QList<AttendeeParam> list = attendees(count);
    AttrndeListWidget window;
    window.setAttendees(QStringLiteral("与会者"), &list);
    window.show();
    QCoreApplication::processEvents();
    QScrollBar* bar = window.findChild<QScrollBar*>(QStringLiteral("verticalScrollBar"));
    bar->setValue(base);
    QCoreApplication::processEvents();
    if (bar->value() != base) {
        state.SkipWithError("the window did not scroll to the row");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        // One row down or back up, refilled and painted.
        bar->setValue(base + (++step & 1));
        QCoreApplication::processEvents();
    }
    state.counters["row_widgets"] = window.rowWidgetCount();
    if (count > 1000)
        g_rowWidgets = window.rowWidgetCount();
}

BENCHMARK(BM_ScrollStep)->Args({100, 0})->Args({100000, 99000})->Unit(benchmark::kMicrosecond);

// Prints the depth ratio of the scroll step after the table.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const QString name = QString::fromStdString(run.run_name.str());
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_times[name] = run.GetAdjustedCPUTime();
            else if (run.run_type == Run::RT_Iteration && run.repetitions <= 1)
                m_times[name] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double top = m_times.value(QStringLiteral("BM_ScrollStep/100/0"));
        const double deep = m_times.value(QStringLiteral("BM_ScrollStep/100000/99000"));
        if (top > 0 && deep > 0) {
            std::printf("scroll step at row 0 of 100: %.3f us, at row 99000 of 100000: %.3f us\n", top, deep);
            std::printf("ratio: %.3f (target <= 1.2); row widgets of the deep window: %d\n", deep / top, g_rowWidgets);
        } else {
            std::printf("scroll step ratio: both scroll benchmarks must run (%s)\n",
                        qPrintable(QStringList(m_times.keys()).join(QLatin1Char(' '))));
        }
    }

private:
    QMap<QString, double> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RatioReporter reporter;
    if (!runInterleavedRepetitions(argc, argv, reporter))
        return 1;
    return 0;
}
