/*
 * Shows a search hit from either of two record types. Both setters store their own record and
 * share fill for the visible texts; the record of the other type stays at its defaults, so readers
 * must pick the getter that matches the setter.
 */
#include "Book/SearchItemContact.h"

#include "Book/ContactDisplay.h"
#include "Tools/util/Utils.h"

#include "ui_SearchItemContact.h"

SearchItemContact::SearchItemContact(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::SearchItemContactClass>())
{
    ui->setupUi(this);
    // Rows without a tag, such as frequent contacts, never call setTag and keep this label hidden.
    ui->groupname->hide();
}

SearchItemContact::~SearchItemContact() = default;

void SearchItemContact::setContact(const EnterpriseContactBean& contact)
{
    m_contact = contact;
    fill(contact.userName, contact.mobile);
}

void SearchItemContact::setGroupContact(const GroupBean& member)
{
    m_group = member;
    fill(member.userName, member.mobile);
}

void SearchItemContact::fill(const QString& userName, const QString& mobile)
{
    ContactDisplay::setPlainText(ui->username, Utils::elideTextUntrimmed(userName, 95), userName);
    ui->mobile->setText(ContactDisplay::maskedMobile(mobile));
}

void SearchItemContact::setTag(const QString& text)
{
    ContactDisplay::setPlainText(ui->groupname, Utils::elideText(text, 55), text);
    ui->groupname->setVisible(true);
}
