/*
 * Shows one contact as a list row and passes check box changes on with the key of that row. The
 * box sends checkedSignal, checkboxSelectSlot adds m_key, and the page receives
 * checkBoxSelectSignal. The second argument of setState decides whether a change made in code
 * takes that path too: true reports, false stays silent.
 */
#include "Book/ItemContact.h"

#include "Book/ContactDisplay.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/CheckBox.h"

#include "ui_ItemContact.h"

ItemContact::ItemContact(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::ItemContactClass>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    // Hidden until a page with a selection mode calls setCheckBoxVisible.
    ui->checkBox->hide();
    ui->pushButton_record->hide();
    connect(ui->checkBox, &CheckBox::checkedSignal, this, &ItemContact::checkboxSelectSlot);
}

ItemContact::~ItemContact() = default;

// The key must be set before any check is reported, because the signal carries m_key as it stands
// at that moment.
void ItemContact::setContact(const QString& key, const EnterpriseContactBean& contact)
{
    m_contact = contact;
    ContactDisplay::setPlainText(ui->name, Utils::elideTextUntrimmed(contact.userName, 180), contact.userName);
    ui->mobile->setTextFormat(Qt::PlainText);
    ui->mobile->setText(ContactDisplay::maskedMobile(contact.mobile));
    m_key = key;
}

void ItemContact::setCheckBoxVisible(bool visible) { ui->checkBox->setVisible(visible); }

void ItemContact::setCheckState(int state) { ui->checkBox->setState(state, false); }

void ItemContact::setUncheckedDisabled() { ui->checkBox->setState(CheckBox::UncheckedDisabled, false); }

void ItemContact::setCheckedDisabled() { ui->checkBox->setState(CheckBox::CheckedDisabled, false); }

int ItemContact::checkState() const { return ui->checkBox->state(); }

// CheckedDisabled and UncheckedDisabled match neither branch, so a locked row ignores the toggle.
void ItemContact::toggleCheck()
{
    const int state = ui->checkBox->state();
    if (state == CheckBox::Unchecked)
        ui->checkBox->setState(CheckBox::Checked, true);
    else if (state == CheckBox::Checked)
        ui->checkBox->setState(CheckBox::Unchecked, true);
}

CheckBox* ItemContact::checkBox() const { return ui->checkBox; }

void ItemContact::checkboxSelectSlot(bool checked) { emit checkBoxSelectSignal(m_key, checked); }

void ItemContact::checkBoxChecked(bool checked) { ui->checkBox->setState(checked ? 1 : 0, false); }

void ItemContact::checkBoxCheckedAndEvent(bool checked) { ui->checkBox->setState(checked ? 1 : 0, true); }
