// A search answer handed to the address book's grouped result list, then ten "more" clicks in one
// category, as a user opening the hits three by three:
//  - BM_Hits40: 40 hits in every category;
//  - BM_Hits5000: 5,000 hits in every category.
// Rows exist only for the hits shown, so the two should cost about the same.
// The enterprise directory appending one member page of 50 to a department, answers handed to its answer
// slot (no network), events processed so that the list's layout counts:
//  - BM_DirectoryPage1: the first page;
//  - BM_DirectoryPage60: the 60th, with 59 pages already shown.
// The contact picker in mode 4 with a department of 5,000 members, answers handed to its answer slot
// page by page (no network), events processed:
//  - BM_PickerPage1 / BM_PickerPage100: appending the first page, and the 100th with 99 shown;
//  - BM_PickerSelectAll50 / BM_PickerSelectAll5000: select-all over 50 and over 5,000 rows, compared per row.
// The medians of interleaved repetitions and their ratios are printed at the end (targets: at most 1.5
// for the search, at most 2 for the directory and for each picker figure). Runs on the offscreen platform unless QT_QPA_PLATFORM
// says otherwise.
#include "Book/AddrBookMultiSelect.h"
#include "Book/BookCompanyGroup.h"
#include "Book/EnterpriseContactBean.h"
#include "Book/GroupBean.h"
#include "Book/SearchContactMore.h"
#include "Book/SearchListWidget.h"
#include "Tools/list/MListWidget.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/widgets/CheckBox.h"

#include "../support/MedianReporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPushButton>

#include <cstdio>
#include <memory>

namespace {

constexpr int kMoreClicks = 10;

EnterpriseContactBean hit(const QString& prefix, int i)
{
    EnterpriseContactBean c;
    c.userId = QStringLiteral("%1-%2").arg(prefix).arg(i);
    c.userName = QStringLiteral("联系人 %1").arg(i);
    c.mobile = QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0'));
    c.departmentName = QStringLiteral("研发中心");
    c.enterpriseName = QStringLiteral("诺凡科技");
    c.groupName = QStringLiteral("项目组");
    c.isInvite = true;
    return c;
}

struct Answer
{
    QList<EnterpriseContactBean> my, enterprise, orgEnterprise;
    QList<GroupBean> group;

