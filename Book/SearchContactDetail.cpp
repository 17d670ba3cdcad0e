/*
 * Fills one contact card in different ways depending on the kind of search hit. setData resets the
 * card, stores the record and its type, and then either shows it at once or asks the service for
 * details, whose answer comes back through handleHttpResponse and m_answers to showDetails. The
 * stored m_contact and m_contactType are what the button slots work on later, so they must always
 * describe the card on screen. Both edit panels are created once and reused for each contact.
 */
#include "Book/SearchContactDetail.h"
#include "ui_SearchContactDetail.h"

#include "Book/AddrBookGroupContactEdit.h"
#include "Book/ContactCard.h"
#include "Book/DetailContactEdit.h"
#include "Book/SignedInUser.h"
#include "Book/VideoCallButton.h"
#include "DataCenter.h"
#include "QsLog/qvmSDKLog.h"
#include "Services/JoinMeetingDlgHandler.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/DialogHost.h"
#include "Tools/widgets/SidePanel.h"
#include "translation/translateText.h"

#include <QJsonObject>

namespace {
// These tags tie a request to its route: the constant given when asking must be the one registered
// with ContactCard::route in the constructor.
const QString kInfo = QStringLiteral("ENTERPRISE_MEMBER_INFO");
const QString kSearchContactDetailAdd = QStringLiteral("ADD");
} // namespace

SearchContactDetail::SearchContactDetail(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::SearchContactDetail>())
{
    ui->setupUi(this);
    m_editPage = new DetailContactEdit(this);
    m_editPlace = new SidePanel(m_editPage, this, m_editPage->width());
    m_editPlace->useHostHeight();
    m_groupEditPage = new AddrBookGroupContactEdit(this);
    m_groupEditPlace = new SidePanel(m_groupEditPage, this, m_groupEditPage->width());
    m_groupEditPlace->useHostHeight();
    setAttribute(Qt::WA_TranslucentBackground);
    Utils::setDropShadow(this, 40, -1, 0, QColor(198, 213, 238, 127));
    m_request = new HttpRequrest(this);
    // Successes and failures go to the same slot; the routes in m_answers take over from there.
    connect(m_request, &HttpRequrest::response, this, &SearchContactDetail::handleHttpResponse);
    connect(m_request, &HttpRequrest::requestFail, this, &SearchContactDetail::handleHttpResponse);
    // The details route is tied to m_details, which setData invalidates, while the add route
    // reports to memberAdded.
    ContactCard::route(
        m_answers, kInfo, m_details, [this](const HttpAnswer& answer) { showDetails(answer); }, kSearchContactDetailAdd, ui->pushButton_add,
        [this](const HttpAnswer&) { memberAdded(); });
    // After an edit the card closes, since it would still show the old values, and the host is
    // told to reload its list.
    connect(m_editPage, &DetailContactEdit::refreshListWidgetDataSignal, this, [this] {
        close();
        emit refreshDataListSignal();
    });
    // Here the signal goes out before the card closes, so directly connected receivers run while
    // it is still open.
    connect(m_groupEditPage, &AddrBookGroupContactEdit::refreshListWidgetDataSignal, this, [this] {
        emit refreshDataListSignal();
        close();
    });
    m_call = new VideoCallButton(ui->pushButton_videocall, VideoCallButton::CorpRule::NotNull);
    // Both sources carry a flag that goes straight to the call button.
    connect(DataCenter::instance(), &DataCenter::enterMeetingBtnEnable, this, &SearchContactDetail::enterMeetingBtnEnableSlot);
    connect(JoinMeetingDlgHandler::instance(), &JoinMeetingDlgHandler::setVideoCallBtn, this,
            &SearchContactDetail::enterMeetingBtnEnableSlot);
    // Must come after m_call is created, because resetView calls m_call->clear().
    resetView();
}

SearchContactDetail::~SearchContactDetail() = default;

// Brings the card to its barest state: optional rows and action buttons hidden, values empty. The
// branches of setData only show what their kind needs, so anything added to the card must be reset
// here or it leaks into the next contact.
void SearchContactDetail::resetView()
{
    ui->label->hide();
    ui->label_group->setText(translateText(QStringLiteral("分组：")));
    ui->label_department->setText(translateText(QStringLiteral("部门：")));
    ui->label_enterprise->setText(translateText(QStringLiteral("企业：")));
    ui->label_email->setText(translateText(QStringLiteral("邮箱：")));
    ui->label_job->setText(translateText(QStringLiteral("职位：")));
    ui->pushButton_videocall->setText(translateText(QStringLiteral("视频呼叫")));
    ui->pushButton_add->setText(translateText(QStringLiteral("添加至常用联系人")));
    ui->pushButton_edit->setText(translateText(QStringLiteral("编辑")));
    ui->pushButton_group->setText(translateText(QStringLiteral("退出群组")));
    for (QWidget* row : {ui->widget_group, ui->widget_department, ui->widget_email, ui->widget_enterprise, ui->widget_job})
        row->hide();
    ui->pushButton_add->hide();
    ui->pushButton_edit->hide();
    ui->pushButton_group->hide();
    m_call->clear();
    ui->mobile->clear();
    ui->email->clear();
    ui->job->clear();
    ui->department_name->clear();
    ui->enterprise_name->clear();
    ui->label_groupvalue->clear();
    ui->username->clear();
}

