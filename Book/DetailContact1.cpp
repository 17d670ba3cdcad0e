/*
 * Fetches a directory member's details and shows them on a card that appears once they are ready.
 * setContact() stores the host's record and sends the request; the answer comes back through
 * handleHttpResponse() to the route for its tag, which completes the record and calls
 * showMember(). Adding the member to the frequent contacts takes the same path with another tag
 * and ends in memberAdded(). Hiding or closing wipes the rows, so a host brings the card up with
 * setContact(), not with a bare show().
 */
#include "Book/DetailContact1.h"
#include "ui_DetailContact1.h"

#include "Book/ContactCall.h"
#include "Book/ContactCard.h"
#include "Book/DetailContactEdit.h"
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

#include <QCloseEvent>
#include <QEvent>
#include <QHideEvent>

namespace {
// The tag sent with a request comes back with its answer, so sender and route must use the same
// constant for the answer to find its handler.
const QString kData = QStringLiteral("DATA");
const QString kDetailContact1Add = QStringLiteral("ADD");
} // namespace

DetailContact1::DetailContact1(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::DetailContact1Class>())
{
    ui->setupUi(this);
    m_editPage = new DetailContactEdit(this);
    m_editPlace = new SidePanel(m_editPage, this, m_editPage->width());
    m_editPlace->useHostHeight();
    Utils::setDropShadow(this, 40, -1, 0, QColor(198, 213, 238, 127));
    m_request = new HttpRequrest(this);
    connect(m_request, &HttpRequrest::response, this, &DetailContact1::handleHttpResponse);
    // Failures enter the same dispatcher as answers, so both are handled by the request's tag.
    connect(m_request, &HttpRequrest::requestFail, this, &DetailContact1::handleHttpResponse);
    ContactCard::route(
        m_answers, kData, m_details,
        [this](const HttpAnswer& answer) {
            // The answer is written over the host's record. fromJson() leaves isLeader and
            // contactFrom alone, so these two keep the host's values while the other fields take
            // the answer's.
            m_contact.fromJson(answer.json());
            showMember();
        },
        kDetailContact1Add, ui->pushButton_add, [this](const HttpAnswer&) { memberAdded(); });
    m_call = new VideoCallButton(ui->pushButton_videocall, VideoCallButton::CorpRule::NotEmpty);
    connect(DataCenter::instance(), &DataCenter::enterMeetingBtnEnable, this, &DetailContact1::enterMeetingBtnEnableSlot);
    // This signal changes the button's state only; the one from DataCenter goes through the slot
    // that also repaints the button.
    connect(JoinMeetingDlgHandler::instance(), &JoinMeetingDlgHandler::setVideoCallBtn, this,
            [this](bool enabled) { m_call->apply(enabled); });
    ui->label->hide();
    ui->label_6->setText(translateText(QStringLiteral("企业：")));
    ui->label_8->setText(translateText(QStringLiteral("部门：")));
    ui->label_16->setText(translateText(QStringLiteral("职位：")));
    ui->label_20->setText(translateText(QStringLiteral("邮箱：")));
    ui->pushButton_add->setText(translateText(QStringLiteral("添加至常用联系人")));
    ui->pushButton_edit->setText(translateText(QStringLiteral("编辑")));
    ui->pushButton_videocall->setText(translateText(QStringLiteral("视频呼叫")));
    ui->pushButton_add->hide();
    m_call->clear();
}

DetailContact1::~DetailContact1() = default;

void DetailContact1::setEditVisible(bool visible) { ui->pushButton_edit->setVisible(visible); }

void DetailContact1::setContact(const EnterpriseContactBean& contact)
{
    // Stored first because both paths read it: showMember() right here when no request goes out,
    // or the route's handler later. In the second case the card does not appear until the answer
    // is in.
    m_contact = contact;
    // Nothing to ask for: the member is shown as the host gave him.
    if (!ContactCard::askDetails(*m_request, m_details, contact.orgGroupId, contact, kData))
        showMember();
}