    explicit Answer(int perCategory)
    {
        for (int i = 0; i < perCategory; ++i) {
            my << hit("m", i);
            enterprise << hit("e", i);
            orgEnterprise << hit("o", i);
            group << hit("g", i).toGroupBean();
        }
    }
};

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The "more" button of the enterprise category, null once all its hits show.
QPushButton* enterpriseMore(SearchListWidget& results)
{
    MListWidget* list = results.list();
    for (int i = 0; i < list->count(); ++i) {
        if (auto* more = qobject_cast<SearchContactMore*>(list->itemWidget(list->item(i)))) {
            if (more->category() == QLatin1String("enterprise"))
                return more->findChild<QPushButton*>(QStringLiteral("pushButton"));
        }
    }
    return nullptr;
}

void searchAndOpen(benchmark::State& state, int perCategory)
{
    const Answer answer(perCategory);
    SearchListWidget results;
    results.resize(240, 800);
    results.show();
    settle();
    for (auto _ : state) {
        results.setSearchData(QStringLiteral("联系人"), answer.my, answer.enterprise, answer.group, answer.orgEnterprise);
        QCoreApplication::processEvents();
        for (int i = 0; i < kMoreClicks; ++i) {
            QPushButton* more = enterpriseMore(results);
            if (!more)
                break;
            more->click();
            QCoreApplication::processEvents();
        }
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
    state.counters["hits_per_category"] = perCategory;
    state.counters["rows"] = results.list()->count();
}

void BM_Hits40(benchmark::State& state) { searchAndOpen(state, 40); }
void BM_Hits5000(benchmark::State& state) { searchAndOpen(state, 5000); }

BENCHMARK(BM_Hits40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Hits5000)->Unit(benchmark::kMicrosecond);

constexpr int kDirectoryPages = 60;
constexpr int kPageSize = 50;

// Member page `n` of a department of 3,000.
QByteArray memberPage(int n)
{
    QJsonArray results;
    for (int i = 0; i < kPageSize; ++i) {
        const int id = (n - 1) * kPageSize + i + 1;
        results.append(QJsonObject{{QStringLiteral("userId"), QString::number(100000 + id)},
                                   {QStringLiteral("userName"), QStringLiteral("车间员工%1").arg(id)},
                                   {QStringLiteral("mobile"), QStringLiteral("136%1").arg(100000 + id, 8, 10, QLatin1Char('0'))},
                                   {QStringLiteral("isInvite"), true},
                                   {QStringLiteral("businessTypes"), QJsonArray{QStringLiteral("DESKTOP_CLIENT")}}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("page"), n},
                                     {QStringLiteral("pageSize"), kPageSize},
                                     {QStringLiteral("total"), kDirectoryPages * kPageSize},
                                     {QStringLiteral("results"), results}})
        .toJson(QJsonDocument::Compact);
}

const QList<QByteArray>& memberPages()
{
    static const QList<QByteArray> pages = [] {
        QList<QByteArray> out;
        for (int n = 1; n <= kDirectoryPages; ++n)
            out << memberPage(n);
        return out;
    }();
    return pages;
}

// A directory page at a department's content: the crumb press asks nothing without the path's ids, and
// its two halves are handed over empty.
std::unique_ptr<BookCompanyGroup> departmentPage()
{
    auto page = std::make_unique<BookCompanyGroup>();
    page->resize(675, 640);
    page->show();
    page->departmentBtnClick(QStringLiteral("W-D11"), int(TypeDepartment));
    const QVariantMap options{{RequestOption::Carried, page->navigationStep()}};
    page->handleHttpResponse(0, "[]", QStringLiteral("DEPARTMENTS"), options);
    page->handleHttpResponse(0, R"({"page":1,"pageSize":50,"total":0,"results":[]})", QStringLiteral("MEMBERS"), options);
    settle();
    return page;
}

void appendPage(BookCompanyGroup& page, int n)
{
    page.handleHttpResponse(0, memberPages().at(n - 1), QStringLiteral("MEMBERS"), {{RequestOption::Carried, page.navigationStep()}});
    QCoreApplication::processEvents();
}

void directoryPage(benchmark::State& state, int n)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<BookCompanyGroup> page = departmentPage();
        for (int k = 1; k < n; ++k)
            appendPage(*page, k);
        settle();
        state.ResumeTiming();
        appendPage(*page, n);
        state.PauseTiming();
        state.counters["rows"] = page->listWidget()->count();
        page.reset();
        settle();
        state.ResumeTiming();
    }
}

void BM_DirectoryPage1(benchmark::State& state) { directoryPage(state, 1); }
void BM_DirectoryPage60(benchmark::State& state) { directoryPage(state, kDirectoryPages); }

BENCHMARK(BM_DirectoryPage1)->Unit(benchmark::kMicrosecond)->Iterations(1);
BENCHMARK(BM_DirectoryPage60)->Unit(benchmark::kMicrosecond)->Iterations(1);

constexpr int kPickerPages = 100;

// Page `n` of a department of 5,000 for the picker: meeting-capable members with a corporation id.
QByteArray pickerPage(int n)
{
    QJsonArray results;
    for (int i = 0; i < kPageSize; ++i) {
        const int id = (n - 1) * kPageSize + i + 1;
        results.append(QJsonObject{{QStringLiteral("userId"), QString::number(200000 + id)},
                                   {QStringLiteral("userName"), QStringLiteral("车间员工%1").arg(id)},
                                   {QStringLiteral("mobile"), QStringLiteral("136%1").arg(200000 + id, 8, 10, QLatin1Char('0'))},
                                   {QStringLiteral("corpId"), QStringLiteral("C2004")},
                                   {QStringLiteral("departmentName"), QStringLiteral("一车间")},
                                   {QStringLiteral("isInvite"), true},
                                   {QStringLiteral("businessTypes"), QJsonArray{QStringLiteral("DESKTOP_CLIENT")}}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("page"), n},
                                     {QStringLiteral("pageSize"), kPageSize},
                                     {QStringLiteral("total"), kPickerPages * kPageSize},
                                     {QStringLiteral("results"), results}})
        .toJson(QJsonDocument::Compact);
}

const QList<QByteArray>& pickerPages()
{
    static const QList<QByteArray> pages = [] {
        QList<QByteArray> out;
        for (int n = 1; n <= kPickerPages; ++n)
            out << pickerPage(n);
        return out;
    }();
    return pages;
}

