#include "Meet/MeetHistory.h"
#include "ui_MeetHistory.h"

#include "DataCenter.h"
#include "Meet/DetailEnd.h"
#include "Meet/ItemDate.h"
#include "Meet/ItemEnd.h"
#include "Meet/MeetCollect.h"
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
#include "Tools/util/AppResources.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/DropEditor.h"
#include "Tools/widgets/NumberLineEdit.h"
#include "Tools/widgets/QBkgPushButton.h"
#include "Tools/widgets/SidePanel.h"
#include "translation/translateText.h"

#include <QDateTime>
#include <QJsonObject>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace {
const QString kMeetHistoryDetailPath = ServicePaths::historyDetail;
const QString kMeetHistoryTagDetail = QStringLiteral("DETAIL");
const QString kMeetHistoryDetailKey = QStringLiteral("confUUID");
const QString kMeetHistoryHeaderName = QStringLiteral("history_date");
const QSize kMeetHistoryRowSize(200, 90);
constexpr int kNoticeReloadMs = 2000;
} // namespace

MeetHistory::MeetHistory(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::MeetHistoryClass>()), m_host(parent)
{
    initAppResources();
    setObjectName(QStringLiteral("MeetHistory"));
    ui->setupUi(this);
    ui->listWidget->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{width:6px;border:none;background:transparent;border-radius:3px;}"
        "QScrollBar::handle:vertical{background:rgba(142,152,180,0.5);min-height:30px;border-radius:3px;}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:2px;border:none;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;}"));
    ui->listWidget->viewport()->setCursor(Qt::ArrowCursor);
    ui->btn_tab->setText(translateText(QStringLiteral("视频会议")));
    ui->btn_tab1->setText(translateText(QStringLiteral("Mindrel")));
    ui->btn_tab2->setText(translateText(QStringLiteral("我的收藏")));
    ui->btn_tab->setChecked(true);

    ui->listWidget->setHeaderMaker([](const QDate& day) {
        auto* header = new ItemDate(day, true);
        header->setObjectName(kMeetHistoryHeaderName);
        return header;
    });
    ui->listWidget->setRowMaker([this](QListWidgetItem* item) { return makeRow(item); });
    ui->listWidget->setPager(&m_pager);
    connect(ui->listWidget, &DayList::moreWanted, this, &MeetHistory::loadNextPage);

    m_request = new HttpRequrest(this);
    connect(m_request, &HttpRequrest::response, this, &MeetHistory::handleHttpResponse);
    connect(m_request, &HttpRequrest::requestFail, this, &MeetHistory::handleHttpResponse);

    DropEditor* search = ui->lineEdit_search;
    search->leftIconButton()->setImage(QStringLiteral(":/res/main/meet/meet_plan/search.png"))->setImageSize(20, 20)->setCentered();
    search->setDelayedTextSignal(true);
    search->setRemoveEnabled(true);
    search->setTextPadding(0);
    search->setLeftIconVisible(true);
    search->lineEdit()->setMaxLength(128);
    search->setPlaceholderText(translateText(QStringLiteral("会议名称、会议号、发起人")));
    connect(search, &DropEditor::dropEditDelayTextChanged, this, &MeetHistory::searchBtnClickSlot);
    ui->listWidget->setFocusPolicy(Qt::NoFocus);

    // The favourites month by month: the collected-meetings page, opened from the favourites tab; its
    // detail panel covers this page's edge too.
    m_collect = new MeetCollect(this);
    ui->page_collect->layout()->addWidget(m_collect);
    m_byMonth = new QPushButton(tr("按月查看"), this);
    m_byMonth->setObjectName(QStringLiteral("btn_collect_month"));
    m_byMonth->setCursor(Qt::PointingHandCursor);
    m_byMonth->setStyleSheet(QStringLiteral("QPushButton{font-size:14px;color:#0894F7;border:none;background:transparent;}"));
    m_byMonth->hide();
    ui->horizontalLayout_tabs->addWidget(m_byMonth);
    connect(m_byMonth, &QPushButton::clicked, this, &MeetHistory::showCollectedByMonth);

    QWidget* host = m_host ? m_host.data() : this;
    m_detail = new DetailEnd(host);
    m_detailPlace = new SidePanel(m_detail, host, DetailEnd::kWidth);
    m_detailPlace->useHostHeight();
    connect(m_detail, &DetailEnd::widgetClose, this, [this] {
        if (ui->listWidget->count() > 0 && ui->listWidget->currentItem())
            ui->listWidget->setCurrentItem(nullptr);
    });

    // The engine tells of a changed history on its own thread; the quiet reload follows a little later.
    connect(EngineSignals::instance(), &EngineSignals::notify_meetHistoryListFlush, this,
            [this] { QTimer::singleShot(kNoticeReloadMs, this, [this] { initData(true); }); });
    // A finished recording or transcript of the open meeting refreshes its detail.
    connect(DataCenter::instance(), &DataCenter::flushRecordList, this, &MeetHistory::refreshDetail);
    connect(DataCenter::instance(), &DataCenter::flushTransscription, this, &MeetHistory::refreshDetail);
}

