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
// The company and department page with 10,000 members of a department arriving in answers of 50, and the
// frequent contacts' select-all, answers handed to the pages' answer slots (no network):
//  - BM_CompanyAppendAt50 / BM_CompanyAppendAt9950: one member page appended to 50 or to 9,950 rows;
//  - BM_PlainAppendAt50 / BM_PlainAppendAt9950: the same 50 rows into a plain QListWidget, the baseline;
//  - BM_CompanyScrollAt100 / BM_CompanyScrollAt10000: a scroll step at the bottom of a fully listed level;
//  - BM_SelectAll100 / BM_SelectAll10000: select-all over 100 or 10,000 frequent contacts, per row.
// Before the timed cases, the heap and resident bytes one listed member keeps beyond the view, with a
// department of 100,000 members fed to the department page in pages of 50 (target: at most 1 KB each).
// The medians of interleaved repetitions and their ratios are printed at the end (targets: at most 1.5
// for the search, at most 2 for the directory and each picker figure, the page cases as printed). Runs on the offscreen platform unless QT_QPA_PLATFORM
// says otherwise.
#include "Book/AddrBookCommon.h"
#include "Book/AddrBookMultiSelect.h"
#include "Book/AddrBookMyCompany.h"
#include "Book/BookCompanyGroup.h"
#include "Book/EnterpriseContactBean.h"
#include "Book/GroupBean.h"
#include "Book/SearchContactMore.h"
#include "Book/SearchListWidget.h"
#include "Tools/list/MListWidget.h"
#include "Tools/list/ListPager.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/widgets/CheckBox.h"

#include "../support/MedianReporter.h"
#include "../support/MemoryUse.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

#include <cstdio>
#include <cstdlib>
#include <map>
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
        box->findChild<QPushButton*>(QStringLiteral("btn_check_box"))->click();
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

constexpr int kLargeLevel = 10000;

// Member page `n` of a department of `total`, 50 a page.
QByteArray departmentMembers(int n, int total)
{
    QJsonArray results;
    for (int i = 0; i < kPageSize && (n - 1) * kPageSize + i < total; ++i) {
        const int id = (n - 1) * kPageSize + i + 1;
        results.append(QJsonObject{{QStringLiteral("userId"), QString::number(200000 + id)},
                                   {QStringLiteral("userName"), QStringLiteral("部门员工%1").arg(id)},
                                   {QStringLiteral("mobile"), QStringLiteral("135%1").arg(200000 + id, 8, 10, QLatin1Char('0'))},
                                   {QStringLiteral("corpId"), QStringLiteral("C1001")},
                                   {QStringLiteral("isInvite"), true},
                                   {QStringLiteral("businessTypes"), QJsonArray{QStringLiteral("DESKTOP_CLIENT")}}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("page"), n},
                                     {QStringLiteral("pageSize"), kPageSize},
                                     {QStringLiteral("total"), total},
                                     {QStringLiteral("results"), results}})
        .toJson(QJsonDocument::Compact);
}

const QList<QByteArray>& largeLevel()
{
    static const QList<QByteArray> pages = [] {
        QList<QByteArray> out;
        for (int n = 1; n <= kLargeLevel / kPageSize; ++n)
            out << departmentMembers(n, kLargeLevel);
        return out;
    }();
    return pages;
}

QVariantMap generationOf(const ListPager& pager) { return {{ListPager::kGenerationKey, pager.generation()}}; }

// The department page at a department of 10,000 with `pages` member pages listed.
std::unique_ptr<AddrBookMyCompany> companyLevel(int pages)
{
    auto page = std::make_unique<AddrBookMyCompany>();
    page->resize(847, 640);
    page->show();
    page->setDepartmentMode(true);
    page->departmentBtnClick(QStringLiteral("D-BENCH"));
    page->handleHttpResponse(0, "[]", QStringLiteral("DEPARTMENTS"), generationOf(page->pager()));
    for (int n = 1; n <= pages; ++n)
        page->handleHttpResponse(0, largeLevel().at(n - 1), QStringLiteral("MEMBERS"), generationOf(page->pager()));
    settle();
    return page;
}

