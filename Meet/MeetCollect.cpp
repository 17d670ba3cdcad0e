#include "Meet/MeetCollect.h"
#include "ui_MeetCollect.h"

#include "DataCenter.h"
#include "Main/MainWindow.h"
#include "Meet/DetailEnd.h"
#include "Meet/ItemDate.h"
#include "Meet/ItemEnd.h"
#include "Meet/MeetingDetailReply.h"
#include "Meet/MeetTools.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Tools/calendar/Calendar.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/util/AppResources.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "Tools/widgets/Widget.h"
#include "Tools/widgets/WidgetWideManager.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {
const QString kListPath = QStringLiteral("/middle/meeting/collect/list");
const QString kDetailPath = QStringLiteral("/middle/meeting/history/detail/v2");
const QString kTagDetail = QStringLiteral("DETAIL");
const QString kHeaderName = QStringLiteral("history_date");
const int kPanelWidth = 375;

MainWindow* mainWindow() { return DataCenter::instance()->mainWindow.data(); }
} // namespace

MeetCollect::MeetCollect(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::MeetCollectClass>()), m_host(parent)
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

    m_picker = new Calendar(ui->widget_date, QDate::currentDate(), Calendar::MonthMode);
    ui->gridLayout_date->addWidget(m_picker);
    connect(m_picker, &Calendar::timeChanged, this, &MeetCollect::list_flush_slot);

    connect(m_request, &HttpRequrest::response, this, &MeetCollect::handleHttpResponse);
    connect(m_request, &HttpRequrest::requestFail, this, &MeetCollect::handleHttpResponse);
    connect(ui->listWidget->verticalScrollBar(), &QScrollBar::valueChanged, this, &MeetCollect::scrollChanged);

    ui->lineEdit_search->setIcon(QStringLiteral(":/res/main/meet/meet_plan/search.png"));
    ui->lineEdit_search->setPlaceholderText(tr("会议名称、会议号、发起人"));
    connect(ui->lineEdit_search, &LineEditWithIcon::textChangedSingal, this, &MeetCollect::searchBtnClickSlot);
    connect(ui->lineEdit_search, &LineEditWithIcon::returnPressedSignal, this, &MeetCollect::searchBtnClickSlot);
    ui->listWidget->setFocusPolicy(Qt::NoFocus);

    // The panel covers the right edge of the host page, so it belongs to the host.
    m_detail = new DetailEnd(parent ? parent : this);
    connect(m_detail, &DetailEnd::notify_tab_meetting_signal, this, &MeetCollect::notify_tab_meetting_signal);
    connect(m_detail, &DetailEnd::widgetClose, this, [this] {
        if (ui->listWidget->count() > 0 && ui->listWidget->currentItem())
            ui->listWidget->setCurrentItem(nullptr);
    });
    m_detail->hide();
    MainWindow* window = mainWindow();
    placeDetail(window ? window->width() : (parent ? parent->width() : width()));
    if (window && window->floatWidgets()) {
        auto* record = new Widget(m_detail, 0);
        record->setParent(m_detail);
        window->floatWidgets()->addWidget(record);
    }
}

MeetCollect::~MeetCollect() = default;

int MeetCollect::mainWindowHeight() const
{
    if (MainWindow* window = mainWindow())
        return window->height();
    return m_host ? m_host->height() : height();
}

void MeetCollect::placeDetail(int hostWidth)
{
    m_detail->resize(kPanelWidth, mainWindowHeight());
    m_detail->move(hostWidth - m_detail->width(), 1);
}

QString MeetCollect::pickedMonth() const
{
    const QDate month = QDate::fromString(m_picker->text(), QStringLiteral("yyyy-M"));
    return month.isValid() ? month.toString(QStringLiteral("yyyy-MM")) : QString();
}

void MeetCollect::clearList()
{
    ui->listWidget->clear();
    m_lastHeaderDate = QDate();
    m_records.clear();
}

void MeetCollect::render(bool reset)
{
    APP_LOG(LOG_INFO, QStringLiteral("use time:我的收藏页面渲染=====》开始"));
    clearList();
    {
        // Emptying the box is no search of its own: the reload below is the one request.
        QSignalBlocker quiet(ui->lineEdit_search);
        ui->lineEdit_search->clear();
    }
    ui->stackedWidget->setCurrentIndex(0);
    m_detail->hide();
    m_detailKey.clear();

    QDate month = QDate::fromString(m_picker->text(), QStringLiteral("yyyy-M"));
    if (!month.isValid() || reset)
        month = QDate::currentDate();
    m_picker->setText(QStringLiteral("%1-%2").arg(month.year()).arg(month.month()));
    m_pager.restart();
    sendList(QString());
    qvmSDKLog::write(QStringLiteral("[Meeting][MeetCollect][initData]获取收藏会议"));
    APP_LOG(LOG_INFO, QStringLiteral("use time:根据年份月份日期获取会议请求=====》开始"));
}

void MeetCollect::list_flush_slot() { render(false); }