// The list outlives the pager in the destruction order: it must not ask it anything then.
MeetHistory::~MeetHistory() { ui->listWidget->setPager(nullptr); }

QString MeetHistory::listPath(int tab)
{
    switch (tab) {
    case CollectTab:
        return ServicePaths::collectList;
    case FaceToFaceTab:
        return ServicePaths::maxhubList;
    default:
        return ServicePaths::historyList;
    }
}

QString MeetHistory::listTag(int tab)
{
    switch (tab) {
    case CollectTab:
        return QStringLiteral("mask");
    case FaceToFaceTab:
        return QStringLiteral("faceToFace");
    default:
        return QStringLiteral("video");
    }
}

MeetCollect* MeetHistory::collectPage() const { return m_collect; }

DetailEnd* MeetHistory::detailPage() const { return m_detail; }

QPushButton* MeetHistory::tabButton(int tab) const
{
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
    m_tabMode = tab;
    // Exactly one tab is checked, also after a click on the checked one.
    ui->btn_tab->setChecked(tab == VideoTab);
    ui->btn_tab1->setChecked(tab == FaceToFaceTab);
    ui->btn_tab2->setChecked(tab == CollectTab);
    ui->tabStack->setCurrentWidget(ui->page_history);
    m_byMonth->setVisible(tab == CollectTab);
    if (m_collect)
        m_collect->detailPanel()->hide();
}

void MeetHistory::showCollectedByMonth()
{
    if (m_detail)
        m_detail->hide();
    ui->tabStack->setCurrentWidget(ui->page_collect);
    m_collect->render(true);
}

