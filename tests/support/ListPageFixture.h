#pragma once

#include "Tools/list/DayList.h"
#include "Tools/net/HttpRequrest.h"

#include <QPointer>
#include <QSize>
#include <QStackedWidget>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

// A list page under test (the agenda, the history, the favourites, the cloud recordings) in a shown
// host window, as the home page or the meeting space holds one, and the user's ways with its list:
// dragging it to its end, waiting until no request of the page is out, reading its rows as the list
// shows them. The page's parts are found by their object names.
class ListPageFixture
{
public:
    // A new `Page` in a new shown host of `hostSize`, the page `pageSize`; the earlier host and page go.
    template <class Page>
    Page* make(const QSize& hostSize, const QSize& pageSize)
    {
        reset();
        m_host = std::make_unique<QWidget>();
        m_host->resize(hostSize);
        auto* page = new Page(m_host.get());
        page->resize(pageSize);
        m_page = page;
        m_host->show();
        return page;
    }
    // The host and its page go; the events they leave run.
    void reset();

    QWidget* host() const { return m_host.get(); }
    // The widget that holds the list: the page, or its child named `part` where the page holds more
    // than one list ("page_history" of the history page, which holds the favourites page too).
    void setPart(const QString& part) { m_part = part; }
    DayList* list() const;
    QStackedWidget* stack() const;
    // The page's own request object (a direct child of the page).
    HttpRequrest* request() const;

    // Waits until no request of the page is out.
    bool settled() const;
    // Drags the list from its top to its end, as the user's scrolling does; false when it never
    // became long enough to scroll.
    bool scrollToEnd() const;
    // The rows that are no day header.
    int rows() const;
    // What the list shows, row by row, as `describe` tells each row's widget. A row has its widget only
    // in view: each row is scrolled to before it is read, and the list is scrolled back after.
    QStringList shownRows(const std::function<QString(QWidget* row)>& describe) const;

private:
    QWidget* part() const;

    std::unique_ptr<QWidget> m_host;
    QPointer<QWidget> m_page;
    QString m_part;
};
