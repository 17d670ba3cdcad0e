/*
 * Shows one group as a row with a menu and carries out what is picked there. A press on the button
 * builds the menu, popwindow_slot turns the entry into a question, and only a confirmed question
 * reaches send or startMeeting. The answer returns through handleHttpResponse to the route of its
 * tag, and a success ends in changed, which asks the list to reload. Questions are answered later,
 * when the row may be gone, so their callbacks hold it through a QPointer.
 */
#include "Book/AddrBookGroupItem.h"

#include "Book/ContactInputBtn.h"
#include "DataCenter.h"
#include "Services/JoinMeetingDlgHandler.h"
#include "Tools/list/TSListWidget.h"
#include "Tools/list/TSListWidgetBean.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "Tools/widgets/TSButton.h"

#include "ui_AddrBookGroupItem.h"

#include <QJsonObject>
#include <QLineEdit>

namespace {
const QString kRename = QStringLiteral("GROUP_NAME_MODIFY");
const QString kAddrBookGroupItemDelete = QStringLiteral("GROUP_DELETE");
const QString kAddrBookGroupItemLeave = QStringLiteral("GROUP_LEAVE");
} // namespace

AddrBookGroupItem::AddrBookGroupItem(const QString& groupId, const QString& groupName, bool isLeader, bool showMore, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::AddrBookGroupItem>()), m_groupId(groupId), m_groupName(groupName), m_leader(isLeader)
{
    ui->setupUi(this);
    ui->label_groupname->setText(groupName);
    ui->btn_icon->setStyleSheet(QStringLiteral("border:0px;background-color:transparent;border-image: url(:/res/main/addrBook/%1.png);")
                                    .arg(isLeader ? QStringLiteral("othergroup") : QStringLiteral("mygroup")));
    ui->btn_mroe->setVisible(showMore);
    m_request = new HttpRequrest(this);
    connect(m_request, &HttpRequrest::response, this, &AddrBookGroupItem::handleHttpResponse);
    connect(m_request, &HttpRequrest::requestFail, this, &AddrBookGroupItem::handleHttpResponse);
    // The three routes differ only in their toast. A refused request is logged and does not reach
    // changed, so the list is not reloaded.
    m_answers.on(kAddrBookGroupItemDelete, [this](const HttpAnswer&) { changed(tr("删除成功")); }).logsFailure();
    m_answers.on(kRename, [this](const HttpAnswer&) { changed(tr("修改成功")); }).logsFailure();
    m_answers.on(kAddrBookGroupItemLeave, [this](const HttpAnswer&) { changed(tr("退出成功")); }).logsFailure();
    m_answers.otherwise().logsFailure();
    connect(DataCenter::instance(), &DataCenter::enterMeetingBtnEnable, this, &AddrBookGroupItem::enterMeetingBtnEnableSlot);
}

AddrBookGroupItem::~AddrBookGroupItem() = default;

TSListWidget* AddrBookGroupItem::popup() const { return m_popup; }

void AddrBookGroupItem::on_btn_mroe_clicked()
{
    ui->btn_mroe->setHovered(false);
    // The menu deletes itself on close and the QPointer then reads null, so the next press builds
    // a new one with the meeting state of that moment. A menu that still exists is only moved and
    // shown again.
    if (!m_popup) {
        m_popup = new TSListWidget(this, false);
        m_popup->setObjectName(QStringLiteral("groupMenu"));
        m_popup->setAttribute(Qt::WA_DeleteOnClose);
        auto* bean = new TSListWidgetBean(m_popup);
        if (m_leader) {
            auto* meeting = new TSButton(MeetingEntry, tr("一键邀请"), QString(), QString(), m_popup);
            // Grey while a meeting runs; a press then only says so.
            if (DataCenter::instance()->isInMeeting()) {
                meeting->setDisabledStyle();
                meeting->setClickable(true);
            }
            bean->addButton(meeting);
            bean->addButton(new TSButton(RenameEntry, tr("重命名"), QString(), QString(), m_popup));
            bean->addButton(new TSButton(DeleteEntry, tr("删除"), QString(), QString(), m_popup));
        } else {
            bean->addButton(new TSButton(LeaveEntry, tr("退出"), QString(), QString(), m_popup));
        }
        bean->setItemWidth(96);
        bean->setItemHeight(38);
        m_popup->clear();
        m_popup->setLightBean(bean);
        connect(m_popup, &TSListWidget::btn_click_signal, this, &AddrBookGroupItem::popwindow_slot);
    }
    const QPoint at = ui->btn_mroe->mapToGlobal(QPoint(0, 0));
    // Placed from the button's top left corner in screen coordinates: a button at (500, 300) puts
    // the menu at (450, 320).
    m_popup->move(at.x() - 50, at.y() + 20);
    m_popup->show();
}

