#pragma once

#include "Record/RecordListItem.h"
#include "Tools/list/ListPage.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <memory>

namespace Ui {
class RecordCloud;
}
class HttpAnswer;
class HttpRequrest;
class QListWidgetItem;
class RequestOptions;

// The cloud-recordings tab of the meeting space: the user's recordings, newest first, under day
// headers, paged as the list is scrolled and searched over subject, number and organiser. A click opens
// a recording in the browser: on the AI video page, or on the web portal signed in with a one-time
// nonce; a recording of several files first lists its files, and a click on one opens it.
//
// Every reload and every change of the search text is a new load: answers of older loads are dropped,
// one next page is asked at a time, and an empty page ends paging. One recording opens at a time; every
// end of its request (failures the request layer tells included) frees the list again. The recording a
// link names travels with the requests and rows built for it.
class RecordCloud : public QWidget
{
    Q_OBJECT
public:
    static constexpr int RecordKind = 2;
    static const QString kListTag;   // "RECORDLIST"
    static const QString kFilesTag;  // "RECORD_VIDEO_LIST"
    static const QString kNonceTag;  // "MAKE_NEW_NONCE"

    explicit RecordCloud(QWidget* parent = nullptr);
    ~RecordCloud() override;

    // Empties the page and asks for the first page of recordings; quiet keeps a failure silent.
    void refresh(bool quiet);
    // The next page of the current load, when one is due.
    void loadNextPage();

    const QList<RecordListItem>& records() const { return m_records; }
    const ListPager& pager() const { return m_list.pager(); }
    // A recording is being opened: clicks on the list wait for its end.
    bool isOpening() const { return m_opening; }

public slots:
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);
    void searchBtnClickSlot(const QString& key);
    void flushList();
    void on_listWidget_itemClicked(QListWidgetItem* item);
    void on_listWidget_subList_itemClicked(QListWidgetItem* item);
    void on_pushButton_back_clicked();
    void on_listWidget_clickNoDataItem();
    // The list's scroll bar reached its end (with rows listed): the next page, when one is due.
    void scrollChanged(int value);
    // Gives row `row` the height `height` at its current width. Nothing connects it.
    void listHeightChangeSlot(int row, int height);

private:
    void resetList();
    // The listed recordings: the rows that are no day header.
    int recordRowCount() const;
    void startLoad(const QString& searchKey, bool searching);
    // The list request's options: `quiet` keeps a failure silent; `loading` shows the loading overlay.
    static RequestOptions listOptions(bool quiet, bool loading);
    QVector<DayList::Row> listRows(const QJsonArray& data);
    void handleFiles(const HttpAnswer& answer);
    void handleNonce(const HttpAnswer& answer);
    QWidget* makeRow(QListWidgetItem* item);
    void requestFiles(const RecordListItem& record);
    // Opens one file of a recording: on the AI video page for "H5", else through the portal.
    void playRecord(const QString& id, int index, const QString& linkType, const QString& confUUID, const QString& confID);
    void requestNonce(const QString& confUUID, const QString& confID);
    // The options of a request that opens a recording.
    static QVariantMap* openingOptions(const QString& confUUID, const QString& confID);

    std::unique_ptr<Ui::RecordCloud> ui;
    HttpRequrest* m_request = nullptr;
    ListPage m_list{QStringLiteral("RecordCloud")};
    QString m_searchKey;
    // The current load is a search: its first page names the key, also an empty one.
    bool m_searching = false;
    QList<RecordListItem> m_records;
    bool m_opening = false;
};
