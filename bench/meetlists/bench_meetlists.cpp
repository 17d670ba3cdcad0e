// The agenda, the history of ended meetings and the cloud recordings, each fed list answers of 100 rows,
// as the service sends them, up to 10,000 rows:
//  - BM_AppendAt100 / BM_AppendAt9900: one answer of 100 meetings handled (parsed, grouped under day
//    headers, appended) and laid out and painted, with 100 or 9,900 meetings listed before
//    (target: ratio at most 1.5);
//  - BM_ScrollAt100 / BM_ScrollAt10000: one scroll step at the bottom of the list, laid out and painted
//    (target: ratio at most 2);
//  - BM_HistoryAppendAt100 / BM_HistoryAppendAt9900 and BM_HistoryScrollAt100 / BM_HistoryScrollAt10000:
//    the same on the history's video tab, whose rows are ItemEnd widgets (same targets);
//  - BM_RecordAppendAt100 / BM_RecordAppendAt9900 and BM_RecordScrollAt100 / BM_RecordScrollAt10000:
//    the same on the cloud-recordings page, whose rows are ItemRecord widgets (same targets);
//  - BM_PlainScrollAt10000: the same step on a plain QListWidget of 10,000 text items, for comparison.
// Before the timed cases, the heap and resident bytes one listed row keeps beyond the view in each of the
// three lists, fed 100,000 rows in answers of 100 (target: at most 1 KB each).
// The medians of interleaved repetitions, their ratios and the agenda's live row widgets are printed at
// the end. Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "Meet/MeetHistory.h"
#include "Meet/MeetPlan.h"
#include "Record/RecordCloud.h"
#include "Tools/list/ListPage.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/list/DayList.h"
#include "Tools/list/ListPager.h"

#include "../support/MedianReporter.h"
#include "../support/MemoryUse.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QElapsedTimer>
#include <QScrollBar>

#include <cstdio>
#include <memory>


