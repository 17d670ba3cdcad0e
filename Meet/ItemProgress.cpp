/*
 * Fills one agenda row and turns its buttons into calls on AgendaRow, keeping the whole item from
 * setData so that join and copy act on the meeting the labels show. Ending the meeting runs from
 * popwindow_slot through a confirmation to sendEnd, and both outcomes of the request come back
 * through handleHttpResponse into m_answers. That table picks the handler by tag: a success emits
 * notify_parentlist_flush, a failure goes to onEndFailed. setData has to come before these
 * actions, since the item and the meeting number are taken from it.
 */
#include "Meet/ItemProgress.h"
#include "ui_ItemProgress.h"

#include "DataCenter.h"
#include "Meet/AgendaRow.h"
#include "Meet/JoinButtonGate.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Tools/list/TSListWidget.h"
#include "Tools/list/TSListWidgetBean.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/report/LogReport.h"
#include "Tools/util/AppResources.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "Tools/widgets/TSButton.h"

#include <QDateTime>
#include <QJsonObject>
#include <QPointer>

namespace {
// The same tag goes into m_answers.on and into the post; an answer is matched to its handlers by
// it, so the two uses must stay equal.
const QString kTagEnd = QStringLiteral("END_MEET");
const QString kControlPath = ServicePaths::meetingControl;
} // namespace

ItemProgress::ItemProgress(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::ItemProgressClass>())
{
    initAppResources();
    ui->setupUi(this);
    ui->pushButton_copy->setImage(QStringLiteral(":/res/newui/edit.png"))->setImageSize(16, 16)->setCentered();
    Utils::setDropShadow(this, 4, 0, 2, QColor(198, 213, 238, 127));
    ui->label_record->hide();

    m_menuBean = new TSListWidgetBean(this);
    m_menuBean->addButton(new TSButton(0, tr("结束会议"), QString(), QString(), this));
    m_menuBean->setItemWidth(114);
    m_menuBean->setItemHeight(36);
    m_endMenu = new TSListWidget(this, false);
    m_endMenu->setObjectName(QStringLiteral("endMenu"));
    m_endMenu->clear();
    m_endMenu->setLightBean(m_menuBean);
    m_endMenu->hide();
    connect(m_endMenu, &TSListWidget::btn_click_signal, this, &ItemProgress::popwindow_slot);

    m_request = new HttpRequrest(this);
    // Answers and failures share one slot; m_answers tells them apart, so neither signal may be
    // left unconnected.
    connect(m_request, &HttpRequrest::response, this, &ItemProgress::handleHttpResponse);
    connect(m_request, &HttpRequrest::requestFail, this, &ItemProgress::handleHttpResponse);
    // The request layer shows none of this request's failures: the row tells them.
    m_answers.on(kTagEnd, [this](const HttpAnswer&) { emit notify_parentlist_flush(); })
        .logsFailure(LOG_DEBUG)
        .shows(AnswerRoutes::Nothing)
        .onFailure([this](const HttpAnswer& answer) { onEndFailed(answer); });
    AgendaRow::fitTag(ui->label_sort, DataCenter::instance()->isEnglish());
    // The gate becomes a child of the button, so it can only be made after setupUi and needs no
    // delete here.
    m_joinGate = new JoinButtonGate(ui->pushButton_enter);
}

ItemProgress::~ItemProgress() = default;

void ItemProgress::setData(const MeetingListItem& item)
{
    m_item = item;
    m_meetingId = item.conferenceId;
    AgendaRow::fill(item, ui->label_ID, ui->label_title, ui->label_master, ui->label_time, ui->label_sort,
                    tr("创建人："), tr("开始时间："));
    m_joinGate->refresh();
}

void ItemProgress::on_pushButton_enter_clicked()
{
    // Locked before the join starts, so a second press finds the button already disabled.
    m_joinGate->lock();
    APP_LOG(LOG_INFO, QStringLiteral("%1==>use time:点击代办日程入会=====》开始").arg(QDateTime::currentMSecsSinceEpoch()));
    APP_LOG(LOG_INFO, QStringLiteral("use time hw:代办已经开始立即加入按钮点击=====XXXXX》"));
    AgendaRow::join(m_item);
}

void ItemProgress::on_pushButton_copy_clicked()
{
    AgendaRow::copyInvitation(m_item, QStringLiteral("[Meeting][ItemProgress][on_pushButton_copy_clicked]分享链接复制成功"),
                              tr("会议邀请已复制到剪切板"));
}

void ItemProgress::popwindow_slot(int index)
{
    m_endMenu->hide();
    if (index != 0)
        return;
    // The dialog can outlive the row, for instance when the agenda is rebuilt meanwhile. The
    // guarded pointer then reads null and the confirmation is dropped.
    QPointer<ItemProgress> self(this);
    TipsWidgetSingle::instance()->showTipsWithCallback(
        tr("您是否确认结束本场会议？") + QStringLiteral("\r\n") + tr("结束后，相关参会人员均无法入会"), tr("结束会议"),
        tr("取消"), tr("确定"),
        [self](int choice) {
            if (choice == 1 && self)
                self->sendEnd();
        },
        DialogHost::window(), true, false);
}

void ItemProgress::sendEnd()
{
    // The number travels as one path segment, whatever it holds.
    const QString url = ServiceAddress::current().path(kControlPath).segment(m_meetingId).path(QStringLiteral("/end")).toString();
    // Without an address nothing is sent, so no answer follows and the agenda is not asked to
    // reload.
    if (url.isEmpty())
        return;
    qvmSDKLog::write(QStringLiteral("[APP][ItemProgress][popwindow_slot][点击确定结束会议]"));
    // Every failure comes back here, where the row tells it and reports it; the request layer shows none.
    QVariantMap* option = RequestOptions().noLoading().noFailureToast().failuresToOwner().release();
    m_request->post(url, QJsonObject(), kTagEnd, option);
}

void ItemProgress::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

void ItemProgress::onEndFailed(const HttpAnswer& answer)
{
    // A refused session (401, 402) has its own dialog from the request layer.
    if (answer.code() != 401 && answer.code() != 402)
        Utils::showToast(answer.msg(), DialogHost::window());
    // Reported for every failure code, including 401 and 402, whose toast is skipped above.
    LogReport::instance()->reportMeetingFailure(answer.traceId(), QString(), LogReport::OperationEnd);
}
