/*
 * Shows one agenda row and turns its clicks into a menu, an edit request, a cancellation, a copied
 * invitation or a join. setData() stores a copy of the record, and the later clicks work from that
 * copy. The more button loses its click connection when the menu opens and gets it back a short
 * delay after the menu has hidden. Cancelling runs from the menu through a confirmation box to a
 * POST, whose answer or failure returns through one handler that routes it by tag; a success asks
 * the list to reload.
 */
#include "Meet/ItemBegain.h"
#include "ui_ItemBegain.h"

#include "DataCenter.h"
#include "Meet/AgendaRow.h"
#include "Meet/JoinButtonGate.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Tools/list/TSListWidget.h"
#include "Tools/list/TSListWidgetBean.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/util/AppResources.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "Tools/widgets/TSButton.h"

#include <QDateTime>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>

namespace {
const QString kTagCancel = QStringLiteral("CANCEL");
const QString kCancelPath = ServicePaths::meetingCancel;
} // namespace

ItemBegain::ItemBegain(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::ItemBegainClass>())
{
    initAppResources();
    ui->setupUi(this);
    ui->pushButton_rightIcon->setImage(QStringLiteral(":/res/newui/edit.png"))->setImageSize(16, 16)->setCentered();
    ui->pushButton_leftIcon->setImage(QStringLiteral(":/res/main/meet/meet_plan/more.png"))->setImageSize(16, 16)->setCentered();
    Utils::setDropShadow(this, 4, 0, 2, QColor(198, 213, 238, 127));
    ui->label_record->hide();

    m_request = new HttpRequrest(this);
    connect(m_request, &HttpRequrest::response, this, &ItemBegain::handleHttpResponse);
    // Failures go to the same slot as answers, so the route set up for the tag handles both
    // outcomes.
    connect(m_request, &HttpRequrest::requestFail, this, &ItemBegain::handleHttpResponse);
    m_answers.on(kTagCancel, this, &ItemBegain::onCancelled).logsFailure(LOG_INFO).shows(AnswerRoutes::Box, nullptr, tr("确认"));

    // Must come before the connection to the menu's hidden signal below, since it creates
    // m_popupMenu.
    initPopupMenu();
    AgendaRow::fitTag(ui->label_sort, DataCenter::instance()->isEnglish());
    connectMoreButton();
    // The press that closes the popup also reaches the more button: it must not open the menu again.
    connect(m_popupMenu, &TSListWidget::hidden, this, [this] {
        // The row is the timer's context object, so a row deleted during the delay is not called.
        QTimer::singleShot(kReopenDelayMs, this, &ItemBegain::connectMoreButton);
    });
    m_joinGate = new JoinButtonGate(ui->pushButton_enter);
}

ItemBegain::~ItemBegain() = default;

void ItemBegain::initPopupMenu()
{
    m_menuBean = new TSListWidgetBean(this);
    // The entry ids given here are the values popwindow_slot() compares its index with.
    m_menuBean->addButton(new TSButton(EditEntry, tr("编辑"), QString(), QString(), this));
    m_menuBean->addButton(new TSButton(CancelEntry, tr("取消会议"), QString(), QString(), this));
    m_menuBean->setItemWidth(114);
    m_menuBean->setItemHeight(48);
    m_popupMenu = new TSListWidget(this, false);
    m_popupMenu->setObjectName(QStringLiteral("popupMenu"));
    m_popupMenu->clear();
    m_popupMenu->setLightBean(m_menuBean);
    m_popupMenu->hide();
    connect(m_popupMenu, &TSListWidget::btn_click_signal, this, &ItemBegain::popwindow_slot);
}

void ItemBegain::connectMoreButton()
{
    // Once: two closings of the menu in a row must not make one press open and close it.
    if (m_moreConnected)
        return;
    // If the menu hid at 0 ms and again at 100 ms, the timers fire at 220 and 320 ms; the second
    // call finds this flag set and adds no second connection.
    m_moreConnected = true;
    connect(ui->pushButton_leftIcon, &QPushButton::clicked, this, &ItemBegain::togglePopup);
}

