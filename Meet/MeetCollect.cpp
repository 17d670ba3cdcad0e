/*
 * Lists the collected meetings of one month page by page, with a search box and a detail panel. A
 * month change or a search empties m_records through startLoad() and asks for the first page;
 * scrolling on asks for the next one. m_list keeps the paging state and hands each answer to the
 * route declared for it, either the list or the detail. Rows, row widgets and clicks work on the
 * same m_records, so a row's index must keep matching its record.
 */
#include "Meet/MeetCollect.h"
#include "ui_MeetCollect.h"

#include "DataCenter.h"
#include "Meet/DetailEnd.h"
#include "Meet/ItemEnd.h"
#include "Meet/MeetingLists.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Tools/calendar/Calendar.h"
#include "Tools/list/DayList.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/util/AppResources.h"
#include "Tools/widgets/SidePanel.h"

#include <QDateTime>
#include <QJsonObject>
#include <QSignalBlocker>

namespace {
const QString kListPath = ServicePaths::collectList;
const int kPanelWidth = 375;
} // namespace

MeetCollect::MeetCollect(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::MeetCollectClass>())
{
    initAppResources();
    ui->setupUi(this);
    m_request = ListPage::requestFor(this);
    // The request function installed here reads m_picker, which is made further down, so nothing
    // may be sent before the constructor has made the picker.
    setUpList();
    ui->label_2->hide();
    ui->pushButton->hide();

    m_picker = new Calendar(ui->widget_date, QDate::currentDate(), Calendar::MonthMode);
    ui->gridLayout_date->addWidget(m_picker);
    connect(m_picker, &Calendar::timeChanged, this, &MeetCollect::list_flush_slot);

    ui->lineEdit_search->setIcon(QStringLiteral(":/res/main/meet/meet_plan/search.png"));
    ui->lineEdit_search->setPlaceholderText(tr("会议名称、会议号、发起人"));
    // Each change of the text starts a new search at page 1; Return repeats it with the key given.
    connect(ui->lineEdit_search, &LineEditWithIcon::textChangedSingal, this, &MeetCollect::searchBtnClickSlot);
    connect(ui->lineEdit_search, &LineEditWithIcon::returnPressedSignal, this, &MeetCollect::searchBtnClickSlot);

    // The panel covers the right edge of the host page, so it belongs to the host.
    QWidget* host = parent ? parent : this;
    // As a child of the host the panel can be deleted before this page; the QPointer then turns
    // null.
    m_detail = new DetailEnd(host);
    m_list.setDetailPanel(m_detail, host, kPanelWidth);
    m_list.routeDetail(MeetingLists::kDetailTag, [this](const HttpAnswer& answer) { MeetingLists::showEndedDetail(m_detail, answer); },
                       QStringLiteral("detail answer for a meeting no longer asked for dropped"))
        .shows(AnswerRoutes::BoxText)
        .logsFailure();
    connect(m_detail, &DetailEnd::notify_tab_meetting_signal, this, &MeetCollect::notify_tab_meetting_signal);
    // Closing the panel also takes the selection off the row whose detail it showed.
    connect(m_detail, &DetailEnd::widgetClose, this, [this] { m_list.deselect(); });
}

void MeetCollect::setUpList()
{
    m_list.attach(ui->listWidget, m_request, ui->stackedWidget, ui->page, ui->page_2);
    // The page lists favourites only: a removed one leaves it.
    m_list.setRemovable(true);
    // The first page sends the key that startLoad() stored, later pages the text in the search
    // box. The two agree because a change of the box restarts the list, and render() empties both
    // together.
    m_list.setRequest([this](bool nextPage) {
        const QJsonObject body{{QStringLiteral("searchKey"), nextPage ? ui->lineEdit_search->text() : m_searchKey},
                               {QStringLiteral("yearMonth"), pickedMonth()}};
        return ListPage::Request{kListPath, QString(), body};
    });
    m_list.setRows(MeetingLists::rows(m_records, ui->listWidget, [](const MeetingListItem&) { return MeetingKind; }));
    m_list.routeList(
              QStringLiteral("collected meetings answer of a superseded list dropped"),
              [](const HttpAnswer&) { APP_LOG(LOG_INFO, QStringLiteral("use time:根据年份月份日期获取会议请求=====》完成")); },
              [](const HttpAnswer&) { APP_LOG(LOG_INFO, QStringLiteral("use time:我的收藏页面渲染=====》完成")); },
              [](const HttpAnswer&) { APP_LOG(LOG_INFO, QStringLiteral("use time:根据年份月份日期获取会议请求=====》失败")); })
        .shows(AnswerRoutes::BoxText)
        .logsFailure();
    ui->listWidget->setHeaderMaker(MeetingLists::headers(true, QStringLiteral("history_date")));
    ui->listWidget->setRowMaker([this](QListWidgetItem* item) { return makeRow(item); });
    connect(ui->listWidget, &DayList::moreWanted, this, &MeetCollect::loadNextPage);
}

