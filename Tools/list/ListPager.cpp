#include "Tools/list/ListPager.h"

#include "Tools/net/RequestOptions.h"

#include <QtGlobal>

const QString ListPager::kGenerationKey = QStringLiteral("_list_generation_");
const QString ListPager::kRemovalsKey = QStringLiteral("_list_removals_");

void ListPager::restart()
{
    m_generations.invalidate();
    m_page = 1;
    m_rows = 0;
    m_total = 0;
    m_skip = 0;
    m_inFlight = false;
    m_answered = false;
    m_atEnd = false;
    m_outran = false;
}

bool ListPager::canLoadMore() const { return m_answered && !m_inFlight && !m_atEnd; }

void ListPager::begin(QVariantMap& option)
{
    m_inFlight = true;
    m_generations.join(option);
    option.insert(kRemovalsKey, m_removals);
    // Every outcome comes back to the list, also a dropped connection or a 403/404 that the request layer
    // tells the user itself, a failure of a quiet request and an answer that cannot be read: otherwise the
    // request would stay out and no further page be asked for, or a broken answer read as an empty list.
    option.insert(RequestOption::TransferFailToOwner, true);
    option.insert(RequestOption::Status403404ToOwner, true);
    option.insert(RequestOption::QuietFailToOwner, true);
    option.insert(RequestOption::JsonAnswer, true);
}

bool ListPager::isCurrent(const QVariantMap& option) const
{
    // A map stamped with the generation alone (a request of the same load that is no page) counts no
    // removal.
    const int removals = option.value(kRemovalsKey, 0).toInt();
    return m_generations.isCurrent(option) && removals == m_removals;
}

void ListPager::accept(int answerPage, int rows, int total)
{
    m_inFlight = false;
    m_answered = true;
    m_total = total;
    m_skip = 0;
    m_page = answerPage;
    if (rows > 0) {
        m_rows += rows;
        ++m_page;
    }
    m_atEnd = rows <= 0 || m_rows >= total;
}

void ListPager::fail() { m_inFlight = false; }

bool ListPager::outran(int total)
{
    if (!m_answered || total >= m_total || m_outran) {
        m_outran = false;
        return false;
    }
    m_inFlight = false;
    m_outran = true;
    return true;
}

bool ListPager::removed()
{
    const bool overtaken = m_inFlight || m_outran;
    m_outran = false;
    ++m_removals;
    m_inFlight = false;
    m_rows = qMax(0, m_rows - 1);
    m_total = qMax(0, m_total - 1);
    m_page = m_rows / m_pageSize + 1;
    m_skip = m_rows % m_pageSize;
    if (m_answered)
        m_atEnd = m_rows >= m_total;
    return overtaken;
}
