/*
 * Shows the cloud recordings as a paged, searchable list and opens the one that is clicked. An
 * answer's recordings are appended to m_records, and the list's rows refer to them by index, so
 * both start afresh together in startLoad. A click either asks for a portal nonce or first asks
 * for the recording's files; the answer then opens a browser link or a second page listing the
 * files. The recording's ids travel in the request options, so the handlers do not depend on what
 * the list holds by then. m_opening makes the list ignore clicks while the click's request is
 * under way.
 */
#include "Record/RecordCloud.h"
#include "ui_RecordCloud.h"

#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "QsLog/Logger.h"
#include "Record/ItemRecord.h"
#include "Record/RecordCloudItemDate.h"
#include "Record/RecordIVideoItem.h"
#include "Record/VideoFileRecord.h"
#include "Tools/list/DayList.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/util/AppResources.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/LineEditWithIcon.h"
#include "Tools/widgets/QContextMenuEdit.h"
#include "Tools/widgets/SidePanel.h"
#include "translation/translateText.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QScrollBar>
#include <QSignalBlocker>

// Each tag is used twice, when its request is sent and when its handler is registered, and this is
// how an answer finds its handler.
const QString RecordCloud::kListTag = QStringLiteral("RECORDLIST");
const QString RecordCloud::kFilesTag = QStringLiteral("RECORD_VIDEO_LIST");
const QString RecordCloud::kNonceTag = QStringLiteral("MAKE_NEW_NONCE");

namespace {
const QString kRecordCloudListPath = ServicePaths::recordList;
const QString kFilesPath = ServicePaths::recordFiles;
const QString kNoncePath = ServicePaths::portalNonce;
const QString kRecordCloudHeaderName = QStringLiteral("plan_date");
// The recording a request or row was made for.
const QString kConfUuidKey = QStringLiteral("confUUID");
const QString kConfIdKey = QStringLiteral("confID");
const QSize kRecordCloudRowSize(650, 95);
} // namespace

RecordCloud::RecordCloud(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::RecordCloud>())
{
    initAppResources();
    setObjectName(QStringLiteral("RecordCloud"));
    ui->setupUi(this);
    m_request = ListPage::requestFor(this);
    m_list.attach(ui->listWidget, m_request, ui->stackedWidget, ui->page, ui->page_2);
    m_list.followAnswerPageSize();
    m_list.setRequest([this](bool nextPage) {
        QJsonObject body{{QStringLiteral("sortType"), QStringLiteral("DSC_StartTIME")}};
        // The first page of a plain reload goes without a key, while later pages carry m_searchKey
        // even when it is empty. A search sends its key with the first page too.
        if (nextPage || m_searching)
            body.insert(QStringLiteral("searchKey"), m_searchKey);
        return ListPage::Request{kRecordCloudListPath, kListTag, body};
    });
    m_list.setRows([this](const QJsonArray& data) { return listRows(data); });
    m_list.routeList(
              QStringLiteral("recording list answer of an earlier load dropped"),
              [](const HttpAnswer& answer) { APP_LOG(LOG_INFO, QStringLiteral("[luzhiliebiao] list: %1").arg(answer.dataArray().size())); },
              {}, [](const HttpAnswer&) { APP_LOG(LOG_INFO, QStringLiteral("use time:录制列表请求=====》失败")); })
        .logsFailure();
    // Every end of an opening request frees the list for the next click.
    const auto opened = [this](const HttpAnswer&) { m_opening = false; };
    m_list.answers().on(kFilesTag, this, &RecordCloud::handleFiles).logsFailure().onFailure(opened);
    m_list.answers().on(kNonceTag, this, &RecordCloud::handleNonce).logsFailure().onFailure(opened);
    ui->listWidget->setUndatedHeaders(true);
    // The C locale keeps the header's digits and layout the same whatever the user's language is.
    ui->listWidget->setHeaderMaker([](const QDate& day) {
        // An unreadable start time gets a header without text.
        auto* header = new RecordCloudItemDate(QLocale::c().toString(day, QStringLiteral("yyyy-MM-dd")));
        header->setObjectName(kRecordCloudHeaderName);
        return header;
    });
    ui->listWidget->setRowMaker([this](QListWidgetItem* item) { return makeRow(item); });
    connect(ui->listWidget, &DayList::moreWanted, this, &RecordCloud::loadNextPage);
    connect(ui->listWidget->verticalScrollBar(), &QScrollBar::valueChanged, this, &RecordCloud::scrollChanged);

    ui->lineEdit_search->setIcon(QStringLiteral(":/res/main/meet/meet_plan/search.png"));
    ui->lineEdit_search->setPlaceholderText(translateText(QStringLiteral("会议名称、会议号、发起人")));
    ui->lineEdit_search->lineEdit()->setMaxLength(128);
    connect(ui->lineEdit_search, &LineEditWithIcon::textChangedSingal, this, &RecordCloud::searchBtnClickSlot);

    // A reload asked for from elsewhere in the program also ends a running search and starts again
    // at the first page.
    connect(DataCenter::instance(), &DataCenter::flushRecordList, this, [this] { refresh(false); });

    ui->label_text->setText(translateText(QStringLiteral("暂无会议录制")));
    ui->label_4->setText(translateText(QStringLiteral("会议号：")));
    ui->label_5->setText(translateText(QStringLiteral("创建人：")));
    ui->label_6->setText(translateText(QStringLiteral("会议时间：")));
    // These texts come from the service, so they are shown as they are and any markup in them is
    // not rendered.
    for (QLabel* label : {ui->label_meeting_title, ui->label_meeting_num, ui->label_meeting_time, ui->label_meeting_creator})
        label->setTextFormat(Qt::PlainText);
}