void MeetHistory::on_btn_tab_clicked()
{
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

void MeetHistory::resetTabs()
{
    selectTab(VideoTab);
}

void MeetHistory::hideDetail()
{
    if (m_detail && m_detail->isVisible())
        m_detail->hide();
    if (m_collect && m_collect->detailPanel())
        m_collect->detailPanel()->hide();
}

void MeetHistory::initData(bool quiet)
{
    m_detailAnswers.invalidate();
    if (m_detail)
        m_detail->hide();
    APP_LOG(LOG_INFO, QStringLiteral("use time:历史会议页面渲染=====》开始"));
    // Emptying the box is no search of its own: the reload is the one request.
    ui->lineEdit_search->clearQuietly();
    ui->stackedWidget->setCurrentWidget(ui->page);
    ui->label_text->setText(tr("暂无会议"));
    startLoad(QString());
    sendList(false, quiet, false);
    qvmSDKLog::write(QStringLiteral("[Meeting][MeetHistory][initData]据年份月份日期获取会议请求"));
    APP_LOG(LOG_INFO, QStringLiteral("use time:获取历史会议列表=====》开始"));
    ui->lineEdit_search->setPlaceholderText(translateText(m_tabMode == VideoTab ? QStringLiteral("会议名称、会议号、发起人")
                                                                                 : QStringLiteral("会议名称、会议号")));
}

void MeetHistory::list_flush_slot() { initData(false); }

void MeetHistory::searchBtnClickSlot()
{
    ui->label_text->setText(tr("暂无会议"));
    startLoad(ui->lineEdit_search->text());
    sendList(false, false, true);
    qvmSDKLog::write(QStringLiteral("[Meeting][MeetHistory][handleHttpResponse]按关键字查询历史会议"));
}

void MeetHistory::startLoad(const QString& searchKey)
{
    m_pager.restart();
    m_searchKey = searchKey;
    ui->listWidget->clear();
    m_records.clear();
}

void MeetHistory::loadNextPage()
{
    if (!m_pager.canLoadMore())
        return;
    sendList(true, false, false);
    qvmSDKLog::write(QStringLiteral("[Meeting][MeetHistory][initData]据年份月份日期获取会议请求"));
    APP_LOG(LOG_INFO, QStringLiteral("use time:根据年份月份日期获取会议请求=====》开始"));
}

void MeetHistory::sendList(bool nextPage, bool quiet, bool search)
{
    RequestOptions options;
    if (quiet)
        options.hideFailure();
    if (search)
        options.noLoading();
    // The option map comes back with the answer and tells its load apart.
    QVariantMap* option = options.release();
    m_pager.begin(*option);
    const QJsonObject body{{QStringLiteral("page"), m_pager.page()},
                           {QStringLiteral("pageSize"), m_pager.pageSize()},
                           {QStringLiteral("searchKey"), nextPage || search ? m_searchKey : QString()}};
    m_request->post(ServiceAddress::api(listPath(m_tabMode)), body, listTag(m_tabMode), option);
}

void MeetHistory::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    const HttpAnswer answer(code, body, tag, options);
    if (answer.is(kMeetHistoryTagDetail))
        handleDetail(answer);
    else
        handleList(answer);
}

void MeetHistory::handleDetail(const HttpAnswer& answer)
{
    if (!m_detailAnswers.isCurrent(answer)) {
        APP_LOG(LOG_INFO, QStringLiteral("history detail answer of an earlier click dropped"));
        return;
    }
    if (!answer.ok()) {
        APP_LOG(LOG_INFO, answer.loggedMsg());
        AnswerFailure::showBox(answer, DialogHost::window(), tr("确认"));
        return;
    }
    m_detail->setData(QSharedPointer<MeetingDetailReply>::create(answer.json()), answer.options().value(kMeetHistoryDetailKey).toString());
    qvmSDKLog::write(QStringLiteral("[Meeting][MeetHistory][handleHttpResponse]历史会议详细信息"));
}

void MeetHistory::handleList(const HttpAnswer& answer)
{
    // Another tab's answer, or one of a superseded load of this tab.
    if (!answer.is(listTag(m_tabMode)) || !m_pager.isCurrent(answer.options())) {
        APP_LOG(LOG_INFO, QStringLiteral("history answer of another tab or an earlier load dropped (tag %1, load %2, current %3)")
                              .arg(answer.tag(), answer.options().value(ListPager::kGenerationKey).toString())
                              .arg(m_pager.generation()));
        return;
    }
    if (!answer.ok()) {
        m_pager.fail();
        APP_LOG(LOG_INFO, answer.loggedMsg());
        AnswerFailure::showBox(answer, DialogHost::window(), tr("确认"));
        APP_LOG(LOG_INFO, QStringLiteral("use time:获取历史会议列表=====》失败"));
        return;
    }
    APP_LOG(LOG_INFO, QStringLiteral("use time:获取历史会议列表=====》完成"));
    const QJsonObject& json = answer.json();
    const int total = json.value(QStringLiteral("total")).toInt();
    // A favourite removed on the service whose answer has not come yet: the page is asked again then.
    if (m_tabMode == CollectTab && m_pager.outran(total)) {
        APP_LOG(LOG_INFO, QStringLiteral("favourites answer ahead of a removal dropped (total %1, listed %2)").arg(total).arg(m_pager.rows()));
        return;
    }
    ui->stackedWidget->setCurrentWidget(total != 0 ? ui->page : ui->page_2);
    // Rows beyond "total" are not the list's; after a removed favourite the page starts with rows that
    // are listed already.
    const QJsonArray data = answer.dataArray();
    QJsonArray taken;
    for (int i = m_pager.skip(); i < data.size() && m_pager.rows() + taken.size() < total; ++i)
        taken.append(data.at(i));
    m_pager.accept(json.value(QStringLiteral("page")).toInt(m_pager.page()), taken.size(), total);
    appendRows(taken);
    if (ui->listWidget->count() == 0)
        ui->stackedWidget->setCurrentWidget(ui->page_2);
    APP_LOG(LOG_INFO, QStringLiteral("use time:历史会议页面渲染=====》完成"));
}

