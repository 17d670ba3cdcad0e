#pragma once

#include "Meet/MeetingListItem.h"
#include "Tools/list/ListPage.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <memory>

namespace Ui {
class MeetCollectClass;
}
class Calendar;
class DetailEnd;
class HttpAnswer;
class HttpRequrest;
class QListWidgetItem;

// The page of the user's collected ended meetings: one month at a time, newest first, grouped under grey
// day headers, searchable and loaded page by page as the list is scrolled to its end or does not fill
// its height. A click on a meeting opens the ended-meeting detail panel at the right edge of the page's
// parent. The page loads nothing by itself: render() does.
class MeetCollect : public QWidget
{
    Q_OBJECT
public:
    // The kind of a meeting row in the list (day headers are kind 1).
    static constexpr int MeetingKind = 2;

    explicit MeetCollect(QWidget* parent = nullptr);
    ~MeetCollect() override;

    // Page 1 of the picked month (the current month when `reset`, or when the picker's text is not a
    // month) with an empty search; the search box is emptied without a search of its own.
    void render(bool reset);
    // The next page of the current list, when one is due: not while a page request is out, and not
    // after the rows reached the answer's "total" or a page came empty.
    void loadNextPage();

    // The picked month as the list request sends it ("yyyy-MM"); empty when the picker's text is unreadable.
    QString pickedMonth() const;
    Calendar* monthPicker() const { return m_picker; }
    DetailEnd* detailPanel() const { return m_detail; }
    const QList<MeetingListItem>& records() const { return m_records; }
    const ListPager& pager() const { return m_list.pager(); }

signals:
    // The detail panel's routing request, passed on unchanged.
    void notify_tab_meetting_signal(QString type, QString a2, QString a3);

public slots:
    void list_flush_slot();
    void searchBtnClickSlot(QString key);
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap option);
    void on_listWidget_itemClicked(QListWidgetItem* item);
    void on_listWidget_clickNoDataItem();
    // A row's favourite was removed: the row leaves the list.
    void removeFavourite(bool collected, int row);

private:
    void setUpList();
    void startLoad(const QString& searchKey);
    QWidget* makeRow(QListWidgetItem* item);

    std::unique_ptr<Ui::MeetCollectClass> ui;
    HttpRequrest* m_request = nullptr;
    ListPage m_list{QStringLiteral("MeetCollect")};
    // The search key of the current list.
    QString m_searchKey;
    Calendar* m_picker = nullptr;
    QList<MeetingListItem> m_records;
    QPointer<DetailEnd> m_detail;
};
