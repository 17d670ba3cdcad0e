#include "Meet/MeetCollect.h"
#include "ui_MeetCollect.h"

#include "DataCenter.h"
#include "Meet/DetailEnd.h"
#include "Meet/ItemDate.h"
#include "Meet/ItemEnd.h"
#include "Model/MeetingDetailReply.h"
#include "Meet/MeetTools.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Tools/calendar/Calendar.h"
#include "Tools/list/DayList.h"
#include "Tools/net/AnswerFailure.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/util/AppResources.h"
#include "Tools/widgets/SidePanel.h"

#include <QDateTime>
#include <QJsonObject>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {
const QString kListPath = ServicePaths::collectList;
const QString kMeetCollectDetailPath = ServicePaths::historyDetail;
const QString kMeetCollectTagDetail = QStringLiteral("DETAIL");
const QString kDetailKey = QStringLiteral("confUUID");
const QString kHeaderName = QStringLiteral("history_date");
const QSize kRowSize(200, 90);
const int kPanelWidth = 375;

} // namespace

MeetCollect::MeetCollect(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::MeetCollectClass>())
{
    initAppResources();
    ui->setupUi(this);
    m_request = new HttpRequrest(this);

    ui->label_2->hide();
    ui->pushButton->hide();
    ui->listWidget->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{width:6px;background:transparent;border-radius:3px;}"
        "QScrollBar::handle:vertical{background:rgba(142,152,180,0.5);min-height:30px;border-radius:3px;}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:2px;border:none;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;}"));
    ui->listWidget->setHeaderMaker([](const QDate& day) {
        auto* header = new ItemDate(day, true);
        header->setObjectName(kHeaderName);
        return header;
    });
    ui->listWidget->setRowMaker([this](QListWidgetItem* item) { return makeRow(item); });
    ui->listWidget->setPager(&m_pager);
    connect(ui->listWidget, &DayList::moreWanted, this, &MeetCollect::loadNextPage);

    m_picker = new Calendar(ui->widget_date, QDate::currentDate(), Calendar::MonthMode);
    ui->gridLayout_date->addWidget(m_picker);
    connect(m_picker, &Calendar::timeChanged, this, &MeetCollect::list_flush_slot);

    connect(m_request, &HttpRequrest::response, this, &MeetCollect::handleHttpResponse);
    connect(m_request, &HttpRequrest::requestFail, this, &MeetCollect::handleHttpResponse);

    ui->lineEdit_search->setIcon(QStringLiteral(":/res/main/meet/meet_plan/search.png"));
    ui->lineEdit_search->setPlaceholderText(tr("会议名称、会议号、发起人"));
    connect(ui->lineEdit_search, &LineEditWithIcon::textChangedSingal, this, &MeetCollect::searchBtnClickSlot);
    connect(ui->lineEdit_search, &LineEditWithIcon::returnPressedSignal, this, &MeetCollect::searchBtnClickSlot);
    ui->listWidget->setFocusPolicy(Qt::NoFocus);

    // The panel covers the right edge of the host page, so it belongs to the host.
    QWidget* host = parent ? parent : this;
    m_detail = new DetailEnd(host);
    m_detailPlace = new SidePanel(m_detail, host, kPanelWidth);
    connect(m_detail, &DetailEnd::notify_tab_meetting_signal, this, &MeetCollect::notify_tab_meetting_signal);
    connect(m_detail, &DetailEnd::widgetClose, this, [this] {
        if (ui->listWidget->count() > 0 && ui->listWidget->currentItem())
            ui->listWidget->setCurrentItem(nullptr);
    });
}

// The list outlives the pager in the destruction order: it must not ask it anything then.
MeetCollect::~MeetCollect() { ui->listWidget->setPager(nullptr); }

QString MeetCollect::pickedMonth() const
{
    const QDate month = QDate::fromString(m_picker->text(), QStringLiteral("yyyy-M"));
    return month.isValid() ? month.toString(QStringLiteral("yyyy-MM")) : QString();
}

