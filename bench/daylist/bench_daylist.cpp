// Appending one page of 10 collected meetings to the day-grouped list, with the list scrolled to its end
// as when the user's scrolling asked for the page:
//  - BM_PageAt100: 100 rows listed before;
//  - BM_PageAt9900: 9,900 rows listed before.
// The rows are the collected-meetings page's own (grey ItemDate headers, ItemEnd rows). The medians of
// interleaved repetitions and their ratio are printed at the end (target: at most 1.5), with the heap and
// resident bytes one listed meeting takes at 100,000 (its record, its item and its share of headers;
// widgets exist only for the rows in view; target: at most 1 KB each). Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "Meet/ItemDate.h"
#include "Meet/ItemEnd.h"
#include "Meet/MeetingListItem.h"
#include "Tools/list/DayList.h"

#include "../support/MedianReporter.h"
#include "../support/MemoryUse.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QList>

#include <cstdio>
#include <memory>
#include <vector>


namespace {

constexpr int kPage = 10;
constexpr int kPerDay = 4;
constexpr int kDeep = 9900;
constexpr int kLong = 100000;

MeetingListItem meeting(int i)
{
    MeetingListItem record;
    const QDateTime start = QDateTime(QDate(2024, 5, 31), QTime(20, 0)).addDays(-(i / kPerDay)).addSecs(-3600 * (i % kPerDay));
    record.confUUID = QStringLiteral("uuid-%1").arg(i, 8, 10, QLatin1Char('0'));
    record.conferenceId = QString::number(80000000 + i);
    record.subject = QStringLiteral("项目周会 %1").arg(i);
    record.creatorName = QStringLiteral("王晓明");
    record.startTime = start.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    record.endTime = start.addSecs(3600).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    return record;
}

// The collected-meetings page's list: its records and the list with the page's row makers.
class CollectedList
{
public:
    CollectedList()
    {
        list.setSpacing(6);
        list.setHeaderMaker([](const QDate& day) {
            auto* header = new ItemDate(day, true);
            header->setObjectName(QStringLiteral("history_date"));
            return header;
        });
        list.setRowMaker([this](QListWidgetItem* item) {
            const MeetingListItem& record = records.at(item->data(DayList::PayloadRole).toInt());
            auto* row = new ItemEnd(0, &owner, item);
            row->setData(record);
            row->setCursor(Qt::PointingHandCursor);
            row->setObjectName(record.conferenceId);
            return row;
        });
        list.resize(805, 700);
        list.show();
    }

    // Rows `first`.. of one page, parsed and appended as the page does with an answer.
    void appendPage(int first)
    {
        QVector<DayList::Row> rows;
        for (int i = first; i < first + kPage; ++i) {
            const MeetingListItem record = meeting(i);
            const QDate day = QDateTime::fromString(record.startTime, QStringLiteral("yyyy-MM-dd hh:mm")).date();
            rows.append({day, 2, QSize(200, 90), records.size()});
            records.append(record);
        }
        list.appendRows(rows);
    }

    void fill(int rows)
    {
        for (int first = 0; first < rows; first += kPage)
            appendPage(first);
        settle();
    }

    // Takes the list back to `items` items and `rows` records.
    void truncate(int items, int rows)
    {
        while (list.count() > items)
            delete list.takeItem(list.count() - 1);
        while (records.size() > rows)
            records.removeLast();
        settle();
    }

    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QWidget owner;
    QList<MeetingListItem> records;
    DayList list;
};

void appendAt(benchmark::State& state, int base)
{
    CollectedList collected;
    collected.fill(base);
    const int items = collected.list.count();
    for (auto _ : state) {
        state.PauseTiming();
        collected.list.scrollToBottom();
        CollectedList::settle();
        state.ResumeTiming();

        // The page and what the event loop does with it: layout and paint.
        collected.appendPage(base);
        QCoreApplication::processEvents();

        state.PauseTiming();
        collected.truncate(items, base);
        state.ResumeTiming();
    }
    state.counters["rows"] = base;
    state.counters["row_widgets"] = collected.list.rowWidgetCount();
}

void BM_PageAt100(benchmark::State& state) { appendAt(state, 100); }
void BM_PageAt9900(benchmark::State& state) { appendAt(state, kDeep); }

BENCHMARK(BM_PageAt100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageAt9900)->Unit(benchmark::kMicrosecond);

// Heap and resident bytes per listed meeting, over 100,000 meetings.
MemoryUse::PerUnit bytesPerRow()
{
    CollectedList collected;
    CollectedList::settle();
    const MemoryUse::Reading before;
    collected.fill(kLong);
    return before.per(kLong);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const MemoryUse::PerUnit perRow = bytesPerRow();
    std::printf("bytes per listed meeting at %d meetings, heap / resident (target at most 1024 each): %.0f / %.0f\n", kLong,
                perRow.heap, perRow.resident);

    MedianReporter reporter;
    if (!runInterleavedRepetitions(argc, argv, reporter))
        return 1;

    const double shallow = reporter.median("BM_PageAt100");
    const double deep = reporter.median("BM_PageAt9900");
    if (shallow > 0 && deep > 0)
        std::printf("page of %d at %d rows %.1f us, at 100 rows %.1f us, ratio %.2f (target at most 1.5); "
                    "%.0f heap bytes per listed meeting\n",
                    kPage, kDeep, deep, shallow, deep / shallow, perRow.heap);
    else
        std::printf("page ratio: both benchmarks must run\n");
    return 0;
}
