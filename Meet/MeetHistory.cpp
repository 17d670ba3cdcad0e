/*
 * Runs a searchable, paged list of ended meetings together with its detail panel. The three tabs
 * share one list widget, one record list and one search key; m_tabMode decides which path is asked
 * and which list answers still count. A tab click, a search or an engine notice goes through
 * startLoad, which drops the old state, and then to m_list.send. Answers enter at
 * handleHttpResponse, and m_list hands them to the routes set up at construction, which fill
 * either the rows or the panel.
 */
#include "Meet/MeetHistory.h"
#include "ui_MeetHistory.h"

#include "DataCenter.h"
#include "Meet/DetailEnd.h"
#include "Meet/ItemEnd.h"
#include "Meet/MeetCollect.h"
#include "Meet/MeetingLists.h"
#include "platform/bridge/EngineSignals.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Tools/list/DayList.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/util/AppResources.h"
#include "Tools/widgets/DropEditor.h"
#include "Tools/widgets/QBkgPushButton.h"
#include "Tools/widgets/SidePanel.h"
#include "translation/translateText.h"

#include <QDateTime>
#include <QJsonObject>
#include <QPushButton>
#include <QTimer>

namespace {
// Counted from each notice on its own: notices at 0 and 500 ms reload at 2000 and 2500 ms, and the
// later load supersedes the earlier one.
constexpr int kNoticeReloadMs = 2000;

// A tab's list: its path and its answers' tag.
struct TabList
{
    QString path;
    QString tag;
};

// The table is built on the first call and kept until the program ends, so the returned reference
// stays valid.
const TabList& tabList(int tab)
{
    // In the order of the tab numbers: video, favourites, face to face.
    static const TabList lists[] = {{ServicePaths::historyList, QStringLiteral("video")},
                                    {ServicePaths::collectList, QStringLiteral("mask")},
                                    {ServicePaths::maxhubList, QStringLiteral("faceToFace")}};
    // The tab number is the index, so the table must follow the order of the Tab enum.
    // FaceToFaceTab, 2, takes the third entry; a number outside the enum, such as 7 or -1, falls
    // back to the video entry instead of reading past the array.
    return lists[tab == MeetHistory::CollectTab || tab == MeetHistory::FaceToFaceTab ? tab : MeetHistory::VideoTab];
}
} // namespace

MeetHistory::MeetHistory(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::MeetHistoryClass>()), m_host(parent)
{
    initAppResources();
    setObjectName(QStringLiteral("MeetHistory"));
    ui->setupUi(this);
    // Must come before setUpList, which hands the request object to the list.
    m_request = ListPage::requestFor(this);
    setUpList();
    ui->btn_tab->setText(translateText(QStringLiteral("视频会议")));
    ui->btn_tab1->setText(translateText(QStringLiteral("Mindrel")));
    ui->btn_tab2->setText(translateText(QStringLiteral("我的收藏")));
    ui->btn_tab->setChecked(true);
    MeetingLists::setUpSearch(ui->lineEdit_search, translateText(QStringLiteral("会议名称、会议号、发起人")));
    ui->lineEdit_search->leftIconButton()->setImageSize(20, 20)->setCentered();
    connect(ui->lineEdit_search, &DropEditor::dropEditDelayTextChanged, this, &MeetHistory::searchBtnClickSlot);
    setUpCollected();

    // Without a parent the page hosts the panel itself.
    QWidget* host = m_host ? m_host.data() : this;
    // A child of the host, which may delete it before this page goes; m_detail is a QPointer and
    // then turns null, which is why later uses test it.
    m_detail = new DetailEnd(host);
    m_list.setDetailPanel(m_detail, host, DetailEnd::kWidth)->useHostHeight();
    const auto shown = [this](const HttpAnswer& answer) {
        MeetingLists::showEndedDetail(m_detail, answer);
        qvmSDKLog::write(QStringLiteral("[Meeting][MeetHistory][handleHttpResponse]历史会议详细信息"));
    };
    m_list.routeDetail(MeetingLists::kDetailTag, shown, QStringLiteral("history detail answer of an earlier click dropped"))
        .logsFailure();
    // The closed panel must not leave its meeting marked in the list.
    connect(m_detail, &DetailEnd::widgetClose, this, [this] { m_list.deselect(); });

    // The engine tells of a changed history on its own thread; the quiet reload follows a little later.
    connect(EngineSignals::instance(), &EngineSignals::notify_meetHistoryListFlush, this,
            [this] { QTimer::singleShot(kNoticeReloadMs, this, [this] { initData(true); }); });
    // A finished recording or transcript of the open meeting refreshes its detail.
    connect(DataCenter::instance(), &DataCenter::flushRecordList, this, &MeetHistory::refreshDetail);
    connect(DataCenter::instance(), &DataCenter::flushTransscription, this, &MeetHistory::refreshDetail);
}

// Defined here, where ui_MeetHistory.h has made Ui::MeetHistoryClass complete: the unique_ptr
// needs the full type to delete it, and the header only declares it.
MeetHistory::~MeetHistory() = default;