void MeetCollect::clearList()
{
    ui->listWidget->clear();
    m_records.clear();
}

void MeetCollect::render(bool reset)
{
    APP_LOG(LOG_INFO, QStringLiteral("use time:我的收藏页面渲染=====》开始"));
    m_pager.restart();
    clearList();
    {
        // Emptying the box is no search of its own: the reload below is the one request.
        QSignalBlocker quiet(ui->lineEdit_search);
        ui->lineEdit_search->clear();
    }
    ui->stackedWidget->setCurrentIndex(0);
    m_detailPlace->hide();
    m_detailAnswers.invalidate();

    QDate month = QDate::fromString(m_picker->text(), QStringLiteral("yyyy-M"));
    if (!month.isValid() || reset)
        month = QDate::currentDate();
    m_picker->setText(QStringLiteral("%1-%2").arg(month.year()).arg(month.month()));
    sendList(QString());
    qvmSDKLog::write(QStringLiteral("[Meeting][MeetCollect][initData]获取收藏会议"));
    APP_LOG(LOG_INFO, QStringLiteral("use time:根据年份月份日期获取会议请求=====》开始"));
}

void MeetCollect::list_flush_slot() { render(false); }

void MeetCollect::searchBtnClickSlot(QString key)
{
    m_pager.restart();
    clearList();
    ui->label_text->setText(tr("暂无会议"));
    sendList(key);
    qvmSDKLog::write(QStringLiteral("[Meeting][MeetCollect][initData]根据日期获取收藏会议"));
}

void MeetCollect::loadNextPage()
{
    if (!m_pager.canLoadMore())
        return;
    sendList(ui->lineEdit_search->text());
    qvmSDKLog::write(QStringLiteral("[Meeting][MeetCollect][initData]获取收藏会议"));
}

void MeetCollect::sendList(const QString& searchKey)
{
    // The option map belongs to the request; it comes back with the answer and tells its list apart.
    QVariantMap* option = RequestOptions().noLoading().release();
    m_pager.begin(*option);
    const QJsonObject body{{QStringLiteral("page"), m_pager.page()},
                           {QStringLiteral("pageSize"), m_pager.pageSize()},
                           {QStringLiteral("searchKey"), searchKey},
                           {QStringLiteral("yearMonth"), pickedMonth()}};
    m_request->post(ServiceAddress::api(kListPath), body, QString(), option);
}

void MeetCollect::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap option)
{
    const HttpAnswer answer(code, body, tag, option);
    if (answer.is(kMeetCollectTagDetail))
        handleDetail(answer);
    else
        handleList(answer);
}

void MeetCollect::handleDetail(const HttpAnswer& answer)
{
    if (!m_detailAnswers.isCurrent(answer)) {
        APP_LOG(LOG_INFO, QStringLiteral("detail answer for a meeting no longer asked for dropped"));
        return;
    }
    if (!answer.ok()) {
        APP_LOG(LOG_ERROR, QStringLiteral("collected meeting detail request failed: %1").arg(answer.msg()));
        AnswerFailure::showBoxText(answer);
        return;
    }
    m_detail->setData(QSharedPointer<MeetingDetailReply>::create(answer.json()), answer.options().value(kDetailKey).toString());
}

