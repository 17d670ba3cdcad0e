// The lazy user list over 100,000 participants: the time until the first page shows, and the cost of
// one scroll step near the end of the list against the top (the list must not slow down with depth).
// The meeting's participant list as the detail page opens it (DetailDataSource answers shown in PersonInfo
// rows) over 10,000 participants: a scroll step at the end against the top, and handling one page answer
// with 9,980 participants loaded against 20.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "../support/MedianReporter.h"
#include "Meet/DetailDataSource.h"
#include "Meet/ParticipantsListView.h"
#include "Model/UserDataSrcBase.h"
#include "Meet/UserListView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMap>
#include <QScrollBar>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <cstdio>
#include <vector>

#include <unistd.h>

namespace {
constexpr int Participants = 100000;
constexpr int PageSize = 100;
constexpr int VisibleRows = 10;
constexpr int RowHeight = 56;

ParticipantInfoRecord participant(int row)
{
    ParticipantInfoRecord record;
    // Same length at every depth, so that painting a row costs the same at the top and at the end.
    record.accountId = QStringLiteral("user%1@tessaly.test").arg(row, 6, 10, QLatin1Char('0'));
    return record;
}

// Answers each page request on the next turn of the event loop, as an answer from the service would.
class PagedSource : public UserDataSrcBase
{
public:
    explicit PagedSource(bool preload)
    {
        if (preload) {
            m_rows.reserve(Participants);
            for (int i = 0; i < Participants; ++i)
                m_rows.append(participant(i));
        }
    }
    void fetch() override
    {
        QTimer::singleShot(0, this, [this] {
            for (int i = 0; i < PageSize && m_rows.size() < Participants; ++i)
                m_rows.append(participant(m_rows.size()));
            emit fetch_more_end(true);
        });
    }
    int total() const override { return Participants; }
    int size() const override { return m_rows.size(); }
    ParticipantInfoRecord item(int row) const override
    {
        return row >= 0 && row < m_rows.size() ? m_rows.at(row) : ParticipantInfoRecord();
    }

private:
    QVector<ParticipantInfoRecord> m_rows;
};

// A participant row: avatar placeholder, name and account.
class ParticipantListView : public UserListView
{
public:
    ParticipantListView() { setFrameShape(QFrame::NoFrame); }

protected:
    QWidget* createRowWidget() override
    {
        auto* row = new QWidget;
        row->resize(320, RowHeight);
        auto* layout = new QHBoxLayout(row);
        auto* avatar = new QLabel(row);
        avatar->setFixedSize(32, 32);
        avatar->setStyleSheet(QStringLiteral("background:#0894F7;border-radius:16px;"));
        auto* name = new QLabel(row);
        name->setObjectName(QStringLiteral("name"));
        layout->addWidget(avatar);
        layout->addWidget(name, 1);
        return row;
    }
    void setRowData(QWidget* row, int index, ParticipantInfoRecord record) override
    {
        row->findChild<QLabel*>(QStringLiteral("name"))
            ->setText(QStringLiteral("%1  %2").arg(index, 6, 10, QLatin1Char('0')).arg(record.accountId));
    }
};

bool firstRowShown(UserListView& view)
{
    QWidget* row = view.rowWidget(0);
    return row && row->isVisible();
}

void BM_FirstPage(benchmark::State& state)
{
    for (auto _ : state) {
        PagedSource source(false);
        {
            ParticipantListView view;
            view.resize(340, VisibleRows * RowHeight);
            view.setDataSource(&source);
            view.show();
            while (!firstRowShown(view))
                QCoreApplication::processEvents();
            QCoreApplication::processEvents(); // the page's rows painted
            state.counters["row_widgets"] = view.rowWidgetCount();
            state.counters["widgets"] = view.findChildren<QWidget*>().size();
            state.PauseTiming();
        }
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_ScrollStep(benchmark::State& state)
{
    const int base = static_cast<int>(state.range(0));
    PagedSource source(true);
    ParticipantListView view;
    view.resize(340, VisibleRows * RowHeight);
    view.setDataSource(&source);
    view.show();
    QCoreApplication::processEvents();
    QScrollBar* bar = view.verticalScrollBar();
    bar->setValue(base);
    QCoreApplication::processEvents();
    if (view.topRow() != base) {
        state.SkipWithError("the list did not scroll to the row");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        // One row down or back up, refilled and painted.
        bar->setValue(base + (++step & 1));
        QCoreApplication::processEvents();
    }
    state.counters["row_widgets"] = view.rowWidgetCount();
    state.counters["widgets"] = view.findChildren<QWidget*>().size();
}

constexpr int MeetingParticipants = 10000;

// One page answer of the meeting-detail path: `count` participants from `first` on, as the service
// sends them (names of one length, a business type, the host first).
QByteArray participantPage(int first, int count)
{
    QJsonArray people;
    for (int i = first; i < first + count; ++i)
        people.append(QJsonObject{{"participantID", QStringLiteral("p%1").arg(i)},
                                  {"name", QStringLiteral("参会人%1").arg(i, 5, 10, QLatin1Char('0'))},
                                  {"accountId", QString::number(300000 + i)},
                                  {"role", i == 0 ? 1 : 0},
                                  {"extendedField", QStringLiteral("{\"btype\":\"1\"}")}});
    return QJsonDocument(QJsonObject{{"participantInfos", people}}).toJson(QJsonDocument::Compact);
}

// The source answered `loaded` participants, page by page.
void answerPages(DetailDataSource& source, int loaded)
{
    for (int first = 0; first < loaded; first += DetailDataSource::kPageSize)
        source.handleHttpResponse(0, participantPage(first, DetailDataSource::kPageSize), QStringLiteral("DETAIL"), {});
}

void BM_ParticipantScroll(benchmark::State& state)
{
    const int base = static_cast<int>(state.range(0));
    DetailDataSource source;
    source.setTotal(MeetingParticipants);
    answerPages(source, MeetingParticipants);
    ParticipantsListView view;
    view.resize(380, VisibleRows * ParticipantsListView::kRowHeight);
    view.setDataSource(&source);
    view.show();
    QCoreApplication::processEvents();
    QScrollBar* bar = view.verticalScrollBar();
    bar->setValue(base);
    QCoreApplication::processEvents();
    if (view.topRow() != base) {
        state.SkipWithError("the list did not scroll to the row");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        bar->setValue(base + (++step & 1));
        QCoreApplication::processEvents();
    }
    state.counters["row_widgets"] = view.rowWidgetCount();
}

void BM_ParticipantPage(benchmark::State& state)
{
    const int loaded = static_cast<int>(state.range(0));
    const QByteArray page = participantPage(loaded, DetailDataSource::kPageSize);
    for (auto _ : state) {
        state.PauseTiming();
        {
            DetailDataSource source;
            source.setTotal(MeetingParticipants);
            answerPages(source, loaded);
            ParticipantsListView view;
            view.resize(380, VisibleRows * ParticipantsListView::kRowHeight);
            view.setDataSource(&source);
            view.show();
            QCoreApplication::processEvents();
            // At the end of what is loaded, where the next page lands.
            view.verticalScrollBar()->setValue(qMax(0, loaded - VisibleRows / 2));
            QCoreApplication::processEvents();
            state.ResumeTiming();
            source.handleHttpResponse(0, page, QStringLiteral("DETAIL"), {});
            QCoreApplication::processEvents();
            state.PauseTiming();
        }
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_FirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParticipantScroll)->Arg(0)->Arg(9900)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticipantPage)->Arg(20)->Arg(9980)->Iterations(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollStep)->Arg(0)->Arg(99000)->Unit(benchmark::kMicrosecond);

// Prints the depth ratio of the scroll step after the table.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Colours only on a terminal.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        // With repetitions the median stands for the benchmark; otherwise its single run.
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
        ratio("BM_ScrollStep/0", "BM_ScrollStep/99000", "scroll step at row 99000 / row 0", 1.2);
        ratio("BM_ParticipantScroll/0", "BM_ParticipantScroll/9900", "participants: scroll step at row 9900 / row 0", 1.2);
        ratio("BM_ParticipantPage/20/iterations:100", "BM_ParticipantPage/9980/iterations:100",
              "participants: page answer at 9980 loaded / 20 loaded", 1.5);
    }

private:
    void ratio(const char* baseline, const char* measured, const char* what, double target)
    {
        const double base = m_times.value(QLatin1String(baseline));
        const double value = m_times.value(QLatin1String(measured));
        if (base > 0 && value > 0)
            std::printf("%s: %.3f (target <= %.1f)\n", what, value / base, target);
        else
            std::printf("%s: both benchmarks must run (%s)\n", what,
                        qPrintable(QStringList(m_times.keys()).join(QLatin1Char(' '))));
    }

    QMap<QString, double> m_times;
};
}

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
