/*
 * Shows one group member as a row and turns its check box into a signal that names the member.
 * setMember stores the bean and the id that checkboxSelectSlot later reports, so it has to run
 * before the box can be toggled. A toggle by click reports the new state, while the setters used
 * by the list are silent, so many rows can be set without a signal from each.
 */
#include "Book/AddrBookGroupContactItem.h"

#include "Book/ContactDisplay.h"
#include "Tools/util/Utils.h"
#include "Tools/widgets/CheckBox.h"

#include "ui_AddrBookGroupContactItem.h"

AddrBookGroupContactItem::AddrBookGroupContactItem(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::AddrBookGroupContactItemClass>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    ui->checkBox->hide();
    ui->pushButton_record->hide();
    connect(ui->checkBox, &CheckBox::checkedSignal, this, &AddrBookGroupContactItem::checkboxSelectSlot);
}

// Defined here because the Ui class is only declared in the header, and unique_ptr needs the full
// type to delete it.
AddrBookGroupContactItem::~AddrBookGroupContactItem() = default;

void AddrBookGroupContactItem::setMember(const QString& userId, const GroupBean& member)
{
    m_member = member;
    m_userId = userId;
    ContactDisplay::setPlainText(ui->name, Utils::elideTextUntrimmed(member.userName, 180), member.userName);
    ui->mobile->setText(ContactDisplay::maskedMobile(member.mobile));
}

int AddrBookGroupContactItem::checkState() const { return ui->checkBox->state(); }

void AddrBookGroupContactItem::setEditMode(bool edit) { ui->checkBox->setVisible(edit); }

void AddrBookGroupContactItem::markLeader()
{
    ui->label_3->setStyleSheet(QStringLiteral("border-radius: 12px;image: url(:/res/main/addrBook/groupManager.png);background-origin: content;"
                                              "background-position: center;background-repeat: no-repeat;"));
}

// UncheckedDisabled is neither Unchecked nor Checked, so toggleCheckBox has no branch for it.
void AddrBookGroupContactItem::lockCheckBox() { ui->checkBox->setState(CheckBox::UncheckedDisabled, false); }

void AddrBookGroupContactItem::toggleCheckBox()
{
    const int state = ui->checkBox->state();
    if (state == CheckBox::Unchecked)
        ui->checkBox->setState(CheckBox::Checked, true);
    else if (state == CheckBox::Checked)
        ui->checkBox->setState(CheckBox::Unchecked, true);
}

void AddrBookGroupContactItem::checkboxSelectSlot(bool checked) { emit checkBoxSelectSignal(m_userId, checked); }

void AddrBookGroupContactItem::checkBoxChecked(bool checked) { ui->checkBox->setState(checked ? CheckBox::Checked : CheckBox::Unchecked, false); }