void DetailContact1::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

void DetailContact1::memberAdded()
{
    qvmSDKLog::write(QStringLiteral("[TOP_CONTACTS][DetailContact1][handleHttpResponse]添加至常用联系人添加成功"));
    // The toast belongs to the dialog host's window, not to the card, which is hidden on the next
    // line and emptied by hideEvent().
    Utils::showToast(translateText(QStringLiteral("添加成功")), DialogHost::window());
    hide();
}

void DetailContact1::showMember()
{
    // The rows are filled before show(), so the card does not appear empty.
    ContactCard::showMember(ContactCard::rowsOf(*ui), m_contact, 140, m_call);
    // Value and caption are switched together: clearView() hides the caption but only empties the
    // value, so both need setting again for a member with an e-mail.
    ui->email->setVisible(!m_contact.email.isEmpty());
    ui->label_20->setVisible(!m_contact.email.isEmpty());
    show();
}

void DetailContact1::on_pushButton_add_clicked()
{
    ContactCard::addToFrequent(*m_request, ui->pushButton_add, m_contact, kDetailContact1Add);
    qvmSDKLog::write(QStringLiteral("[TOP_CONTACTS][DetailContact1][on_pushButton_add_clicked]添加至常用联系人按钮点击"));
}

void DetailContact1::on_pushButton_videocall_clicked()
{
    m_call->pause();
    ContactCall::ask(this, [this] {
        m_call->holdForCall();
        ContactCall::start(m_contact);
    });
}

void DetailContact1::on_pushButton_edit_clicked()
{
    // No contact is handed over here, unlike in DetailContact: the page shows what its own
    // setContact() last received, which a host can reach through editPage().
    m_editPlace->place();
    m_editPage->show();
    m_editPage->raise();
}

void DetailContact1::on_btn_close_clicked() { close(); }

void DetailContact1::enterMeetingBtnEnableSlot(bool enabled)
{
    m_call->apply(enabled);
    // The colour follows the state the button ended up in, not the argument, since apply() has the
    // last word on enabling it.
    paintCallButton(ui->pushButton_videocall->isEnabled());
}

void DetailContact1::paintCallButton(bool enabled)
{
    // setStyleSheet() replaces the button's whole sheet, so size and font are repeated with the
    // colour: #0894F7 when enabled, #D3D3D3 when disabled.
    ui->pushButton_videocall->setStyleSheet(
        QStringLiteral("width: 332px; height: 36px;background: %1;border-radius: 4px;font-size: 14px;font-weight: 400; "
                       "color: #FFFFFF; line-height: 22px;")
            .arg(enabled ? QStringLiteral("#0894F7") : QStringLiteral("#D3D3D3")));
}

// Empties the widgets but not m_contact, so contact() and a call question still pending keep the
// member after the card has gone.
void DetailContact1::clearView()
{
    ui->pushButton_add->hide();
    ui->pushButton_edit->hide();
    m_call->clear();
    ui->label_20->hide();
    ui->username->clear();
    ui->mobile->clear();
    ui->job->clear();
    ui->department_name->clear();
    ui->enterprise_name->clear();
    ui->email->clear();
}

void DetailContact1::paintEvent(QPaintEvent* event)
{
    m_editPlace->place();
    QWidget::paintEvent(event);
}

bool DetailContact1::event(QEvent* event)
{
    // A host that hides takes the card with it, and Qt would bring it back with the host. The
    // explicit hide() prevents that; the base class then passes the event on to hideEvent().
    if (event->type() == QEvent::Hide)
        hide();
    return QWidget::event(event);
}

void DetailContact1::closeEvent(QCloseEvent* event)
{
    // Closing a visible card also hides it, so clearView() runs here and again in hideEvent(); the
    // second pass finds the rows already emptied.
    clearView();
    QWidget::closeEvent(event);
}

void DetailContact1::hideEvent(QHideEvent* event)
{
    clearView();
    QWidget::hideEvent(event);
}
