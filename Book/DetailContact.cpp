/*
 * Fills the contact card, starts a call from it and opens the edit page over it. setContact()
 * keeps an adjusted copy of the record, and the call and edit slots work from that copy, so it has
 * to run before either is useful. A saved edit travels back as a signal from the edit page through
 * the card to the host. The call button's state comes from two application-wide signals, which end
 * in the same slot.
 */
#include "Book/DetailContact.h"
#include "ui_DetailContact.h"

#include "Book/AddrBookTools.h"
#include "Book/ContactCall.h"
#include "Book/DetailContactEdit.h"
#include "Book/VideoCallButton.h"
#include "DataCenter.h"
#include "Services/JoinMeetingDlgHandler.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/SidePanel.h"
#include "translation/translateText.h"

#include <QEvent>

DetailContact::DetailContact(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::DetailContactClass>())
{
    // setupUi() also connects the on_..._clicked slots by object name, so renaming a button in the
    // form cuts its slot off without a compile error.
    ui->setupUi(this);
    m_editPage = new DetailContactEdit(this);
    m_editPlace = new SidePanel(m_editPage, this, m_editPage->width());
    m_editPlace->useHostHeight();
    // The card closes before it passes the signal on, so the host reloads with the card already
    // gone.
    connect(m_editPage, &DetailContactEdit::refreshListWidgetDataSignal, this, [this] {
        close();
        emit refreshListWidgetDataSignal();
    });
    Utils::setDropShadow(this, 40, -1, 0, QColor(198, 213, 238, 127));
    m_call = new VideoCallButton(ui->videocall, VideoCallButton::CorpRule::NotNull);
    connect(DataCenter::instance(), &DataCenter::enterMeetingBtnEnable, this, &DetailContact::enterMeetingBtnEnableSlot);
    connect(JoinMeetingDlgHandler::instance(), &JoinMeetingDlgHandler::setVideoCallBtn, this,
            &DetailContact::enterMeetingBtnEnableSlot);
    ui->label->hide();
    ui->label_8->setText(translateText(QStringLiteral("分组：")));
    ui->videocall->setText(translateText(QStringLiteral("视频呼叫")));
    ui->pushButton_edit->setText(translateText(QStringLiteral("编辑")));
    m_call->clear();
}

DetailContact::~DetailContact() = default;

void DetailContact::setContact(const EnterpriseContactBean& contact)
{
    // The copy may differ from the host's record: with an empty groupId and groupName, contact()
    // returns group "0" and the card shows "常用联系人". The edit page then finds a non-empty group and
    // puts that "0" into its path.
    m_contact = contact;
    const QString prefix = translateText(QStringLiteral("业务类型："));
    ui->businessType->setText(prefix);
    ui->mobile->clear();
    ui->username->clear();
    ui->groupName->clear();
    // The edit page builds its path from the group: a contact without one is in the frequent contacts.
    if (m_contact.groupId.isEmpty())
        m_contact.groupId = QStringLiteral("0");
    ui->mobile->setText(m_contact.mobile);
    ui->username->setText(Utils::wrapText(m_contact.userName, 140));
    ui->groupName->setText(m_contact.groupName.isEmpty() ? translateText(QStringLiteral("常用联系人"))
                                                         : translateText(m_contact.groupName));
    ui->businessType->setText(prefix + AddrBookTools::businessTypeName(m_contact.businessTypes, true));
    m_call->setContact(m_contact.userId, m_contact.businessTypes, m_contact.corpId);
}

void DetailContact::on_videocall_clicked()
{
    // The button is paused before the question comes up and held for the call only when the
    // callback runs. The callback reads m_contact at that moment, not a copy from the press.
    m_call->pause();
    ContactCall::ask(this, [this] {
        m_call->holdForCall();
        ContactCall::start(m_contact);
    });
}

void DetailContact::on_pushButton_edit_clicked()
{
    // Handing the contact over on each press refills the name field, so text typed earlier and not
    // saved is dropped.
    m_editPage->setContact(m_contact, DetailContactEdit::Edit);
    m_editPlace->place();
    m_editPage->show();
    m_editPage->raise();
}

void DetailContact::on_btn_close_clicked() { close(); }

void DetailContact::enterMeetingBtnEnableSlot(bool enabled) { m_call->apply(enabled); }

void DetailContact::paintEvent(QPaintEvent* event)
{
    // Placing the page on each paint lets it follow the card when the card's size changes.
    m_editPlace->place();
    QWidget::paintEvent(event);
}

bool DetailContact::event(QEvent* event)
{
    // Hidden with its host, the card stays hidden when the host comes back.
    if (event->type() == QEvent::Hide)
        hide();
    return QWidget::event(event);
}