void AddrBookGroupItem::popwindow_slot(int id)
{
    switch (id) {
    case RenameEntry:
        askRename();
        break;
    case DeleteEntry:
        ask(tr("删除群组后群成员自动退出群组，您确定要删除吗?"), tr("是否确认删除"), &AddrBookGroupItem::sendDelete);
        break;
    case LeaveEntry:
        ask(QString(), tr("您确定退出\"%1\"群组吗？").arg(m_groupName), &AddrBookGroupItem::sendLeave);
        break;
    case MeetingEntry:
        // Asked again here, because a meeting may have started or ended since the menu was built.
        if (DataCenter::instance()->isInMeeting())
            TipsWidgetSingle::instance()->showTips(QString(), tr("您已经在会议中"), tr("确认"), DialogHost::window());
        else
            ask(QString(),
                tr("是否邀请“%1”中的成员加入会议？\n可直接邀请群内前200位成员快速会议，会议开始后仍能继续添加其他与会人").arg(m_groupName),
                &AddrBookGroupItem::startMeeting);
        break;
    default:
        break;
    }
    // The menu may already be gone by now, which the QPointer tells. Closing it also deletes it.
    if (m_popup)
        m_popup->close();
}

// One question box serves delete, leave and meeting: the caller passes the member function to run,
// and it runs only for button 1.
void AddrBookGroupItem::ask(const QString& text, const QString& title, void (AddrBookGroupItem::*action)())
{
    // The list may rebuild its rows while the box is open: a row that is gone does nothing.
    QPointer<AddrBookGroupItem> row(this);
    TipsWidgetSingle::instance()->showTipsWithCallback(
        text, title, tr("取消"), tr("确定"),
        [row, action](int button) {
            if (button == 1 && row)
                (row.data()->*action)();
        },
        DialogHost::window(), true, false);
}

// Starts from the current name and passes kMaxNameLength along. The entered text is not sent yet,
// since confirmRename checks it and asks once more.
void AddrBookGroupItem::askRename()
{
    QPointer<AddrBookGroupItem> row(this);
    ContactInputBtn::askName(DialogHost::window(), tr("修改名称"), m_groupName, kMaxNameLength, [row](const QString& text) {
        if (row)
            row->confirmRename(text);
    });
}

// Works on the trimmed text, so "  Team  " is asked about and sent as "Team", and a name of blanks
// gets the toast and no request. m_groupName is left alone; the new name comes with the row that
// the reload builds.
void AddrBookGroupItem::confirmRename(const QString& text)
{
    const QString name = text.trimmed();
    if (name.isEmpty()) {
        Utils::showToast(tr("该项不能为空"), DialogHost::window());
        return;
    }
    QPointer<AddrBookGroupItem> row(this);
    TipsWidgetSingle::instance()->showTipsWithCallback(
        QString(), tr("您确定将群名更新为\"%1\"吗？").arg(name), tr("取消"), tr("确定"),
        [row, name](int button) {
            if (button == 1 && row)
                row->send(QStringLiteral("/edit"), kRename, QJsonObject{{QStringLiteral("groupName"), name}});
        },
        DialogHost::window(), true, false);
}

void AddrBookGroupItem::sendDelete() { send(QStringLiteral("/delete"), kAddrBookGroupItemDelete, QJsonObject{}); }

void AddrBookGroupItem::sendLeave() { send(QStringLiteral("/user/leave"), kAddrBookGroupItemLeave, QJsonObject{}); }

// Goes to the meeting handler and not through send, so neither the toast nor the reload of changed
// follows from it.
void AddrBookGroupItem::startMeeting() { JoinMeetingDlgHandler::instance()->createGroupMeeting(m_groupId); }

// The tag must be one of those routed in the constructor, or the answer falls to the catch-all
// route, which calls no changed. An empty address ends the action without a request.
void AddrBookGroupItem::send(const QString& action, const QString& tag, const QJsonObject& body)
{
    const QString url = ServiceAddress::current().path(ServicePaths::contactGroup).segment(m_groupId).path(action).toString();
    if (url.isEmpty())
        return;
    m_request->post(url, body, tag, false);
}

void AddrBookGroupItem::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

// Keep the emit last: the list answers by clearing its rows, this one included.
void AddrBookGroupItem::changed(const QString& note)
{
    Utils::showToast(note, DialogHost::window());
    emit updateParentList();
}

// The flag is not read, so a change either way reloads the list. With ten rows the first one
// emits, the list is cleared during that emit, and the other nine find themselves hidden. isHidden
// stays false for a row whose page is merely out of view, so such a list reloads too.
void AddrBookGroupItem::enterMeetingBtnEnableSlot(bool)
{
    // The reload clears the list, which hides every row at once: the rows after the first stay silent.
    if (!isHidden())
        emit updateParentList();
}
