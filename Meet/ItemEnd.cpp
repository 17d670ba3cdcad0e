/*
 * Shows one ended meeting in a list and lets the user add it to or remove it from the favourites.
 * setData() copies the record, and its isCollect flag stands for the state last confirmed by the
 * service: a click sends a request, and the flag changes when a successful answer arrives. While a
 * request is out, m_waiting holds the button and the row is marked busy for its list. Each answer
 * first ends the wait and is then routed by its tag to a handler that redraws the button and, on
 * success, tells the list.
 */
#include "Meet/ItemEnd.h"
#include "ui_ItemEnd.h"

#include "DataCenter.h"
#include "Meet/AgendaRow.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Tools/list/DayList.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/util/AppResources.h"
#include "Tools/util/DbSource.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/TipsWidgetSingle.h"

#include <QJsonObject>
#include <QListWidget>

namespace {
const QString kTagAdd = QStringLiteral("COLLECT_ADD");
const QString kItemEndTagCancel = QStringLiteral("COLLECT_CANCEL");
const QString kTagDelete = QStringLiteral("DELETE");
const QString kAddPath = ServicePaths::collect;
const QString kItemEndCancelPath = ServicePaths::collectCancel;
} // namespace

// The list item is kept as a plain pointer that the row does not own; it may be null, and then
// collect() is not emitted.
ItemEnd::ItemEnd(QWidget* parent, QListWidgetItem* listItem)
    : QWidget(parent), ui(std::make_unique<Ui::ItemEndClass>()), m_listItem(listItem)
{
    initAppResources();
    ui->setupUi(this);
    initButtonImages();
    Utils::setDropShadow(this, 4, 0, 2, QColor(198, 213, 238, 127));
    // Both marks stay hidden until setData() knows whether the meeting has them.
    ui->label_record->hide();
    ui->label_faceToface->hide();
    m_request = new HttpRequrest(this);
    connect(m_request, &HttpRequrest::response, this, &ItemEnd::handleHttpResponse);
    connect(m_request, &HttpRequrest::requestFail, this, &ItemEnd::handleHttpResponse);
    // A refused favourite shows the box and the state the service last confirmed.
    const auto refused = [this](const HttpAnswer&) { showCollectState(); };
    // On success onCollected() runs; a failure is logged, shown in a box and then handed to
    // refused, which puts the button back.
    m_answers.on(kTagAdd, this, &ItemEnd::onCollected).logsFailure(LOG_INFO).shows(AnswerRoutes::Box, nullptr, tr("确认")).onFailure(refused);
    m_answers.on(kItemEndTagCancel, this, &ItemEnd::onUncollected).logsFailure(LOG_INFO).shows(AnswerRoutes::Box, nullptr, tr("确认")).onFailure(refused);
    m_answers.on(kTagDelete, [this](const HttpAnswer&) { emit notify_parentlist_flush(); }).logsFailure(LOG_INFO).shows(AnswerRoutes::Box, nullptr, tr("确认")).onFailure(refused);
    AgendaRow::fitTag(ui->label_sort, DataCenter::instance()->isEnglish());
}

// Delegates to the other constructor, so both forms behave alike.
ItemEnd::ItemEnd(int, QWidget* parent, QListWidgetItem* listItem) : ItemEnd(parent, listItem) {}

ItemEnd::~ItemEnd() = default;

void ItemEnd::initButtonImages()
{
    ui->pushButton_collect->setImage(QStringLiteral(":/res/main/meet/meet_history/collect.png"))
        ->setHoverImage(QStringLiteral(":/res/main/meet/meet_history/collect.png"))
        ->setCheckedImage(QStringLiteral(":/res/main/meet/meet_history/collect_check.png"))
        ->setImageSize(16, 16)
        ->setCentered();
    ui->pushButton_more->setImage(QStringLiteral(":/res/main/meet/meet_history/delete.png"))->setImageSize(16, 16)->setCentered();
}

QString ItemEnd::titleText(const MeetingListItem& item)
{
    // With vmrFlag 1 the row shows vmrConferenceId instead of conferenceId. Number 123 and subject
    // Sales give "123  |  Sales"; a MAXHUB meeting, or one with an empty number, gives just
    // "Sales".
    QString number = item.vmrFlag == 1 ? item.vmrConferenceId : item.conferenceId;
    if (item.meetingFrom == QLatin1String("MAXHUB"))
        number.clear();
    return number.isEmpty() ? item.subject : number + QStringLiteral("  |  ") + item.subject;
}

bool ItemEnd::hasRecording(const MeetingListItem& item)
{
    // The service's mark is tested first, so the local records are looked up just when it is
    // missing.
    if (item.hasRecordFile)
        return true;
    // An empty confUUID cannot name a meeting, so it counts as no local recording.
    return !item.confUUID.isEmpty() && !DbSource::instance()->localRecords(item.confUUID).isEmpty();
}