void SearchContactDetail::setData(const EnterpriseContactBean& contact, AddrBookContactType type)
{
    resetView();
    // Whatever was asked for before is no longer what the card shows.
    m_details.invalidate();
    // Stored before the switch, because showGroupMember and showMember read m_contact and not the
    // parameter.
    m_contact = contact;
    m_contactType = type;
    switch (type) {
    case MyContact:
        ui->pushButton_edit->show();
        m_editPage->setContact(contact, DetailContactEdit::Edit);
        ContactCard::showBasics(ContactCard::rowsOf(*ui), contact, 150);
        m_call->setContact(contact.userId, contact.businessTypes, contact.corpId);
        show();
        break;
    case GroupContact:
        showGroupMember();
        break;
    case EnterpriseContact:
    case EnterpriseGroupContact:
        // Nothing to ask for: the member is shown as the search found it.
        if (!ContactCard::askDetails(*m_request, m_details, type == EnterpriseContact ? QStringLiteral("0") : contact.orgGroupId, contact, kInfo))
            showMember();
        break;
    case GlobalSearchContact:
        // The rows of the directory stay hidden: a network hit has no enterprise to show.
        ContactCard::showMember(ContactCard::rowsOf(*ui), contact, 150, m_call);
        show();
        break;
    // Any other type leaves the card blank and does not show it.
    default:
        break;
    }
}

void SearchContactDetail::showGroupMember()
{
    ui->widget_group->show();
    ui->label_groupvalue->setText(m_contact.groupName);
    ContactCard::showBasics(ContactCard::rowsOf(*ui), m_contact, 150);
    if (m_contact.canEdit) {
        // With canEdit set, the user's own card gets the leave button unless he leads the group,
        // another member's card gets only the edit button, and without canEdit neither appears.
        const bool self = SignedInUser::is(m_contact.userId);
        ui->pushButton_edit->show();
        // A member other than the user is named by his id: the plain path would rename the user himself.
        m_groupEditPage->setData(m_contact.toGroupBean(), !self);
        // Only the user himself can leave, and the leader does not.
        ui->pushButton_group->setVisible(self && !m_contact.isLeader);
    }
    show();
}

void SearchContactDetail::showMember()
{
    ContactCard::showMember(ContactCard::rowsOf(*ui), m_contact, 150, m_call);
    for (QWidget* row : {ui->widget_job, ui->widget_department, ui->widget_enterprise})
        row->show();
    // The other directory rows appear even when empty; the email row needs a value.
    ui->widget_email->setVisible(!m_contact.email.isEmpty());
    show();
}

void SearchContactDetail::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap option)
{
    m_answers.dispatch(code, body, tag, option);
}

// The type check drops an answer that arrives when the card now shows a kind that is not filled
// from the service.
void SearchContactDetail::showDetails(const HttpAnswer& answer)
{
    if (m_contactType != EnterpriseContact && m_contactType != EnterpriseGroupContact)
        return;
    // The record is replaced, not merged: a field the answer lacks does not keep the value the
    // search had found.
    m_contact = EnterpriseContactBean(answer.json());
    showMember();
}

// Hiding the button keeps the same contact from being added again from this card; the refresh lets
// the list pick up the new entry.
void SearchContactDetail::memberAdded()
{
    qvmSDKLog::write(QStringLiteral("[TOP_CONTACTS][SearchContactDetail][handleHttpResponse]添加到常用联系人成功"));
    Utils::showToast(translateText(QStringLiteral("添加成功")), DialogHost::window());
    ui->pushButton_add->hide();
    emit refreshDataListSignal();
}

// The button is paused even for a contact without a user id, but it is held, and the call
// requested, only for a valid one. If the host cannot start the call it has to use releaseCall to
// hand the button back.
void SearchContactDetail::on_pushButton_videocall_clicked()
{
    m_call->pause();
    if (!m_contact.isValid())
        return;
    m_call->holdForCall();
    emit CreateCall(m_contact);
}

// Outside a meeting this applies true, during one false, as the meeting signal would.
void SearchContactDetail::releaseCall() { m_call->apply(!DataCenter::instance()->isInMeeting()); }

void SearchContactDetail::on_pushButton_add_clicked()
{
    if (!m_contact.isValid())
        return;
    ContactCard::addToFrequent(*m_request, ui->pushButton_add, m_contact, kSearchContactDetailAdd);
    qvmSDKLog::write(QStringLiteral("[TOP_CONTACTS][SearchContactDetail][on_pushButton_add_clicked]添加到常用联系人按钮单击"));
}

void SearchContactDetail::on_pushButton_edit_clicked()
{
    // The panel must match the type given to setData, since only that panel was loaded with this
    // contact. It is placed before it is shown so that it opens in the right position.
    SidePanel* place = m_contactType == GroupContact ? m_groupEditPlace : m_editPlace;
    place->place();
    place->panel()->show();
    place->panel()->raise();
}

void SearchContactDetail::on_pushButton_close_clicked() { close(); }

void SearchContactDetail::on_pushButton_group_clicked() { emit LeaveGroup(m_contact); }

void SearchContactDetail::enterMeetingBtnEnableSlot(bool enable) { m_call->apply(enable); }

// Placing the panels on each paint keeps them aligned when the card changes size.
void SearchContactDetail::paintEvent(QPaintEvent* event)
{
    m_editPlace->place();
    m_groupEditPlace->place();
    QWidget::paintEvent(event);
}
