// A search answer handed to the address book's grouped result list, then ten "more" clicks in one
// category, as a user opening the hits three by three:
//  - BM_Hits40: 40 hits in every category;
//  - BM_Hits5000: 5,000 hits in every category.
// Rows exist only for the hits shown, so the two should cost about the same. The medians of interleaved
// repetitions and their ratio are printed at the end (target: at most 1.5). Runs on the offscreen
// platform unless QT_QPA_PLATFORM says otherwise.
#include "Book/EnterpriseContactBean.h"
#include "Book/GroupBean.h"
#include "Book/SearchContactMore.h"
#include "Book/SearchListWidget.h"
#include "Tools/list/MListWidget.h"

#include "../support/MedianReporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QList>
#include <QPushButton>

#include <cstdio>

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
    return 0;
}
