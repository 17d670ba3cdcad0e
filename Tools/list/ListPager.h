#pragma once

#include "Tools/net/AnswerSequence.h"

#include <QString>
#include <QVariantMap>

// The paging state of one list that the service fills page by page (collected meetings, history, agenda).
// A list restarts on every reload, search or month change; each restart opens a new generation, and
// every request carries its generation (a round of an AnswerSequence) in its option map so that an answer
// of a superseded list is known and dropped. Within one generation at most one page request is out at a time, and paging ends
// when the rows reach the answer's "total" or a page brings no rows.
// A row removed while a page request is out makes that request's answer unreadable: it may have been
// made before or after the service dropped the row, so its rows may start one too early or one too late.
// The pager drops that request (its answer is no longer current) and the owner asks for the page again.
class ListPager
{
public:
    // The option key that carries a request's generation.
    static const QString kGenerationKey;
    // The option key that carries the number of removals the list had seen when the request was made.
    static const QString kRemovalsKey;

    explicit ListPager(int pageSize = 10) : m_pageSize(pageSize) {}

    // A new list from page 1: no rows, no request out, the end unknown. Earlier generations go stale.
    void restart();
    // Whether the next page may be asked for now: one was answered, none is out and the end is not reached.
    bool canLoadMore() const;
    // Marks a request of the current generation as out; `option` receives its generation, and the
    // switches that bring every failure of the request back to its owner (a hidden one and an answer that
    // is not JSON included).
    void begin(QVariantMap& option);
    // Stamps a request of the current load that is no page (it counts no removal and is not "out"): its
    // answer is current as long as the load is.
    void stampLoad(QVariantMap& option) { m_generations.join(option); }
    // Whether an answer with this option map belongs to the current generation and was asked for after
    // the last removal.
    bool isCurrent(const QVariantMap& option) const;
    // A current answer with `rows` rows of the list's `total`; `answerPage` is the page the service says
    // it answered (the requested one when the answer names none). The next page follows it.
    void accept(int answerPage, int rows, int total);
    // A failed current answer: the request is no longer out, the page stays.
    void fail();
    // Whether a current answer with this "total" is to be dropped: it counts fewer rows than the list
    // expects, so the service has dropped rows that the list still shows (a removal whose answer is on its
    // way) and its page starts later than the list believes. The request is no longer out; the removal,
    // when it comes, asks for the page again (removed() returns true). Only once in a row: a second such
    // answer is the service's list changed elsewhere, and is taken.
    bool outran(int total);
    // A listed row is gone from the service's list too (a favourite removed from the favourites): the
    // rows and "total" drop by one, and the next page is the one where the following row now stands,
    // its first skip() rows being listed already, so that no row is skipped or listed twice. A page request
    // that is out is dropped, and so was an answer that outran the removal: then true is returned, and the
    // owner asks for the next page again.
    bool removed();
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
    quint64 generation() const { return m_generations.current(); }
    bool inFlight() const { return m_inFlight; }
    bool atEnd() const { return m_atEnd; }

private:
    int m_pageSize;
    int m_page = 1;
    int m_rows = 0;
    int m_total = 0;
    AnswerSequence m_generations{kGenerationKey};
    int m_removals = 0;
    int m_skip = 0;
    bool m_inFlight = false;
    bool m_answered = false;
    bool m_atEnd = false;
    // An answer outran a removal that has not come yet.
    bool m_outran = false;
};