// Pages built once per size for the whole run (building 10,000 rows is what takes long); released before
// the application goes.
std::map<int, std::unique_ptr<AddrBookMyCompany>> builtLevels;
std::map<int, std::unique_ptr<AddrBookCommon>> builtFrequent;

// The level is built once per size; each iteration appends the next page and takes it out again untimed.
AddrBookMyCompany& builtLevel(int rows)
{
    std::unique_ptr<AddrBookMyCompany>& level = builtLevels[rows];
    if (!level)
        level = companyLevel(rows / kPageSize);
    return *level;
}

// Bytes one listed member keeps beyond the view, in the heap and resident: a department page shown, `rows`
// members fed to it in pages of 50, against the page shown empty (target: at most 1 KB each).
MemoryUse::PerUnit bytesPerMember(int rows)
{
    std::unique_ptr<AddrBookMyCompany> page = companyLevel(0);
    const MemoryUse::Reading before;
    for (int n = 1; n <= rows / kPageSize; ++n)
        page->handleHttpResponse(0, departmentMembers(n, rows), QStringLiteral("MEMBERS"), generationOf(page->pager()));
    settle();
    return before.per(rows);
}

void companyAppend(benchmark::State& state, int rows)
{
    AddrBookMyCompany& page = builtLevel(rows);
    for (auto _ : state) {
        page.handleHttpResponse(0, largeLevel().at(rows / kPageSize), QStringLiteral("MEMBERS"), generationOf(page.pager()));
        QCoreApplication::processEvents();
        state.PauseTiming();
        state.counters["rows"] = page.listWidget()->count();
        page.listWidget()->model()->removeRows(rows, page.listWidget()->count() - rows);
        settle();
        state.ResumeTiming();
    }
}

void BM_CompanyAppendAt50(benchmark::State& state) { companyAppend(state, 50); }
void BM_CompanyAppendAt9950(benchmark::State& state) { companyAppend(state, kLargeLevel - kPageSize); }

// The same rows as plain items of a plain list: what any list pays for its rows.
void plainAppend(benchmark::State& state, int rows)
{
    for (auto _ : state) {
        state.PauseTiming();
        QListWidget list;
        list.resize(847, 560);
        list.show();
        for (int i = 0; i < rows; ++i)
            list.addItem(QStringLiteral("部门员工%1").arg(i));
        settle();
        state.ResumeTiming();
        for (int i = 0; i < kPageSize; ++i)
            list.addItem(QStringLiteral("部门员工%1").arg(rows + i));
        QCoreApplication::processEvents();
    }
}

void BM_PlainAppendAt50(benchmark::State& state) { plainAppend(state, 50); }
void BM_PlainAppendAt9950(benchmark::State& state) { plainAppend(state, kLargeLevel - kPageSize); }