void MeetHistory::appendRows(const QJsonArray& data)
{
    ui->listWidget->appendRows(MeetTools::dayRows(data, m_records, ui->listWidget->rowTexts(), kMeetHistoryRowSize, [](const MeetingListItem&) { return MeetingKind; }));
}

QWidget* MeetHistory::makeRow(QListWidgetItem* item)
{
    const int index = item->data(DayList::PayloadRole).toInt();
    if (index < 0 || index >= m_records.size())
        return nullptr;
    const MeetingListItem& record = m_records.at(index);
    auto* row = new ItemEnd(this, item);
    row->setData(record);
    row->setCursor(Qt::PointingHandCursor);
    row->setObjectName(record.conferenceId);
    // Row widgets come and go as rows scroll: the record keeps the favourite for the next one.
    connect(row, &ItemEnd::collectChanged, this, [this, index](bool collected) {
        if (index < m_records.size())
            m_records[index].isCollect = collected;
    });
    connect(row, &ItemEnd::collect, this, &MeetHistory::onCollect);
    return row;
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
    if (row < 0 || row >= ui->listWidget->count() || ui->listWidget->isHeader(row))
        return;
    ui->listWidget->removeRow(row);
    // The page request out, if any, was asked before the service dropped the row: it is asked again.
    if (m_pager.removed())
        loadNextPage();
    if (ui->listWidget->count() == 0)
        ui->stackedWidget->setCurrentWidget(ui->page_2);
}

void MeetHistory::requestDetail(const QString& key)
{
    m_detailPlace->place();
    QVariantMap* option = RequestOptions().jsonAnswer().set(kMeetHistoryDetailKey, key).stamp(m_detailAnswers).release();
    const QJsonObject body{{kMeetHistoryDetailKey, key}, {QStringLiteral("page"), 1}, {QStringLiteral("pageSize"), 5}};
    m_request->post(ServiceAddress::api(kMeetHistoryDetailPath), body, kMeetHistoryTagDetail, option);
}

void MeetHistory::refreshDetail(const QString& meetingId)
{
    if (m_detail && m_detail->isVisible() && !meetingId.isEmpty() && m_detail->meetingId() == meetingId)
        requestDetail(m_detail->confUuid());
}

void MeetHistory::on_listWidget_itemClicked(QListWidgetItem* item)
{
    if (m_detail->isVisible())
        m_detail->hide();
    if (!item || item->data(DayList::KindRole).toInt() != MeetingKind)
        return;
    const int index = item->data(DayList::PayloadRole).toInt();
    if (index < 0 || index >= m_records.size())
        return;
    const MeetingListItem& record = m_records.at(index);
    // A meeting without a confUUID is asked for by its number.
    requestDetail(record.confUUID.isEmpty() ? record.conferenceId : record.confUUID);
}

void MeetHistory::on_listWidget_clickNoDataItem() { SidePanel::hideAll(); }

void MeetHistory::paintEvent(QPaintEvent*) {}