void MeetHistory::setUpList()
{
    m_list.attach(ui->listWidget, m_request, ui->stackedWidget, ui->page, ui->page_2);
    // Called for each request, so tab and search key are read at that moment and must be set
    // before a send. The ignored argument tells a next page from a first one; both ask with the
    // same path, tag and key here.
    m_list.setRequest([this](bool) {
        return ListPage::Request{listPath(m_tabMode), listTag(m_tabMode), QJsonObject{{QStringLiteral("searchKey"), m_searchKey}}};
    });
    // Answers of a tab no longer shown are dropped, also when the tabs were reset without a load.
    m_list.setCurrentTag([this] { return listTag(m_tabMode); });
    // All meeting rows get the same kind, the one on_listWidget_itemClicked asks for.
    m_list.setRows(MeetingLists::rows(m_records, ui->listWidget, [](const MeetingListItem&) { return MeetingKind; }));
    m_list.routeList(
              QStringLiteral("history answer of another tab or an earlier load dropped"),
              [](const HttpAnswer&) { APP_LOG(LOG_INFO, QStringLiteral("use time:获取历史会议列表=====》完成")); },
              [](const HttpAnswer&) { APP_LOG(LOG_INFO, QStringLiteral("use time:历史会议页面渲染=====》完成")); },
              [](const HttpAnswer&) { APP_LOG(LOG_INFO, QStringLiteral("use time:获取历史会议列表=====》失败")); })
        .logsFailure();
    ui->listWidget->viewport()->setCursor(Qt::ArrowCursor);
    ui->listWidget->setHeaderMaker(MeetingLists::headers(true, QStringLiteral("history_date")));
    ui->listWidget->setRowMaker([this](QListWidgetItem* item) { return makeRow(item); });
    connect(ui->listWidget, &DayList::moreWanted, this, &MeetHistory::loadNextPage);
}

void MeetHistory::setUpCollected()
{
    // The favourites month by month: the collected-meetings page, opened from the favourites tab; its
    // detail panel covers this page's edge too.
    m_collect = new MeetCollect(this);
    // The layout moves the page under page_collect; the form has to give that widget a layout, or
    // layout() would be null.
    ui->page_collect->layout()->addWidget(m_collect);
    m_byMonth = new QPushButton(tr("按月查看"), this);
    m_byMonth->setObjectName(QStringLiteral("btn_collect_month"));
    m_byMonth->setCursor(Qt::PointingHandCursor);
    m_byMonth->setStyleSheet(QStringLiteral("QPushButton{font-size:14px;color:#0894F7;border:none;background:transparent;}"));
    // Hidden at first because the page starts on the video tab; selectTab shows it for the
    // favourites.
    m_byMonth->hide();
    ui->horizontalLayout_tabs->addWidget(m_byMonth);
    connect(m_byMonth, &QPushButton::clicked, this, &MeetHistory::showCollectedByMonth);
}

QString MeetHistory::listPath(int tab) { return tabList(tab).path; }

QString MeetHistory::listTag(int tab) { return tabList(tab).tag; }

MeetCollect* MeetHistory::collectPage() const { return m_collect; }

DetailEnd* MeetHistory::detailPage() const { return m_detail; }

QPushButton* MeetHistory::tabButton(int tab) const
{
    // Widget numbers and tab numbers cross: CollectTab is 1 but belongs to btn_tab2, and
    // FaceToFaceTab is 2 but belongs to btn_tab1. Use this method instead of deriving one from the
    // other.
    switch (tab) {
    case CollectTab:
        return ui->btn_tab2;
    case FaceToFaceTab:
        return ui->btn_tab1;
    default:
        return ui->btn_tab;
    }
}

void MeetHistory::selectTab(int tab)
{
    // This also changes the tag that list answers are matched against, so an answer still on its
    // way for the previous tab no longer fits.
    m_tabMode = tab;
    // Exactly one tab is checked, also after a click on the checked one.
    ui->btn_tab->setChecked(tab == VideoTab);
    ui->btn_tab1->setChecked(tab == FaceToFaceTab);
    ui->btn_tab2->setChecked(tab == CollectTab);
    // Leads back from the month-by-month page, which lies in the same stack.
    ui->tabStack->setCurrentWidget(ui->page_history);
    m_byMonth->setVisible(tab == CollectTab);
    // Favourites leave the list when the user removes them.
    m_list.setRemovable(tab == CollectTab);
    if (m_collect)
        m_collect->detailPanel()->hide();
}

void MeetHistory::showCollectedByMonth()
{
    // The panel belongs to the host and not to the stacked page, so switching the stack would
    // leave it open.
    if (m_detail)
        m_detail->hide();
    ui->tabStack->setCurrentWidget(ui->page_collect);
    m_collect->render(true);
}

void MeetHistory::on_btn_tab_clicked()
{
    // Select first, then load: initData asks for the tab that m_tabMode names. A click on the tab
    // already shown reloads it as well.
    selectTab(VideoTab);
    initData(true);
}

void MeetHistory::on_btn_tab1_clicked()
{
    selectTab(FaceToFaceTab);
    initData(true);
}