// A step up and back down at the bottom of a level whose members are all listed: nothing more is asked.
void companyScroll(benchmark::State& state, int rows)
{
    AddrBookMyCompany& page = builtLevel(rows);
    QScrollBar* bar = page.listWidget()->verticalScrollBar();
    bar->setValue(bar->maximum());
    settle();
    for (auto _ : state) {
        bar->setValue(bar->maximum() - bar->singleStep());
        QCoreApplication::processEvents();
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = page.listWidget()->count();
}

void BM_CompanyScrollAt100(benchmark::State& state) { companyScroll(state, 100); }
void BM_CompanyScrollAt10000(benchmark::State& state) { companyScroll(state, kLargeLevel); }

// Frequent contacts, `rows` of them, in pages of 50 and in edit mode.
std::unique_ptr<AddrBookCommon> frequentContacts(int rows)
{
    auto page = std::make_unique<AddrBookCommon>();
    page->resize(610, 640);
    page->show();
    page->resetView();
    for (int n = 1; (n - 1) * kPageSize < rows; ++n) {
        QJsonDocument doc = QJsonDocument::fromJson(departmentMembers(n, rows));
        QJsonObject answer = doc.object();
        QJsonArray results = answer.value(QStringLiteral("results")).toArray();
        for (int i = 0; i < results.size(); ++i) {
            QJsonObject c = results.at(i).toObject();
            c.insert(QStringLiteral("memberId"), QStringLiteral("m%1").arg((n - 1) * kPageSize + i + 1, 6, 10, QLatin1Char('0')));
            results.replace(i, c);
        }
        answer.insert(QStringLiteral("results"), results);
        page->handleHttpResponse(0, QJsonDocument(answer).toJson(QJsonDocument::Compact), QStringLiteral("LIST"), generationOf(page->pager()));
    }
    page->on_pushButton_edit_clicked();
    settle();
    return page;
}

void selectAll(benchmark::State& state, int rows)
{
    std::unique_ptr<AddrBookCommon>& page = builtFrequent[rows];
    if (!page)
        page = frequentContacts(rows);
    for (auto _ : state) {
        page->checkboxAllSlot(true);
        state.PauseTiming();
        state.counters["selected"] = page->selectedIds().size();
        page->checkboxAllSlot(false);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = page->listWidget()->count();
}

void BM_SelectAll100(benchmark::State& state) { selectAll(state, 100); }
void BM_SelectAll10000(benchmark::State& state) { selectAll(state, kLargeLevel); }

// Ten appends a repetition: one append costs a few milliseconds, which one preemption on a loaded machine
// would otherwise decide.
BENCHMARK(BM_CompanyAppendAt50)->Unit(benchmark::kMicrosecond)->Iterations(10);
BENCHMARK(BM_CompanyAppendAt9950)->Unit(benchmark::kMicrosecond)->Iterations(10);
BENCHMARK(BM_PlainAppendAt50)->Unit(benchmark::kMicrosecond)->Iterations(1);
BENCHMARK(BM_PlainAppendAt9950)->Unit(benchmark::kMicrosecond)->Iterations(1);
BENCHMARK(BM_CompanyScrollAt100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompanyScrollAt10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectAll100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectAll10000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    constexpr int kLongLevel = 100000;
    const MemoryUse::PerUnit member = bytesPerMember(kLongLevel);
    settle();
    std::printf("bytes per listed directory member at %d members, heap / resident (target at most 1024 each): %.0f / %.0f\n",
                kLongLevel, member.heap, member.resident);

    MedianReporter reporter;
    if (!runInterleavedRepetitions(argc, argv, reporter))
        return 1;

    // The ratios hold only as far as the machine let both sides of each run alike.
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3)
        std::printf("load average at the end: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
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

    auto ratio = [&reporter](const char* what, const char* big, const char* small, double scale, const char* target) {
        const double b = reporter.median(big);
        const double a = reporter.median(small);
        if (a > 0 && b > 0)
            std::printf("%s: %.1f us against %.1f us, ratio %.2f (target at most %s)\n", what, b, a, b / a / scale, target);
        else
            std::printf("%s: both benchmarks must run\n", what);
    };
    ratio("company member page appended at 9950 rows vs at 50", "BM_CompanyAppendAt9950", "BM_CompanyAppendAt50", 1, "1.5");
    ratio("plain QListWidget baseline, 50 rows appended at 9950 vs at 50", "BM_PlainAppendAt9950", "BM_PlainAppendAt50", 1, "-");
    ratio("company scroll step at the bottom of 10000 rows vs 100", "BM_CompanyScrollAt10000", "BM_CompanyScrollAt100", 1, "2");
    ratio("frequent contacts select-all per row, 10000 vs 100", "BM_SelectAll10000", "BM_SelectAll100", double(kLargeLevel) / 100, "2");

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
    builtLevels.clear();
    builtFrequent.clear();
    return 0;
}
