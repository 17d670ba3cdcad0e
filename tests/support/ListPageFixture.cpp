/*
 * Looks up the parts of the page under test afresh on each call, so after a reset the finders give
 * null and the row readers give nothing. The list and stack are sought inside the named part, or
 * the whole page when no part is named.
 */
#include "ListPageFixture.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QTest>

void ListPageFixture::reset()
{
    m_host.reset();
    m_page = nullptr;
    QCoreApplication::processEvents();
}

QWidget* ListPageFixture::part() const
{
    if (!m_page || m_part.isEmpty())
        return m_page;
    return m_page->findChild<QWidget*>(m_part);
}

DayList* ListPageFixture::list() const
{
    QWidget* holder = part();
    return holder ? holder->findChild<DayList*>(QStringLiteral("listWidget")) : nullptr;
}

QStackedWidget* ListPageFixture::stack() const
{
    QWidget* holder = part();
    return holder ? holder->findChild<QStackedWidget*>(QStringLiteral("stackedWidget")) : nullptr;
}

HttpRequrest* ListPageFixture::request() const
{
    // Direct children only, so a request object owned by a nested widget is not taken for the
    // page's own.
    return m_page ? m_page->findChild<HttpRequrest*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

bool ListPageFixture::settled() const
{
    // Without a page or its request object this waits out the full time and returns false.
    return QTest::qWaitFor(
        [this] {
            HttpRequrest* requests = request();
            return requests && requests->pendingCount() == 0;
        },
        TestWaits::kEventMs);
}

bool ListPageFixture::scrollToEnd() const
{
    DayList* shown = list();
    if (!shown)
        return false;
    QScrollBar* bar = shown->verticalScrollBar();
    if (!QTest::qWaitFor([bar] { return bar->maximum() > 0; }, TestWaits::kEventMs))
        return false;
    // Setting an unchanged value emits no signal, so a bar already at its end is first moved to 0
    // to make the next step count as a scroll.
    bar->setValue(0);
    bar->setValue(bar->maximum());
    return true;
}

int ListPageFixture::rows() const
{
    DayList* shown = list();
    int n = 0;
    for (int i = 0; shown && i < shown->count(); ++i)
        n += !shown->isHeader(i);
    return n;
}

QStringList ListPageFixture::shownRows(const std::function<QString(QWidget* row)>& describe) const
{
    QStringList rows;
    DayList* shown = list();
    if (!shown)
        return rows;
    const int scrolled = shown->verticalScrollBar()->value();
    for (int i = 0; i < shown->count(); ++i) {
        // Headers are described too, unlike in the row count: one header over two rows gives three
        // entries here.
        shown->scrollToItem(shown->item(i));
        rows << describe(shown->itemWidget(shown->item(i)));
    }
    shown->verticalScrollBar()->setValue(scrolled);
    return rows;
}
