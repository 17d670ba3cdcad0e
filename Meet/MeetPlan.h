#pragma once

#include "Meet/MeetingListItem.h"
#include "Tools/list/ListPage.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <memory>

namespace Ui {
class MeetPlanClass;
}
class DetailBegain;
class HttpAnswer;
class HttpRequrest;
class QListWidgetItem;

// The agenda's list: the user's coming and running meetings, ten to a page, under day headers, searchable,
// paged as the list is scrolled to its end, with the detail panel of a clicked meeting at the right edge
// of the host. Every reload or search is a new load: answers of older loads are dropped, and within a
// load one next page is asked at a time.
class MeetPlan : public QWidget
{
    Q_OBJECT
public:
    // Row kinds under the list's kind role (day headers are 1).
    static constexpr int RunningKind = 2;
    static constexpr int ComingKind = 3;

    explicit MeetPlan(QWidget* parent = nullptr);
    ~MeetPlan() override;

    // Page 1 of the whole agenda; the search box is emptied without a search of its own.
    void reload();
    // The next page of the current load, when one is due.
    void loadNextPage();

    const QList<MeetingListItem>& records() const { return m_records; }
    const ListPager& pager() const { return m_list.pager(); }
    DetailBegain* detailPage() const;
    QWidget* hostWidget() const { return m_host; }

signals:
    // The rows' edit requests, passed on unchanged.
    void notify_tab_meetting_signal(QString type, QString a2, QString a3, QString a4);

public slots:
    void on_listWidget_itemClicked(QListWidgetItem* item);
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);
    void list_flush_slot();
    void searchBtnClickSlot();
    void on_listWidget_clickNoDataItem();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUpList();
    void startLoad(const QString& searchKey, bool searching);
    ListPage::Request listRequest(bool nextPage) const;
    QWidget* makeRow(QListWidgetItem* item);

    std::unique_ptr<Ui::MeetPlanClass> ui;
    QPointer<DetailBegain> m_detail;
    HttpRequrest* m_request = nullptr;
    // The page requests, their pager, the list's answers and the detail panel's placement.
    ListPage m_list{QStringLiteral("MeetPlan")};
    QPointer<QWidget> m_host;
    // The search key of the current load ("" for the whole agenda).
    QString m_searchKey;
    bool m_searching = false;
    QList<MeetingListItem> m_records;
};