void ItemEnd::setData(const MeetingListItem& item)
{
    m_item = item;
    // A face-to-face meeting gets its own mark and shows neither the recording mark nor the
    // favourite button.
    const bool faceToFace = item.meetingFrom == QLatin1String("MAXHUB");
    // Service texts as plain text; the subject alone is the title's tool tip.
    ui->label_title->ensurePolished();
    ui->label_title->setTextFormat(Qt::PlainText);
    // Number and subject are cut together to 330 pixels. The label was polished above so that the
    // text is measured in the font its style sheet gives it.
    ui->label_title->setText(Utils::elideTextForWidget(ui->label_title, titleText(item), kTitleWidth));
    ui->label_title->setToolTip(Utils::plainToolTip(item.subject));
    AgendaRow::setElided(ui->label_master, item.creatorName, kCreatorWidth, tr("创建人："));
    ui->label_master->setToolTip(Utils::plainToolTip(tr("创建人：") + item.creatorName));
    ui->label_time->setTextFormat(Qt::PlainText);
    ui->label_time->setText(tr("会议时间：") + item.startTime);
    showCollectState();
    ui->pushButton_more->hide();
    ui->label_sort->setVisible(item.isSeminar);
    // For a face-to-face meeting the test stops at its first half, and no local lookup is made.
    ui->label_record->setVisible(!faceToFace && hasRecording(item));
    ui->label_faceToface->setVisible(faceToFace);
    ui->pushButton_collect->setVisible(!faceToFace);
}

void ItemEnd::showCollectState()
{
    // The check mark comes from the record, not from the click, so a button toggled by a press
    // falls back to the confirmed state.
    ui->pushButton_collect->setChecked(m_item.isCollect);
    ui->pushButton_collect->setEnabled(!m_waiting);
}

void ItemEnd::on_pushButton_collect_clicked()
{
    // One request at a time, chosen from the state the service last confirmed.
    if (m_waiting) {
        showCollectState();
        return;
    }
    if (m_item.isCollect) {
        // The confUUID travels as one path segment, whatever it holds.
        const QString url = ServiceAddress::api(kItemEndCancelPath, {m_item.confUUID});
        // Leaves before m_waiting is set: no request went out, so no answer would come to release
        // the button.
        if (url.isEmpty()) {
            showCollectState();
            return;
        }
        m_request->post(url, QJsonObject(), kItemEndTagCancel, RequestOptions().noLoading().release());
        qvmSDKLog::write(QStringLiteral("[Meeting][ItemEnd][on_pushButton_collect_clicked]取消收藏会议"));
    } else {
        // Adding sends both ids in the body, while removing names the meeting by its confUUID in
        // the path.
        const QJsonObject body{{QStringLiteral("conferenceId"), m_item.conferenceId}, {QStringLiteral("confUUID"), m_item.confUUID}};
        m_request->post(ServiceAddress::api(kAddPath), body, kTagAdd, RequestOptions().noLoading().release());
        qvmSDKLog::write(QStringLiteral("[Meeting][ItemEnd][on_pushButton_collect_clicked]收藏会议"));
    }
    // Reached by both branches once a request is posted. handleHttpResponse() clears this flag and
    // the busy mark, and the routed handler enables the button again through showCollectState().
    m_waiting = true;
    // The list keeps the row while its answer is out, also when it scrolls out of view.
    DayList::setBusy(this, true);
    ui->pushButton_collect->setEnabled(false);
}

void ItemEnd::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    // Whatever it says, the answer ends the wait.
    m_waiting = false;
    DayList::setBusy(this, false);
    // Dispatched after the flag is cleared, because the handlers call showCollectState(), which
    // would keep the button disabled while m_waiting is true.
    m_answers.dispatch(code, body, tag, options);
}

void ItemEnd::onCollected(const HttpAnswer&)
{
    // Updated before the redraw and the signal, so a slot that reads item() on collectChanged sees
    // the new state.
    m_item.isCollect = true;
    showCollectState();
    Utils::showToast(tr("收藏会议成功"), DialogHost::window());
    emit collectChanged(true);
}

void ItemEnd::onUncollected(const HttpAnswer&)
{
    m_item.isCollect = false;
    showCollectState();
    Utils::showToast(tr("取消收藏会议成功"), DialogHost::window());
    emit collectChanged(false);
    // An item that is in no list has no row to report. The index is looked up at this moment
    // rather than stored, since rows can shift while the request is out.
    if (m_listItem && m_listItem->listWidget())
        emit collect(false, m_listItem->listWidget()->row(m_listItem));
}

void ItemEnd::on_pushButton_more_clicked()
{
    // The button stays checked while the question is open; delete_dialog_slot() unchecks it
    // whatever the choice.
    ui->pushButton_more->setChecked(true);
    // The row may be deleted before the box is answered; the callback then does nothing.
    QPointer<ItemEnd> self(this);
    TipsWidgetSingle::instance()->showTipsWithCallback(
        tr("历史会议信息及相关录像、文件将会一并删除，确认要删除吗?"), tr("删除历史会议"), tr("取消"), tr("确定"),
        [self](int choice) {
            if (self)
                self->delete_dialog_slot(choice);
        },
        DialogHost::window(), true, false);
}

// The service offers no deletion of a history meeting: the dialog only lets the button go.
void ItemEnd::delete_dialog_slot(int) { ui->pushButton_more->setChecked(false); }