void MeetCollect::handleList(const HttpAnswer& answer)
{
    if (!m_pager.isCurrent(answer.options())) {
        APP_LOG(LOG_INFO, QStringLiteral("collected meetings answer of a superseded list dropped (generation %1, current %2)")
                              .arg(answer.options().value(ListPager::kGenerationKey).toString())
                              .arg(m_pager.generation()));
        return;
    }
    if (!answer.ok()) {
        m_pager.fail();
        APP_LOG(LOG_ERROR, QStringLiteral("collected meetings request failed: %1").arg(answer.msg()));
        AnswerFailure::showBoxText(answer);
        APP_LOG(LOG_INFO, QStringLiteral("use time:根据年份月份日期获取会议请求=====》失败"));
        return;
    }

    APP_LOG(LOG_INFO, QStringLiteral("use time:根据年份月份日期获取会议请求=====》完成"));
    const int total = answer.json().value(QStringLiteral("total")).toInt();
    // A favourite removed on the service whose answer has not come yet: the page is asked again then.
    if (m_pager.outran(total)) {
        APP_LOG(LOG_INFO, QStringLiteral("favourites answer ahead of a removal dropped (total %1, listed %2)").arg(total).arg(m_pager.rows()));
        return;
    }
    const QJsonArray data = answer.dataArray();
    ui->stackedWidget->setCurrentIndex(total != 0 ? 0 : 1);
    // After a removed favourite the page starts with rows that are listed already.
    QJsonArray fresh;
    for (int i = m_pager.skip(); i < data.size(); ++i)
        fresh.append(data.at(i));
    m_pager.accept(answer.json().value(QStringLiteral("page")).toInt(m_pager.page()), fresh.size(), total);
    appendRows(fresh);
    APP_LOG(LOG_INFO, QStringLiteral("use time:我的收藏页面渲染=====》完成"));
}

void MeetCollect::appendRows(const QJsonArray& data)
{
    ui->listWidget->appendRows(MeetTools::dayRows(data, m_records, ui->listWidget->rowTexts(), kRowSize, [](const MeetingListItem&) { return MeetingKind; }));
}

QWidget* MeetCollect::makeRow(QListWidgetItem* item)
{
    const int index = item->data(DayList::PayloadRole).toInt();
    if (index < 0 || index >= m_records.size())
        return nullptr;
    const MeetingListItem& record = m_records.at(index);
    auto* row = new ItemEnd(0, this, item);
    row->setData(record);
    row->setCursor(Qt::PointingHandCursor);
    row->setObjectName(record.conferenceId);
    // Queued: the reload deletes the row that asked for it.
    connect(row, &ItemEnd::notify_parentlist_flush, this, &MeetCollect::list_flush_slot, Qt::QueuedConnection);
    // Row widgets come and go as rows scroll: the record keeps the state for the next one.
    connect(row, &ItemEnd::collectChanged, this, [this, index](bool collected) {
        if (index < m_records.size())
            m_records[index].isCollect = collected;
    });
    connect(row, &ItemEnd::collect, this, &MeetCollect::removeFavourite);
    return row;
}

void MeetCollect::removeFavourite(bool collected, int row)
{
    // The page lists favourites only: a removed one goes, with its day header when it was the day's last.
    if (collected)
        return;
    ui->listWidget->removeRow(row);
    // The page request out, if any, was asked before the service dropped the row: it is asked again.
    if (m_pager.removed())
        loadNextPage();
    if (m_pager.total() == 0 || ui->listWidget->count() == 0)
        ui->stackedWidget->setCurrentIndex(1);
}

void MeetCollect::on_listWidget_itemClicked(QListWidgetItem* item)
{
    if (m_detail->isVisible())
        m_detail->hide();
    if (!item || item->data(DayList::KindRole).toInt() != MeetingKind)
        return;
    const int index = item->data(DayList::PayloadRole).toInt();
    if (index < 0 || index >= m_records.size())
        return;
    const QString key = m_records.at(index).confUUID;
    m_detailPlace->place();
    QVariantMap* option = RequestOptions().jsonAnswer().set(kDetailKey, key).release();
    m_detailAnswers.stamp(*option);
    const QJsonObject body{{kDetailKey, key}, {QStringLiteral("page"), 1}, {QStringLiteral("pageSize"), 5}};
    m_request->post(ServiceAddress::api(kMeetCollectDetailPath), body, kMeetCollectTagDetail, option);
}

void MeetCollect::on_listWidget_clickNoDataItem() { SidePanel::hideAll(); }
