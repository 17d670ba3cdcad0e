#pragma once

#include <QString>
#include <QVariantMap>

// The paging state of one list that the service fills page by page (collected meetings, history, agenda).
// A list restarts on every reload, search or month change; each restart opens a new generation, and
// every request carries its generation in its option map so that an answer of a superseded list is
// known and dropped. Within one generation at most one page request is out at a time, and paging ends
// when the rows reach the answer's "total" or a page brings no rows.
class ListPager
{
public:
    // The option key that carries a request's generation.
    static const QString kGenerationKey;

    explicit ListPager(int pageSize = 10) : m_pageSize(pageSize) {}

    // A new list from page 1: no rows, no request out, the end unknown. Earlier generations go stale.
    void restart();
    // Whether the next page may be asked for now: one was answered, none is out and the end is not reached.
    bool canLoadMore() const;
    // Marks a request of the current generation as out; `option` receives its generation, and the
    // switches that bring every failure of the request back to its owner.
    void begin(QVariantMap& option);
    // Whether an answer with this option map belongs to the current generation.
    bool isCurrent(const QVariantMap& option) const;
    // A current answer with `rows` rows of the list's `total`; `answerPage` is the page the service says
    // it answered (the requested one when the answer names none). The next page follows it.
    void accept(int answerPage, int rows, int total);
    // A failed current answer: the request is no longer out, the page stays.
    void fail();
    // A listed row is gone from the service's list too (a favourite removed from the favourites): the
    // rows and "total" drop by one, and the next page is the one where the following row now stands,
    // its first skip() rows being listed already, so that no row is skipped or listed twice.
    void removed();
    // Rows at the start of the next page's answer that the list holds already; 0 unless rows were removed.
    int skip() const { return m_skip; }

    // The page size the service answered with; one that is not positive keeps the current size.
    void setPageSize(int pageSize)
    {
        if (pageSize > 0)
            m_pageSize = pageSize;
    }

    int page() const { return m_page; }
    int pageSize() const { return m_pageSize; }
    int rows() const { return m_rows; }
    int total() const { return m_total; }
    int generation() const { return m_generation; }
    bool inFlight() const { return m_inFlight; }
    bool atEnd() const { return m_atEnd; }

private:
    int m_pageSize;
    int m_page = 1;
    int m_rows = 0;
    int m_total = 0;
    int m_generation = 0;
    int m_skip = 0;
    bool m_inFlight = false;
    bool m_answered = false;
    bool m_atEnd = false;
};