namespace {

constexpr int kPage = 100;
constexpr int kPerDay = 8;
constexpr int kMost = 10000;

// The answer of page `page` (from 1): 100 meetings, eight to a day, every fifth one running; "total" is
// the meetings listed after it, so the agenda never asks for more by itself. Ended meetings carry what the
// history's rows show: a confUUID, the favourite, the recording mark, every fifth held face to face.
QByteArray answer(int page, bool ended)
{
    QJsonArray data;
    const int first = (page - 1) * kPage;
    for (int i = first; i < first + kPage; ++i) {
        const QDateTime start = QDateTime(QDate(2031, 1, 1), QTime(8, 0)).addDays(i / kPerDay).addSecs(3600 * (i % kPerDay));
        data.append(QJsonObject{{"conferenceId", QString::number(70000000 + i)},
                                {"subject", QStringLiteral("项目周会 %1").arg(i)},
                                {"startTime", start.toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
                                {"endTime", start.addSecs(3600).toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
                                {"creatorName", QStringLiteral("王晓明")},
                                {"isCreator", i % 3 == 0},
                                {"conferenceState", i % 5 == 0 ? QStringLiteral("Created") : QStringLiteral("Schedule")}});
        if (ended) {
            QJsonObject row = data.last().toObject();
            row.insert("conferenceState", QStringLiteral("Destroyed"));
            row.insert("confUUID", QStringLiteral("e11d%1").arg(i, 28, 10, QLatin1Char('0')));
            row.insert("isCollect", i % 6 == 0);
            row.insert("hasRecordFile", i % 4 == 0);
            row.insert("meetingFrom", i % 5 == 0 ? QStringLiteral("MAXHUB") : QStringLiteral("QX"));
            data.replace(data.size() - 1, row);
        }
    }
    return QJsonDocument(QJsonObject{{"code", 0}, {"page", page}, {"pageSize", kPage}, {"total", first + kPage}, {"data", data}})
        .toJson(QJsonDocument::Compact);
}

const QVector<QByteArray>& answers(bool ended)
{
    static const auto make = [](bool e) {
        QVector<QByteArray> pages;
        for (int page = 1; page <= kMost / kPage + 1; ++page)
            pages.append(answer(page, e));
        return pages;
    };
    static const QVector<QByteArray> coming = make(false);
    static const QVector<QByteArray> past = make(true);
    return ended ? past : coming;
}

// The recordings' answer of page `page`: 100 recordings, eight to a day, every seventh still being made.
QByteArray recordAnswer(int page)
{
    QJsonArray data;
    const int first = (page - 1) * kPage;
    for (int i = first; i < first + kPage; ++i) {
        const QDateTime start = QDateTime(QDate(2031, 1, 1), QTime(8, 0)).addDays(-i / kPerDay).addSecs(-3600 * (i % kPerDay));
        data.append(QJsonObject{{"confUUID", QStringLiteral("rec0%1").arg(i, 28, 10, QLatin1Char('0'))},
                                {"confID", QString::number(98000000 + i)},
                                {"subject", QStringLiteral("项目周会 %1").arg(i)},
                                {"startTime", start.toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
                                {"scheduserName", QStringLiteral("王晓明")},
                                {"url", QJsonArray{QStringLiteral("https://media.example/%1.mp4").arg(i)}},
                                {"isDecodeFinish", i % 7 != 0},
                                {"linkType", "H5"}});
    }
    return QJsonDocument(QJsonObject{{"code", 0}, {"page", page}, {"pageSize", kPage}, {"total", first + kPage}, {"data", data}})
        .toJson(QJsonDocument::Compact);
}

const QVector<QByteArray>& recordAnswers()
{
    static const QVector<QByteArray> pages = [] {
        QVector<QByteArray> list;
        for (int page = 1; page <= kMost / kPage + 1; ++page)
            list.append(recordAnswer(page));
        return list;
    }();
    return pages;
}

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A list page in a window of the agenda's size, fed its answers directly: the agenda (MeetPlan, tag
// "PAGE") or the history's video tab (MeetHistory).
template <class Page> struct Tag;
template <> struct Tag<MeetPlan>
{
    static QString of() { return QStringLiteral("PAGE"); }
    static const QVector<QByteArray>& pages() { return answers(false); }
    static QByteArray page(int n) { return answer(n, false); }
    static DayList* list(MeetPlan* page) { return page->findChild<DayList*>(QStringLiteral("listWidget")); }
    static void load(MeetPlan* page) { page->reload(); }
};
template <> struct Tag<MeetHistory>
{
    static QString of() { return MeetHistory::listTag(MeetHistory::VideoTab); }
    static const QVector<QByteArray>& pages() { return answers(true); }
    static QByteArray page(int n) { return answer(n, true); }
    // Its own list, not the one of the favourites page it holds.
    static DayList* list(MeetHistory* page)
    {
        return page->findChild<QWidget*>(QStringLiteral("page_history"))->findChild<DayList*>(QStringLiteral("listWidget"));
    }
    static void load(MeetHistory* page) { page->initData(true); }
};

template <> struct Tag<RecordCloud>
{
    static QString of() { return RecordCloud::kListTag; }
    static const QVector<QByteArray>& pages() { return recordAnswers(); }
    static QByteArray page(int n) { return recordAnswer(n); }
    static DayList* list(RecordCloud* page) { return page->findChild<DayList*>(QStringLiteral("listWidget")); }
    static void load(RecordCloud* page) { page->refresh(true); }
};

template <class Page> class FedList
{
public:
    FedList()
    {
        plan = new Page(&host);
        host.resize(896, 700);
        plan->resize(848, 660);
        host.show();
        list = Tag<Page>::list(plan);
        // A list takes the answers of the load it started only: the page starts one, whose request
        // finds no service here and ends; the answers fed then are that load's.
        Tag<Page>::load(plan);
        auto* request = plan->template findChild<HttpRequrest*>(QString(), Qt::FindDirectChildrenOnly);
        QElapsedTimer waited;
        waited.start();
        while (request && request->pendingCount() > 0 && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }

    // Hands the answer of page `page` to the page as its request layer would.
    void feed(int page)
    {
        QVariantMap options{{ListPager::kGenerationKey, plan->pager().generation()}, {ListPage::kTagKey, Tag<Page>::of()}};
        plan->handleHttpResponse(0, Tag<Page>::pages().at(page - 1), Tag<Page>::of(), options);
    }

    // Hands over page `page`, made for the call: for lists longer than the prepared answers.
    void feedMade(int page)
    {
        QVariantMap options{{ListPager::kGenerationKey, plan->pager().generation()}, {ListPage::kTagKey, Tag<Page>::of()}};
        plan->handleHttpResponse(0, Tag<Page>::page(page), Tag<Page>::of(), options);
    }

    void fill(int meetings)
    {
        for (int page = 1; page <= meetings / kPage; ++page)
            feed(page);
        list->scrollToBottom();
        settle();
    }

    QWidget host;
    Page* plan = nullptr;
    DayList* list = nullptr;
};
using FedAgenda = FedList<MeetPlan>;
using FedHistory = FedList<MeetHistory>;
using FedRecords = FedList<RecordCloud>;

template <class Fed> void appendAt(benchmark::State& state, int before)
{
    int widgets = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto agenda = std::make_unique<Fed>();
        agenda->fill(before);
        state.ResumeTiming();

        agenda->feed(before / kPage + 1);
        QCoreApplication::processEvents();

        state.PauseTiming();
        widgets = agenda->list->rowWidgetCount();
        agenda.reset();
        settle();
        state.ResumeTiming();
    }
    state.counters["rows"] = before;
    state.counters["row_widgets"] = widgets;
}

// One step of the scroll bar up and back down at the bottom, each laid out and painted.
void stepAtBottom(benchmark::State& state, QAbstractItemView* view)
{
    QScrollBar* bar = view->verticalScrollBar();
    bar->setValue(bar->maximum());
    settle();
    for (auto _ : state) {
        bar->setValue(bar->maximum() - bar->singleStep());
        view->viewport()->repaint();
        bar->setValue(bar->maximum());
        view->viewport()->repaint();
    }
}

template <class Fed> void scrollAt(benchmark::State& state, int meetings)
{
    Fed agenda;
    agenda.fill(meetings);
    stepAtBottom(state, agenda.list);
    state.counters["rows"] = meetings;
    state.counters["row_widgets"] = agenda.list->rowWidgetCount();
}

// Bytes one listed row keeps beyond the view, in the heap and resident: the page shown, `rows` rows
// fed to it in answers of 100, against the page shown empty (target: at most 1 KB each).
template <class Fed> MemoryUse::PerUnit bytesPerRow(int rows)
{
    Fed fed;
    settle();
    const MemoryUse::Reading before;
    for (int page = 1; page <= rows / kPage; ++page)
        fed.feedMade(page);
    settle();
    return before.per(rows);
}

void BM_AppendAt100(benchmark::State& state) { appendAt<FedAgenda>(state, 100); }
void BM_AppendAt9900(benchmark::State& state) { appendAt<FedAgenda>(state, kMost - kPage); }
void BM_ScrollAt100(benchmark::State& state) { scrollAt<FedAgenda>(state, 100); }
void BM_ScrollAt10000(benchmark::State& state) { scrollAt<FedAgenda>(state, kMost); }
void BM_HistoryAppendAt100(benchmark::State& state) { appendAt<FedHistory>(state, 100); }
void BM_HistoryAppendAt9900(benchmark::State& state) { appendAt<FedHistory>(state, kMost - kPage); }
void BM_HistoryScrollAt100(benchmark::State& state) { scrollAt<FedHistory>(state, 100); }
void BM_HistoryScrollAt10000(benchmark::State& state) { scrollAt<FedHistory>(state, kMost); }
void BM_RecordAppendAt100(benchmark::State& state) { appendAt<FedRecords>(state, 100); }
void BM_RecordAppendAt9900(benchmark::State& state) { appendAt<FedRecords>(state, kMost - kPage); }
void BM_RecordScrollAt100(benchmark::State& state) { scrollAt<FedRecords>(state, 100); }
void BM_RecordScrollAt10000(benchmark::State& state) { scrollAt<FedRecords>(state, kMost); }

void BM_PlainScrollAt10000(benchmark::State& state)
{
    QListWidget list;
    list.resize(848, 620);
    for (int i = 0; i < kMost; ++i)
        list.addItem(QStringLiteral("项目周会 %1").arg(i));
    list.show();
    settle();
    stepAtBottom(state, &list);
    state.counters["rows"] = kMost;
}

BENCHMARK(BM_AppendAt100)->Unit(benchmark::kMicrosecond)->Iterations(8);
BENCHMARK(BM_AppendAt9900)->Unit(benchmark::kMicrosecond)->Iterations(8);
BENCHMARK(BM_ScrollAt100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollAt10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HistoryAppendAt100)->Unit(benchmark::kMicrosecond)->Iterations(8);
BENCHMARK(BM_HistoryAppendAt9900)->Unit(benchmark::kMicrosecond)->Iterations(8);
BENCHMARK(BM_HistoryScrollAt100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HistoryScrollAt10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordAppendAt100)->Unit(benchmark::kMicrosecond)->Iterations(8);
BENCHMARK(BM_RecordAppendAt9900)->Unit(benchmark::kMicrosecond)->Iterations(8);
BENCHMARK(BM_RecordScrollAt100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordScrollAt10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainScrollAt10000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    int liveWidgets = 0;
    {
        FedAgenda agenda;
        agenda.fill(kMost);
        liveWidgets = agenda.list->rowWidgetCount();
        std::printf("agenda of %d meetings in %d list items: %d live row widgets\n", int(agenda.plan->records().size()),
                    agenda.list->count(), liveWidgets);
    }
    settle();
    int historyWidgets = 0;
    {
        FedHistory history;
        history.fill(kMost);
        historyWidgets = history.list->rowWidgetCount();
        std::printf("history of %d meetings in %d list items: %d live row widgets\n", int(history.plan->records().size()),
                    history.list->count(), historyWidgets);
    }
    settle();
    int recordWidgets = 0;
    {
        FedRecords records;
        records.fill(kMost);
        recordWidgets = records.list->rowWidgetCount();
        std::printf("recordings: %d recordings in %d list items: %d live row widgets\n", int(records.plan->records().size()),
                    records.list->count(), recordWidgets);
    }
    settle();

    constexpr int kLong = 100000;
    const MemoryUse::PerUnit agendaBytes = bytesPerRow<FedAgenda>(kLong);
    settle();
    const MemoryUse::PerUnit historyBytes = bytesPerRow<FedHistory>(kLong);
    settle();
    const MemoryUse::PerUnit recordBytes = bytesPerRow<FedRecords>(kLong);
    settle();
    std::printf("bytes per listed row at %d rows, heap / resident (target at most 1024 each): agenda %.0f / %.0f, "
                "history %.0f / %.0f, recordings %.0f / %.0f\n",
                kLong, agendaBytes.heap, agendaBytes.resident, historyBytes.heap, historyBytes.resident, recordBytes.heap,
                recordBytes.resident);

    MedianReporter reporter;
    if (!runInterleavedRepetitions(argc, argv, reporter))
        return 1;

    const double append100 = reporter.median("BM_AppendAt100");
    const double append9900 = reporter.median("BM_AppendAt9900");
    const double scroll100 = reporter.median("BM_ScrollAt100");
    const double scroll10000 = reporter.median("BM_ScrollAt10000");
    const double plain = reporter.median("BM_PlainScrollAt10000");
    if (append100 > 0 && append9900 > 0)
        std::printf("answer of %d at %d meetings %.1f us, at 100 %.1f us, ratio %.2f (target at most 1.5)\n", kPage,
                    kMost - kPage, append9900, append100, append9900 / append100);
    if (scroll100 > 0 && scroll10000 > 0)
        std::printf("scroll step at the bottom of %d meetings %.1f us, of 100 %.1f us, ratio %.2f (target at most 2); "
                    "plain QListWidget of %d text items %.1f us\n",
                    kMost, scroll10000, scroll100, scroll10000 / scroll100, kMost, plain);
    std::printf("live row widgets at %d meetings: %d\n", kMost, liveWidgets);

    const double historyAppend100 = reporter.median("BM_HistoryAppendAt100");
    const double historyAppend9900 = reporter.median("BM_HistoryAppendAt9900");
    const double historyScroll100 = reporter.median("BM_HistoryScrollAt100");
    const double historyScroll10000 = reporter.median("BM_HistoryScrollAt10000");
    if (historyAppend100 > 0 && historyAppend9900 > 0)
        std::printf("history: answer of %d at %d meetings %.1f us, at 100 %.1f us, ratio %.2f (target at most 1.5)\n", kPage,
                    kMost - kPage, historyAppend9900, historyAppend100, historyAppend9900 / historyAppend100);
    if (historyScroll100 > 0 && historyScroll10000 > 0)
        std::printf("history: scroll step at the bottom of %d meetings %.1f us, of 100 %.1f us, ratio %.2f (target at most 2); "
                    "plain QListWidget of %d text items %.1f us\n",
                    kMost, historyScroll10000, historyScroll100, historyScroll10000 / historyScroll100, kMost, plain);
    std::printf("history: live row widgets at %d meetings: %d\n", kMost, historyWidgets);

    const double recordAppend100 = reporter.median("BM_RecordAppendAt100");
    const double recordAppend9900 = reporter.median("BM_RecordAppendAt9900");
    const double recordScroll100 = reporter.median("BM_RecordScrollAt100");
    const double recordScroll10000 = reporter.median("BM_RecordScrollAt10000");
    if (recordAppend100 > 0 && recordAppend9900 > 0)
        std::printf("recordings: answer of %d at %d recordings %.1f us, at 100 %.1f us, ratio %.2f (target at most 1.5)\n", kPage,
                    kMost - kPage, recordAppend9900, recordAppend100, recordAppend9900 / recordAppend100);
    if (recordScroll100 > 0 && recordScroll10000 > 0)
        std::printf("recordings: scroll step at the bottom of %d recordings %.1f us, of 100 %.1f us, ratio %.2f (target at most 2); "
                    "plain QListWidget of %d text items %.1f us\n",
                    kMost, recordScroll10000, recordScroll100, recordScroll10000 / recordScroll100, kMost, plain);
    std::printf("recordings: live row widgets at %d recordings: %d\n", kMost, recordWidgets);
    return 0;
}
