#pragma once

#include "Tools/list/DayList.h"
#include "Tools/list/ListPager.h"
#include "Tools/net/AnswerRoutes.h"
#include "Tools/net/AnswerSequence.h"
#include "Tools/net/HttpRequrest.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QListWidgetItem>
#include <QPointer>
#include <QString>
#include <QVector>

#include <functional>

class HttpAnswer;
class QStackedWidget;
class RequestOptions;
class SidePanel;

// What a page that lists the service's rows page by page (the agenda, the history, the favourites, the
// cloud recordings) shares: the page requests and their pager, the stale check of their answers, taking
// a page of rows or a failure, rows removed while paging, the empty state, the detail panel beside the
// list and the list's look. The page keeps its own logic and hands it over as hooks:
//   - setRequest: the path, tag and own body keys of a page request ("page" and "pageSize" are added);
//   - setRows: the list rows (day, kind, size, payload) of an answer's rows, the page keeping the records;
//   - a row maker on the DayList: the widget of a row as it scrolls into view;
//   - routeList / routeDetail: the page's steps around a list answer and the reading of a detail answer.
// A page holds one by value and attaches it to its form's widgets once they are built.
class ListPage
{
public:
    struct Request
    {
        QString path;
        QString tag;
        QJsonObject body;
    };
    using RequestHook = std::function<Request(bool nextPage)>;
    using RowsHook = std::function<QVector<DayList::Row>(const QJsonArray& data)>;
    using Handler = AnswerRoutes::Handler;
    // The option key that carries the tag of a list request.
    static const QString kTagKey;
    // Any row that is no day header (clickedRow).
    static constexpr int AnyRow = -1;

    // `name` heads the log lines of the page's answers (its class name).
    explicit ListPage(const QString& name, int pageSize = 10);
    // Detaches the pager from the list, which outlives it in the page's destruction order.
    ~ListPage();
    ListPage(const ListPage&) = delete;
    ListPage& operator=(const ListPage&) = delete;

    // The page's list and its request object (the page owns both); `stack` shows `rowsPage` while the
    // list has rows and `emptyPage` (the empty state) when it has none.
    void attach(DayList* list, HttpRequrest* request, QStackedWidget* stack, QWidget* rowsPage, QWidget* emptyPage);
    void setRequest(RequestHook hook) { m_requestHook = std::move(hook); }
    void setRows(RowsHook hook) { m_rowsHook = std::move(hook); }
    // The page size an answer names replaces the list's own (when positive).
    void followAnswerPageSize() { m_followPageSize = true; }
    // The tag the list's answers carry now (a page of tabs: the shown tab's); an answer of a request
    // tagged otherwise is stale, also within the current load.
    void setCurrentTag(std::function<QString()> tag) { m_currentTag = std::move(tag); }
    // Rows of the list may be removed on the service by the user (favourites): an answer that outran
    // such a removal is dropped, and the page is asked again after it.
    void setRemovable(bool on) { m_removable = on; }

    // The page's answers: its own routes go here too, and its answer slot calls dispatch().
    AnswerRoutes& answers() { return m_answers; }
    bool dispatch(int code, const QByteArray& body, const QString& tag, const QVariantMap& options) const;
    // The route of the list's answers (every tag the page routes no other way). A current answer that
    // came through runs `answered` (the page's own log lines), is taken (its rows up to "total", those
    // listed already after a removal skipped, the stack showing the rows or the empty state) and, unless it
    // outran a removal and was dropped, runs `listed`. A stale answer is dropped with the log line
    // "<staleWords> (tag …, load …, current …)"; a failed one frees the pager for the same page again and
    // then runs `failed`. What a failure shows the page sets on the returned route.
    AnswerRoutes::Route& routeList(const QString& staleWords, Handler answered, Handler listed = Handler(), Handler failed = Handler());

    // A new list from page 1: the rows go, answers of the earlier load go stale.
    void restart();
    // Sends a page request: page 1 of the current load, or the next page.
    void send(bool nextPage, const RequestOptions& options);
    // Sends the next page when one is due (one was answered, none is out, the end not reached).
    bool sendNext(const RequestOptions& options);
    // Takes a row out of the list (never a day header), with the header of a day it leaves empty. True
    // when the page request that was out had to be dropped: the page asks for the next page again.
    bool removeRow(int row);
    // The empty state when no row is listed.
    void showEmptyIfNoRows();

    // The detail panel of a clicked row: `panel` (the host's child) covers the right edge of `host`
    // `width` wide, and a press elsewhere in the main window hides it.
    SidePanel* setDetailPanel(QWidget* panel, QWidget* host, int width);
    // The route of the detail answers: only the latest detail request's answer reaches `shown`; a
    // stale one is dropped with the log line `staleLine`.
    AnswerRoutes::Route& routeDetail(const QString& tag, Handler shown, const QString& staleLine);
    // Places the panel and asks for a detail; earlier detail requests go stale.
    void requestDetail(const Request& request, const RequestOptions& options);
    // Hides the panel when it is shown.
    void hideDetail();
    // No row stays current (the panel of the current row closed).
    void deselect();
    // Hides the panel and drops the detail asked for, if any.
    void closeDetail();
    // What a click on `item` opens: the payload of a row of `kind` (AnyRow: any but a day header), -1 for
    // other rows. The panel is hidden first.
    int clickedRow(QListWidgetItem* item, int kind);

    // The request object of `page` (its child), whose answers and failures both go to the page's
    // handleHttpResponse.
    template <class Page>
    static HttpRequrest* requestFor(Page* page)
    {
        auto* request = new HttpRequrest(page);
        QObject::connect(request, &HttpRequrest::response, page, &Page::handleHttpResponse);
        QObject::connect(request, &HttpRequrest::requestFail, page, &Page::handleHttpResponse);
        return request;
    }

    // The record of a row's payload among the page's records; null for a row without one.
    template <class Record>
    static const Record* recordOf(const QList<Record>& records, int index)
    {
        return index >= 0 && index < records.size() ? &records.at(index) : nullptr;
    }
    template <class Record>
    static const Record* recordOf(const QList<Record>& records, const QListWidgetItem* item)
    {
        return item ? recordOf(records, item->data(DayList::PayloadRole).toInt()) : nullptr;
    }

    const ListPager& pager() const { return m_pager; }
    DayList* list() const { return m_list; }

private:
    bool take(const HttpAnswer& answer);
    bool isCurrent(const QVariantMap& options) const;
    void showRows(bool rows);

    AnswerRoutes m_answers;
    ListPager m_pager;
    AnswerSequence m_detailAnswers;
    QPointer<DayList> m_list;
    QPointer<HttpRequrest> m_request;
    QPointer<QStackedWidget> m_stack;
    QPointer<QWidget> m_rowsPage;
    QPointer<QWidget> m_emptyPage;
    QPointer<QWidget> m_detail;
    QPointer<SidePanel> m_detailPlace;
    RequestHook m_requestHook;
    RowsHook m_rowsHook;
    std::function<QString()> m_currentTag;
    bool m_followPageSize = false;
    bool m_removable = false;
};
