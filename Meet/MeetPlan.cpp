/*
 * Runs the agenda, a searchable, paged list of coming and running meetings with a detail panel. A
 * reload or a search resets the state in startLoad and sends the first page, and loadNextPage
 * continues with the same key; listRequest builds each body from that state. Answers enter at
 * handleHttpResponse and reach the routes set up at construction, which fill the rows or the
 * panel. A report event accompanies the load: reload starts it, a listed answer reports it, and a
 * failure or a next page removes it.
 */
#include "Meet/MeetPlan.h"
#include "ui_MeetPlan.h"

#include "Meet/DetailBegain.h"
#include "Meet/ItemBegain.h"
#include "Meet/ItemProgress.h"
#include "Meet/MeetingLists.h"
#include "Model/MeetingDetailReply.h"
#include "platform/bridge/EngineSignals.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Tools/list/DayList.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/report/LogReport.h"
#include "Tools/util/AppResources.h"
#include "Tools/widgets/DropEditor.h"
#include "Tools/widgets/SidePanel.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMouseEvent>
#include <QSharedPointer>

namespace {
const QString kMeetPlanListPath = ServicePaths::meetingList;
const QString kMeetPlanDetailPath = ServicePaths::meetingDetail;
const QString kTagPage = QStringLiteral("PAGE");
// Starting, reporting and removing must all name this one number, or the event begun by reload
// would never be closed.
constexpr int kLoadEvent = 3;
} // namespace

MeetPlan::MeetPlan(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::MeetPlanClass>()), m_host(parent)
{
    initAppResources();
    ui->setupUi(this);
    // Must come before setUpList, which attaches the request object to the list.
    m_request = ListPage::requestFor(this);
    setUpList();
    MeetingLists::setUpSearch(ui->lineEdit_search, tr("会议名称、会议号、发起人"));
    connect(ui->lineEdit_search, &DropEditor::dropEditDelayTextChanged, this, &MeetPlan::searchBtnClickSlot);

    // The engine tells of its meeting list on its own thread; the reload runs here, for a visible agenda.
    connect(EngineSignals::instance(), &EngineSignals::notify_meetListFlush, this, [this] {
        // A notice that comes while the agenda is hidden is not remembered; showing the page later
        // needs its own reload.
        if (isVisible())
            reload();
    });

    QWidget* host = m_host ? m_host.data() : this;
    // A child of the host, which decides its lifetime when the page has a parent.
    m_detail = new DetailBegain(host);
    m_list.setDetailPanel(m_detail, host, DetailBegain::kWidth)->useHostHeight();
    const auto shown = [this](const HttpAnswer& answer) {
        qvmSDKLog::write(QStringLiteral("[Meeting][MeetPlan][handleHttpResponse]日程会议详情展示"));
        m_detail->setData(QSharedPointer<MeetingDetailReply>::create(answer.json()));
    };
    // A failed detail request removes the load event too, so a list load still being timed at that
    // moment goes unreported.
    m_list.routeDetail(MeetingLists::kDetailTag, shown, QStringLiteral("agenda detail answer of an earlier click dropped"))
        .logsFailure()
        .onFailure([](const HttpAnswer&) { LogReport::instance()->removeEvent(kLoadEvent); });
}

void MeetPlan::setUpList()
{
    m_list.attach(ui->listWidget, m_request, ui->stackedWidget, ui->page, ui->page_2);
    m_list.followAnswerPageSize();
    m_list.setRequest([this](bool nextPage) { return listRequest(nextPage); });
    m_list.setRows(MeetingLists::rows(m_records, ui->listWidget, [](const MeetingListItem& record) {
        // Only the state "Created" makes a running row; any other state, an empty one included,
        // counts as coming. makeRow reads this kind back to choose the widget.
        return record.conferenceState == QLatin1String("Created") ? RunningKind : ComingKind;
    }));
    const auto answered = [](const HttpAnswer&) {
        APP_LOG(LOG_INFO, QStringLiteral("use time hw:刷新代办列表结束!!!!=====》"));
        APP_LOG(LOG_INFO, QStringLiteral("use time:获取待办日程列表请求=====》完成"));
    };
    const auto listed = [](const HttpAnswer& answer) {
        // Added before the report goes out, so that the answer's trace id is there when the event
        // is reported.
        LogReport::instance()->addCollectTraceId(answer.traceId());
        LogReport::instance()->reportUserCollect(kLoadEvent);
        APP_LOG(LOG_INFO, QStringLiteral("use time:待办日程页面渲染=====》完成"));
    };
    const auto failed = [](const HttpAnswer&) {
        // A load that failed has no rendering time to report, so its event is dropped.
        LogReport::instance()->removeEvent(kLoadEvent);
        APP_LOG(LOG_INFO, QStringLiteral("use time:获取待办日程列表请求=====》失败"));
    };
    m_list.routeList(QStringLiteral("agenda answer of a superseded load dropped"), answered, listed, failed).logsFailure();
    ui->listWidget->viewport()->setCursor(Qt::ArrowCursor);
    ui->listWidget->setHeaderMaker(MeetingLists::headers(false, QStringLiteral("plan_date")));
    ui->listWidget->setRowMaker([this](QListWidgetItem* item) { return makeRow(item); });
    connect(ui->listWidget, &DayList::moreWanted, this, &MeetPlan::loadNextPage);
    // Mouse presses in a scroll area arrive at its viewport, so a filter on the list widget itself
    // would miss them.
    ui->listWidget->viewport()->installEventFilter(this);
}

MeetPlan::~MeetPlan() = default;

DetailBegain* MeetPlan::detailPage() const { return m_detail; }