MeetCollect::~MeetCollect() = default;

QString MeetCollect::pickedMonth() const
{
    // The picker writes months without a leading zero and the service gets two digits: "2024-3"
    // becomes "2024-03", while "2024-11" stays as it is.
    const QDate month = QDate::fromString(m_picker->text(), QStringLiteral("yyyy-M"));
    return month.isValid() ? month.toString(QStringLiteral("yyyy-MM")) : QString();
}

void MeetCollect::startLoad(const QString& searchKey)
{
    // The restart makes page requests still out belong to a superseded list; their answers are
    // dropped and do not land in the emptied m_records.
    m_list.restart();
    m_searchKey = searchKey;
    m_records.clear();
}

void MeetCollect::render(bool reset)
{
    APP_LOG(LOG_INFO, QStringLiteral("use time:我的收藏页面渲染=====》开始"));
    startLoad(QString());
    {
        // Emptying the box is no search of its own: the reload below is the one request.
        QSignalBlocker quiet(ui->lineEdit_search);
        ui->lineEdit_search->clear();
    }
    ui->stackedWidget->setCurrentIndex(0);
    m_list.closeDetail();

    QDate month = QDate::fromString(m_picker->text(), QStringLiteral("yyyy-M"));
    if (!month.isValid() || reset)
        month = QDate::currentDate();
    // The month is written back before the request goes out, because the request body reads it
    // from the picker through pickedMonth(). March 2024 is written as "2024-3", the form that the
    // parsing above expects.
    m_picker->setText(QStringLiteral("%1-%2").arg(month.year()).arg(month.month()));
    m_list.send(false, RequestOptions().noLoading());
    qvmSDKLog::write(QStringLiteral("[Meeting][MeetCollect][initData]获取收藏会议"));
    APP_LOG(LOG_INFO, QStringLiteral("use time:根据年份月份日期获取会议请求=====》开始"));
}

void MeetCollect::list_flush_slot() { render(false); }

void MeetCollect::searchBtnClickSlot(QString key)
{
    // The picked month stays in force, since the request carries it next to the key: a search
    // finds meetings of that month only.
    startLoad(key);
    ui->label_text->setText(tr("暂无会议"));
    m_list.send(false, RequestOptions().noLoading());
    qvmSDKLog::write(QStringLiteral("[Meeting][MeetCollect][initData]根据日期获取收藏会议"));
}

void MeetCollect::loadNextPage()
{
    // False means that no further page is due or one is already on its way, so only a request
    // really sent is logged.
    if (m_list.sendNext(RequestOptions().noLoading()))
        qvmSDKLog::write(QStringLiteral("[Meeting][MeetCollect][initData]获取收藏会议"));
}

void MeetCollect::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap option)
{
    m_list.dispatch(code, body, tag, option);
}

QWidget* MeetCollect::makeRow(QListWidgetItem* item)
{
    // The row widget keeps the item it was made for, which ties its signals to its place in the
    // list.
    return MeetingLists::ended(m_records, item, [this, item] {
        auto* row = new ItemEnd(0, this, item);
        // Queued: the reload deletes the row that asked for it.
        connect(row, &ItemEnd::notify_parentlist_flush, this, &MeetCollect::list_flush_slot, Qt::QueuedConnection);
        connect(row, &ItemEnd::collect, this, &MeetCollect::removeFavourite);
        return row;
    });
}

void MeetCollect::removeFavourite(bool collected, int row)
{
    // The page lists favourites only: a removed one goes, with its day header when it was the day's last.
    // The page request out, if any, was asked before the service dropped the row: it is asked again.
    if (!collected && m_list.removeRow(row))
        loadNextPage();
}

void MeetCollect::on_listWidget_itemClicked(QListWidgetItem* item)
{
    // A click on a day header, or on a row without a record, gives a null record and asks for
    // nothing.
    if (const MeetingListItem* record = ListPage::recordOf(m_records, m_list.clickedRow(item, MeetingKind)))
        MeetingLists::requestEndedDetail(m_list, record->confUUID);
}

// A click on the empty part of the list closes the side panels.
void MeetCollect::on_listWidget_clickNoDataItem() { SidePanel::hideAll(); }
