/*
 * Shows one member of a personal group and lets the viewer edit him, remove him or leave the group
 * himself. setData has to come before any button is used, because the requests and the edit page
 * work from the copy it keeps in m_member. Remove and leave share a button whose text decides what
 * a click does; once confirmed, send posts the request and its tag brings the answer to
 * memberRemoved or groupLeft. Both hide the card and leave the lists to whoever is connected to
 * the signals.
 */
#include "Book/AddrBookGroupContactDetail.h"
#include "ui_AddrBookGroupContactDetail.h"

#include "Book/AddrBookGroupContactEdit.h"
#include "Book/AddrBookTools.h"
#include "Book/SignedInUser.h"
#include "QsLog/Logger.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/SidePanel.h"
#include "Tools/widgets/TipsWidgetSingle.h"
#include "translation/translateText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

namespace {
const QString kAddrBookGroupContactDetailDelete = QStringLiteral("DELETE");
const QString kAddrBookGroupContactDetailLeave = QStringLiteral("GROUP_LEAVE");
} // namespace

AddrBookGroupContactDetail::AddrBookGroupContactDetail(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::AddrBookGroupContactDetail>())
{
    ui->setupUi(this);
    m_request = new HttpRequrest(this);
    connect(m_request, &HttpRequrest::response, this, &AddrBookGroupContactDetail::handleHttpResponse);
    connect(m_request, &HttpRequrest::requestFail, this, &AddrBookGroupContactDetail::handleHttpResponse);
    m_answers.on(kAddrBookGroupContactDetailDelete, [this](const HttpAnswer&) { memberRemoved(); }).logsFailure();
    m_answers.on(kAddrBookGroupContactDetailLeave, [this](const HttpAnswer&) { groupLeft(); }).logsFailure();
    m_answers.otherwise().logsFailure();
    m_editPage = new AddrBookGroupContactEdit(this);
    m_editPlace = new SidePanel(m_editPage, this, m_editPage->width());
    m_editPlace->useHostHeight();
    // m_member still has the old name after a save, so the card closes instead of showing it, and
    // the signal is passed on for the list to reload.
    connect(m_editPage, &AddrBookGroupContactEdit::refreshListWidgetDataSignal, this, [this] {
        close();
        emit refreshListWidgetDataSignal();
    });
    Utils::setDropShadow(this, 40, -1, 0, QColor(198, 213, 238, 127));
    ui->label->hide();
    ui->label_8->setText(translateText(QStringLiteral("分组：")));
    ui->btn_group_leave->setText(translateText(QStringLiteral("移除群组")));
    ui->pushButton_edit->setText(translateText(QStringLiteral("编辑")));
}

AddrBookGroupContactDetail::~AddrBookGroupContactDetail() = default;

void AddrBookGroupContactDetail::setData(const GroupBean& member, bool viewerIsLeader)
{
    // An edit page left open belongs to the member shown before.
    m_editPage->hide();
    m_member = member;
    m_viewerIsLeader = viewerIsLeader;
    ui->mobile->clear();
    ui->username->clear();
    ui->groupName->clear();
    const QString prefix = translateText(QStringLiteral("业务类型："));
    ui->businessType->setText(prefix);
    ui->label_2->setStyleSheet(QStringLiteral("image: url(:/res/main/addrBook/%1.png);background-origin: content;"
                                              "                                    "
                                              "background-position: center;background-repeat: no-repeat;")
                                   .arg(member.isLeader ? QStringLiteral("leader_big") : QStringLiteral("head_big")));
    ui->pushButton_edit->setVisible(member.canEdit);
    ui->btn_group_leave->setVisible(member.canEdit);
    // The call above brings the button back for an editable member, so the one case without it, a
    // leader on his own card, has to hide it after that call, not before.
    if (member.canEdit) {
        if (viewerIsLeader && SignedInUser::is(member.userId))
            ui->btn_group_leave->hide();
        else if (viewerIsLeader)
            ui->btn_group_leave->setText(translateText(QStringLiteral("移出群组")));
        else
            ui->btn_group_leave->setText(translateText(QStringLiteral("退出群组")));
    }
    ui->mobile->setText(member.mobile);
    ui->username->setText(Utils::wrapText(member.userName, 140));
    ui->groupName->setText(member.groupName);
    ui->businessType->setText(prefix + AddrBookTools::businessTypeName(member.businessTypes, true));
}

void AddrBookGroupContactDetail::on_btn_group_leave_clicked()
{
    // The action is read back from the button's text, so the wording has to match the one in
    // setData exactly: changed in one place only, a removal would be sent as leaving the group.
    const bool remove = ui->btn_group_leave->text() == translateText(QStringLiteral("移出群组"));
    const QString title = translateText(remove ? QStringLiteral("您确认将成员移出\"%1\"群组吗？") : QStringLiteral("您确定退出\"%1\"群组吗？"))
                              .arg(m_member.groupName);
    // The tips box is shared and not owned by the card, so its callback may come after the card is
    // gone.
    QPointer<AddrBookGroupContactDetail> guard(this);
    TipsWidgetSingle::instance()->showTipsWithCallback(
        QString(), title, translateText(QStringLiteral("取消")), translateText(QStringLiteral("确定")),
        [guard, remove](int button) {
            if (button != 1 || !guard)
                return;
            // Removal names the member in the body, as a list of one id; leaving sends an empty
            // body. The group is in the address both times.
            if (remove)
                guard->send(QStringLiteral("/user/delete"), QJsonObject{{QStringLiteral("userIdList"), QJsonArray{guard->m_member.userId}}},
                            kAddrBookGroupContactDetailDelete);
            else
                guard->send(QStringLiteral("/user/leave"), QJsonObject{}, kAddrBookGroupContactDetailLeave);
        },
        DialogHost::window(), true, false);
}

void AddrBookGroupContactDetail::send(const QString& last, const QJsonObject& body, const QString& tag)
{
    const QString url =
        ServiceAddress::current().path(ServicePaths::contactGroup).segment(m_member.groupId).path(last).toString();
    // For group 17 and "/user/delete" the address ends in "/17/user/delete". An empty address
    // stands for a missing group id: nothing is posted, so no answer comes and the card stays
    // open.
    if (url.isEmpty()) {
        APP_LOG(LOG_ERROR, QStringLiteral("[AddrBookGroupContactDetail] member without group id, nothing sent"));
        return;
    }
    m_request->post(url, body, tag, false);
}

void AddrBookGroupContactDetail::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

void AddrBookGroupContactDetail::memberRemoved()
{
    hide();
    Utils::showToast(translateText(QStringLiteral("操作成功")), DialogHost::window());
    emit refreshListWidgetDataSignal();
    emit deleteNumber(m_member.mobile);
}

void AddrBookGroupContactDetail::groupLeft()
{
    hide();
    emit refreshGroupWidgetDataSignal();
}

void AddrBookGroupContactDetail::on_pushButton_edit_clicked()
{
    // A member other than the user is named by his id: the plain path would rename the user himself.
    m_editPage->setData(m_member, !SignedInUser::is(m_member.userId));
    m_editPlace->place();
    m_editPage->show();
    m_editPage->raise();
}

// Closing only hides the card, which is used again for the next member.
void AddrBookGroupContactDetail::on_pushButton_clicked() { close(); }

// The card has no resize handler of its own: a change of size brings a repaint, and the edit page
// is placed anew with it.
void AddrBookGroupContactDetail::paintEvent(QPaintEvent* event)
{
    m_editPlace->place();
    QWidget::paintEvent(event);
}