void MeetCollect::searchBtnClickSlot(QString key)
{
    clearList();
    ui->label_text->setText(tr("暂无会议"));
    m_pager.restart();
    sendList(key);
    qvmSDKLog::write(QStringLiteral("[Meeting][MeetCollect][initData]根据日期获取收藏会议"));
}

void MeetCollect::scrollChanged(int value)
{
    if (value == ui->listWidget->verticalScrollBar()->maximum() && ui->listWidget->count() > 0)
        loadNextPage();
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
    auto* option = new QVariantMap;
    m_pager.begin(*option);
    const QJsonObject body{{QStringLiteral("page"), m_pager.page()},
                           {QStringLiteral("pageSize"), m_pager.pageSize()},
                           {QStringLiteral("searchKey"), searchKey},
                           {QStringLiteral("yearMonth"), pickedMonth()}};
    m_request->post(ServiceAddress::api(kListPath), body, QString(), true, option);
}

void MeetCollect::showFailure(const QByteArray& body)
{
    const QString msg = QJsonDocument::fromJson(body).object().value(QStringLiteral("msg")).toString();
    APP_LOG(LOG_ERROR, QStringLiteral("collected meetings request failed: %1").arg(msg));
    TipsWidgetSingle::instance()->showTips(msg, QString(), tr("确认"), mainWindow(), QString(), true, false);
    APP_LOG(LOG_INFO, QStringLiteral("use time:根据年份月份日期获取会议请求=====》失败"));
}

void MeetCollect::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap option)
{
    if (tag == kTagDetail) {
        const QString key = option.value(QStringLiteral("confUUID")).toString();
        if (key != m_detailKey) {
            APP_LOG(LOG_INFO, QStringLiteral("detail answer for a meeting no longer asked for dropped"));
            return;
        }
        if (code != 0) {
            showFailure(body);
            return;
        }
        const MeetingDetailReply reply(QJsonDocument::fromJson(body).object());
        m_detail->setData(reply, key);
        return;
    }

    if (!m_pager.isCurrent(option)) {
        APP_LOG(LOG_INFO, QStringLiteral("collected meetings answer of a superseded list dropped (generation %1, current %2)")
                              .arg(option.value(ListPager::kGenerationKey).toString())
                              .arg(m_pager.generation()));
        return;
    }
    if (code != 0) {
        m_pager.fail();
        showFailure(body);
        return;
    }

    APP_LOG(LOG_INFO, QStringLiteral("use time:根据年份月份日期获取会议请求=====》完成"));
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    const int total = answer.value(QStringLiteral("total")).toInt();
    const QJsonArray data = answer.value(QStringLiteral("data")).toArray();
    ui->stackedWidget->setCurrentIndex(total != 0 ? 0 : 1);
    m_pager.accept(answer.value(QStringLiteral("page")).toInt(m_pager.page()), data.size(), total);
    appendRows(data);
    APP_LOG(LOG_INFO, QStringLiteral("use time:我的收藏页面渲染=====》完成"));
}

void MeetCollect::appendRows(const QJsonArray& data)
{
    for (const QJsonValue& element : data) {
        const MeetingListItem record = MeetTools::parseMeetingItem(element.toObject());
        const QDate day = QDateTime::fromString(record.startTime, QStringLiteral("yyyy-MM-dd hh:mm")).date();
        if (day.isValid() && day != m_lastHeaderDate) {
            auto* header = new QListWidgetItem(ui->listWidget);
            header->setSizeHint(QSize(200, 22));
            header->setFlags(Qt::NoItemFlags);
            auto* row = new ItemDate(day, true);
            row->setObjectName(kHeaderName);
            ui->listWidget->setItemWidget(header, row);
            m_lastHeaderDate = day;
        }
        auto* item = new QListWidgetItem(ui->listWidget);
        item->setSizeHint(QSize(200, 90));
        auto* row = new ItemEnd(0, this, item);
        row->setData(record);
        row->setCursor(Qt::PointingHandCursor);
        row->setObjectName(record.conferenceId);
        ui->listWidget->setItemWidget(item, row);
        // Queued: the reload deletes the row that asked for it.
        connect(row, &ItemEnd::notify_parentlist_flush, this, &MeetCollect::list_flush_slot, Qt::QueuedConnection);
        m_records.append(record);
    }
}

void MeetCollect::on_listWidget_itemClicked(QListWidgetItem* item)
{
    if (m_detail->isVisible())
        m_detail->hide();
    QWidget* row = item ? ui->listWidget->itemWidget(item) : nullptr;
    auto* meeting = qobject_cast<ItemEnd*>(row);
    if (!meeting || row->objectName() == kHeaderName)
        return;
    const QString key = meeting->item().confUUID;
    m_detailKey = key;
    placeDetail(m_host ? m_host->width() : width());
    auto* option = new QVariantMap{{QStringLiteral("confUUID"), key}};
    const QJsonObject body{{QStringLiteral("confUUID"), key}, {QStringLiteral("page"), 1}, {QStringLiteral("pageSize"), 5}};
    m_request->post(ServiceAddress::api(kDetailPath), body, kTagDetail, false, option);
}

void MeetCollect::on_listWidget_clickNoDataItem()
{
    if (MainWindow* window = mainWindow())
        window->hideFloatWidgets();
}