RecordCloud::~RecordCloud() = default;

// The state is reset before sending because the request body is built from m_searching and
// m_searchKey. With quiet set, a failure is hidden from the user, but the loading display is not
// switched off.
void RecordCloud::refresh(bool quiet)
{
    resetList();
    m_list.send(false, listOptions(quiet, true));
}

void RecordCloud::flushList() { refresh(true); }

// An emptied list has a scroll bar whose value and maximum are both 0, which looks like the
// bottom; the count test keeps that from asking for a page.
void RecordCloud::scrollChanged(int value)
{
    if (value == ui->listWidget->verticalScrollBar()->maximum() && ui->listWidget->count() > 0)
        loadNextPage();
}

// Changes the height alone and keeps the item's width. A row outside the list yields no item and
// is ignored.
void RecordCloud::listHeightChangeSlot(int row, int height)
{
    if (QListWidgetItem* item = ui->listWidget->item(row))
        item->setSizeHint(QSize(item->sizeHint().width(), height));
}

// Items of kind 1 are left out, so the result can be compared with the service's total: 12 items,
// two of them of kind 1, count as 10.
int RecordCloud::recordRowCount() const
{
    int rows = 0;
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        if (ui->listWidget->item(i)->data(DayList::KindRole).toInt() != 1)
            ++rows;
    }
    return rows;
}

// The box is shown again because the page with a recording's files hides it.
void RecordCloud::resetList()
{
    ui->lineEdit_search->show();
    // Emptying the box is no search of its own: the reload is the one request.
    {
        // The blocker sits on the outer box, whose text signal starts a search. Without it,
        // clearing the box would send a search request just before the reload's own.
        QSignalBlocker quietBox(ui->lineEdit_search);
        ui->lineEdit_search->clear();
    }
    startLoad(QString(), false);
}

// Once m_records is empty, listRows hands out indexes from 0 again, so an index from an earlier
// load must not be looked up afterwards.
void RecordCloud::startLoad(const QString& searchKey, bool searching)
{
    m_list.restart();
    m_searchKey = searchKey;
    m_searching = searching;
    m_records.clear();
}

// Runs on the box's text signal, not on a button. An empty key still counts as a search and is
// sent as one. The loading display stays off so that it does not appear while the user types.
void RecordCloud::searchBtnClickSlot(const QString& key)
{
    startLoad(key, true);
    m_list.send(false, listOptions(false, false));
}

// With a total of 25, 20 listed recordings let the next request go and 25 stop it. A total of 0
// does not stop it, since it gives nothing to compare with.
void RecordCloud::loadNextPage()
{
    // Every recording of the list is listed already.
    if (m_list.pager().total() > 0 && recordRowCount() >= m_list.pager().total())
        return;
    m_list.sendNext(listOptions(false, false));
}

RequestOptions RecordCloud::listOptions(bool quiet, bool loading)
{
    // Every end of the request comes back, so that a lost page can be asked again; what the request
    // layer tells itself the page does not repeat.
    RequestOptions options;
    options.failuresToOwner();
    if (quiet)
        options.hideFailure();
    if (!loading)
        options.noLoading();
    return options;
}