void ItemBegain::setData(const MeetingListItem& record)
{
    m_item = record;
    AgendaRow::fill(record, ui->label_ID, ui->label_title, ui->label_master, ui->label_time, ui->label_sort,
                    tr("创建人："), tr("开始时间："));
    // Only the creator may edit or cancel.
    ui->pushButton_leftIcon->setVisible(record.isCreator);
    m_joinGate->refresh();
}

void ItemBegain::togglePopup()
{
    // The slot is public, so it can be called while the menu is up; it then just closes it. The
    // hidden signal takes care of the reconnection.
    if (m_popupMenu->isVisible()) {
        m_popupMenu->hide();
        return;
    }
    // The connection and its flag change together: with the flag left true, connectMoreButton()
    // would return early and the button would stay deaf.
    disconnect(ui->pushButton_leftIcon, &QPushButton::clicked, this, &ItemBegain::togglePopup);
    m_moreConnected = false;
    // Placed in screen coordinates: with the button's corner at (500, 300) the menu goes to (459,
    // 334).
    m_popupMenu->move(ui->pushButton_leftIcon->mapToGlobal(QPoint(0, 0)) + QPoint(-41, 34));
    m_popupMenu->show();
}

void ItemBegain::popwindow_slot(int index)
{
    // Hiding comes first for either entry, and it also starts the delay after which the more
    // button works again.
    m_popupMenu->hide();
    if (index == EditEntry) {
        qvmSDKLog::write(QStringLiteral("[Meeting][ItemBegain][popwindow_slot]编辑会议"));
        emit notify_tab_meetting_signal(QStringLiteral("PLAN_MEET_EDIT"), m_item.conferenceId, m_item.subject,
                                        m_item.isSeminar ? QStringLiteral("1") : QStringLiteral("0"));
    } else if (index == CancelEntry) {
        // The box answers later, when a reload may already have deleted this row; the guarded
        // pointer lets the callback notice that.
        QPointer<ItemBegain> self(this);
        TipsWidgetSingle::instance()->showTipsWithCallback(
            QString(), tr("是否取消该会议"), tr("否"), tr("是"),
            [self](int choice) {
                // Choice 1 alone goes on to cancel the meeting; any other value leaves it as it
                // is.
                if (choice != 1 || !self)
                    return;
                self->sendCancel();
            },
            DialogHost::window(), true, false);
    }
}

void ItemBegain::sendCancel()
{
    // The number travels as one path segment, whatever it holds.
    const QString url = ServiceAddress::api(kCancelPath, {m_item.conferenceId});
    // An empty address means no request is sent, so no answer follows and the list is not
    // reloaded.
    if (url.isEmpty())
        return;
    // The tag picks the route registered in the constructor, which leads to onCancelled() on
    // success.
    m_request->post(url, QJsonObject{{QStringLiteral("meetingId"), m_item.conferenceId}}, kTagCancel);
    qvmSDKLog::write(QStringLiteral("[Meeting][ItemBegain][initPowWindow]取消会议"));
}

void ItemBegain::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

void ItemBegain::onCancelled(const HttpAnswer&) { emit notify_parentlist_flush(); }

void ItemBegain::on_pushButton_rightIcon_clicked()
{
    AgendaRow::copyInvitation(m_item, QStringLiteral("[Meeting][ItemBegain][popwindow_slot]分享链接复制成功"),
                              tr("会议邀请已复制到剪切板"));
}

void ItemBegain::on_pushButton_enter_clicked()
{
    m_joinGate->lock();
    // The epoch milliseconds mark the moment of the click, as a starting point for measuring how
    // long joining takes.
    APP_LOG(LOG_INFO, QStringLiteral("%1==>use time:点击代办日程入会（未开始的会议）=====》开始")
                          .arg(QDateTime::currentMSecsSinceEpoch()));
    AgendaRow::join(m_item);
}
