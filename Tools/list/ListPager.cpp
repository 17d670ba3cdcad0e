#include "Tools/list/ListPager.h"

#include "Tools/net/RequestOptions.h"

#include <QtGlobal>

const QString ListPager::kGenerationKey = QStringLiteral("_list_generation_");

void ListPager::restart()
{
    ++m_generation;
    m_page = 1;
    m_rows = 0;
    m_total = 0;
    m_skip = 0;
    m_inFlight = false;
    m_answered = false;
    m_atEnd = false;
}

bool ListPager::canLoadMore() const { return m_answered && !m_inFlight && !m_atEnd; }

void ListPager::begin(QVariantMap& option)
{
    m_inFlight = true;
    option.insert(kGenerationKey, m_generation);
    // Every outcome comes back to the list, also a dropped connection or a 403/404 that the request layer
    // tells the user itself: otherwise the request would stay out and no further page be asked for.
    option.insert(RequestOption::TransferFailToOwner, true);
    option.insert(RequestOption::Status403404ToOwner, true);
}

bool ListPager::isCurrent(const QVariantMap& option) const
{
    bool ok = false;
    const int generation = option.value(kGenerationKey).toInt(&ok);
    return ok && generation == m_generation;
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

void ListPager::removed()
{
    m_rows = qMax(0, m_rows - 1);
    m_total = qMax(0, m_total - 1);
    m_page = m_rows / m_pageSize + 1;
    m_skip = m_rows % m_pageSize;
    if (m_answered)
        m_atEnd = m_rows >= m_total;
}