void MeetHistory::on_btn_tab2_clicked()
{
    selectTab(CollectTab);
    initData(true);
}

// Rows and search key stay as they were, so a caller that wants the video list on screen has to
// call initData afterwards.
void MeetHistory::resetTabs()
{
    selectTab(VideoTab);
}

void MeetHistory::hideDetail()
{
    m_list.hideDetail();
    if (m_collect && m_collect->detailPanel())
        m_collect->detailPanel()->hide();
}

void MeetHistory::initData(bool quiet)
{
    m_list.closeDetail();
    APP_LOG(LOG_INFO, QStringLiteral("use time:历史会议页面渲染=====》开始"));
    // Emptying the box is no search of its own: the reload is the one request.
    ui->lineEdit_search->clearQuietly();
    ui->stackedWidget->setCurrentWidget(ui->page);
    ui->label_text->setText(tr("暂无会议"));
    // Must precede the send: it makes answers of earlier loads stale and sets the empty key that
    // the request function reads.
    startLoad(QString());
    RequestOptions options;
    if (quiet)
        options.hideFailure();
    // False asks for the first page; the following ones go through loadNextPage.
    m_list.send(false, options);
    qvmSDKLog::write(QStringLiteral("[Meeting][MeetHistory][initData]据年份月份日期获取会议请求"));
    APP_LOG(LOG_INFO, QStringLiteral("use time:获取历史会议列表=====》开始"));
    // Only the video tab's hint also names the initiator, and the tab may have changed since the
    // last load, so the hint is set each time.
    ui->lineEdit_search->setPlaceholderText(translateText(m_tabMode == VideoTab ? QStringLiteral("会议名称、会议号、发起人")
                                                                                 : QStringLiteral("会议名称、会议号")));
}

// Unlike the tab clicks and the engine's notice, this reload lets a network failure show.
void MeetHistory::list_flush_slot() { initData(false); }

// Searches within the current tab. Unlike initData it leaves the box as typed and doesn't close
// the detail panel; an emptied box sends an empty key.
void MeetHistory::searchBtnClickSlot()
{
    ui->label_text->setText(tr("暂无会议"));
    startLoad(ui->lineEdit_search->text());
    m_list.send(false, RequestOptions().noLoading());
    qvmSDKLog::write(QStringLiteral("[Meeting][MeetHistory][handleHttpResponse]按关键字查询历史会议"));
}

// Both kinds of first-page load pass here before their send. Pager, key and records change
// together, as otherwise new pages would be added to the records of an older search.
void MeetHistory::startLoad(const QString& searchKey)
{
    m_list.restart();
    m_searchKey = searchKey;
    m_records.clear();
}

void MeetHistory::loadNextPage()
{
    // False means that nothing was sent, so nothing is logged either.
    if (!m_list.sendNext(RequestOptions()))
        return;
    qvmSDKLog::write(QStringLiteral("[Meeting][MeetHistory][initData]据年份月份日期获取会议请求"));
    APP_LOG(LOG_INFO, QStringLiteral("use time:根据年份月份日期获取会议请求=====》开始"));
}

void MeetHistory::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    // List and detail answers share this entry; the tag and options sent with the request tell
    // them apart.
    m_list.dispatch(code, body, tag, options);
}

QWidget* MeetHistory::makeRow(QListWidgetItem* item)
{
    // The function passed along only creates and connects a row; MeetingLists::ended decides
    // whether to call it for this item.
    return MeetingLists::ended(m_records, item, [this, item] {
        auto* row = new ItemEnd(this, item);
        connect(row, &ItemEnd::collect, this, &MeetHistory::onCollect);
        return row;
    });
}

void MeetHistory::onCollect(bool collected, int row)
{
    // The other tabs keep a row whose favourite was removed.
    if (collected || m_tabMode != CollectTab)
        return;
    removeRow(row);
}

void MeetHistory::removeRow(int row)
{
    // The page request out, if any, was asked before the service dropped the row: it is asked again.
    if (m_list.removeRow(row))
        loadNextPage();
}

void MeetHistory::requestDetail(const QString& key)
{
    MeetingLists::requestEndedDetail(m_list, key);
}

void MeetHistory::refreshDetail(const QString& meetingId)
{
    // An empty id is refused because it would equal that of a panel holding no meeting. The
    // meeting id only picks out the open panel; the new request goes by the panel's confUuid.
    if (m_detail && m_detail->isVisible() && !meetingId.isEmpty() && m_detail->meetingId() == meetingId)
        requestDetail(m_detail->confUuid());
}

void MeetHistory::on_listWidget_itemClicked(QListWidgetItem* item)
{
    // A meeting without a confUUID is asked for by its number.
    if (const MeetingListItem* record = ListPage::recordOf(m_records, m_list.clickedRow(item, MeetingKind)))
        requestDetail(record->confUUID.isEmpty() ? record->conferenceId : record->confUUID);
}

void MeetHistory::on_listWidget_clickNoDataItem() { SidePanel::hideAll(); }

void MeetHistory::paintEvent(QPaintEvent*) {}
