#include "Meet/MeetPlan.h"
#include "ui_MeetPlan.h"

#include "Meet/DetailBegain.h"
#include "Meet/ItemBegain.h"
#include "Meet/ItemDate.h"
#include "Meet/ItemProgress.h"
#include "Model/MeetingDetailReply.h"
#include "Meet/MeetTools.h"
#include "platform/bridge/EngineSignals.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Tools/list/DayList.h"
#include "Tools/net/AnswerFailure.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/report/LogReport.h"
#include "Tools/util/AppResources.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/DropEditor.h"
#include "Tools/widgets/NumberLineEdit.h"
#include "Tools/widgets/QBkgPushButton.h"
#include "Tools/widgets/SidePanel.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSharedPointer>

namespace {
const QString kMeetPlanListPath = ServicePaths::meetingList;
const QString kMeetPlanDetailPath = ServicePaths::meetingDetail;
const QString kTagPage = QStringLiteral("PAGE");
const QString kMeetPlanTagDetail = QStringLiteral("DETAIL");
const QString kMeetPlanHeaderName = QStringLiteral("plan_date");
const QSize kMeetPlanRowSize(200, 90);
constexpr int kLoadEvent = 3;
} // namespace

MeetPlan::MeetPlan(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::MeetPlanClass>()), m_host(parent)
{
    initAppResources();
    ui->setupUi(this);
    ui->listWidget->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{width:6px;background:transparent;border-radius:3px;}"
        "QScrollBar::handle:vertical{background:rgba(142,152,180,0.5);min-height:30px;border-radius:3px;}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:2px;border:none;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;}"));
    ui->listWidget->viewport()->setCursor(Qt::ArrowCursor);
    ui->listWidget->setHeaderMaker([](const QDate& day) {
        auto* header = new ItemDate(day, false);
        header->setObjectName(kMeetPlanHeaderName);
        return header;
    });
    ui->listWidget->setRowMaker([this](QListWidgetItem* item) { return makeRow(item); });
    ui->listWidget->setPager(&m_pager);
    connect(ui->listWidget, &DayList::moreWanted, this, &MeetPlan::loadNextPage);
    ui->listWidget->viewport()->installEventFilter(this);

    m_request = new HttpRequrest(this);
    connect(m_request, &HttpRequrest::response, this, &MeetPlan::handleHttpResponse);
    connect(m_request, &HttpRequrest::requestFail, this, &MeetPlan::handleHttpResponse);

    DropEditor* search = ui->lineEdit_search;
    search->leftIconButton()->setImage(QStringLiteral(":/res/main/meet/meet_plan/search.png"));
    search->setDelayedTextSignal(true);
    search->setPlaceholderText(tr("会议名称、会议号、发起人"));
    search->setRemoveEnabled(true);
    search->setTextPadding(0);
    search->setLeftIconVisible(true);
    search->lineEdit()->setMaxLength(128);
    connect(search, &DropEditor::dropEditDelayTextChanged, this, &MeetPlan::searchBtnClickSlot);

    // The engine tells of its meeting list on its own thread; the reload runs here, for a visible agenda.
    connect(EngineSignals::instance(), &EngineSignals::notify_meetListFlush, this, [this] {
        if (isVisible())
            reload();
    });
    ui->listWidget->setFocusPolicy(Qt::NoFocus);

    QWidget* host = m_host ? m_host.data() : this;
    m_detail = new DetailBegain(host);
    m_detailPlace = new SidePanel(m_detail, host, DetailBegain::kWidth);
    m_detailPlace->useHostHeight();
}

// The list outlives the pager in the destruction order: it must not ask it anything then.
MeetPlan::~MeetPlan() { ui->listWidget->setPager(nullptr); }

DetailBegain* MeetPlan::detailPage() const { return m_detail; }