// Answers to list, file and nonce requests come through here; their tags lead to the handlers
// registered in the constructor.
void RecordCloud::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_list.dispatch(code, body, tag, options);
}

// Turns one page of the answer into rows and adds its recordings behind those of earlier pages.
QVector<DayList::Row> RecordCloud::listRows(const QJsonArray& data)
{
    QVector<DayList::Row> rows;
    RowTexts& texts = ui->listWidget->rowTexts();
    for (const QJsonValue& value : data) {
        RecordListItem record = RecordListItem::fromJson(value.toObject());
        texts.share(record.scheduserName);
        texts.share(record.linkType);
        // The start time must match this format exactly. A text with seconds, for instance, gives
        // an invalid day, and the row goes under the header without text.
        const QDate day = QDateTime::fromString(record.startTime, QStringLiteral("yyyy-MM-dd hh:mm")).date();
        // The index is taken before the append: with 20 recordings already held, the first one of
        // the next page gets 20, which is where the append puts it.
        rows.append({day, RecordKind, kRecordCloudRowSize, m_records.size()});
        m_records.append(record);
    }
    return rows;
}

// The row widget keeps its own copy of the record, so it stays valid when m_records grows or is
// emptied. An item without a record gets no widget.
QWidget* RecordCloud::makeRow(QListWidgetItem* item)
{
    const RecordListItem* record = ListPage::recordOf(m_records, item);
    return record ? new ItemRecord(*record, this) : nullptr;
}

void RecordCloud::on_listWidget_itemClicked(QListWidgetItem* item)
{
    if (m_opening) {
        APP_LOG(LOG_INFO, QStringLiteral("recording click while another one opens: ignored"));
        return;
    }
    const RecordListItem* found = ListPage::recordOf(m_records, m_list.clickedRow(item, RecordKind));
    if (!found)
        return;
    // Copied because the pointer leads into m_records, which a reload empties and a further page
    // may move in memory.
    const RecordListItem record = *found;
    // A recording still being made cannot be opened yet.
    if (!record.isDecodeFinish)
        return;
    // Set after the checks above, so that a click that opens nothing does not lock the list. From
    // here on, each way out has to clear it: both answer handlers, their failure handler and the
    // early return in requestFiles.
    m_opening = true;
    if (record.isPortalLink()) {
        requestNonce(record.confUUID, record.confID);
        return;
    }
    requestFiles(record);
}

// Fills the heading of the file page from the list's record while that page is still hidden;
// handleFiles shows it if there are several files. The creator is emptied because the name comes
// with the answer.
void RecordCloud::requestFiles(const RecordListItem& record)
{
    ui->listWidget_subList->clear();
    ui->label_meeting_creator->clear();
    ui->label_meeting_num->setText(record.confID);
    ui->label_meeting_time->setText(record.startTime);
    ui->label_meeting_title->setText(record.subject);
    const QString url = ServiceAddress::api(kFilesPath, {record.confUUID});
    if (url.isEmpty()) {
        APP_LOG(LOG_ERROR, QStringLiteral("recording without confUUID: nothing to ask"));
        // No request leaves here, so no answer or failure would free the list again.
        m_opening = false;
        return;
    }
    m_request->post(url, QJsonObject(), kFilesTag, openingOptions(record.confUUID, record.confID));
}

void RecordCloud::handleFiles(const HttpAnswer& answer)
{
    m_opening = false;
    const QString confUUID = answer.options().value(kConfUuidKey).toString();
    const QString confID = answer.options().value(kConfIdKey).toString();
    const QJsonObject& json = answer.json();
    const QString meetingId = json.value(QStringLiteral("meetingId")).toString();
    const QString linkType = json.value(QStringLiteral("linkType")).toString();
    const QJsonArray files = json.value(QStringLiteral("records")).toArray();
    ui->listWidget_subList->clear();
    // With no file or one file there is nothing to choose, so index 0 is played at once and the
    // list page stays. Two or more files open the page with the sub-list.
    if (files.size() <= 1) {
        playRecord(meetingId, 0, linkType, confUUID, confID);
        return;
    }
    ui->stackedWidget->setCurrentWidget(ui->page_3);
    ui->lineEdit_search->hide();
    ui->label_meeting_creator->setText(json.value(QStringLiteral("creatorName")).toString());
    for (const QJsonValue& value : files) {
        auto* item = new QListWidgetItem(ui->listWidget_subList);
        // Enabled only, so that clicks reach the page; nothing is selected.
        item->setFlags(Qt::ItemIsEnabled);
        item->setSizeHint(kRecordCloudRowSize);
        auto* row = new RecordIVideoItem(VideoFileRecord::fromJson(value.toObject()), this);
        // The row keeps what playRecord needs, because the answer and its options are gone by the
        // time the user clicks.
        row->setMeetingId(meetingId);
        row->setLinkType(linkType);
        row->setRecording(confUUID, confID);
        ui->listWidget_subList->setItemWidget(item, row);
    }
}

