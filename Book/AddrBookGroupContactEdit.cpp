/*
 * Changes the name a member carries in one group. setData must run first: it copies the member and
 * settles whether the address names him or means the user himself. on_save_clicked checks the
 * typed name and posts it through ContactEditForm, and a successful answer tagged EDIT ends in
 * saved, which signals that the list needs a reload and closes the page.
 */
#include "Book/AddrBookGroupContactEdit.h"
#include "ui_AddrBookGroupContactEdit.h"

#include "Book/ContactEditForm.h"
#include "Book/ContactNameInput.h"
#include "QsLog/Logger.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/ServiceAddress.h"
#include "Tools/net/ServicePaths.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/DialogHost.h"
#include "translation/translateText.h"

#include <QEvent>
#include <QJsonObject>

namespace {
const QString kEdit = QStringLiteral("EDIT");
} // namespace

AddrBookGroupContactEdit::AddrBookGroupContactEdit(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::AddrBookGroupContactEdit>())
{
    ui->setupUi(this);
    m_request = new HttpRequrest(this);
    connect(m_request, &HttpRequrest::response, this, &AddrBookGroupContactEdit::handleHttpResponse);
    connect(m_request, &HttpRequrest::requestFail, this, &AddrBookGroupContactEdit::handleHttpResponse);
    ContactEditForm::setUp(ContactEditForm::partsOf(*ui));
    ContactEditForm::route(m_answers, ContactEditForm::partsOf(*ui), kEdit, [this](const HttpAnswer&) { saved(); });
}

AddrBookGroupContactEdit::~AddrBookGroupContactEdit() = default;

void AddrBookGroupContactEdit::setData(const GroupBean& member, bool memberPath)
{
    m_member = member;
    m_memberPath = memberPath;
    ui->username->setText(member.userName);
    ui->account->setText(member.mobile);
    ui->label->setText(translateText(QStringLiteral("编辑信息")));
    ui->usernameEdit->show();
    ui->username->hide();
    ui->usernameEdit->setText(member.userName);
    ui->groupname->setText(member.groupName);
}

void AddrBookGroupContactEdit::on_save_clicked()
{
    const QString name = ContactEditForm::typedName(ContactEditForm::partsOf(*ui));
    if (name.isEmpty())
        return;
    // The length is taken from the field as typed and counted in UTF-16 units, so most emoji count
    // as two. The 30 in the message is fixed text and does not follow kMaxLength.
    if (ui->usernameEdit->text().size() > ContactNameInput::kMaxLength) {
        Utils::showToast(translateText(QStringLiteral("群用户昵称最大30个字符")), DialogHost::window());
        return;
    }
    ServiceAddress address =
        ServiceAddress::current().path(ServicePaths::contactGroup).segment(m_member.groupId).path(QStringLiteral("/user"));
    // For group 17 and member 42 the address ends in "/17/user/42/edit", for the user himself in
    // "/17/user/edit".
    if (m_memberPath)
        address = address.segment(m_member.userId);
    const QString url = address.path(QStringLiteral("/edit")).toString();
    if (url.isEmpty()) {
        APP_LOG(LOG_ERROR, QStringLiteral("[AddrBookGroupContactEdit] member without group or user id, nothing sent"));
        return;
    }
    ContactEditForm::send(*m_request, ContactEditForm::partsOf(*ui), url, QJsonObject{{QStringLiteral("userName"), name}}, kEdit);
}

void AddrBookGroupContactEdit::on_pushButton_return_clicked() { close(); }

void AddrBookGroupContactEdit::handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options)
{
    m_answers.dispatch(code, body, tag, options);
}

void AddrBookGroupContactEdit::saved()
{
    Utils::showToast(translateText(QStringLiteral("操作成功")), DialogHost::window());
    emit refreshListWidgetDataSignal();
    close();
}

bool AddrBookGroupContactEdit::event(QEvent* event)
{
    // A page hidden along with its parent would come back when the parent is shown again; close()
    // marks it hidden in its own right.
    if (event->type() == QEvent::Hide)
        close();
    return QWidget::event(event);
}
