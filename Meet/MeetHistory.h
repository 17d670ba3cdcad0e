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
class MeetHistoryClass;
}
class DetailEnd;
class HttpAnswer;
class HttpRequrest;
class MeetCollect;
class QListWidgetItem;
class QPushButton;

// The page of ended meetings in three tabs, each a list of this page under day headers, searchable and
// paged as the list is scrolled: the meetings held online ("视频会议"), the face-to-face ones ("Mindrel")
// and the favourites ("我的收藏"), where a row whose favourite is removed leaves the list. The favourites
// tab also opens the collected-meetings page, which shows them month by month. A click on a meeting
// opens the ended-meeting detail at the right edge of the host page. Every reload, search or tab switch
// is a new load: answers of older loads and of other tabs are dropped, one next page is asked at a time,
// and only the last clicked meeting's detail fills the panel.
class MeetHistory : public QWidget
{
    Q_OBJECT
public:
    enum Tab { VideoTab = 0, CollectTab = 1, FaceToFaceTab = 2 };
    static constexpr int MeetingKind = 2;

    explicit MeetHistory(QWidget* parent = nullptr);
    ~MeetHistory() override;

    // Clears the list, the search box and the detail page and asks for page 1 of the selected tab;
    // quiet keeps a network failure silent.
    void initData(bool quiet);
    // Checks the first tab and unchecks the others; loads nothing.
    void resetTabs();
    // Hides the detail page of an ended meeting.
    void hideDetail();
    // The next page of the current load, when one is due.
    void loadNextPage();
    // Takes a meeting row out of the favourites list, with its day header when it was the day's last.
    void removeRow(int row);

    // The list address and the answer tag of a tab.
    static QString listPath(int tab);
    static QString listTag(int tab);

    QPushButton* tabButton(int tab) const;
    MeetCollect* collectPage() const;
    DetailEnd* detailPage() const;
    int tabMode() const { return m_tabMode; }
    const QList<MeetingListItem>& records() const { return m_records; }
    const ListPager& pager() const { return m_list.pager(); }

public slots:
    void on_listWidget_itemClicked(QListWidgetItem* item);
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);
    void list_flush_slot();
    void searchBtnClickSlot();
    void on_listWidget_clickNoDataItem();
    // A row's favourite was switched: on the favourites tab a removed one leaves the list.
    void onCollect(bool collected, int row);
    void on_btn_tab_clicked();
    void on_btn_tab1_clicked();
    void on_btn_tab2_clicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void selectTab(int tab);
    // The favourites month by month, on the collected-meetings page.
    void showCollectedByMonth();
    void setUpList();
    void setUpCollected();
    void startLoad(const QString& searchKey);
    void requestDetail(const QString& key);
    void refreshDetail(const QString& meetingId);
    QWidget* makeRow(QListWidgetItem* item);

    std::unique_ptr<Ui::MeetHistoryClass> ui;
    HttpRequrest* m_request = nullptr;
    QPointer<DetailEnd> m_detail;
    QPointer<QWidget> m_host;
    // The page requests, their pager, the list's answers and the detail panel's placement.
    ListPage m_list{QStringLiteral("MeetHistory")};
    int m_tabMode = VideoTab;
    QString m_searchKey;
    QList<MeetingListItem> m_records;
    QPointer<MeetCollect> m_collect;
    QPointer<QPushButton> m_byMonth;
};