void MeetPlan::reload()
{
    LogReport::instance()->startEvent(kLoadEvent, QDateTime::currentDateTime());
    APP_LOG(LOG_INFO, QStringLiteral("use time:待办日程页面渲染=====》开始"));
    // Emptying the box is no search of its own: the reload is the one request.
    ui->lineEdit_search->clearQuietly();
    ui->label_text->setText(tr("暂无会议"));
    startLoad(QString(), false);
    APP_LOG(LOG_INFO, QStringLiteral("use time hw:刷新代办列表开始!!!!=====》"));
    sendList(false);
    APP_LOG(LOG_INFO, QStringLiteral("use time:获取待办日程列表请求=====》开始"));
}

void MeetPlan::list_flush_slot() { reload(); }

void MeetPlan::searchBtnClickSlot()
{
    ui->label_text->setText(tr("暂无会议"));
    startLoad(ui->lineEdit_search->text(), true);
    sendList(false);
}

void MeetPlan::startLoad(const QString& searchKey, bool searching)
{
    m_pager.restart();
    m_searchKey = searchKey;
    m_searching = searching;
    ui->listWidget->clear();
    m_records.clear();
}

void MeetPlan::loadNextPage()
{
    if (!m_pager.canLoadMore())
        return;
    LogReport::instance()->removeEvent(kLoadEvent);
    sendList(true);
    APP_LOG(LOG_INFO, QStringLiteral("use time:获取待办日程列表请求=====》开始"));
}

void MeetPlan::sendList(bool nextPage)
{
    RequestOptions options;
    if (nextPage)
        options.noLoading();
    // The option map comes back with the answer and tells its load apart.
    QVariantMap* option = options.release();
    m_pager.begin(*option);
    QJsonObject body{{QStringLiteral("page"), m_pager.page()}, {QStringLiteral("pageSize"), m_pager.pageSize()}};
    // A search names its key, also an empty one; a next page only a key that filters.
    if (nextPage ? !m_searchKey.isEmpty() : m_searching)
        body.insert(QStringLiteral("searchKey"), m_searchKey);
    m_request->post(ServiceAddress::api(kMeetPlanListPath), body, nextPage ? kTagPage : QString(), option);
}

void MeetPlan::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    const HttpAnswer answer(code, body, tag, options);
    if (answer.is(kMeetPlanTagDetail))
        handleDetail(answer);
    else
        handleList(answer);
}

void MeetPlan::handleDetail(const HttpAnswer& answer)
{
    if (!m_detailAnswers.isCurrent(answer)) {
        APP_LOG(LOG_INFO, QStringLiteral("agenda detail answer of an earlier click dropped"));
        return;
    }
    if (!answer.ok()) {
        LogReport::instance()->removeEvent(kLoadEvent);
        APP_LOG(LOG_INFO, answer.loggedMsg());
        AnswerFailure::showBox(answer, DialogHost::window(), tr("确认"));
        return;
    }
    qvmSDKLog::write(QStringLiteral("[Meeting][MeetPlan][handleHttpResponse]日程会议详情展示"));
    m_detail->setData(QSharedPointer<MeetingDetailReply>::create(answer.json()));
}

void MeetPlan::handleList(const HttpAnswer& answer)
{
    if (!m_pager.isCurrent(answer.options())) {
        APP_LOG(LOG_INFO, QStringLiteral("agenda answer of a superseded load dropped (load %1, current %2)")
                              .arg(answer.options().value(ListPager::kGenerationKey).toString())
                              .arg(m_pager.generation()));
        return;
    }
    if (!answer.ok()) {
        m_pager.fail();
        LogReport::instance()->removeEvent(kLoadEvent);
        APP_LOG(LOG_INFO, answer.loggedMsg());
        AnswerFailure::showBox(answer, DialogHost::window(), tr("确认"));
        APP_LOG(LOG_INFO, QStringLiteral("use time:获取待办日程列表请求=====》失败"));
        return;
    }
    APP_LOG(LOG_INFO, QStringLiteral("use time hw:刷新代办列表结束!!!!=====》"));
    APP_LOG(LOG_INFO, QStringLiteral("use time:获取待办日程列表请求=====》完成"));
    const QJsonObject& json = answer.json();
    const int total = json.value(QStringLiteral("total")).toInt();
    m_pager.setPageSize(json.value(QStringLiteral("pageSize")).toInt());
    ui->stackedWidget->setCurrentWidget(total != 0 ? ui->page : ui->page_2);
    // Rows beyond "total" are not the agenda's.
    const QJsonArray data = answer.dataArray();
    QJsonArray taken;
    for (int i = 0; i < data.size() && m_pager.rows() + taken.size() < total; ++i)
        taken.append(data.at(i));
    m_pager.accept(json.value(QStringLiteral("page")).toInt(m_pager.page()), taken.size(), total);
    appendRows(taken);
    LogReport::instance()->addCollectTraceId(answer.traceId());
    LogReport::instance()->reportUserCollect(kLoadEvent);
    APP_LOG(LOG_INFO, QStringLiteral("use time:待办日程页面渲染=====》完成"));
}