void MeetPlan::reload()
{
    // Started before anything else, so that the time covers the clearing, the request and the
    // rendering.
    LogReport::instance()->startEvent(kLoadEvent, QDateTime::currentDateTime());
    APP_LOG(LOG_INFO, QStringLiteral("use time:待办日程页面渲染=====》开始"));
    // Emptying the box is no search of its own: the reload is the one request.
    ui->lineEdit_search->clearQuietly();
    ui->label_text->setText(tr("暂无会议"));
    // False marks a plain reload, whose body carries no search key at all.
    startLoad(QString(), false);
    APP_LOG(LOG_INFO, QStringLiteral("use time hw:刷新代办列表开始!!!!=====》"));
    m_list.send(false, RequestOptions());
    APP_LOG(LOG_INFO, QStringLiteral("use time:获取待办日程列表请求=====》开始"));
}

void MeetPlan::list_flush_slot() { reload(); }

// Unlike reload, a search starts no load event and leaves the box as the user typed it.
void MeetPlan::searchBtnClickSlot()
{
    ui->label_text->setText(tr("暂无会议"));
    startLoad(ui->lineEdit_search->text(), true);
    m_list.send(false, RequestOptions());
}

void MeetPlan::startLoad(const QString& searchKey, bool searching)
{
    m_list.restart();
    m_searchKey = searchKey;
    // Needed beside the key: a reload and a search for an emptied box both hold an empty key, and
    // only this flag tells them apart in listRequest.
    m_searching = searching;
    m_records.clear();
}

void MeetPlan::loadNextPage()
{
    // Tested before the event is touched: a scroll that leads to no request must not cancel the
    // timing of a load still running.
    if (!m_list.pager().canLoadMore())
        return;
    // The event times a first page; left open, it would be reported with the arrival of this next
    // page.
    LogReport::instance()->removeEvent(kLoadEvent);
    m_list.send(true, RequestOptions().noLoading());
    APP_LOG(LOG_INFO, QStringLiteral("use time:获取待办日程列表请求=====》开始"));
}

// After a reload the body is empty. A search for "abc" sends that key with the first page and with
// each next one. A search with an emptied box sends an empty key with the first page and none with
// the next.
ListPage::Request MeetPlan::listRequest(bool nextPage) const
{
    QJsonObject body;
    // A search names its key, also an empty one; a next page only a key that filters.
    if (nextPage ? !m_searchKey.isEmpty() : m_searching)
        body.insert(QStringLiteral("searchKey"), m_searchKey);
    // The tag is empty for a first page and kTagPage for a next one. The body made here holds only
    // the filter, no page number.
    return {kMeetPlanListPath, nextPage ? kTagPage : QString(), body};
}

void MeetPlan::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_list.dispatch(code, body, tag, options);
}

QWidget* MeetPlan::makeRow(QListWidgetItem* item)
{
    // The pointer leads into m_records, which startLoad clears, so it may be used within this call
    // but not kept by a row. An item without a record gets no widget.
    const MeetingListItem* found = ListPage::recordOf(m_records, item);
    if (!found)
        return nullptr;
    const MeetingListItem& record = *found;
    QWidget* row = nullptr;
    if (item->data(DayList::KindRole).toInt() == RunningKind) {
        auto* running = new ItemProgress(this);
        // The prefix tells the two row types apart: conference 123 is named "progress_123" when
        // running and "begain_123" when coming.
        running->setObjectName(QStringLiteral("progress_") + record.conferenceId);
        // Queued: the reload deletes the row that asked for it.
        connect(running, &ItemProgress::notify_parentlist_flush, this, &MeetPlan::list_flush_slot, Qt::QueuedConnection);
        running->setData(record);
        row = running;
    } else {
        auto* coming = new ItemBegain(this);
        coming->setObjectName(QStringLiteral("begain_") + record.conferenceId);
        connect(coming, &ItemBegain::notify_parentlist_flush, this, &MeetPlan::list_flush_slot, Qt::QueuedConnection);
        // Signal to signal: the agenda only passes the request on to whoever listens to it.
        connect(coming, &ItemBegain::notify_tab_meetting_signal, this, &MeetPlan::notify_tab_meetting_signal);
        coming->setData(record);
        row = coming;
    }
    row->setCursor(Qt::PointingHandCursor);
    return row;
}

void MeetPlan::on_listWidget_itemClicked(QListWidgetItem* item)
{
    // AnyRow lets both running and coming meetings through, where the history page asks for a
    // single kind.
    const MeetingListItem* record = ListPage::recordOf(m_records, m_list.clickedRow(item, ListPage::AnyRow));
    if (!record)
        return;
    // The detail is asked for like a short list: the first page, at most 5 entries, narrowed to
    // one conference.
    const QJsonObject body{{QStringLiteral("page"), 1}, {QStringLiteral("pageSize"), 5}, {QStringLiteral("conferenceId"), record->conferenceId}};
    m_list.requestDetail({kMeetPlanDetailPath, MeetingLists::kDetailTag, body}, RequestOptions().jsonAnswer());
}

void MeetPlan::on_listWidget_clickNoDataItem() { SidePanel::hideAll(); }

void MeetPlan::paintEvent(QPaintEvent*) {}

void MeetPlan::mousePressEvent(QMouseEvent* event)
{
    // A press on the page beside the list closes the panel. The base class then ignores the event,
    // so it still travels on to the parent.
    m_list.hideDetail();
    QWidget::mousePressEvent(event);
}

bool MeetPlan::eventFilter(QObject* watched, QEvent* event)
{
    // Any press on the list hides the panel first, also one on a day header, which is no click.
    if (watched == ui->listWidget->viewport() && event->type() == QEvent::MouseButtonPress)
        m_list.hideDetail();
    // The press is not consumed, so the list still handles it. The click follows on release, after
    // the panel was hidden, and can open it again for the new meeting.
    return QWidget::eventFilter(watched, event);
}
