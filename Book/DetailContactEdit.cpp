/*
 * Saves a contact's new name, or adds a contact to the frequent ones, from one page with two
 * modes. setContact() picks the mode and fills the widgets; on_save_clicked() builds the address
 * and body for that mode and sends them through post(). The answer returns by tag to edited() or
 * added(), which close the page. Only edited() asks the host to reload.
 */
#include "Book/DetailContactEdit.h"
#include "ui_DetailContactEdit.h"

#include "Book/ContactEditForm.h"
#include "Book/FrequentContactAdd.h"
#include "Book/SignedInUser.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/DialogHost.h"
#include "translation/translateText.h"

#include <QEvent>
#include <QJsonObject>

namespace {
// The tag, not m_mode, picks the handler of an answer, so an answer still reaches the right one if
// the page has been refilled in the other mode meanwhile.
const QString kDetailContactEditEdit = QStringLiteral("EDIT");
const QString kDetailContactEditAdd = QStringLiteral("ADD");
} // namespace

DetailContactEdit::DetailContactEdit(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::DetailContactEditClass>())
{
    ui->setupUi(this);
    m_request = new HttpRequrest(this);
    connect(m_request, &HttpRequrest::response, this, &DetailContactEdit::handleHttpResponse);
    // A failed request must reach the dispatcher too, because the save button stays off until an
    // answer is handled.
    connect(m_request, &HttpRequrest::requestFail, this, &DetailContactEdit::handleHttpResponse);
    ContactEditForm::setUp(ContactEditForm::partsOf(*ui));
    ContactEditForm::route(m_answers, ContactEditForm::partsOf(*ui), kDetailContactEditEdit, [this](const HttpAnswer&) { edited(); });
    ContactEditForm::route(m_answers, ContactEditForm::partsOf(*ui), kDetailContactEditAdd, [this](const HttpAnswer&) { added(); });
}

DetailContactEdit::~DetailContactEdit() = default;

// Call this before showing the page. A mode other than Edit or Add keeps the title and name
// widgets of the previous call, and saving then takes the Edit path.
void DetailContactEdit::setContact(const EnterpriseContactBean& contact, int mode)
{
    m_contact = contact;
    m_mobile = contact.mobile;
    m_userId = contact.userId;
    m_userName = contact.userName;
    m_groupName = contact.groupName;
    m_mode = mode;
    ui->username->setText(contact.userName);
    ui->account->setText(contact.mobile);
    if (mode == Edit) {
        ui->label->setText(translateText(QStringLiteral("编辑信息")));
        ui->usernameEdit->show();
        ui->username->hide();
        ui->usernameEdit->setText(contact.userName);
        // An empty group name reads as the frequent contacts, as it does on the card.
        ui->groupname->setText(contact.groupName.isEmpty() ? translateText(QStringLiteral("常用联系人")) : contact.groupName);
    } else if (mode == Add) {
        ui->label->setText(translateText(QStringLiteral("添加到常用联系人")));
        ui->usernameEdit->hide();
        ui->username->show();
        // The contact's own group is ignored here because the addition goes to the frequent
        // contacts.
        ui->groupname->setText(translateText(QStringLiteral("常用联系人")));
    }
}

void DetailContactEdit::on_save_clicked()
{
    if (m_mode == Add) {
        // The name field is hidden in this mode, so the name sent is the contact's own, trimmed,
        // not typed text.
        post(ServiceAddress::api(FrequentContactAdd::kPath), FrequentContactAdd::body(m_contact, m_contact.userName.trimmed()), kDetailContactEditAdd);
        qvmSDKLog::write(QStringLiteral("[TOP_CONTACTS][DetailContact1][on_save_clicked]添加至常用联系人按钮点击"));
        return;
    }
    const QString name = ContactEditForm::typedName(ContactEditForm::partsOf(*ui));
    // Without a usable name nothing is sent and the page stays open.
    if (name.isEmpty())
        return;
    // A contact read without a group belongs to the frequent contacts.
    const QString groupId = m_contact.groupId.isEmpty() ? SignedInUser::frequentGroupId() : m_contact.groupId;
    // The pieces are joined in order: for group 7 and member 42 they are the private contacts
    // path, 7, /user, 42 and /edit. Swapping the two segments would address another record.
    const QString url = ServiceAddress::current()
                            .path(ServicePaths::contactPrivate)
                            .segment(groupId)
                            .path(QStringLiteral("/user"))
                            .segment(m_contact.memberId)
                            .path(QStringLiteral("/edit"))
                            .toString();
    // An empty address means the contact has no member id; the page stays open with the typed
    // name.
    if (url.isEmpty()) {
        APP_LOG(LOG_ERROR, QStringLiteral("[DetailContactEdit] contact without member id, nothing sent"));
        return;
    }
    // The number goes along as setContact() received it; only the name comes from the page.
    post(url, QJsonObject{{QStringLiteral("mobile"), m_contact.mobile}, {QStringLiteral("userName"), name}}, kDetailContactEditEdit);
}

void DetailContactEdit::post(const QString& url, const QJsonObject& body, const QString& tag)
{
    // Both modes send here, so the page's widgets go to the form helper with each request.
    ContactEditForm::send(*m_request, ContactEditForm::partsOf(*ui), url, body, tag);
}

void DetailContactEdit::on_pushButton_return_clicked() { close(); }

void DetailContactEdit::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

void DetailContactEdit::edited()
{
    // The page closes before it signals: DetailContact answers the signal by closing itself and
    // passing it on to its host.
    close();
    emit refreshListWidgetDataSignal();
}

void DetailContactEdit::added()
{
    close();
    qvmSDKLog::write(QStringLiteral("[TOP_CONTACTS][DetailContact1][handleHttpResponse]添加至常用联系人添加成功"));
    // The toast is shown on the dialog host's window because this page has just closed.
    Utils::showToast(translateText(QStringLiteral("添加成功")), DialogHost::window());
}

bool DetailContactEdit::event(QEvent* event)
{
    // When the card hides, this child hides with it and would return with it; closing makes the
    // page stay away until it is opened again.
    if (event->type() == QEvent::Hide)
        close();
    return QWidget::event(event);
}