void RecordCloud::on_listWidget_subList_itemClicked(QListWidgetItem* item)
{
    auto* row = item ? qobject_cast<RecordIVideoItem*>(ui->listWidget_subList->itemWidget(item)) : nullptr;
    if (!row)
        return;
    // The index is the one the service gave the file, not the row's position in the sub-list.
    playRecord(row->meetingId(), row->videoFile().index, row->linkType(), row->confUUID(), row->confID());
}

// Only the exact type "H5" opens the AI page at the given file. Any other type, also a missing
// one, goes through the nonce to the portal, where id and index play no part and the recording is
// named by confUUID and confID.
void RecordCloud::playRecord(const QString& id, int index, const QString& linkType, const QString& confUUID, const QString& confID)
{
    if (linkType != QLatin1String("H5")) {
        requestNonce(confUUID, confID);
        return;
    }
    const LoginInfoBean* user = DataCenter::instance()->userInfo;
    // The link signs the user in with the access token: it goes to an https AI-page host only.
    const QString link = ServiceAddress::aiVideoAddress(DataCenter::instance()->serverInfo.aiHost, id, index,
                                                        user ? user->accessToken : QString(), user ? user->xlocation : QString(), confUUID);
    if (link.isEmpty()) {
        APP_LOG(LOG_ERROR, QStringLiteral("recording: no https AI-page host or no meeting id, nothing opened"));
        return;
    }
    Utils::openUrl(link, DialogHost::window());
}

// The map is released from its builder, so each call makes one for a single post(); both callers
// pass it straight on and keep no pointer to it.
QVariantMap* RecordCloud::openingOptions(const QString& confUUID, const QString& confID)
{
    // Every end of the request comes back, so that the list takes clicks again; the recording travels
    // with it.
    return RequestOptions().failuresToOwner().jsonAnswer().set(kConfUuidKey, confUUID).set(kConfIdKey, confID).release();
}

// The body is empty: the service is not told which recording is meant. The two ids wait in the
// options until handleNonce puts them into the link.
void RecordCloud::requestNonce(const QString& confUUID, const QString& confID)
{
    m_request->post(ServiceAddress::api(kNoncePath), QJsonObject(), kNonceTag, openingOptions(confUUID, confID));
}

void RecordCloud::handleNonce(const HttpAnswer& answer)
{
    m_opening = false;
    APP_LOG(LOG_INFO, QStringLiteral("recording: portal nonce arrived"));
    // The user is read when the answer arrives, not when the click was made. Without a user the
    // portal address is empty and nothing is opened.
    const LoginInfoBean* user = DataCenter::instance()->userInfo;
    const QString portal = user ? user->portalAddress() : QString();
    // The nonce is a login: it goes to an https portal only.
    if (!ServiceAddress::isHttps(portal)) {
        APP_LOG(LOG_ERROR, QStringLiteral("recording portal: no https portal address, nothing opened"));
        return;
    }
    const QString link = ServiceAddress::portalLink(
        portal, {{QStringLiteral("lang"), QStringLiteral("zh-CN")},
                 {QStringLiteral("customer"), QStringLiteral("norvane")},
                 {QStringLiteral("redirect"), QStringLiteral("user_mmr_record")},
                 {QStringLiteral("nonce"), answer.json().value(QStringLiteral("nonce")).toString()},
                 {QStringLiteral("conferenceUUID"), answer.options().value(kConfUuidKey).toString()},
                 {QStringLiteral("conferenceId"), answer.options().value(kConfIdKey).toString()}});
    // Utils::openUrl logs the address with the nonce masked.
    Utils::openUrl(link, DialogHost::window());
}

// Going back reloads from the first page without a search key, so an earlier search and the pages
// loaded before are not restored. A failure of this reload is not shown to the user.
void RecordCloud::on_pushButton_back_clicked()
{
    ui->stackedWidget->setCurrentWidget(ui->page_2);
    ui->lineEdit_search->show();
    flushList();
}

void RecordCloud::on_listWidget_clickNoDataItem() { SidePanel::hideAll(); }