// As the in-meeting invite panel opens it: a window of its own.
std::unique_ptr<AddrBookMultiSelect> openPicker()
{
    auto picker = std::make_unique<AddrBookMultiSelect>(nullptr, 640, 375, false);
    picker->setStandaloneWindow();
    picker->resize(379, 640);
    picker->show();
    picker->resetData(false);
    picker->setMode(4);
    settle();
    return picker;
}

void feedPickerPage(AddrBookMultiSelect& picker, int n)
{
    picker.handleHttpResponse(0, pickerPages().at(n - 1), QStringLiteral("MEMBERS"), {{RequestOption::Carried, picker.navigationStep()}});
    QCoreApplication::processEvents();
}

void pickerPage(benchmark::State& state, int n)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<AddrBookMultiSelect> picker = openPicker();
        for (int k = 1; k < n; ++k)
            feedPickerPage(*picker, k);
        settle();
        state.ResumeTiming();
        feedPickerPage(*picker, n);
        state.PauseTiming();
        state.counters["rows"] = picker->listWidget()->count();
        picker.reset();
        settle();
        state.ResumeTiming();
    }
}

void BM_PickerPage1(benchmark::State& state) { pickerPage(state, 1); }
void BM_PickerPage100(benchmark::State& state) { pickerPage(state, kPickerPages); }

BENCHMARK(BM_PickerPage1)->Unit(benchmark::kMicrosecond)->Iterations(1);
BENCHMARK(BM_PickerPage100)->Unit(benchmark::kMicrosecond)->Iterations(1);

// Select-all over the rows of `pages` pages, as the user's click on the box.
void pickerSelectAll(benchmark::State& state, int pages)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<AddrBookMultiSelect> picker = openPicker();
        for (int k = 1; k <= pages; ++k)
            feedPickerPage(*picker, k);
        settle();
        auto* box = picker->findChild<CheckBox*>(QStringLiteral("checkBox_all"));
        state.ResumeTiming();
        box->checkButton()->click();
        QCoreApplication::processEvents();
        state.PauseTiming();
        state.counters["rows"] = picker->listWidget()->count();
        picker.reset();
        settle();
        state.ResumeTiming();
    }
}

void BM_PickerSelectAll50(benchmark::State& state) { pickerSelectAll(state, 1); }
void BM_PickerSelectAll5000(benchmark::State& state) { pickerSelectAll(state, kPickerPages); }

BENCHMARK(BM_PickerSelectAll50)->Unit(benchmark::kMicrosecond)->Iterations(1);
BENCHMARK(BM_PickerSelectAll5000)->Unit(benchmark::kMicrosecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    MedianReporter reporter;
    if (!runInterleavedRepetitions(argc, argv, reporter))
        return 1;

    const double few = reporter.median("BM_Hits40");
    const double many = reporter.median("BM_Hits5000");
    if (few > 0 && many > 0)
        std::printf("search answer and %d more clicks: 5000 hits a category %.1f us, 40 hits %.1f us, ratio %.2f "
                    "(target at most 1.5)\n",
                    kMoreClicks, many, few, many / few);
    else
        std::printf("search ratio: both benchmarks must run\n");

    const double first = reporter.median("BM_DirectoryPage1");
    const double last = reporter.median("BM_DirectoryPage60");
    if (first > 0 && last > 0)
        std::printf("directory member page: page %d %.1f us, page 1 %.1f us, ratio %.2f (target at most 2)\n", kDirectoryPages, last, first,
                    last / first);
    else
        std::printf("directory ratio: both benchmarks must run\n");

    const double pickerFirst = reporter.median("BM_PickerPage1");
    const double pickerLast = reporter.median("BM_PickerPage100");
    if (pickerFirst > 0 && pickerLast > 0)
        std::printf("picker member page: page %d %.1f us, page 1 %.1f us, ratio %.2f (target at most 2)\n", kPickerPages, pickerLast,
                    pickerFirst, pickerLast / pickerFirst);
    else
        std::printf("picker page ratio: both benchmarks must run\n");
    const double fewRows = reporter.median("BM_PickerSelectAll50") / kPageSize;
    const double manyRows = reporter.median("BM_PickerSelectAll5000") / (kPickerPages * kPageSize);
    if (fewRows > 0 && manyRows > 0)
        std::printf("picker select-all per row: 5000 rows %.3f us, 50 rows %.3f us, ratio %.2f (target at most 2)\n", manyRows, fewRows,
                    manyRows / fewRows);
    else
        std::printf("picker select-all ratio: both benchmarks must run\n");
    return 0;
}