void MeetPlan::appendRows(const QJsonArray& data)
{
    ui->listWidget->appendRows(MeetTools::dayRows(data, m_records, ui->listWidget->rowTexts(), kMeetPlanRowSize, [](const MeetingListItem& record) {
        return record.conferenceState == QLatin1String("Created") ? RunningKind : ComingKind;
    }));
}

QWidget* MeetPlan::makeRow(QListWidgetItem* item)
{
    const int index = item->data(DayList::PayloadRole).toInt();
    if (index < 0 || index >= m_records.size())
        return nullptr;
    const MeetingListItem& record = m_records.at(index);
    QWidget* row = nullptr;
    if (item->data(DayList::KindRole).toInt() == RunningKind) {
        auto* running = new ItemProgress(this);
        running->setObjectName(QStringLiteral("progress_") + record.conferenceId);
        // Queued: the reload deletes the row that asked for it.
        connect(running, &ItemProgress::notify_parentlist_flush, this, &MeetPlan::list_flush_slot, Qt::QueuedConnection);
        running->setData(record);
        row = running;
    } else {
        auto* coming = new ItemBegain(this);
        coming->setObjectName(QStringLiteral("begain_") + record.conferenceId);
        connect(coming, &ItemBegain::notify_parentlist_flush, this, &MeetPlan::list_flush_slot, Qt::QueuedConnection);
        connect(coming, &ItemBegain::notify_tab_meetting_signal, this, &MeetPlan::notify_tab_meetting_signal);
        coming->setData(record);
        row = coming;
    }
    row->setCursor(Qt::PointingHandCursor);
    return row;
}

void MeetPlan::hideDetail()
{
    if (m_detail && m_detail->isVisible())
        m_detail->hide();
}

void MeetPlan::on_listWidget_itemClicked(QListWidgetItem* item)
{
    hideDetail();
    if (!item || item->data(DayList::KindRole).toInt() == DayList::HeaderKind)
        return;
    const int index = item->data(DayList::PayloadRole).toInt();
    if (index < 0 || index >= m_records.size())
        return;
    const QString number = m_records.at(index).conferenceId;
    m_detailPlace->place();
    QVariantMap* option = RequestOptions().jsonAnswer().stamp(m_detailAnswers).release();
    const QJsonObject body{{QStringLiteral("page"), 1}, {QStringLiteral("pageSize"), 5}, {QStringLiteral("conferenceId"), number}};
    m_request->post(ServiceAddress::api(kMeetPlanDetailPath), body, kMeetPlanTagDetail, option);
}

void MeetPlan::on_listWidget_clickNoDataItem() { SidePanel::hideAll(); }

void MeetPlan::paintEvent(QPaintEvent*) {}

void MeetPlan::mousePressEvent(QMouseEvent* event)
{
    hideDetail();
    QWidget::mousePressEvent(event);
}

bool MeetPlan::eventFilter(QObject* watched, QEvent* event)
{
    // Any press on the list hides the panel first, also one on a day header, which is no click.
    if (watched == ui->listWidget->viewport() && event->type() == QEvent::MouseButtonPress)
        hideDetail();
    return QWidget::eventFilter(watched, event);
}
